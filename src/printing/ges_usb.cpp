#include "printing/ges_usb.h"
#include "printing/pliage.h"

#include "commun/echec.h"
#include "commun/plateforme.h"
#include "commun/raison.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#if defined(Q_OS_WIN) && !defined(_WIN64)
#define COMMUSB_APPEL __stdcall
#else
#define COMMUSB_APPEL
#endif

QString bibliotheque_commusb = QStringLiteral("CommUSB");

namespace {

using fn_ouvre = short(COMMUSB_APPEL *)();
using fn_ecrit = int(COMMUSB_APPEL *)(char *, int);
using fn_ferme = void(COMMUSB_APPEL *)();
using fn_lit = int(COMMUSB_APPEL *)(char *, int);

// Used on the library's thread only, which may still be inside a call when the program ends:
// never destroyed, so that the end of the program does not pull it from under that call.
std::unique_ptr<QLibrary> &bibliotheque_liee()
{
    static auto *liee = new std::unique_ptr<QLibrary>;
    return *liee;
}

// Each function is bound at its own first call.
struct
{
    fn_ouvre ouvre = nullptr;
    fn_ecrit ecrit = nullptr;
    fn_ferme ferme = nullptr;
    fn_lit lit = nullptr;
} liees;

QLibrary &charge()
{
    if (bibliotheque_liee() && bibliotheque_liee()->isLoaded())
        return *bibliotheque_liee();
    const QString dossier = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QStringList chemins = chemins_commusb(dossier);
    for (const QString &nom : chemins) {
        auto lib = std::make_unique<QLibrary>(nom);
        if (lib->load()) {
            bibliotheque_liee() = std::move(lib);
            return *bibliotheque_liee();
        }
    }
    throw echec(QStringLiteral("Bibliothèque de l'imprimante USB introuvable : %1 n'est ni dans le dossier du programme ni là où le système cherche ses bibliothèques (cherchée : %2).")
                    .arg(QFileInfo(QLibrary(bibliotheque_commusb).fileName()).fileName(), chemins.join(QStringLiteral(", "))),
                genre_echec::bibliotheque_usb);
}

template <typename Fonction>
Fonction fonction(const char *nom)
{
    QLibrary &lib = charge();
    if (auto f = reinterpret_cast<Fonction>(lib.resolve(nom)))
        return f;
    throw echec(QStringLiteral("Fonction %1 absente de %2.").arg(QLatin1String(nom), lib.fileName()), genre_echec::bibliotheque_usb);
}

} // namespace

QStringList chemins_commusb(const QString &dossier_programme)
{
    if (!QDir::isRelativePath(bibliotheque_commusb))
        return {bibliotheque_commusb};
    const QDir dossier(dossier_programme);
    QStringList chemins{dossier.filePath(bibliotheque_commusb)};
#ifdef COMMUSB_DOSSIER_INSTALLE
    chemins << QDir::cleanPath(dossier.filePath(QStringLiteral(COMMUSB_DOSSIER_INSTALLE) + u'/' + bibliotheque_commusb));
#endif
    chemins << bibliotheque_commusb; // where the system looks
    return chemins;
}


short OpenUsbPort()
{
    if (!liees.ouvre)
        liees.ouvre = fonction<fn_ouvre>("OpenUsbPort");
    return liees.ouvre();
}

int WriteUSB(char *octets, int nombre)
{
    if (!liees.ecrit)
        liees.ecrit = fonction<fn_ecrit>("WriteUSB");
    return liees.ecrit(octets, nombre);
}

void CloseUsbPort()
{
    if (!liees.ferme)
        liees.ferme = fonction<fn_ferme>("CloseUsbPort");
    liees.ferme();
}

int ReadUSB(char *octets, int nombre)
{
    if (!liees.lit)
        liees.lit = fonction<fn_lit>("ReadUSB");
    return liees.lit(octets, nombre);
}

namespace {

// The library is bound, opened, written and closed on one thread of its own, always the same: a
// maker's library may tie its handles to the thread that made them. Calls run in order.
class fil_usb
{
public:
    fil_usb() : m_fil([this] { boucle(); }) {}

    void confie(std::function<void()> tache)
    {
        {
            const std::lock_guard<std::mutex> verrou(m_verrou);
            m_taches.push_back(std::move(tache));
        }
        m_signal.notify_one();
    }

private:
    void boucle()
    {
        for (;;) {
            std::function<void()> tache;
            {
                std::unique_lock<std::mutex> verrou(m_verrou);
                m_signal.wait(verrou, [this] { return !m_taches.empty(); });
                tache = std::move(m_taches.front());
                m_taches.pop_front();
            }
            tache();
        }
    }
    std::mutex m_verrou;
    std::condition_variable m_signal;
    std::deque<std::function<void()>> m_taches;
    std::thread m_fil;
};

fil_usb &fil()
{
    // Never destroyed: at the end of the program it may still be inside the library's own wait.
    static fil_usb *unique = new fil_usb;
    return *unique;
}

// A call into the library runs on its thread (the library bounds its own waits); the call's
// failure comes back here. When the program is asked to end,
// the library's wait is not waited for: the call owns everything it uses, so that it can finish
// on its own.
template <typename Appel>
auto hors_fenetre(Appel &&appel) -> decltype(appel())
{
    using resultat_appel = decltype(appel());
    auto promesse = std::make_shared<std::promise<resultat_appel>>();
    std::future<resultat_appel> resultat = promesse->get_future();
    fil().confie([promesse, appel = std::forward<Appel>(appel)]() mutable {
        try {
            promesse->set_value(appel());
        } catch (...) {
            promesse->set_exception(std::current_exception());
        }
    });
    while (resultat.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        arret_si_demande();
    return resultat.get();
}

} // namespace

void decharge_commusb()
{
    // On the library's own thread, after the calls already asked for: never under a call that
    // still runs, even one that "Fin" stopped waiting for.
    auto fait = std::make_shared<std::promise<void>>();
    std::future<void> attente = fait->get_future();
    fil().confie([fait] {
        liees = {};
        if (bibliotheque_liee())
            bibliotheque_liee()->unload();
        bibliotheque_liee().reset();
        fait->set_value();
    });
    attente.wait();
}

QString raison_usb_absente()
{
#ifdef Q_OS_UNIX
    const QByteArray choisi = qgetenv("COMMUSB_DEVICE");
    QStringList chemins;
    if (!choisi.isEmpty())
        chemins << QFile::decodeName(choisi);
    else
        for (int n = 0; n < 16; ++n)
            chemins << QStringLiteral("/dev/usb/lp%1").arg(n);
    for (const QString &chemin : chemins) {
        const QByteArray c = QFile::encodeName(chemin);
        if (::access(c.constData(), F_OK) != 0)
            continue;
        if (::access(c.constData(), W_OK) != 0)
            return QStringLiteral("%1 existe mais l'accès est refusé : ajoutez l'utilisateur au groupe lp "
                                  "(sudo usermod -aG lp %2), puis fermez la session et rouvrez-la.")
                .arg(chemin, qEnvironmentVariable("USER", QStringLiteral("<utilisateur>")));
        return QStringLiteral("%1 existe mais ne s'ouvre pas : l'imprimante est peut-être éteinte ou occupée.").arg(chemin);
    }
    if (!choisi.isEmpty())
        return QStringLiteral("COMMUSB_DEVICE désigne %1, qui n'existe pas : corrigez ce chemin ou retirez la variable.")
            .arg(chemins.first());
    return QStringLiteral("Aucune imprimante USB n'est branchée (ni /dev/usb/lp0 ni les suivants) : branchez-la et "
                          "allumez-la ; une imprimante vue comme port série (/dev/ttyUSB0, /dev/ttyACM0) se choisit "
                          "%1.").arg(conseils.choix_port_serie);
#else
    return QStringLiteral("Vérifiez que l'imprimante est branchée, allumée, et que son pilote USB est installé.");
#endif
}

envoi_usb imprime_usb(QByteArray &texte, bool avec_raison)
{
    plie_usb(texte);
    return imprime_usb_tel_quel(texte, avec_raison);
}

envoi_usb imprime_usb_tel_quel(const QByteArray &texte, bool avec_raison)
{
    if (hors_fenetre([] { return OpenUsbPort(); }) != 1) {
        const QString message = QStringLiteral("Impossible d'ouvrir l'imprimante usb !");
        boite_message(avec_raison ? message + QStringLiteral("\n\n") + raison_usb_absente() : message);
        return {envoi_usb::absente, 0, {}};
    }
    // The library may write into the buffer, zero byte included: give it a writable copy of its
    // own, even for an empty text.
    std::vector<char> tampon(texte.begin(), texte.end());
    tampon.push_back('\0');
    const int nombre = int(texte.size());
    // The error number belongs to the thread that wrote: read it there, right after the call.
    const auto [pris, erreur] = hors_fenetre([tampon = std::move(tampon), nombre]() mutable {
        errno = 0;
        const int n = WriteUSB(tampon.data(), nombre);
        const int e = errno;
        CloseUsbPort();
        return std::pair{n, e};
    });
    if (pris >= nombre)
        return {envoi_usb::envoye, nombre, {}};
    return {envoi_usb::refuse, std::max(pris, 0), raison_refus_usb(pris, nombre, erreur)};
}

QString raison_refus_usb(int pris, int nombre, int erreur)
{
    QString pourquoi;
#ifdef Q_OS_UNIX
    if (erreur == EAGAIN || erreur == EWOULDBLOCK)
        pourquoi = QStringLiteral("elle n'a rien pris pendant plusieurs secondes (bloquée, sans papier ou éteinte ?)");
    else if (erreur != 0)
        pourquoi = raison_systeme(erreur);
#else
    Q_UNUSED(erreur);
#endif
    if (pourquoi.isEmpty())
        pourquoi = pris < 0 ? QStringLiteral("la bibliothèque CommUSB signale un échec (%1)").arg(pris)
                            : QStringLiteral("%1 octets pris sur %2").arg(pris).arg(nombre);
    return QStringLiteral("l'imprimante USB refuse les données : %1").arg(pourquoi);
}
