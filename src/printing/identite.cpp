#include "printing/identite.h"
#include "printing/adresses.h"
#include "printing/port_serie.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <QFileInfo>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

QByteArray gs_i(port_serie &port, char n, int delai_ms)
{
    const char demande[] = {0x1d, 0x49, n};
    port.Output(QByteArray(demande, 3));
    QByteArray reponse = port.Input(delai_ms);
    // A name comes in pieces until its NUL; a bounded number of pieces, a bounded length.
    for (int morceaux = 0; (n == 66 || n == 67) && !reponse.isEmpty() && !reponse.contains('\0') && reponse.size() < 80 && morceaux < 8;
         ++morceaux) {
        const QByteArray suite = port.Input(delai_ms);
        if (suite.isEmpty())
            break;
        reponse += suite;
    }
    return reponse;
}

// "EPSON TM-T20II"; the maker once when the model's words already start with it.
QString nom_imprimante(const QString &fabricant, const QString &modele)
{
    // With fabricant "EPSON" and modele "epson TM-T20II", the model is returned alone; with modele
    // "TM-T20II", the two are joined. An empty maker never matches, and the trim drops the space
    // the join leaves, so an empty maker and model give an empty name.
    const QString f = fabricant.simplified(), m = modele.simplified();
    if (!f.isEmpty() && (m.compare(f, Qt::CaseInsensitive) == 0 || m.startsWith(f + u' ', Qt::CaseInsensitive)))
        return m;
    return QStringList{f, m}.join(u' ').trimmed();
}

} // namespace

QString identite_imprimante::texte() const
{
    const QString nom = nom_imprimante(fabricant, modele);
    if (!nom.isEmpty())
        return nom;
    return numero_modele >= 0 ? QStringLiteral("modèle inconnu (n° %1)").arg(numero_modele) : QStringLiteral("modèle inconnu");
}

std::optional<QString> texte_gs_i(const QByteArray &reponse)
{
    // For "_EPSON\0" the NUL is at 6, so mid(1, 5) gives "EPSON". A missing underscore, a missing
    // NUL or a NUL at index 0 is refused, and bytes after the NUL are ignored.
    const qsizetype fin = reponse.indexOf('\0');
    if (!reponse.startsWith('_') || fin < 1)
        return std::nullopt;
    const QByteArray texte = reponse.mid(1, fin - 1);
    // Any byte outside printable ASCII, whether control or high-bit, refuses the whole answer
    // instead of showing garbled text.
    for (char c : texte)
        if (c < 0x20 || c > 0x7e)
            return std::nullopt;
    return QString::fromLatin1(texte).trimmed();
}

identite_imprimante demande_identite(port_serie &port, int delai_ms)
{
    identite_imprimante i;
    const QByteArray modele = gs_i(port, 1, delai_ms);
    // A printer that does not answer GS I 1 does not know GS I: asking more only costs waits.
    if (modele.isEmpty())
        return i;
    // Only a one-byte answer becomes the model number; a longer one still counts as an answer and
    // lets the other requests go on.
    if (modele.size() == 1)
        i.numero_modele = static_cast<unsigned char>(modele[0]);
    gs_i(port, 2, delai_ms); // type, and
    gs_i(port, 3, delai_ms); // firmware: asked as a printer expects, not shown
    i.fabricant = texte_gs_i(gs_i(port, 66, delai_ms)).value_or(QString());
    i.modele = texte_gs_i(gs_i(port, 67, delai_ms)).value_or(QString());
    return i;
}

bool identite_1284::escpos() const
{
    return commandes.contains(QLatin1String("ESC/POS"), Qt::CaseInsensitive);
}

QString identite_1284::texte() const
{
    QString nom = nom_imprimante(fabricant, modele);
    if (nom.isEmpty())
        nom = QStringLiteral("modèle inconnu");
    return commandes.isEmpty() ? nom : QStringLiteral("%1 (%2)").arg(nom, commandes);
}

identite_1284 analyse_1284(const QString &texte)
{
    identite_1284 i;
    for (const QString &champ : texte.split(u';', Qt::SkipEmptyParts)) {
        // Keys are matched without regard to case or surrounding spaces. The value is everything
        // after the first colon, so a value holding colons is kept whole. A field without a colon
        // gives an empty value, unknown keys are ignored, and a repeated key overrides the earlier
        // one.
        const QString cle = champ.section(u':', 0, 0).trimmed().toUpper();
        const QString valeur = champ.section(u':', 1).trimmed();
        if (cle == u"MFG" || cle == u"MANUFACTURER")
            i.fabricant = valeur;
        else if (cle == u"MDL" || cle == u"MODEL")
            i.modele = valeur;
        else if (cle == u"CMD" || cle == u"COMMAND SET")
            i.commandes = valeur;
    }
    return i;
}

QString dossier_usb = dossier_peripheriques() + QStringLiteral("/usb");
QString racine_sysfs = QStringLiteral("/sys/class/usbmisc");

std::function<std::optional<int>(const QString &peripherique)> lit_etat_lp = [](const QString &peripherique) -> std::optional<int> {
#ifdef Q_OS_LINUX
    // Opened without writing anything: the driver answers from the printer's status lines.
    const int fd = ::open(QFile::encodeName(peripherique).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The descriptor is closed before the ioctl result is looked at, so a failed read leaves
    // nothing open; on other systems no status is ever read.
    if (fd < 0)
        return std::nullopt;
    int etat = 0;
    const bool lu = ::ioctl(fd, LPGETSTATUS, &etat) == 0;
    ::close(fd);
    if (lu)
        return etat;
#else
    Q_UNUSED(peripherique);
#endif
    return std::nullopt;
};

etat_signale decode_etat_lp(std::optional<int> etat)
{
    if (!etat)
        return etat_signale::illisible;
    // The order of checks matters: paper out wins even on a selected printer. So 0x30 gives
    // plus_de_papier, 0x18 gives prete, 0x10 gives en_erreur and 0 gives hors_ligne.
    if (*etat & 0x20)
        return etat_signale::plus_de_papier;
    if (!(*etat & 0x10))
        return etat_signale::hors_ligne;
    if (!(*etat & 0x08))
        return etat_signale::en_erreur;
    return etat_signale::prete;
}

QList<imprimante_usb> imprimantes_usb()
{
    QList<imprimante_usb> imprimantes;
    for (int n = 0; n < 16; ++n) {
        const QString peripherique = QDir(dossier_usb).filePath(QStringLiteral("lp%1").arg(n));
        // A missing number is skipped, not treated as the end, so lp3 is still found when lp0 to
        // lp2 are absent.
        if (!QFile::exists(peripherique))
            continue;
        QFile id(QDir(racine_sysfs).filePath(QStringLiteral("lp%1/device/ieee1284_id").arg(n)));
        // An identity file that cannot be read becomes empty text, which analyse_1284 turns into
        // an empty identity whose texte() is "modèle inconnu".
        const QString texte = id.open(QIODevice::ReadOnly) ? QString::fromLatin1(id.readAll()).trimmed() : QString();
        imprimantes << imprimante_usb{peripherique, analyse_1284(texte), decode_etat_lp(lit_etat_lp(peripherique))};
    }
    return imprimantes;
}

int preset_pour(const QString &fabricant, bool usb)
{
    // The maker is matched as a substring without regard to case, so "Citizen Systems" counts; an
    // empty or unknown maker gets 2.
    if (fabricant.contains(QLatin1String("CITIZEN"), Qt::CaseInsensitive))
        return usb ? 1 : 0;
    if (fabricant.contains(QLatin1String("METAPACE"), Qt::CaseInsensitive))
        return 3;
    return 2;
}
