// The playbook for many tills, run for real against this machine with a local connection: a
// temporary till folder, a pseudo-terminal for the printer, the program just built.
#include "aides/dossier_temporaire.h"
#include "aides/octets.h"
#include "aides/pseudo_terminal.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

struct resultat
{
    int code;
    QString sortie;
};

resultat joue(const QJsonObject &variables)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ANSIBLE_NOCOLOR", "1");
    env.insert("ANSIBLE_LOCAL_TEMP", QDir::current().filePath("ansible-local"));
    env.insert("ANSIBLE_REMOTE_TEMP", QDir::current().filePath("ansible-remote"));
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("ansible-playbook", {"-i", "localhost,", "-c", "local", "-e", QJsonDocument(variables).toJson(QJsonDocument::Compact),
                                 QStringLiteral(LIVRE)});
    if (!p.waitForFinished(240000))
        return {-1, "délai dépassé"};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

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

    void une_caisse_reglee_et_son_rapport()
    {
        dossier_temporaire d;
        d.ecrit_param({{70, r20("XY 2 ABCDEFGHIJKLMNO")}});
        pseudo_terminal imprimante(1);
        const resultat r = joue({{"cible", "localhost"}, {"dossier", d.chemin(".")}, {"com", 1}, {"programme", PROGRAMME},
                                 {"rapports", d.chemin("rapports")},
                                 {"environnement", QJsonObject{{"XDG_CONFIG_HOME", imprimante.dossier_config()}}}});
        QVERIFY2(r.code == 0, qPrintable(r.sortie));
        QVERIFY2(r.sortie.contains(QRegularExpression("imprimante_ticket --valider --imprimer\\] \\*+\nchanged: \\[localhost\\]")),
                 qPrintable(r.sortie));
        QVERIFY(imprimante.lis().startsWith("\x1b@"));
        QCOMPARE(enregistrement(d.lit_param(), 20), r20("-1"));
        QFile rapport(d.chemin("rapports/localhost.txt"));
        QVERIFY(rapport.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(rapport.readAll());
        QVERIFY2(texte.contains(QString("Port série : Com 1 (%1)").arg(imprimante.esclave())), qPrintable(texte));
        QVERIFY(texte.contains("Imprimante de caisse branchée : oui, sur Com 1"));
    }

    // A ticket that does not come out fails the till, with what the program said.
    void ticket_qui_ne_sort_pas()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(1);
        QFile::link("/nonexistent/port", imprimante.dossier_config() + "/imprimante_ticket/ports/com2");
        const resultat r = joue({{"cible", "localhost"}, {"dossier", d.chemin(".")}, {"com", 2}, {"programme", PROGRAMME},
                                 {"rapports", d.chemin("rapports")},
                                 {"environnement", QJsonObject{{"XDG_CONFIG_HOME", imprimante.dossier_config()}}}});
        QVERIFY2(r.code != 0, qPrintable(r.sortie));
        QVERIFY2(r.sortie.contains("Le ticket de test n'est pas sorti ou le fichier n'a pas pu être écrit (code 1) : "), qPrintable(r.sortie));
        QVERIFY(r.sortie.contains("Erreur de port (3 fois) : Ouverture du port Com 2 (/nonexistent/port) impossible"));
        QVERIFY(r.sortie.contains("failed=1"));
    }
};

QTEST_MAIN(tst_ansible)
#include "tst_ansible.moc"
