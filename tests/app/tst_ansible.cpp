// The playbook for many tills, played for real against this machine: an inventory of tills that
// all connect locally, each with its own temporary folder and a pseudo-terminal for printer, and
// the program just built.
#include "aides/dossier_temporaire.h"
#include "aides/octets.h"
#include "aides/pseudo_terminal.h"

#include <QDir>
#include <QMap>
#include <QFileInfo>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct resultat
{
    int code;
    QString sortie;
};

// Plays the playbook on an inventory; the extra variables carry only the test's plumbing.
resultat joue(const QString &inventaire, const QJsonObject &variables, const QStringList &options = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ANSIBLE_NOCOLOR", "1");
    env.insert("ANSIBLE_LOCAL_TEMP", QDir::current().filePath("ansible-local"));
    env.insert("ANSIBLE_REMOTE_TEMP", QDir::current().filePath("ansible-remote"));
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("ansible-playbook", QStringList{"-i", inventaire, "-e", QJsonDocument(variables).toJson(QJsonDocument::Compact)} + options
                                    + QStringList{QStringLiteral(LIVRE)});
    if (!p.waitForFinished(240000))
        return {-1, "délai dépassé"};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// A till's line of the play's recap: how many tasks changed, whether it failed.
struct bilan_caisse
{
    int changes = -1;
    int echecs = -1;
};

bilan_caisse recap(const QString &sortie, const QString &caisse)
{
    const QRegularExpression ligne(QStringLiteral("\\n%1\\s*: ok=\\d+\\s+changed=(\\d+)\\s+unreachable=\\d+\\s+failed=(\\d+)")
                                       .arg(QRegularExpression::escape(caisse)));
    const QRegularExpressionMatch m = ligne.match(sortie);
    return m.hasMatch() ? bilan_caisse{m.captured(1).toInt(), m.captured(2).toInt()} : bilan_caisse{};
}

QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrit(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// Orvalis' own bytes in every record, and an old port.
const QMap<int, QByteArray> fichier_orvalis = {{70, r20("XY 2 ABCDEFGHIJKLMNO")}};

// The file the program itself leaves for these arguments, from the same starting file: what a
// till's folder must hold after the play.
QByteArray attendu(const QStringList &arguments)
{
    QTemporaryDir d;
    dossier_temporaire::ecrit_dans(d.path(), fichier_orvalis);
    QProcess p;
    p.start(PROGRAMME, arguments + QStringList{d.path()});
    p.waitForFinished(60000);
    return lit(d.filePath("w_cai020.wdo"));
}

// Three tills, each its own folder, port and model.
struct flotte
{
    dossier_temporaire ici;
    pseudo_terminal com1{1}, com3{3}, com5{5};
    QString inventaire = ici.chemin("inventaire.ini");

    flotte()
    {
        for (const char *caisse : {"t1", "t2", "t3"}) {
            QDir().mkdir(caisse);
            dossier_temporaire::ecrit_dans(ici.chemin(caisse), fichier_orvalis);
        }
        inventaire_avec("t2 dossier=%1/t2 com=3 modele=metapace ticket_a_chaque_vente=non");
    }
    void inventaire_avec(const char *ligne_t2)
    {
        ecrit(inventaire, QStringLiteral("[caisses]\n"
                                         "t1 dossier=%1/t1 com=1 modele=epson\n%2\n"
                                         "t3 dossier=%1/t3 com=5 modele=citizen-serie\n"
                                         "[caisses:vars]\nansible_connection=local\n")
                              .arg(ici.chemin("."), QString::fromLatin1(ligne_t2).arg(ici.chemin(".")))
                              .toUtf8());
    }
    QJsonObject variables(bool ticket = false) const
    {
        QJsonObject v{{"programme", PROGRAMME},
                      {"rapports", ici.chemin("rapports")},
                      {"environnement", QJsonObject{{"XDG_CONFIG_HOME", com1.dossier_config()}}}};
        if (ticket)
            v.insert("ticket", "oui");
        return v;
    }
    QByteArray fichier(const char *caisse) const { return lit(ici.chemin(QStringLiteral("%1/w_cai020.wdo").arg(caisse))); }
};

} // namespace

class tst_ansible : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("ansible-playbook").isEmpty())
            QSKIP("ansible-playbook absent (paquet ansible-core)");
    }

    // The shipped inventory: each till's own line reaches the program, over the role's defaults.
    void inventaire_livre()
    {
        dossier_temporaire d;
        ecrit(d.chemin("programme"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/appels\"\necho 'Réglages inchangés'\n");
        QFile::setPermissions(d.chemin("programme"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const resultat r = joue(QStringLiteral(INVENTAIRE), {{"ansible_connection", "local"}, {"programme", d.chemin("programme")},
                                                             {"rapports", d.chemin("rapports")}});
        QVERIFY2(r.code == 0, qPrintable(r.sortie));
        const QString appels = QString::fromUtf8(lit(d.chemin("appels")));
        for (const char *attendu : {"--modele epson --port 1 --valider --imprimante-branchee oui --ticket-a-chaque-vente oui /srv/orvalis\n",
                                    "--modele metapace --port 3 --valider --imprimante-branchee oui --ticket-a-chaque-vente oui /srv/orvalis-comptoir\n",
                                    "--modele citizen-serie --port 2 --valider --imprimante-branchee oui --ticket-a-chaque-vente non /home/orvalis/caisse\n"})
            QVERIFY2(appels.contains(QString::fromUtf8(attendu)), qPrintable(appels));
        QVERIFY2(!appels.contains("--imprimer"), qPrintable(appels));
    }

    // A first run sets each till as its line asks and prints its ticket; a second one changes
    // nothing, prints nothing and says so.
    void chaque_caisse_ses_valeurs_puis_rien()
    {
        flotte f;
        const resultat premier = joue(f.inventaire, f.variables(true));
        QVERIFY2(premier.code == 0, qPrintable(premier.sortie));
        for (const char *caisse : {"t1", "t2", "t3"})
            QVERIFY2(recap(premier.sortie, caisse).changes > 0, qPrintable(premier.sortie));
        QCOMPARE(f.fichier("t1"), attendu({"--modele", "epson", "--port", "1", "--valider", "--imprimante-branchee", "oui",
                                           "--ticket-a-chaque-vente", "oui"}));
        QCOMPARE(f.fichier("t2"), attendu({"--modele", "metapace", "--port", "3", "--valider", "--imprimante-branchee", "oui",
                                           "--ticket-a-chaque-vente", "non"}));
        QCOMPARE(f.fichier("t3"), attendu({"--modele", "citizen-serie", "--port", "5", "--valider", "--imprimante-branchee", "oui",
                                           "--ticket-a-chaque-vente", "oui"}));
        for (pseudo_terminal *imprimante : {&f.com1, &f.com3, &f.com5})
            QVERIFY(imprimante->lis().startsWith("\x1b@"));
        const QString rapport = QString::fromUtf8(lit(f.ici.chemin("rapports/t2.txt")));
        QVERIFY2(rapport.contains(QString("Port série : Com 3 (%1)").arg(f.com3.esclave())), qPrintable(rapport));
        QVERIFY(rapport.contains("Ticket à chaque vente : non"));

        const QByteArray t1 = f.fichier("t1");
        // Not a byte rewritten, not even the same ones: a write would move the file's time.
        QMap<QString, QDateTime> ecrits;
        for (const char *caisse : {"t1", "t2", "t3"})
            ecrits[caisse] = QFileInfo(f.ici.chemin(QStringLiteral("%1/w_cai020.wdo").arg(caisse))).lastModified();
        QTest::qWait(20); // a later write would then show
        const resultat second = joue(f.inventaire, f.variables());
        QVERIFY2(second.code == 0, qPrintable(second.sortie));
        for (const char *caisse : {"t1", "t2", "t3"})
            QVERIFY2(recap(second.sortie, caisse).changes == 0, qPrintable(second.sortie));
        QCOMPARE(f.fichier("t1"), t1);
        for (const char *caisse : {"t1", "t2", "t3"})
            QCOMPARE(QFileInfo(f.ici.chemin(QStringLiteral("%1/w_cai020.wdo").arg(caisse))).lastModified(), ecrits[caisse]);
        for (pseudo_terminal *imprimante : {&f.com1, &f.com3, &f.com5})
            QCOMPARE(imprimante->lis(), QByteArray());
    }

    // --check --diff shows what would change in the inventory's words, through Ansible's own
    // before/after display, and writes nothing.
    void a_blanc()
    {
        flotte f;
        QVERIFY(joue(f.inventaire, f.variables()).code == 0);
        const QByteArray t2 = f.fichier("t2");
        f.inventaire_avec("t2 dossier=%1/t2 com=4 modele=metapace ticket_a_chaque_vente=non");
        const resultat r = joue(f.inventaire, f.variables(), {"--check", "--diff"});
        QVERIFY2(r.code == 0, qPrintable(r.sortie));
        QCOMPARE(recap(r.sortie, "t1").changes, 0);
        QCOMPARE(recap(r.sortie, "t2").changes, 1);
        const QString fichier = f.ici.chemin(".") + "/t2/w_cai020.wdo"; // as the inventory names the folder
        QVERIFY2(r.sortie.contains(QString("--- before: %1 (avant)\n+++ after: %1 (après)\n").arg(fichier)), qPrintable(r.sortie));
        QVERIFY2(r.sortie.contains("\n-Port série : Com 3\n-Imprimante de caisse branchée : oui, sur Com 3\n"
                                   "+Port série : Com 4\n+Imprimante de caisse branchée : oui, sur Com 4\n"),
                 qPrintable(r.sortie));
        QCOMPARE(f.fichier("t2"), t2);
    }

    // A till whose folder has no file yet: --check passes, says the file would be made with what
    // it would hold, and makes nothing.
    void a_blanc_sur_une_caisse_neuve()
    {
        flotte f;
        QVERIFY(QFile::remove(f.ici.chemin("t2/w_cai020.wdo")));
        const resultat r = joue(f.inventaire, f.variables(), {"--check", "--diff", "--limit", "t2"});
        QVERIFY2(r.code == 0, qPrintable(r.sortie));
        QCOMPARE(recap(r.sortie, "t2").echecs, 0);
        QVERIFY(recap(r.sortie, "t2").changes >= 1); // the settings, and the report it would write
        QVERIFY2(r.sortie.contains(QString("--- before: %1/t2/w_cai020.wdo (absent)\n+++ after: %1/t2/w_cai020.wdo (à créer)\n")
                                       .arg(f.ici.chemin("."))),
                 qPrintable(r.sortie));
        QVERIFY2(r.sortie.contains("\n+Port série : Com 3\n"), qPrintable(r.sortie));
        QVERIFY2(r.sortie.contains("\n+Ticket à chaque vente : non\n"), qPrintable(r.sortie));
        QVERIFY(!QFile::exists(f.ici.chemin("t2/w_cai020.wdo")));
    }

    // A ticket that does not come out after the settings were written: failed and changed, both
    // halves said. A refused value: failed, nothing written.
    void echecs_qui_disent_tout()
    {
        flotte f;
        QFile::link("/nonexistent/port", f.com1.dossier_config() + "/imprimante_ticket/ports/com2");
        f.inventaire_avec("t2 dossier=%1/t2 com=2\nt4 dossier=%1/t1 com=13");
        const QByteArray t1 = f.fichier("t1");
        const resultat r = joue(f.inventaire, f.variables(true), {"--limit", "t2,t4"});
        QVERIFY2(r.code != 0, qPrintable(r.sortie));
        QVERIFY(recap(r.sortie, "t2").changes >= 1); // the settings, and its report
        QCOMPARE(recap(r.sortie, "t2").echecs, 1);
        QVERIFY2(r.sortie.contains(QRegularExpression(
                     "Réglages modifiés : enregistrements 19, 20, 22, 24, 27, 70, [0-9, ]+ ; ticket non envoyé \\(code 1\\) : "
                     "Erreur de port \\(3 fois\\) : Ouverture du port Com 2 \\(/nonexistent/port\\) impossible")),
                 qPrintable(r.sortie));
        QCOMPARE(recap(r.sortie, "t4").echecs, 1);
        QVERIFY(r.sortie.contains("Demande refusée, rien n'a été écrit (code 2) : Port : « 13 » n'est pas un numéro de 1 à 12."));
        QCOMPARE(f.fichier("t1"), t1);
        // The failed till's report says what its file holds now, the new port.
        const QString rapport = QString::fromUtf8(lit(f.ici.chemin("rapports/t2.txt")));
        QVERIFY2(rapport.contains("Port série : Com 2 (/nonexistent/port)"), qPrintable(rapport));
        // The refused till's report: its file as it stayed.
        QVERIFY(QString::fromUtf8(lit(f.ici.chemin("rapports/t4.txt"))).contains("Port série : Com 2 ("));
    }
};

QTEST_MAIN(tst_ansible)
#include "tst_ansible.moc"
