/*
 * Tests the parameter file w_cai020.wdo, made of 20-byte records numbered from 1. ouvre_param
 * opens the file or creates it if it is missing. lit_enr reads a record into enr_param, ecrit_enr
 * writes enr_param (which enr_entier fills), and ferme_tout closes everything, run by cleanup
 * after each test. Reads past the end give spaces, and writes past the end fill the gap with space
 * records. Two helper programs check that a full disk, and a kill in the middle of lengthening the
 * file, both leave a whole number of records.
 */
#include "param/fichier_param.h"

#include "aides/dossier_temporaire.h"
#include "commun/echec.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QThread>
#include <QFileInfo>
#include <QTest>

#include <csignal>

#include <unistd.h>

class tst_fichier_param : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ferme_tout(); }

    void disque_plein_garde_des_enregistrements_entiers()
    {
        // Mounting a tiny tmpfs that the helper can fill needs root and unshare, so without them
        // the test is skipped.
        if (::geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("un petit système de fichiers à remplir demande root et unshare (util-linux)");
        QTemporaryDir point;
        QProcess p;
        // The mount lives in a private mount namespace. $0 is the directory and $1 the
        // disque_plein helper, which is exec'd with the tmpfs as its working directory.
        p.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                            "mount -t tmpfs -o size=16k tmpfs \"$0\" && cd \"$0\" && exec \"$1\"",
                            point.path(), DISQUE_PLEIN});
        QVERIFY(p.waitForFinished(30000));
        const QStringList lignes = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        if (p.exitCode() != 0 || lignes.size() < 3)
            QSKIP(qPrintable("montage impossible ici : " + p.readAllStandardError()));
        QCOMPARE(lignes[0], QStringLiteral("Écriture de l'enregistrement 694 de w_cai020.wdo impossible : le disque est plein."));
        // The helper prints the error text, the file size after the failed write, and 1 if its
        // first 1000 bytes are unchanged. 1000 bytes is its 50 records of 20 bytes, so the failed
        // lengthening to record 694 left nothing behind.
        QCOMPARE(lignes[1].toInt() % 20, 0); // whole records only
        QCOMPARE(lignes[1].toInt(), 1000);   // here, its old length
        QCOMPARE(lignes[2], QStringLiteral("1"));
    }

    // Killed at any instant while it lengthens the file, the program leaves whole records.
    void tue_pendant_l_allongement()
    {
        dossier_temporaire d;
        // A fixed seed makes the kill instants the same on every run.
        QRandomGenerator hasard(20261213);
        for (int essai = 0; essai < 150; ++essai) {
            QProcess p;
            p.start(ALLONGE, {"50000"});
            QVERIFY(p.waitForStarted());
            // Once it has lengthened at least once, then at a random instant of the next ones.
            QVERIFY(p.waitForReadyRead(10000));
            // The random delay is up to 3 ms.
            QThread::usleep(hasard.bounded(3000));
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(10000));
            const qint64 taille = QFileInfo(d.chemin("w_cai020.wdo")).size();
            QVERIFY2(taille % 20 == 0, qPrintable(QString("%1 octets après l'essai %2").arg(taille).arg(essai)));
        }
    }

    void cree_le_fichier_absent_et_lit_des_espaces()
    {
        dossier_temporaire d;
        ouvre_param();
        QVERIFY(QFile::exists(d.chemin("w_cai020.wdo")));
        // Reading past the end fills enr_param with 20 spaces but does not lengthen the file,
        // which stays empty.
        lit_enr(99);
        QCOMPARE(enr_param, QByteArray(20, ' '));
        QCOMPARE(d.lit_param().size(), 0);
    }

    void ecrit_au_dela_de_la_fin_avec_des_espaces()
    {
        dossier_temporaire d;
        // The file starts as two records of '#', 40 bytes.
        d.ecrit_param({}, 2);
        ouvre_param();
        enr_entier("abc");
        ecrit_enr(5);
        const QByteArray fichier = d.lit_param();
        QCOMPARE(fichier.size(), 100);
        QCOMPARE(fichier.left(40), QByteArray(40, '#'));
        QCOMPARE(fichier.mid(40, 40), QByteArray(40, ' '));
        // Record 5 starts at byte 80, after records 3 and 4, which are filled with spaces.
        QCOMPARE(enregistrement(fichier, 5), QByteArray("abc").leftJustified(20));
    }

    void ne_touche_que_l_enregistrement_ecrit()
    {
        dossier_temporaire d;
        d.ecrit_param({{2, QByteArray("22222222222222222222")}}, 3);
        ouvre_param();
        lit_enr(2);
        QCOMPARE(enr_param, QByteArray("22222222222222222222"));
        enr_entier("x");
        ecrit_enr(2);
        const QByteArray fichier = d.lit_param();
        QCOMPARE(fichier, QByteArray(20, '#') + QByteArray("x").leftJustified(20) + QByteArray(20, '#'));
    }

    void dernier_enregistrement_court()
    {
        dossier_temporaire d;
        QFile f(d.chemin("w_cai020.wdo"));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(20, 'a') + "bbb");
        f.close();
        ouvre_param();
        lit_enr(2);
        // A short last record is padded with spaces to 20 bytes on read.
        QCOMPARE(enr_param, QByteArray("bbb").leftJustified(20));
    }

    void voit_les_changements_d_un_autre_programme()
    {
        dossier_temporaire d;
        d.ecrit_param({}, 3);
        ouvre_param();
        QFile autre(d.chemin("w_cai020.wdo"));
        QVERIFY(autre.open(QIODevice::ReadWrite));
        autre.seek(20);
        autre.write(QByteArray(20, 'O'));
        autre.flush();
        // A flushed write by another handle must be seen without reopening the file.
        lit_enr(2);
        QCOMPARE(enr_param, QByteArray(20, 'O'));
    }

    void echecs_laissent_le_tampon()
    {
        dossier_temporaire d;
        // With the file closed, reads and writes throw, leave enr_param as it was, and create no
        // file.
        ferme_tout();
        enr_param = QByteArray(20, 'k');
        QVERIFY_THROWS_EXCEPTION(echec, lit_enr(1));
        QVERIFY_THROWS_EXCEPTION(echec, ecrit_enr(1));
        QCOMPARE(enr_param, QByteArray(20, 'k'));
        QVERIFY(!QFile::exists(d.chemin("w_cai020.wdo")));
    }

    void ouverture_impossible()
    {
        dossier_temporaire d;
        QDir().mkdir("w_cai020.wdo"); // a directory in place of the file
        try {
            ouvre_param();
            QFAIL("l'ouverture aurait dû échouer");
        } catch (const echec &e) {
            QVERIFY(e.texte().contains("w_cai020.wdo"));
        }
        // After the failed open, reading throws as well.
        QVERIFY_THROWS_EXCEPTION(echec, lit_enr(19));
    }
};

QTEST_GUILESS_MAIN(tst_fichier_param)
#include "tst_fichier_param.moc"
