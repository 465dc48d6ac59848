// The installer's counter checks: the drawer kick on a pseudo-terminal printer whose sensor
// answers DLE EOT 1, the report for support from a fixture folder, and the journal.
#include "aides/travail_fini.h"
#include "aides/crochet.h"
#include "aides/crochets_fenetre.h"
#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "aides/octets.h"
#include "aides/ecoute_pty.h"
#include "aides/pseudo_terminal.h"
#include "app/form1.h"
#include "app/journal.h"
#include "app/ligne_commande.h"
#include "app/rapport.h"
#include "param/fichier_param.h"
#include "printing/identite.h"
#include "printing/mscomm.h"
#include "printing/tiroir.h"

#include <QDialog>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three bytes asking for the printer's status. The printer fake below recognises them, and
// they are also the start of the expected traffic in the drawer tests.
const QByteArray dle_eot_1 = o({16, 4, 1});

// A printer that answers DLE EOT 1 with its status byte, whose drawer sensor (bit 2) turns over
// once a kick has arrived when the drawer springs; silent, it answers nothing.
class imprimante_a_tiroir
{
public:
    // s_ouvre flips the sensor once a kick arrives, reste_ferme keeps it closed, and muette never
    // answers.
    enum comportement { s_ouvre, reste_ferme, muette };
    imprimante_a_tiroir(pseudo_terminal &pty, comportement c) : m_pty(pty), m_comportement(c) {}
    // Everything the pseudo-terminal delivered to the printer side, in order, as gathered by the
    // listener.
    QByteArray recu() const { return m_ecoute.recu(); }

private:
    // Called from the listener with each chunk it reads, which may hold half a command. Leftovers
    // stay in m_tampon until the rest arrives.
    void repond(const QByteArray &lu)
    {
        m_tampon += lu;
        // Each pass handles whichever complete command comes first in the buffer: a status request
        // or a pin-2 kick. Tracing status + kick + status with s_ouvre: i=0 and the kick is at 3,
        // so the status is answered "closed" and 3 bytes are dropped. Next the kick is at 0,
        // before the status at 5, so the drawer opens and 5 bytes are dropped. Last, the status at
        // 0 is answered "open".
        for (qsizetype i; (i = m_tampon.indexOf(dle_eot_1)) >= 0 || m_tampon.contains(impulsion_tiroir(2));) {
            const qsizetype impulsion = m_tampon.indexOf(impulsion_tiroir(2));
            // A kick counts first when it is found and no status request comes before it.
            if (impulsion >= 0 && (i < 0 || impulsion < i)) {
                // The kick only moves the sensor for s_ouvre. The other behaviours leave m_ouvert
                // false, so later answers still say closed.
                m_ouvert = m_comportement == s_ouvre;
                // 5 is the kick's length (ESC p, pin, two timings, as in impulsion_data).
                m_tampon.remove(0, impulsion + 5);
                continue;
            }
            // 3 is the length of dle_eot_1.
            m_tampon.remove(0, i + 3);
            if (m_comportement != muette)
                m_pty.ecris(QByteArray(1, char(m_ouvert ? 0x16 : 0x12)));
        }
    }
    // A reference: the pseudo-terminal must outlive this fake.
    pseudo_terminal &m_pty;
    comportement m_comportement;
    // Read by the status answers; 0x16 and 0x12 differ only in bit 2, the drawer sensor bit.
    bool m_ouvert = false;
    QByteArray m_tampon;
    // Declared last, so it is built after, and destroyed before, the members its callback touches,
    // since the callback may run on the listener's thread.
    ecoute_pty m_ecoute{m_pty, [this](const QByteArray &lu) { repond(lu); }};
};

// A command-line run's exit code with its standard output and standard error, captured as text.
struct resultat
{
    int code;
    QString sortie, erreurs;
};

// The actions in this process, as the command line runs them.
resultat execute(const QStringList &arguments)
{
    QString sortie, erreurs;
    QTextStream s(&sortie), e(&erreurs);
    // The program name goes first, in the place a real argument list would have it, before the
    // parser sees the test's arguments.
    const int code = execute_actions(analyse_ligne_commande(QStringList{"imprimante_ticket"} + arguments), s, e);
    // QTextStream buffers, so without these flushes the returned strings could miss their last
    // lines.
    s.flush();
    e.flush();
    return {code, sortie, erreurs};
}

} // namespace

class tst_tiroir_rapport : public QObject
{
    Q_OBJECT
private:
    // Created once for the whole test object and used as the state folder, so every journal test
    // writes under it.
    QTemporaryDir m_etat;

private slots:
    // Set before any test runs, so every journal write lands in the temporary folder.
    void initTestCase() { qputenv("XDG_STATE_HOME", QFile::encodeName(m_etat.path())); }
    // Resets this process's session state, so the last kick or search of one test never appears in
    // the next test's report.
    void cleanup()
    {
        ferme_tout();
        envoi_precedent = {};
        recherche_precedente.clear();
    }

    void impulsion_data()
    {
        QTest::addColumn<int>("broche");
        QTest::addColumn<QByteArray>("octets");
        // The two sequences differ only in the third byte, 0 for pin 2 and 1 for pin 5.
        QTest::newRow("broche 2") << 2 << o({27, 112, 0, 25, 250});
        QTest::newRow("broche 5") << 5 << o({27, 112, 1, 25, 250});
    }
    void impulsion()
    {
        QFETCH(int, broche);
        QTEST(impulsion_tiroir(broche), "octets");
    }

    // On the pseudo-terminal: the status asked before, the kick, the status after, and what it means.
    void tiroir_data()
    {
        QTest::addColumn<int>("comportement");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QByteArray>("recu");
        const QByteArray kick = impulsion_tiroir(2);
        // Status asked, the kick, then one status that already shows the drawer open.
        QTest::newRow("le tiroir s'ouvre") << int(imprimante_a_tiroir::s_ouvre) << "Tiroir ouvert (broche 2)" << dle_eot_1 + kick + dle_eot_1;
        // The sensor never changes, so after the kick the status is asked four times before the
        // pin-5 advice is given.
        QTest::newRow("le capteur ne change pas")
            << int(imprimante_a_tiroir::reste_ferme)
            << "Impulsion envoyée sur la broche 2 ; le capteur du tiroir n'a pas changé : essayez la broche 5"
            << dle_eot_1 + kick + dle_eot_1.repeated(4);
        // No answer to the first request, so nothing is asked after the kick.
        QTest::newRow("sans état") << int(imprimante_a_tiroir::muette) << "Impulsion envoyée ; l'imprimante ne dit pas l'état du tiroir"
                                   << dle_eot_1 + kick;
    }
    void tiroir()
    {
        QFETCH(int, comportement);
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal pty(3);
        imprimante_a_tiroir imprimante(pty, imprimante_a_tiroir::comportement(comportement));
        // Com 3 exists because the pseudo-terminal was created with number 3.
        const resultat r = execute({"--modele", "epson", "--port", "3", "--tiroir", "2"});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QFETCH(QString, phrase);
        QCOMPARE(r.sortie, phrase + "\n");
        // Said as the window says it.
        QCOMPARE(r.erreurs, QString("%1 — Com 3 (%2, 9600 bauds, 8N1).\n").arg(phrase, pty.esclave()));
        QFETCH(QByteArray, recu);
        QTRY_COMPARE(imprimante.recu(), recu); // the printer reads on its own thread
        QCOMPARE(envoi_precedent.issue, phrase);
        // The newest journal line ends with the action, the port and the outcome.
        QVERIFY(fin_journal(1).value(0).endsWith(QString(" ; tiroir (broche 2) ; Com 3 (%1, 9600 bauds, 8N1) ; %2").arg(pty.esclave(), phrase)));
    }

    void tiroir_sur_un_port_absent()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal pty(3);
        // Makes Com 4 a link to a path that does not exist, in the folder of port links.
        QFile::link("/nonexistent/port", pty.dossier_config() + "/imprimante_ticket/ports/com4");
        const resultat r = execute({"--modele", "epson", "--port", "4", "--tiroir", "5"});
        QCOMPARE(r.code, 1);
        // The pulse is named, not a print, and the colon replaces the full stop.
        QVERIFY2(r.erreurs.contains("\nImpulsion du tiroir abandonnée après trois essais : Ouverture du port Com 4"), qPrintable(r.erreurs));
        QVERIFY(!r.erreurs.contains(". :"));
        QVERIFY2(r.erreurs.endsWith("Impulsion du tiroir (broche 5) non envoyée sur Com 4 (/nonexistent/port, 9600 bauds, 8N1), rien n'est sorti : Ouverture du port Com 4 "
                                    "(/nonexistent/port) impossible : aucun port à cet endroit.\n"),
                 qPrintable(r.erreurs));
        // The failure is journaled with "échec" before the opening error.
        QVERIFY(fin_journal(1).value(0).contains(" ; tiroir (broche 5) ; Com 4 (/nonexistent/port, 9600 bauds, 8N1) ; échec ; Ouverture du port Com 4"));
    }

    // A printer that takes no data: the status request before the kick stalls, under the trap;
    // the kick is not sent, and nothing is left queued to open the drawer when the printer reads
    // again.
    void tiroir_sur_une_imprimante_qui_ne_lit_plus()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal pty(3);
        // Fills the pseudo-terminal until it accepts no more, and keeps the bytes that were
        // queued.
        const QByteArray bourrage = pty.remplit();
        // Shortens the no-progress trap to 200 ms so the stalled status request fails quickly.
        temporaire<int> court(delai_sans_progres_ms, 200);
        const resultat r = execute({"--modele", "epson", "--port", "3", "--tiroir", "2"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.erreurs.contains(QString("Impulsion du tiroir (broche 2) non envoyée sur Com 3 (%1, 9600 bauds, 8N1), rien n'est sorti : ")
                                        .arg(pty.esclave())),
                 qPrintable(r.erreurs));
        // The printer reads again, long after.
        QByteArray recu;
        // Drains the printer side until a read returns nothing.
        for (QByteArray lu; !(lu = pty.lis()).isEmpty();)
            recu += lu;
        // What comes out first is the filler, or a prefix of it, and nothing else.
        QVERIFY(bourrage.startsWith(recu.left(bourrage.size())));
        // On failure, shows the last 16 bytes read, in hex.
        QVERIFY2(!recu.contains(impulsion_tiroir(2)), qPrintable(recu.right(16).toHex(' ')));
    }

    // Every section, from a fixture folder: two fake ports, one fake USB printer, the last kick,
    // the records byte for byte with Orvalis' positions marked.
    void rapport()
    {
        dossier_temporaire d;
        // A 100-record file: 100 records of 20 bytes give the "2000 octets" line checked below.
        d.ecrit_param({{97, r20("027116016         XY")}, {70, r20("01 3 ABCDEFGHIJKLMNO")}}, 100);
        // Com 5 has no printer attached; the report only has to list its link.
        pseudo_terminal com3(3), com5(5);
        imprimante_a_tiroir imprimante(com3, imprimante_a_tiroir::s_ouvre);
        // A fake USB device folder and a fake sysfs tree whose identity string names the printer.
        QDir().mkpath("usb");
        QDir().mkpath("sys/lp0/device");
        QFile lp0("usb/lp0");
        QVERIFY(lp0.open(QIODevice::WriteOnly));
        QFile id("sys/lp0/device/ieee1284_id");
        QVERIFY(id.open(QIODevice::WriteOnly));
        id.write("MFG:EPSON;CMD:ESC/POS;MDL:TM-T20II;CLS:PRINTER;");
        id.close();
        // These globals point the report at real system locations, so they are saved here and
        // restored once the run returns.
        const QString usb_avant = dossier_usb, sysfs_avant = racine_sysfs;
        const auto etat_avant = lit_etat_lp;
        dossier_usb = d.chemin("usb");
        racine_sysfs = d.chemin("sys");
        // A fixed status for any device, so the USB line does not depend on real hardware.
        lit_etat_lp = [](const QString &) { return std::optional<int>(0x18); };
        // With --tiroir before --rapport, the report includes the kick made in the same run.
        const resultat r = execute({"--modele", "epson", "--port", "3", "--tiroir", "2", "--rapport"});
        dossier_usb = usb_avant;
        racine_sysfs = sysfs_avant;
        lit_etat_lp = etat_avant;
        QCOMPARE(r.code, 0);
        const QString t = r.sortie;
        // Each fragment only has to appear somewhere in the report; their order is not checked.
        for (const QString &attendu : {
                 QString("Rapport pour l'assistance — Imprimante Ticket "),
                 QString("\n== Programme et système ==\nVersion : imprimante_ticket "),
                 QString("\nUtilisateur : "),
                 // root opens everything: no group advice for it.
                 ::geteuid() == 0 ? QString("(administrateur : tous les ports et imprimantes lui sont ouverts)") : QString("(groupe dialout : "),
                 QString(", Qt %1 (construit avec ").arg(qVersion()),
                 QString("\n== Réglages, en clair : fichier et fenêtre ==\n"),
                 QString(" : la fenêtre n'est pas enregistrée (« Valider »).\n"),
                 QString("\nPort série : Com 3\n"),
                 QString("\nMarge gauche : fichier « #################### » ; fenêtre « 4 »  ← diffère\n"),
                 QString("\nPrévision des accents : Sur l'imprimante (EPSON TM, table 16, Windows-1252) : é è ê à ç\n"),
                 QString("\nLigne de l'essai des accents vue juste : aucune dans cette session\n"),
                 QString("\nCom 3 : %1 — lien %2/imprimante_ticket/ports/com3 — présent — libre\n").arg(com3.esclave(), com3.dossier_config()),
                 QString("\nCom 5 : %1 — lien ").arg(com5.esclave()),
                 QString("\n== Imprimantes USB ==\n%1/lp0 : EPSON TM-T20II (ESC/POS), prête\n").arg(d.chemin("usb")),
                 QString("\n== Dernière recherche de cette session ==\naucune\n"),
                 QString("\ntiroir (broche 2) sur Com 3 (%1, 9600 bauds, 8N1) : Tiroir ouvert (broche 2) (5 octets partis)\n").arg(com3.esclave()),
                 QString("\nChemin : %1\nTaille : 2000 octets (100 enregistrements), modifié le ").arg(QFileInfo("w_cai020.wdo").absoluteFilePath()),
                 QString("\n 97 Initialisation 2 : «027116016         XY»\n"
                         "    30 32 37 31 31 36 30 31 36 20 20 20 20 20 20 20 20 20 [58] [59]\n"),
                 QString("\n 70 Port série : «01 3 ABCDEFGHIJKLMNO»\n    [30] [31] [20] 33 20 [41] "),
                 QString("\n691 Gras ON (au-delà de la fin du fichier : lu comme des espaces) : «                    »\n"),
                 QString("\nDossier retenu : "),
                 QString("\nLiens des ports (%1/imprimante_ticket/ports) : com3 → %2 ; com5 → %3\n")
                     .arg(com3.dossier_config(), com3.esclave(), com5.esclave()),
                 QString("\n== Journal (50 dernières lignes, %1/imprimante_ticket/journal.txt) ==\n").arg(m_etat.path()),
             })
            QVERIFY2(t.contains(attendu), qPrintable(QString("« %1 » manque dans :\n%2").arg(attendu, t)));
        // The journal section comes last, and its newest line is this run's kick.
        QVERIFY(t.trimmed().endsWith(QString("tiroir (broche 2) ; Com 3 (%1, 9600 bauds, 8N1) ; Tiroir ouvert (broche 2)").arg(com3.esclave())));
    }

    // What stands at the file's name when it is no plain file, said as such before anything
    // opens it; sizes and counts in full numbers.
    void rapport_fichiers_singuliers_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("tube nommé") << "tube" << "Tube nommé (FIFO), pas un fichier";
        QTest::newRow("dossier") << "dossier" << "Dossier, pas un fichier.";
        QTest::newRow("lien en boucle") << "boucle" << "Lien symbolique en boucle";
        QTest::newRow("lien vers rien") << "lien_mort" << "Lien symbolique vers /nonexistent/w_cai020.wdo, qui n'existe pas.";
        QTest::newRow("périphérique") << "peripherique" << "Périphérique, pas un fichier";
        QTest::newRow("absent") << "absent" << "Absent de ce dossier.";
        // 100000000 / 20 = 5000000 records.
        QTest::newRow("100 Mo") << "grand" << "Taille : 100000000 octets (5000000 enregistrements), modifié le ";
        // 2005 = 100 × 20 + 5, so the last 5 bytes are named as extra.
        QTest::newRow("fin tronquée") << "tronque" << "Taille : 2005 octets (100 enregistrements et 5 octets de plus), modifié le ";
    }
    void rapport_fichiers_singuliers()
    {
        QFETCH(QString, genre);
        dossier_temporaire d;
        const QByteArray nom = "w_cai020.wdo";
        // Each case puts its special object at the parameter file's name in the current folder;
        // "absent" creates nothing.
        if (genre == "tube")
            QCOMPARE(::mkfifo(nom.constData(), 0600), 0);
        else if (genre == "dossier")
            QVERIFY(QDir().mkdir(nom));
        else if (genre == "boucle")
            QCOMPARE(::symlink(nom.constData(), nom.constData()), 0);
        else if (genre == "lien_mort")
            QCOMPARE(::symlink("/nonexistent/w_cai020.wdo", nom.constData()), 0);
        else if (genre == "peripherique")
            QCOMPARE(::symlink("/dev/null", nom.constData()), 0);
        else if (genre == "grand" || genre == "tronque") {
            QFile f(nom);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(genre == "grand" ? 100000000 : 2005)); // sparse: nothing written
        }
        // Built directly in this process, with no command line.
        const QString t = rapport_assistance();
        // Keeps only the text between the parameter-file heading and the next "\n==" heading.
        const QString fichier = t.section("== Fichier de paramètres ==\n", 1).section("\n==", 0, 0);
        QVERIFY2(fichier.startsWith(QString("Chemin : %1\n").arg(QFileInfo(nom).absoluteFilePath())), qPrintable(fichier));
        QFETCH(QString, attendu);
        // The line right after "Chemin" must describe the object before any attempt to read it.
        QVERIFY2(fichier.section('\n', 1).startsWith(attendu), qPrintable(fichier));
    }

    // In the window: the menu below the ports, the kick through the print's job, and the report
    // saved under its dated name in the folder chosen.
    void dans_la_fenetre()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal pty(3);
        imprimante_a_tiroir imprimante(pty, imprimante_a_tiroir::s_ouvre);
        // Collects messages the window would show; the check below expects none after the kick.
        crochets_fenetre crochets;
        Form1 f;
        f.Form_Load();
        f.Command3_Click();
        // Selects Com 3, where the printer fake listens.
        f.Option1[3]->setChecked(true);
        QMenu *menu = f.bouton_assistance->menu();
        QVERIFY(menu);
        QStringList actions;
        // Separators are skipped, so only the four actions are compared, in menu order.
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                actions << a->text();
        QCOMPARE(actions, QStringList({"Ouvrir le tiroir (broche 2)", "Ouvrir le tiroir (broche 5)", "Aperçu du ticket…", "Rapport pour l'assistance…"}));
        QCOMPARE(f.bouton_assistance->focusPolicy(), Qt::StrongFocus);
        // The first action is the pin-2 kick, which goes through the same job as a print.
        menu->actions().first()->trigger();
        QVERIFY(travail_fini(f));
        QCOMPARE(f.texte_etat(), QString("Tiroir ouvert (broche 2) — Com 3 (%1, 9600 bauds, 8N1).").arg(pty.esclave()));
        // The window sends exactly what the command line sends: status, kick, status.
        QTRY_COMPARE(imprimante.recu(), dle_eot_1 + impulsion_tiroir(2) + dle_eot_1);
        QCOMPARE(crochets.messages, QStringList());

        // A file save dialog, opened on a ready name in the user's folder.
        QString propose;
        // Replaces the file chooser: it records the proposed path and redirects the save into
        // "rapports".
        temporaire<std::function<QString(QWidget *, const QString &)>> choix(choisit_fichier_rapport, [&](QWidget *, const QString &chemin) {
            propose = chemin;
            return d.chemin("rapports/" + QFileInfo(chemin).fileName());
        });
        QDir().mkdir("rapports");
        QString dit;
        // Runs once the report box is modal: it clicks the save button, reads the label, which
        // must already show the result, and then closes the box.
        reponses_modales r({[&](QWidget *boite) {
            for (QPushButton *b : boite->findChildren<QPushButton *>())
                if (b->text() == "&Enregistrer…")
                    QTest::mouseClick(b, Qt::LeftButton);
            dit = boite->findChild<QLabel *>("dit_rapport")->text();
            qobject_cast<QDialog *>(boite)->reject();
        }});
        menu->actions().last()->trigger();
        QCOMPARE(r.defauts(), QStringList());
        // Exactly one saved report, named with date and six-digit time.
        const QStringList rapports = QDir("rapports").entryList({"rapport-imprimante-*.txt"});
        QCOMPARE(rapports.size(), 1);
        QVERIFY(QRegularExpression("^rapport-imprimante-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.txt$").match(rapports[0]).hasMatch());
        QCOMPARE(dit, QString("Rapport enregistré : %1").arg(d.chemin("rapports/" + rapports[0])));
        // The proposed name is the same file name in the user's home folder.
        QCOMPARE(propose, QDir::home().filePath(rapports[0]));
        QFile enregistre(d.chemin("rapports/" + rapports[0]));
        QVERIFY(enregistre.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(enregistre.readAll());
        QVERIFY(texte.startsWith("Rapport pour l'assistance — Imprimante Ticket "));
        QVERIFY(texte.contains(QString("tiroir (broche 2) sur Com 3 (%1, 9600 bauds, 8N1) : Tiroir ouvert (broche 2)").arg(pty.esclave())));
    }

    // The last 500 lines, oldest first; an unwritable journal is said in the report only.
    void journal_borne()
    {
        for (int i = 1; i <= lignes_journal + 12; ++i)
            note_journal("essai", QString("ligne %1").arg(i), "fait");
        QFile f(chemin_journal());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lignes = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lignes.size(), lignes_journal);
        QVERIFY(lignes.first().endsWith(" ; essai ; ligne 13 ; fait"));
        QVERIFY(lignes.last().endsWith(" ; essai ; ligne 512 ; fait"));
        // The last two lines, oldest first.
        QCOMPARE(fin_journal(2).size(), 2);
        QVERIFY(fin_journal(2).value(1).endsWith("ligne 512 ; fait"));
        // Empty means the journal writes met no error.
        QCOMPARE(raison_journal(), QString());
    }

    // A run killed between writing its new journal and putting it in place left its temporary:
    // the next write removes it, and nothing else of the folder; a temporary whose writer still
    // holds the journal's lock stays.
    void journal_sans_restes()
    {
        // The first write makes sure the journal's folder exists.
        note_journal("essai", "avant", "fait");
        const QDir dossier = QFileInfo(chemin_journal()).absoluteDir();
        const auto cree = [&](const QString &nom) {
            QFile f(dossier.filePath(nom));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ancien journal à moitié écrit\n");
        };
        // Only the two "journal.txt." names with six-character suffixes are expected to go.
        // "journal.txt.sauve" and the one with another base name stay.
        for (const char *nom : {"journal.txt.gUPfLp", "journal.txt.A1b2C3", "journal.txt.sauve", "autre.txt.gUPfLp"})
            cree(nom);
        note_journal("essai", "après", "fait");
        QCOMPARE(dossier.entryList({"*.txt*"}, QDir::Files, QDir::Name), QStringList({"autre.txt.gUPfLp", "journal.txt", "journal.txt.sauve"}));
        QVERIFY(fin_journal(1).value(0).endsWith(" ; essai ; après ; fait"));

        // Holds the journal's lock as a second writer would.
        QLockFile autre_ecrivain(dossier.filePath("journal.verrou"));
        QVERIFY(autre_ecrivain.tryLock(0));
        cree("journal.txt.vIvAnt");
        // The wait for the lock is shortened to 50 ms, so this write does not stall the test.
        temporaire<int> court(attente_verrou_journal_ms, 50);
        note_journal("essai", "pendant", "fait");
        // While another writer holds the lock, its temporary is left alone.
        QVERIFY(dossier.exists("journal.txt.vIvAnt"));
        autre_ecrivain.unlock();
        QFile::remove(dossier.filePath("journal.txt.vIvAnt"));
    }

    // A full disk under the journal: the save still succeeds, and only the report says it.
    void journal_sur_un_disque_plein()
    {
        // Mounting a tiny file system needs root and unshare.
        if (::geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("un petit système de fichiers à remplir demande root et unshare (util-linux)");
        dossier_temporaire d;
        d.ecrit_param({});
        QDir().mkdir("etat");
        // The shell runs in a private mount namespace. It mounts a 16 KB tmpfs as the state folder
        // and fills it with zeros, then execs the program given as $0 to set the margin, save and
        // print the report.
        QProcess p;
        // 77: the small file system could not be set up, and only then is the test skipped; a
        // crash of the program is a failure.
        p.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                            "{ mount -t tmpfs -o size=16k tmpfs etat && mkdir etat/imprimante_ticket; } || exit 77; "
                            "(cat /dev/zero > etat/plein 2>/dev/null; true); XDG_STATE_HOME=$PWD/etat exec \"$0\" --marge 7 --valider --rapport",
                            PROGRAMME});
        // 30 s bounds the run; a timeout fails the test.
        QVERIFY(p.waitForFinished(30000));
        // Exit code 77 only comes from the mount step, so the test is skipped there and not
        // failed.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 77)
            QSKIP(qPrintable("montage impossible ici : " + p.readAllStandardError()));
        const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The margin 7 was saved in record 19 despite the full disk.
        QCOMPARE(enregistrement(d.lit_param(), 19), r20("7"));
        QVERIFY2(sortie.contains("\nLe journal n'a pas pu être écrit : "), qPrintable(sortie));
        // Nothing about the journal goes to standard error; the report is the only place the
        // failure is mentioned.
        QVERIFY(!QString::fromUtf8(p.readAllStandardError()).contains("journal"));
    }
};

// Generates main, which builds the application object and runs every private slot.
QTEST_MAIN(tst_tiroir_rapport)
#include "tst_tiroir_rapport.moc"
