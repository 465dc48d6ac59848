/*
 * Tests the command-line mode of the ticket printer tool against the real parameter file. Most
 * cases start the built program (PROGRAMME) in a dossier_temporaire seeded by fixture() and check
 * the exit code, the first line of stderr, stdout and the file's bytes. A few run
 * analyse_ligne_commande and execute_actions in this process instead, so that the global
 * compteurs.ecritures shows how many writes a request made. Some cases drive a Form1 window with
 * the same inputs and require the command line to write the same file bytes or send the same bytes
 * to a pseudo_terminal. cleanup calls ferme_tout after every test function.
 */
#include "aides/travail_fini.h"
#include "aides/octets.h"
#include "app/form1.h"
#include "app/journal.h"
#include "app/ligne_commande.h"

#include "aides/crochet.h"
#include "aides/dossier_temporaire.h"
#include "aides/pseudo_terminal.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "param/reglages.h"
#include "printing/accents.h"
#include "printing/adresses.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Orvalis' bytes everywhere, a few printer records set.
QMap<int, QByteArray> fixture()
{
    // As the tests below read these records back: 19 is the left margin, 22 the feed, 70 carries
    // the port digit at offset 3, 84 the accents mode, and 99 the serial line as
    // speed,parity,bits,stop.
    return {{70, r20("XY 2 ABCDEFGHIJKLMNO")}, {99, r20("19200,e,7,1")}, {19, r20("9")}, {84, r20("1")}};
}

// Outcome of one child run: code is the exit code, -1 when the run timed out, -2 when it did not
// exit normally.
struct resultat
{
    int code;
    QString premiere_ligne; // of standard error
    QString sortie;
};

// Each entry of variables is "NAME=value", split at the first '=' so the value may hold more '=':
// "COMMUSB_DEVICE=/dev/full" gives name COMMUSB_DEVICE and value /dev/full.
resultat lance(const QStringList &arguments, const QString &dossier, const QStringList &variables = {})
{
    QProcess p;
    p.setWorkingDirectory(dossier);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &v : variables)
        env.insert(v.section('=', 0, 0), v.section('=', 1));
    // These removals come after the caller's variables are inserted, so a caller cannot bring a
    // display back through variables.
    env.remove("DISPLAY"); // an action needs none
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(PROGRAMME, arguments);
    // -1 and -2 cannot be mistaken for a real exit code, which is 0 to 255, and the timeout text
    // fills premiere_ligne.
    if (!p.waitForFinished(60000))
        return {-1, "délai dépassé", {}};
    // Only the first line of stderr is kept, since the expected messages are one line; stdout is
    // kept whole.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromUtf8(p.readAllStandardError()).section('\n', 0, 0), QString::fromUtf8(p.readAllStandardOutput())};
}

// The actions run in this process, so that the file's writes are counted; the code and what
// went to stderr when it is not 0, stdout otherwise.
QString execute_ici(const QStringList &arguments, long &ecritures)
{
    QString sortie, erreurs;
    QTextStream s(&sortie), e(&erreurs);
    // The counter is global, so only the difference across this call is the request's own writes.
    const long depart = compteurs.ecritures;
    // The program name is put first, as argv holds it, before the request's arguments.
    const int code = execute_actions(analyse_ligne_commande(QStringList{"imprimante_ticket"} + arguments), s, e);
    s.flush();
    e.flush();
    ecritures = compteurs.ecritures - depart;
    // On failure the result reads, for example, "code 2 : <stderr text>", so a startsWith check on
    // expected stdout fails and prints the error.
    return code == 0 ? sortie : QStringLiteral("code %1 : %2").arg(code).arg(erreurs);
}

} // namespace

class tst_ligne_commande : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ferme_tout(); }

    // Code 0 is success and 2 a rejected command line; change is true only for the two rows that
    // really write, valider and sans imprimante.
    void codes_de_sortie_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("erreur"); // the first line of standard error
        QTest::addColumn<bool>("change");   // whether the file's bytes change
        QTest::newRow("aide") << QStringList{"--help"} << 0 << "" << false;
        QTest::newRow("version") << QStringList{"--version"} << 0 << "" << false;
        QTest::newRow("afficher") << QStringList{"--afficher"} << 0 << "" << false;
        QTest::newRow("option inconnue") << QStringList{"--bidule"} << 2 << "Option inconnue : --bidule (voir --help)." << false;
        QTest::newRow("valeur manquante") << QStringList{"--valider", "--port"} << 2 << "Une option attend une valeur (voir --help)." << false;
        QTest::newRow("port 13") << QStringList{"--port", "13", "--valider"} << 2 << "Port : « 13 » n'est pas un numéro de 1 à 12." << false;
        QTest::newRow("modele inconnu") << QStringList{"--modele", "star", "--valider"} << 2
                                        << "Modèle inconnu : « star » ; les modèles sont citizen-serie, citizen-usb, epson, metapace." << false;
        QTest::newRow("parite") << QStringList{"--parite", "x", "--valider"} << 2 << "Parité : « x » n'est pas n, e, o, m ou s." << false;
        QTest::newRow("bits") << QStringList{"--bits", "9", "--valider"} << 2 << "Bits de données : « 9 » n'est pas entre 5 et 8." << false;
        QTest::newRow("stop") << QStringList{"--stop", "3", "--valider"} << 2 << "Bits de stop : « 3 » n'est pas 1, 1.5 ou 2." << false;
        QTest::newRow("accents") << QStringList{"--accents", "3", "--valider"} << 2 << "Accents : « 3 » n'est pas 0, 1 ou 2." << false;
        QTest::newRow("marge 256") << QStringList{"--marge", "256", "--valider"} << 2 << "Marge : « 256 » n'est pas un nombre de 0 à 255." << false;
        // The attached form makes -1 the value of --avance, so it reaches the 0 to 255 range
        // check.
        QTest::newRow("avance -1") << QStringList{"--avance=-1", "--valider"} << 2 << "Avance : « -1 » n'est pas un nombre de 0 à 255." << false;
        QTest::newRow("coupe peut-etre") << QStringList{"--coupe", "peut-être", "--imprimer"} << 2 << "--coupe attend oui ou non, pas « peut-être »." << false;
        // A setting with no action is rejected rather than silently dropped.
        QTest::newRow("reglage sans action") << QStringList{"--marge", "3"} << 2
                                             << "Des réglages sans action : ajoutez --valider pour les enregistrer ou --imprimer pour les essayer." << false;
        QTest::newRow("branchee sans vente") << QStringList{"--imprimante-branchee", "oui"} << 2
                                             << "Avec --imprimante-branchee oui, dites aussi --ticket-a-chaque-vente oui ou non." << false;
        QTest::newRow("ligne juste 8") << QStringList{"--ligne-juste", "8", "--valider"} << 2
                                       << "Ligne juste : « 8 » n'est pas une ligne de l'essai des accents (1 à 7)." << false;
        QTest::newRow("a blanc et essai") << QStringList{"--a-blanc", "--valider", "--essai-accents"} << 2
                                          << "--a-blanc n'écrit rien et n'imprime rien : retirez --essai-accents." << false;
        // Two positional folders are refused; the message lists both.
        QTest::newRow("deux dossiers") << QStringList{"--afficher", ".", "."} << 2 << "Un seul dossier à la fois : ., .." << false;
        QTest::newRow("a blanc sans ecriture") << QStringList{"--a-blanc", "--afficher"} << 2
                                               << "--a-blanc va avec --valider ou --imprimante-branchee : il dit ce qu'ils changeraient." << false;
        QTest::newRow("a blanc et ticket") << QStringList{"--a-blanc", "--valider", "--imprimer"} << 2
                                           << "--a-blanc n'écrit rien et n'imprime rien : retirez --imprimer." << false;
        // The dry run of a full request succeeds with empty stderr and leaves the bytes as they
        // were.
        QTest::newRow("a blanc") << QStringList{"--modele", "epson", "--valider", "--imprimante-branchee", "non", "--a-blanc"} << 0 << ""
                                 << false;
        // The saved path follows this text, so only the prefix is compared.
        QTest::newRow("valider") << QStringList{"--marge", "3", "--valider"} << 0 << "Parametrage enregistré dans " << true;
        // --imprimante-branchee non on its own is an action and writes the file.
        QTest::newRow("sans imprimante") << QStringList{"--imprimante-branchee", "non"} << 0 << "" << true;
    }
    void codes_de_sortie()
    {
        QFETCH(QStringList, arguments);
        dossier_temporaire d;
        d.ecrit_param(fixture());
        const QByteArray avant = d.lit_param();
        const resultat r = lance(arguments, d.chemin("."));
        QTEST(r.code, "code");
        QFETCH(QString, erreur);
        // An empty expected message means stderr must be empty; otherwise a prefix match leaves
        // out any path at the end of the line.
        QVERIFY2(erreur.isEmpty() ? r.premiere_ligne.isEmpty() : r.premiere_ligne.startsWith(erreur), qPrintable(r.premiere_ligne));
        QFETCH(bool, change);
        // The whole file is compared, so a rewrite of identical bytes counts as no change.
        QCOMPARE(d.lit_param() != avant, change);
    }

    // A request says on stdout what it changed, writes only the records that differ, and a dry
    // run reads through what the writes before it would leave.
    void ecrit_seulement_ce_qui_change_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("premier");  // the first run's stdout, down to its first record
        QTest::addColumn<QString>("second");   // the same request again
        // Choosing epson on port 2 changes the eleven records listed below at once.
        const QStringList epson = {"--modele", "epson", "--port", "2", "--valider"};
        // First run: the list of changed records, then each as "-" old and "+" new; record 19 goes
        // from the fixture's 9 to the preset's 4. The same request again finds nothing to do.
        QTest::newRow("valider") << epson << "Réglages modifiés : enregistrements 19, 22, 24, 27, 97, 98, 99, 691, 692, 693, 694\n- 19 «9                   »\n"
                                    "+ 19 «4                   »\n"
                                 << "Réglages inchangés\n";
        // Answering the two questions writes only records 20 and 70: 20 leaves its all-'#' fill,
        // and 70 loses the fixture's bytes for the port 5 form.
        QTest::newRow("reponses") << QStringList{"--port", "5", "--imprimante-branchee", "oui", "--ticket-a-chaque-vente", "non"}
                                  << "Réglages modifiés : enregistrements 20, 70\n- 20 «####################»\n+ 20 «0                   »\n"
                                     "- 70 «XY 2 ABCDEFGHIJKLMNO»\n+ 70 «01 5                »\n"
                                  << "Réglages inchangés\n";
        // A dry run writes nothing, so the second run still announces the same changes.
        QTest::newRow("a blanc") << QStringList{"--port", "5", "--valider", "--imprimante-branchee", "non", "--a-blanc"}
                                 << "Réglages à modifier : enregistrements 20, 24, 27, 70, 81 (à blanc : rien n'est écrit)\n"
                                    "- 20 «####################»\n+ 20 «0                   »\n"
                                 << "Réglages à modifier : enregistrements";
    }
    void ecrit_seulement_ce_qui_change()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, premier);
        QFETCH(QString, second);
        dossier_temporaire d;
        d.ecrit_param(fixture());
        const QByteArray avant = d.lit_param();
        const bool a_blanc = arguments.contains("--a-blanc");

        long ecritures = 0;
        const QString sortie = execute_ici(arguments, ecritures);
        QVERIFY2(sortie.startsWith(premier), qPrintable(sortie));
        // A real run makes at least one write and changes the file; a dry run makes none and
        // leaves the bytes equal.
        QCOMPARE(ecritures == 0, a_blanc);
        QCOMPARE(d.lit_param() == avant, a_blanc);
        const QByteArray apres = d.lit_param();
        // The repeat makes no write in both cases: after a real run every record already holds its
        // new value.
        const QString encore = execute_ici(arguments, ecritures);
        QVERIFY2(encore.startsWith(second), qPrintable(encore));
        QCOMPARE(ecritures, 0L);
        // The file stays exactly as the first run left it.
        QCOMPARE(d.lit_param(), apres);
    }

    // A dry run in a folder without the file creates nothing.
    void a_blanc_ne_cree_rien()
    {
        dossier_temporaire d;
        long ecritures = 0;
        const QString sortie = execute_ici({"--modele", "epson", "--valider", "--a-blanc"}, ecritures);
        QVERIFY2(sortie.startsWith(QString("Fichier à créer : %1 (à blanc : rien n'est écrit)\n"
                                           "Réglages à modifier : enregistrements 19, 22, 24, 27, 70, 84, 97, 99, 691, 692, 693, 694 ")
                                       .arg(QFileInfo(d.chemin("w_cai020.wdo")).absoluteFilePath())),
                 qPrintable(sortie));
        // Each setting that changes, in words.
        QVERIFY2(sortie.contains("\nMarge gauche :  → 4\nLignes d'avance :  → 5\n"), qPrintable(sortie));
        // With no file, each old value in the dry run's report is empty, as in "Marge gauche :  →
        // 4", and the file is still not created.
        QVERIFY(!QFile::exists(d.chemin("w_cai020.wdo")));
    }

    // Four runs at once, each changing one setting: none of the changes is lost, whatever the
    // order the runs load and save in.
    void valider_en_meme_temps()
    {
        dossier_temporaire d;
        // Each request touches a different record: 19, 22, offset 3 of 70, and 99.
        const QStringList demandes[] = {{"--marge", "7"}, {"--avance", "8"}, {"--port", "4"}, {"--vitesse", "19200"}};
        // Thirty rounds give the four processes many chances to interleave differently; each round
        // starts from the fixture again.
        for (int tour = 1; tour <= 30; ++tour) {
            d.ecrit_param(fixture());
            std::vector<std::unique_ptr<QProcess>> runs;
            for (const QStringList &demande : demandes) {
                runs.push_back(std::make_unique<QProcess>());
                runs.back()->setWorkingDirectory(d.chemin("."));
                runs.back()->start(PROGRAMME, demande + QStringList{"--valider"});
            }
            for (const auto &p : runs) {
                QVERIFY(p->waitForFinished(60000));
                QCOMPARE(p->exitCode(), 0);
            }
            const QByteArray f = d.lit_param();
            // Margin 7 replaces the fixture's 9 in record 19, and feed 8 fills record 22, which
            // the fixture leaves unset.
            QCOMPARE(enregistrement(f, 19), r20("7"));
            QCOMPARE(enregistrement(f, 22), r20("8"));
            // The fixture's record 70 "XY 2 ..." has its port digit 2 at offset 3; after --port 4
            // that byte must be 4.
            QCOMPARE(enregistrement(f, 70).mid(3, 1), QByteArray("4"));
            // The fixture already holds 19200,e,7,1, so this checks that another run's save did
            // not overwrite record 99.
            QVERIFY2(enregistrement(f, 99).startsWith("19200,e,7,1"), qPrintable(QString("tour %1 : %2").arg(tour).arg(enregistrement(f, 99))));
        }
    }

    // A user who may only read the file: the dry run says what would change; the real save is
    // refused with the reason, and the file stays as it was.
    void a_blanc_en_lecture_seule()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture());
        const QByteArray avant = d.lit_param();
        // The file becomes read-only for everyone, and the folder writable by its owner alone, so
        // a run as another user can write neither.
        QVERIFY(QFile::setPermissions(d.chemin("w_cai020.wdo"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(d.chemin("."), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                         | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        // Root may write anything: the program runs as nobody then.
        const QStringList comme_lecteur =
            ::geteuid() == 0 ? QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", PROGRAMME} : QStringList{};
        // Runs the program directly, or through setpriv when the test is root; the folder is
        // always passed last, as the positional argument.
        const auto joue = [&](const QStringList &arguments) {
            QProcess p;
            p.setWorkingDirectory(d.chemin("."));
            p.start(comme_lecteur.isEmpty() ? QString(PROGRAMME) : QString("setpriv"),
                    comme_lecteur + arguments + QStringList{d.chemin(".")});
            p.waitForFinished(60000);
            // Both streams go into one string, stdout first, because the dry run reports on stdout
            // and the refusal on stderr.
            return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
        };
        const auto [code, sortie] = joue({"--marge", "7", "--valider", "--a-blanc"});
        QVERIFY2(code == 0 && sortie.startsWith("Réglages à modifier : enregistrements 19, "), qPrintable(sortie));
        // The dry run shows the fixture's margin 9 turning into 7.
        QVERIFY2(sortie.contains("\nMarge gauche : 9 → 7\n"), qPrintable(sortie));
        const auto [code_ecrit, sortie_ecrit] = joue({"--marge", "7", "--valider"});
        // Exit code 1 is a failure at run time, not a usage error (2).
        QVERIFY2(code_ecrit == 1 && sortie_ecrit.contains("accès refusé"), qPrintable(sortie_ecrit));
        QCOMPARE(d.lit_param(), avant);
    }

    // --help fits a terminal of 80 columns and names every action.
    void aide_en_80_colonnes()
    {
        // Each line counts at most 80 characters; an accented letter counts as one.
        const QString aide = texte_aide();
        for (const QString &ligne : aide.split('\n'))
            QVERIFY2(ligne.size() <= 80, qPrintable(QString("%1 : %2").arg(ligne.size()).arg(ligne)));
        for (const char *action : {"--rechercher", "--afficher", "--apercu", "--valider", "--imprimer", "--essai-accents",
                                   "--ligne-juste", "--tiroir", "--rapport", "--imprimante-branchee", "--papier"})
            QVERIFY2(aide.contains(QString("\n  %1").arg(action)), action);
    }

    void aide_et_version_sans_fichier()
    {
        dossier_temporaire d;
        QVERIFY(lance({"--help"}, d.chemin(".")).sortie.startsWith("Utilisation : imprimante_ticket"));
        QCOMPARE(lance({"--version"}, d.chemin(".")).sortie, QString("imprimante_ticket 1.0\n"));
        // Neither option reads or creates the parameter file.
        QVERIFY(!QFile::exists(d.chemin("w_cai020.wdo")));
    }

    void afficher_lit_le_dossier_donne()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture());
        QDir().mkdir("ailleurs");
        // The working folder differs from the folder given, so the output proves the argument is
        // what is read.
        const resultat r = lance({"--afficher", d.chemin(".")}, d.chemin("ailleurs"));
        QCOMPARE(r.code, 0);
        // Record 99's "19200,e,7,1" appears as speed 19200, parity e and 7 data bits.
        QVERIFY2(r.sortie.contains("Vitesse en bauds : 19200\nParité : e\nBits de données : 7\n"), qPrintable(r.sortie));
        QVERIFY(r.sortie.contains("Accents : 1 - Sans accents\n"));
        QVERIFY(r.sortie.contains("Port série : Com 2 ("));
        // Nothing is created in the working folder.
        QVERIFY(!QFile::exists(d.chemin("ailleurs/w_cai020.wdo")));
    }

    void fichier_impossible_a_ouvrir()
    {
        dossier_temporaire d;
        QDir().mkdir("w_cai020.wdo");
        // A directory with the file's name makes the open fail; the program exits with 1 and says
        // why.
        const resultat r = lance({"--valider"}, d.chemin("."));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.premiere_ligne, QString("Ouverture du fichier w_cai020.wdo impossible : c'est un dossier, pas un fichier."));
    }

    // The same clicks and entries in the window and on the command line write the same bytes.
    void valider_comme_la_fenetre()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture());
        const QByteArray avant = d.lit_param();
        {
            // The window session below and the command-line request further down must produce
            // identical file bytes.
            Form1 f;
            f.Form_Load();
            f.Command5_Click();
            f.Option1[4]->setChecked(true);
            f.session().num_port = 4; // what a print on Com 4 leaves
            f.Text1->setText("7");
            f.sauve_param();
            ferme_tout();
        }
        const QByteArray fenetre = d.lit_param();
        // The file goes back to its bytes before the window ran, so both paths start from the same
        // file.
        QFile f(d.chemin("w_cai020.wdo"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(avant);
        f.close();
        const resultat r = lance({"--modele", "metapace", "--port", "4", "--marge", "7", "--valider"}, d.chemin("."));
        QCOMPARE(r.code, 0);
        QCOMPARE(d.lit_param(), fenetre);
        // Without this, two runs that both wrote nothing would still pass the comparison.
        QVERIFY(fenetre != avant);
    }

    // The real CommUSB on a device that refuses every byte: nothing went out, and the exit code says so.
    void usb_refuse_les_donnees()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture());
        // Writes to /dev/full fail with ENOSPC, so every byte the USB code sends is refused.
        const resultat r = lance({"--modele", "epson", "--usb", "--imprimer"}, d.chemin("."), {"COMMUSB_DEVICE=/dev/full"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.premiere_ligne, QString("Ticket de test non envoyé sur l'imprimante USB, rien n'est sorti : l'imprimante USB refuse les données : le disque est plein"));
    }

    // Without a display, the window is not tried: a French word and the actions that work.
    void sans_ecran_ni_action()
    {
        dossier_temporaire d;
        // Only a folder and no action means the window is wanted; lance has removed every display
        // variable, so this ends with code 2.
        const resultat r = lance({d.chemin(".")}, d.chemin("."));
        QCOMPARE(r.code, 2);
        QCOMPARE(r.premiere_ligne, QString("Aucun écran n'est disponible pour afficher la fenêtre (session ssh ou console ?)."));
        QVERIFY(!QFile::exists(d.chemin("w_cai020.wdo")));
    }

    // Reading creates nothing; a folder named in another encoding is still found.
    void afficher_ne_cree_rien()
    {
        dossier_temporaire d;
        const resultat r = lance({"--afficher"}, d.chemin("."));
        QCOMPARE(r.code, 1);
        // The message names the folder by its canonical path and tells how to create the file.
        QCOMPARE(r.premiere_ligne, QString("Pas de fichier w_cai020.wdo dans %1 : rien à afficher (--valider %1 l'y crée).")
                                       .arg(QDir(d.chemin(".")).canonicalPath()));
        QVERIFY(!QFile::exists(d.chemin("w_cai020.wdo")));

        const QByteArray latin1 = QFile::encodeName(d.chemin(".")) + "/caf\xe9";
        QVERIFY(::mkdir(latin1.constData(), 0755) == 0);
        // Qt cannot hand such a name to a program: the shell gives the bytes as they are.
        QProcess p;
        p.setWorkingDirectory(d.chemin("."));
        // $0 is set to PROGRAMME, and printf turns \351 into the single byte 0xE9, the same byte
        // as the folder name made above.
        p.start("/bin/sh", {"-c", "exec \"$0\" --valider \"$(printf 'caf\\351')\"", PROGRAMME});
        QVERIFY(p.waitForFinished(60000));
        // The result is taken before cleaning up, and the asserts run after, so a failing check
        // does not leave the odd folder behind.
        const bool cree = ::access((latin1 + "/w_cai020.wdo").constData(), F_OK) == 0;
        ::unlink((latin1 + "/w_cai020.wdo").constData());
        ::rmdir(latin1.constData());
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(cree);
    }

    // The trial on a pseudo-terminal lists its lines; the line that printed right sets the mode
    // and the table, recorded with --valider.
    void essai_des_accents()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture());
        // The program's Com 3 reaches this terminal's slave device, as the message checked below
        // names it.
        pseudo_terminal pty(3);
        // The expected trial is built from the epson preset (applique_preset with 2) plus the
        // fixture's accents 1, then compared byte for byte with what the terminal read.
        reglages_imprimante epson = reglages_initiaux();
        applique_preset(epson, 2);
        epson.accents = 1; // the fixture's record 84, which the preset keeps
        const QByteArray avant = d.lit_param();
        const resultat r = lance({"--modele", "epson", "--port", "3", "--essai-accents"}, d.chemin("."));
        QCOMPARE(r.code, 0);
        // The serial line is 9600 8N1 even though the fixture's record 99 says 19200,e,7,1.
        QCOMPARE(r.premiere_ligne, QString("Essai des accents envoyé sur Com 3 (%1, 9600 bauds, 8N1).").arg(pty.esclave()));
        QCOMPARE(pty.lis(), ticket_essai_accents(contenu_ticket(epson)));
        QVERIFY2(r.sortie.startsWith("Essai des accents : quelle ligne s'imprime juste ? Dites-le par --ligne-juste N.\n"
                                     "Une ligne juste se lit « N : é è ê à ç ô ù û î ï â ë ü € ».\n"
                                     "1 : la table de l'imprimante, « 0 - Accents normaux »\n"
                                     "2 : la table de l'imprimante, « 2 - Jeux Internationaux »\n"
                                     "3 : ESC t 0 (PC437), « 2 - Jeux Internationaux »\n"),
                 qPrintable(r.sortie));
        // The trial only prints; the file is untouched.
        QCOMPARE(d.lit_param(), avant);

        const resultat juste = lance({"--modele", "metapace", "--ligne-juste", "3", "--valider"}, d.chemin("."));
        QCOMPARE(juste.code, 0);
        QVERIFY2(juste.sortie.startsWith("Ligne 3 de l'essai : ESC t 0 (PC437), « 2 - Jeux Internationaux » ; "
                                         "Sur l'imprimante (ligne 3 de l'essai, vue juste sur le papier) : é è ê à ç\n"),
                 qPrintable(juste.sortie));
        QCOMPARE(enregistrement(d.lit_param(), 97), QByteArray("027116000         ##"));
        QCOMPARE(enregistrement(d.lit_param(), 84), r20("2"));
        // Kept in the journal, as the window keeps it, before the save it led to.
        QVERIFY2(fin_journal(2).value(0).endsWith(" ; essai des accents ; ligne 3 ; vue juste ; 3 : ESC t 0 (PC437), « 2 - Jeux Internationaux »"),
                 qPrintable(fin_journal(2).join('\n')));
        const resultat affiche = lance({"--afficher"}, d.chemin("."));
        QVERIFY2(affiche.sortie.contains("Accents : 2 - Jeux Internationaux\n"
                                         "Prévision des accents : Sur l'imprimante (table 0, PC437) : é è ê à ç\n"),
                 qPrintable(affiche.sortie));
    }

    // The prediction by the maker the preset names: METAPACE (no table 16 on a T-1) and CITIZEN
    // (table 9) print the accents right; EPSON's table 16 in mode 2 does not.
    void prevision_par_modele_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("prevision");
        QTest::newRow("metapace") << QStringList{"--modele", "metapace"}
                                  << "Sur l'imprimante (METAPACE T-1, pas de table 16 : la sienne reste, PC437) : é è ê à ç";
        QTest::newRow("citizen-serie") << QStringList{"--modele", "citizen-serie", "--accents", "0"}
                                       << "Sur l'imprimante (CITIZEN CT-S, table 9, Windows-1252) : é è ê à ç";
        QTest::newRow("epson, mode 2") << QStringList{"--modele", "epson", "--accents", "2"}
                                       << "Attention : le mode 2 imprimera « ‚ Š ˆ … ‡ » au lieu de « é è ê à ç » (EPSON TM, table 16, "
                                          "Windows-1252) : choisissez « 0 - Accents normaux »";
    }
    // Each model's preset starts from an empty file, so the prediction comes from the model and
    // the --accents given alone.
    void prevision_par_modele()
    {
        QFETCH(QStringList, arguments);
        dossier_temporaire d;
        d.ecrit_param({});
        const resultat r = lance(arguments + QStringList{"--afficher"}, d.chemin("."));
        QCOMPARE(r.code, 0);
        QFETCH(QString, prevision);
        // The prediction must fill a whole line, with newlines on both sides.
        QVERIFY2(r.sortie.contains("\nPrévision des accents : " + prevision + "\n"), qPrintable(r.sortie));
    }

    // SIGTERM during a print that the printer does not take: the print stops at its next wait, the
    // port and its lock are let go, and the program says so.
    void sigterm_pendant_une_impression()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture());
        pseudo_terminal pty(3);
        // With the terminal full, the program's writes cannot complete and the print stays
        // waiting.
        pty.remplit(); // the printer reads nothing
        QStringList verrous;
        // The lock name drops "/dev/" and turns the remaining slashes into '_': /dev/pts/5 gives
        // LCK..pts_5, looked for in each lock folder.
        for (const QString &dossier : dossiers_verrous)
            verrous << QDir(dossier).filePath("LCK.." + pty.esclave().mid(5).replace('/', '_'));
        const auto verrouille = [&] {
            for (const QString &v : verrous)
                if (QFile::exists(v))
                    return true;
            return false;
        };
        QProcess p;
        p.setWorkingDirectory(d.chemin("."));
        p.start(PROGRAMME, {"--modele", "epson", "--port", "3", "--imprimer"});
        QVERIFY(p.waitForStarted());
        // Once the program holds the port: its device among its open files.
        const auto tient_le_port = [&] {
            // Each entry of /proc/<pid>/fd is a link to an open file; QDir::System is needed for
            // such entries to be listed.
            for (const QFileInfo &fd : QDir(QString("/proc/%1/fd").arg(p.processId())).entryInfoList(QDir::System))
                if (fd.symLinkTarget() == pty.esclave())
                    return true;
            return false;
        };
        // The wait also stops if the program ends early, and the next check then prints its
        // stderr.
        QTRY_VERIFY_WITH_TIMEOUT(tient_le_port() || p.state() == QProcess::NotRunning, 30000);
        QVERIFY2(p.state() == QProcess::Running, p.readAllStandardError().constData());
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(60000));
        // A normal exit with code 1 shows the signal was handled and the program ended by itself
        // rather than being killed.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString erreurs = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(erreurs.contains(" : impression arrêtée : le programme se termine.\n"), qPrintable(erreurs));
        // No lock file may remain for the port after the program ends.
        QVERIFY(!verrouille());
    }

    void imprimer_comme_la_fenetre()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture());
        pseudo_terminal pty(3);
        QByteArray fenetre;
        {
            Form1 f;
            f.Form_Load();
            f.Command3_Click();
            f.Option1[3]->setChecked(true);
            f.Check1->setChecked(true);
            QStringList messages;
            // Every message the window shows during the print is collected, and none may appear.
            messages_vus vus(messages);
            f.btc_imp_Click();
            // The print runs in the background; this waits until it has finished before the
            // terminal is read.
            QVERIFY(travail_fini(f));
            QVERIFY(messages.isEmpty());
            fenetre = pty.lis();
            ferme_tout();
        }
        // A real ticket is long, so the comparison below is not between two empty outputs.
        QVERIFY(fenetre.size() > 200);
        const resultat r = lance({"--modele", "epson", "--port", "3", "--coupe", "oui", "--imprimer"}, d.chemin("."));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.premiere_ligne, QString("Ticket de test envoyé sur Com 3 (%1, 9600 bauds, 8N1).").arg(pty.esclave()));
        // The command line with --coupe oui must send exactly the bytes the window sent.
        QCOMPARE(pty.lis(), fenetre);
    }
};

QTEST_MAIN(tst_ligne_commande)
#include "tst_ligne_commande.moc"
