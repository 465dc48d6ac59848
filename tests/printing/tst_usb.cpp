#include "aides/travail_fini.h"
#include "aides/crochet.h"
#include "aides/messages.h"
#include "aides/octets.h"
#include "app/form1.h"
#include "app/plateforme_app.h"

#include "aides/dossier_temporaire.h"
#include "commun/echec.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "printing/ges_usb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


QByteArray ecriture(const QByteArray &octets)
{
    return "O;W" + QByteArray::number(octets.size()) + ":" + octets + ";C;";
}

// The seventeen texts of the EPSON window's USB ticket, with the cutter box ticked.
const QList<QByteArray> textes_epson = {
    o({27, 64}), o({27, 116, 16}), QByteArray(), "Test Imprimante Ticket\n", adresse_web.toLatin1() + "\n",
    o({27, 69, 1}) + "Texte en Gras" + o({27, 69, 0}) + "\n",
    o({27, 45, 49}) + "Texte en Italique" + o({27, 45, 48}) + "\n", "Accents :  e e e a c\n",
    " \n", " \n", " \n", " \n", " \n", o({29}), o({86}), o({48}), " \n"};

// A pipe that stands for a USB printer that takes nothing: a reader that never reads, a small
// capacity, COMMUSB_DEVICE pointing at it for the length of a test.
struct tube_sans_lecture
{
    explicit tube_sans_lecture(const QString &chemin)
        : peripherique("COMMUSB_DEVICE", QFile::encodeName(chemin)), peripherique_chemin(QFile::encodeName(chemin))
    {
        if (::mkfifo(QFile::encodeName(chemin).constData(), 0600) == 0)
            lecteur = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK);
        capacite = lecteur < 0 ? -1 : ::fcntl(lecteur, F_SETPIPE_SZ, 4096);
    }
    // Filled to the brim: the next byte waits.
    void remplit() const
    {
        const int ecrivain = ::open(peripherique_chemin.constData(), O_WRONLY | O_NONBLOCK);
        const QByteArray bloc(4096, 'z');
        while (ecrivain >= 0 && ::write(ecrivain, bloc.constData(), size_t(bloc.size())) > 0) {
        }
        if (ecrivain >= 0)
            ::close(ecrivain);
    }
    ~tube_sans_lecture()
    {
        if (lecteur >= 0)
            ::close(lecteur);
    }
    variable_temporaire peripherique;
    QByteArray peripherique_chemin;
    int lecteur = -1;
    int capacite = -1;
};

QByteArray journal_de(const QList<QByteArray> &textes)
{
    QByteArray j;
    for (const QByteArray &t : textes)
        j += ecriture(t);
    return j;
}

} // namespace

class tst_usb : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        messages.clear();
        vus = std::make_unique<messages_vus>(messages);
        bibliotheque = std::make_unique<temporaire<QString>>(bibliotheque_commusb, QStringLiteral(FAUX_COMMUSB));
        decharge_commusb();
        faux.setFileName(QStringLiteral(FAUX_COMMUSB));
        QVERIFY(faux.load());
        regle(1, -2, 0);
        dossier.reset(new dossier_temporaire);
        f.reset(new Form1);
        f->Form_Load();
        f->Command3_Click();
        f->Check1->setChecked(true);
        f->Check2->setChecked(true);
    }
    void cleanup()
    {
        vus.reset();
        bibliotheque.reset();
        f.reset();
        dossier.reset();
        ferme_tout();
    }

    void dix_sept_ecritures_epson()
    {
        f->Combo1->setCurrentIndex(2); // the USB way ignores the accent mode
        f->Text1->setText("9");        // and the margin
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(messages, QStringList());
        QCOMPARE(journal(), journal_de(textes_epson));
        // Bound, opened, written and closed on one thread, the same for every text.
        using fn = int (*)();
        QCOMPARE(reinterpret_cast<fn>(faux.resolve("faux_nombre_de_fils"))(), 1);
    }

    void codes_plies()
    {
        const QStringList init1 = {"233", "232", "234", "238", "239"};
        const QStringList init2 = {"231", "224", "176", "128", "251", "105"};
        for (int i = 0; i < 5; ++i)
            f->Text2[i]->setText(init1[i]);
        for (int i = 0; i < 6; ++i)
            f->Text8[i]->setText(init2[i]);
        f->Text2[7]->setText("244");
        f->Label1[4]->setText(QString::fromUtf8("ûùôö €°ïî"));
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QList<QByteArray> textes = textes_epson;
        textes[0] = "eeeii";
        textes[1] = o({'c', 'a', 'o', 'E', 251, 'i'});
        textes[7] = o({251, 249, 244, 246}) + " Eoii\n";
        textes[15] = o({244});
        QCOMPARE(journal(), journal_de(textes));
    }

    void imprimante_absente()
    {
        regle(0, -2, 0);
        f->Check1->setChecked(false);
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), QStringList(13, "Impossible d'ouvrir l'imprimante usb !"));
        QCOMPARE(journal(), QByteArray("O;").repeated(13));
    }

    void imprimante_revenue_en_cours()
    {
        regle(1, -2, 1);
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), QStringList{"Impossible d'ouvrir l'imprimante usb !"});
        QCOMPARE(journal(), "O;" + journal_de(textes_epson.mid(1)));
    }

    // What WriteUSB returns decides whether the ticket went out: a refused or short write ends
    // it at once, with no retry and no box, and the status line says so.
    void resultat_d_ecriture_data()
    {
        QTest::addColumn<int>("resultat");
        QTest::addColumn<int>("textes");
        QTest::addColumn<QString>("etat");
        QTest::newRow("plus que demandé") << 1000000 << 17 << "Ticket de test envoyé sur l'imprimante USB à ";
        QTest::newRow("refus") << -1 << 1
                               << "Ticket de test non envoyé sur l'imprimante USB, rien n'est sorti : l'imprimante USB refuse les données : la bibliothèque CommUSB signale un échec (-1)";
        QTest::newRow("court") << 1 << 1 << "Ticket de test envoyé en partie sur l'imprimante USB (1 octets) : l'imprimante USB refuse les données : 1 octets pris sur 2";
    }
    void resultat_d_ecriture()
    {
        QFETCH(int, resultat);
        QFETCH(int, textes);
        QFETCH(QString, etat);
        regle(1, resultat, 0);
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(messages, QStringList());
        QCOMPARE(journal(), journal_de(textes_epson.mid(0, textes)));
        QVERIFY2(f->ligne_etat->text().startsWith(etat), qPrintable(f->ligne_etat->text()));
    }

    void bibliotheque_absente()
    {
        temporaire<QString> bibliotheque_ici(bibliotheque_commusb, dossier->chemin("nulle-part/CommUSB"));
        decharge_commusb();
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), trois_echecs_puis_abandon);
        QCOMPARE(journal(), QByteArray());
    }

    void fonction_absente()
    {
        temporaire<QString> bibliotheque_ici(bibliotheque_commusb, QStringLiteral(FAUX_COMMUSB_INCOMPLET));
        decharge_commusb();
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), trois_echecs_puis_abandon);
    }

    // Said once, after the texts before it: trying again could not change a box.
    void code_hors_limites()
    {
        f->Text9[0]->setText("300");
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(messages, QStringList{"Erreur de port\n\nInitialisation 3, case 1 : 300 n'est pas entre 0 et 255."});
        QCOMPARE(journal(), journal_de(textes_epson.mid(0, 2)));
    }

    void vraie_bibliotheque_dans_un_fichier()
    {
        temporaire<QString> bibliotheque_ici(bibliotheque_commusb, QStringLiteral(VRAIE_COMMUSB));
        decharge_commusb();
        const QString imprimante = dossier->chemin("lp0");
        QFile fichier(imprimante);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("avant;");
        fichier.close();
        variable_temporaire peripherique("COMMUSB_DEVICE", imprimante.toLocal8Bit());
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(messages, QStringList());
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        QCOMPARE(fichier.readAll(), "avant;" + textes_epson.join());

        // A device that is not there is neither created nor written.
        const QString absente = dossier->chemin("lp9");
        variable_temporaire autre_peripherique("COMMUSB_DEVICE", absente.toLocal8Bit());
        f->Check1->setChecked(false);
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), QStringList(13, "Impossible d'ouvrir l'imprimante usb !"));
        QVERIFY(!QFile::exists(absente));
    }

    // Unplugged after the first feed line: that is where the ticket's texts stop going out, however
    // long the library takes to open.
    void imprimante_usb_debranchee_entre_deux_textes()
    {
        using fn = void (*)(int);
        reinterpret_cast<fn>(faux.resolve("faux_debranche_apres"))(9);
        f->btc_imp_Click();
        // Eight texts and the first feed line went out; the four other feed lines and the four
        QVERIFY(travail_fini(*f));
        // texts of the cut find no printer.
        QCOMPARE(premieres_lignes(messages), QStringList(8, "Impossible d'ouvrir l'imprimante usb !"));
        QCOMPARE(journal(), journal_de(textes_epson.mid(0, 9)) + QByteArray("O;").repeated(8));
    }

    void fifo_sans_lecteur_refuse_a_l_ouverture()
    {
        temporaire<QString> bibliotheque_ici(bibliotheque_commusb, QStringLiteral(VRAIE_COMMUSB));
        decharge_commusb();
        const QString fifo = dossier->chemin("fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        variable_temporaire peripherique("COMMUSB_DEVICE", QFile::encodeName(fifo));
        f->Text4->setText("0");
        f->Check1->setChecked(false);
        f->btc_imp_Click(); // would never return if the open waited for a reader
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), QStringList(8, "Impossible d'ouvrir l'imprimante usb !"));
    }

    // A device that stops taking data: the write gives up within its bound, once for the ticket,
    // and the window keeps answering meanwhile.
    void peripherique_qui_ne_prend_plus()
    {
        temporaire<QString> bibliotheque_ici(bibliotheque_commusb, QStringLiteral(VRAIE_COMMUSB));
        decharge_commusb();
        tube_sans_lecture tube(dossier->chemin("fifo"));
        QVERIFY(tube.capacite > 0 && tube.capacite < 30000);
        tube.remplit();
        int battements = 0;
        QTimer pouls;
        connect(&pouls, &QTimer::timeout, [&] { ++battements; });
        pouls.start(20);
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QVERIFY(messages.isEmpty());
        QVERIFY(battements > 0); // the window answered during the library's wait
        // Given up once, at the first text, not once per text: nothing of the ticket went out.
        QVERIFY2(f->ligne_etat->text().startsWith("Ticket de test non envoyé sur l'imprimante USB, rien n'est sorti : l'imprimante USB refuse les données : "
                                                  "elle n'a rien pris pendant plusieurs secondes"),
                 qPrintable(f->ligne_etat->text()));
    }

    // "Fin" while the library waits on such a device: the print ends at once, without waiting
    // for the library's own 3 s (which would give "refuse").
    void fin_pendant_l_attente_de_la_bibliotheque()
    {
        temporaire<QString> bibliotheque_ici(bibliotheque_commusb, QStringLiteral(VRAIE_COMMUSB));
        decharge_commusb();
        const tube_sans_lecture tube(dossier->chemin("fifo"));
        // "Fin", once the write has begun to wait: the pipe is full.
        std::thread fin([&tube] {
            int dans_le_tube = 0;
            while (::ioctl(tube.lecteur, FIONREAD, &dans_le_tube) == 0 && dans_le_tube < tube.capacite)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            arret_demande = true;
        });
        QByteArray texte(tube.capacite + 4096, 'x');
        bool arretee = false;
        try {
            imprime_usb(texte);
        } catch (const echec &e) {
            arretee = e.genre() == genre_echec::arret;
        }
        fin.join();
        arret_demande = false;
        QVERIFY(arretee);
        QVERIFY(messages.isEmpty());
    }

private:
    void regle(short ouvre, int ecrit, int refus)
    {
        using fn = void (*)(short, int, int);
        reinterpret_cast<fn>(faux.resolve("faux_regle"))(ouvre, ecrit, refus);
    }
    QByteArray journal()
    {
        using fn = const char *(*)(int *);
        int taille = 0;
        const char *octets = reinterpret_cast<fn>(faux.resolve("faux_journal"))(&taille);
        return QByteArray(octets, taille);
    }

    QLibrary faux;
    QStringList messages;
    std::unique_ptr<messages_vus> vus;
    std::unique_ptr<temporaire<QString>> bibliotheque;
    std::unique_ptr<dossier_temporaire> dossier;
    std::unique_ptr<Form1> f;
};

QTEST_MAIN(tst_usb)
#include "tst_usb.moc"
