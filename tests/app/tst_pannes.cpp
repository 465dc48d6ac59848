#include "aides/octets.h"
#include "app/form1.h"
#include "app/plateforme_app.h"

#include "aides/crochet.h"
#include "aides/crochets_fenetre.h"
#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <optional>

#include <unistd.h>

namespace {


// Makes the file one that cannot be opened for writing. Permissions stop everyone but the
// superuser; for the superuser, a read-only file of the system stands in.
bool rend_lecture_seule(const QString &chemin)
{
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile essai(chemin);
    if (!essai.open(QIODevice::ReadWrite))
        return true;
    essai.close();
    QFile::remove(chemin);
    if (!QFile::link(QStringLiteral("/sys/devices/system/cpu/online"), chemin))
        return false;
    return !essai.open(QIODevice::ReadWrite);
}

// A thousand saves of the window while another program, standing in for Orvalis, writes the same
// file; what it printed, a line an item (empty when it failed).
QList<QByteArray> mille_sauvegardes_avec_orvalis(const dossier_temporaire &d, Form1 &f, const QStringList &options)
{
    QProcess orvalis;
    orvalis.start(QStringLiteral(ECRIVAIN), QStringList{d.chemin("w_cai020.wdo"), "700"} + options);
    if (!orvalis.waitForStarted())
        return {};
    for (int i = 0; i < 1000; ++i)
        f.sauve_param();
    QFile(d.chemin("w_cai020.wdo.arret")).open(QIODevice::WriteOnly);
    if (!orvalis.waitForFinished(30000) || orvalis.exitCode() != 0)
        return {};
    return orvalis.readAllStandardOutput().trimmed().split('\n');
}

} // namespace

class tst_pannes : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        c.emplace();
        enr_param = QByteArray(20, ' '); // as at start
    }
    void cleanup()
    {
        c.reset();
        ferme_tout();
    }

    void orvalis_ecrit_pendant_mille_enregistrements()
    {
        dossier_temporaire d;
        d.ecrit_param({{70, r20("01 4 garde")}, {97, "000000000000000000XY"}}, 700);
        Form1 f;
        f.Form_Load();
        f.Command5_Click();
        f.Text9[5]->setText("9");

        const QList<QByteArray> sortie = mille_sauvegardes_avec_orvalis(d, f, {});
        QVERIFY2(sortie.value(0).toLong() > 0, "the other process never ran alongside");

        const QByteArray fichier = d.lit_param();
        QCOMPARE(fichier.size(), 700 * 20);
        const QMap<int, QByteArray> nos_enregistrements = {
            {19, r20("4")}, {20, QByteArray(20, '#')}, {22, r20("5")}, {24, "029:086:048:   :   :"},
            {27, "027:064:   :   :   :"}, {70, r20("01 4 garde")}, {81, QByteArray(20, '#')}, {84, r20("2")},
            {97, "027116016         XY"}, {98, "               9  ##"}, {99, r20("9600,n,8,1")},
            {691, "027069001         ##"}, {692, "027069000         ##"}, {693, "027045049         ##"},
            {694, "027045048         ##"}};
        for (int n = 1; n <= 700; ++n) {
            const QByteArray attendu = nos_enregistrements.contains(n) ? nos_enregistrements[n]
                                                                       : QStringLiteral("FIN %1").arg(n, 5, 10, QChar('0')).toLatin1().leftJustified(20);
            QCOMPARE(enregistrement(fichier, n), attendu);
        }
    }

    // Orvalis writes the positions of the shared records that the tool does not own while the
    // tool saves: a save writes only its own positions, so none of Orvalis' writes is undone.
    // Records 24 and 27 are the tool's whole (separators included): nothing of Orvalis there.
    void orvalis_ecrit_dans_les_enregistrements_partages()
    {
        dossier_temporaire d;
        d.ecrit_param({{70, r20("01 4")}}, 700);
        Form1 f;
        f.Form_Load();
        f.Command3_Click();

        const QList<QByteArray> sortie = mille_sauvegardes_avec_orvalis(d, f, {"partages"});
        QVERIFY2(sortie.value(0).toLong() > 0, "the other process never ran alongside");
        QCOMPARE(sortie.value(1), QByteArray("0"));

        const QByteArray fichier = d.lit_param();
        QCOMPARE(enregistrement(fichier, 97), QByteArray("027116016         IN"));
        QCOMPARE(enregistrement(fichier, 694), QByteArray("027045048         IN"));
        QCOMPARE(enregistrement(fichier, 70), QByteArray("FIN4 FINFINFINFINFIN"));
    }

    void fichier_en_lecture_seule()
    {
        dossier_temporaire d;
        d.ecrit_param({{19, r20("3")}}, 700);
        if (!rend_lecture_seule(d.chemin("w_cai020.wdo")))
            QSKIP("no way to make a read-only file here");
        const QByteArray avant = d.lit_param();
        Form1 f;
        f.Form_Load();
        f.show();
        QVERIFY(c->messages.isEmpty()); // the load stays silent
        reponses_modales r({touche(Qt::Key_Escape, "\x1b"), touche(Qt::Key_Escape, "\x1b"), touche(Qt::Key_Escape, "\x1b"),
                            touche(Qt::Key_Escape, "\x1b"), touche(Qt::Key_Escape, "\x1b"), touche(Qt::Key_Return, "\r")});
        f.btc_Click(2);
        f.btc_fin_Click();
        QCOMPARE(c->messages.size(), 2);
        QCOMPARE(c->fins, 0);
        QVERIFY(f.isVisible());
        // The two leave questions, then the offer to leave without saving, declined; no confirmation.
        QCOMPARE(r.textes_vus, QStringList({"Si vous avez modifié le parametrage avez vous pensé à cliquer sur le bouton 'Valider' ?, "
                                            "si vous ne souhaitez pas enregistrer les modification repondez 'Annuler' !",
                                            "Avez vous connecté une imprimante de caisse sur votre ordinateur ?",
                                            "Quitter sans enregistrer ?"}));
        QCOMPARE(d.lit_param(), avant);
        // Accepted the second time: the program ends without having written anything.
        f.btc_fin_Click();
        QCOMPARE(r.restantes(), 0);
        QCOMPARE(r.defauts(), QStringList());
        QCOMPARE(c->fins, 1);
        QCOMPARE(d.lit_param(), avant);
    }

    void fichier_supprime_ou_remplace_pendant_la_session_data()
    {
        QTest::addColumn<bool>("remplace");
        QTest::newRow("supprime") << false;
        QTest::newRow("remplace") << true;
    }
    void fichier_supprime_ou_remplace_pendant_la_session()
    {
        QFETCH(bool, remplace);
        dossier_temporaire d;
        d.ecrit_param({}, 700);
        Form1 f;
        f.Form_Load();
        QFile::remove(d.chemin("w_cai020.wdo"));
        if (remplace)
            d.ecrit_param({}, 3);
        reponses_modales r({});
        f.btc_Click(2);
        QCOMPARE(c->messages.size(), 1);
        QVERIFY(c->messages[0].contains("supprimé ou remplacé"));
        QVERIFY(r.textes_vus.isEmpty());
        QCOMPARE(QFile::exists(d.chemin("w_cai020.wdo")), remplace);
        if (remplace)
            QCOMPARE(d.lit_param(), QByteArray(60, '#'));
    }

    void dossier_ou_rien_ne_se_cree()
    {
        // A directory of the system where no file can be created, whoever runs the test.
        const QString ancien = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral("/proc/self")));
        Form1 f;
        f.Form_Load();
        QDir::setCurrent(ancien);
        QVERIFY(c->messages.isEmpty());
        QCOMPARE(f.Text6[0]->text(), QString("9600"));
        reponses_modales r({});
        f.btc_Click(2);
        QCOMPARE(c->messages.size(), 1);
        QVERIFY(c->messages[0].contains("w_cai020.wdo"));
    }

private:
    std::optional<crochets_fenetre> c;
};

QTEST_MAIN(tst_pannes)
#include "tst_pannes.moc"
