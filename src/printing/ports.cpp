#include "printing/ports.h"
#include "printing/mscomm.h"

#include "commun/echec.h"
#include "commun/raison.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>

QList<port_systeme> ports_systeme()
{
    QList<port_systeme> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << port_systeme{info.systemLocation(), info.manufacturer(), info.description(), info.hasVendorIdentifier()};
    std::stable_sort(ports.begin(), ports.end(), [](const port_systeme &a, const port_systeme &b) { return a.usb && !b.usb; });
    return ports;
}

bool octet_etat_valide(unsigned char octet)
{
    return (octet & 0x93) == 0x12;
}

QString decode_etat(unsigned char etat_imprimante, unsigned char cause_hors_ligne, unsigned char capteur_papier)
{
    if ((capteur_papier & 0x60) == 0x60 || (cause_hors_ligne & 0x20))
        return QStringLiteral("plus de papier");
    if (cause_hors_ligne & 0x04)
        return QStringLiteral("capot ouvert");
    if (etat_imprimante & 0x08)
        return QStringLiteral("hors ligne");
    return QStringLiteral("prête");
}

QList<port_a_essayer> ports_a_essayer()
{
    QList<port_a_essayer> ports;
    QStringList vus;
    for (int n = 1; n <= 12; ++n) {
        if (!port_present(n))
            continue;
        const QString peripherique = chemin_port(n);
        if (vus.contains(peripherique))
            continue;
        vus << peripherique;
        ports << port_a_essayer{n, peripherique};
    }
    for (const port_systeme &p : ports_systeme()) {
        const QString canonique = QFileInfo(p.peripherique).canonicalFilePath();
        if (!vus.contains(p.peripherique) && !vus.contains(canonique)) {
            vus << p.peripherique;
            ports << port_a_essayer{0, p.peripherique};
        }
    }
    return ports;
}

namespace {

// One status byte in answer to DLE EOT n, within the time limit: a printer answers with exactly
// one byte, and that byte has the fixed bits of a status byte.
std::optional<unsigned char> demande_etat(port_serie &port, char n, int delai_ms)
{
    const char demande[] = {16, 4, n};
    port.Output(QByteArray(demande, 3));
    const QByteArray reponse = port.Input(delai_ms);
    if (reponse.size() != 1 || !octet_etat_valide(static_cast<unsigned char>(reponse[0])))
        return std::nullopt;
    return static_cast<unsigned char>(reponse[0]);
}

std::optional<imprimante_trouvee> essaie_port(port_serie &port, const port_a_essayer &candidat,
                                              const std::function<void(const QString &)> &progres,
                                              const std::atomic<bool> &arret, int delai_ms)
{
    const QString nom = candidat.numero ? QStringLiteral("Com %1 (%2)").arg(candidat.numero).arg(candidat.peripherique)
                                        : candidat.peripherique;
    port.Peripherique(candidat.peripherique);
    port.PortOpen(true); // refused for a port another program holds: nothing is sent to it
    for (qint32 vitesse : vitesses_recherche) {
        if (arret)
            break;
        progres(QStringLiteral("Recherche de l'imprimante : %1 à %2 bauds…").arg(nom).arg(vitesse));
        // The progress shows before the wait starts.
        QCoreApplication::processEvents();
        port.Settings(QStringLiteral("%1,n,8,1").arg(vitesse));
        const std::optional<unsigned char> etat = demande_etat(port, 1, delai_ms);
        if (!etat || arret)
            continue;
        // One byte in sixteen fits a status byte by chance: a printer answers all three
        // requests as one, and the same way twice.
        const std::optional<unsigned char> cause = demande_etat(port, 2, delai_ms);
        const std::optional<unsigned char> papier = cause ? demande_etat(port, 4, delai_ms) : std::nullopt;
        if (!papier || demande_etat(port, 1, delai_ms) != etat)
            continue;
        // A printer: only now is it asked anything else.
        note_reponse(candidat.peripherique);
        progres(QStringLiteral("Imprimante trouvée sur %1 à %2 bauds : qui est-elle ?").arg(nom).arg(vitesse));
        const identite_imprimante identite = demande_identite(port, delai_ms);
        port.abandonne();
        return imprimante_trouvee{candidat.numero, candidat.peripherique, vitesse, decode_etat(*etat, *cause, *papier), identite};
    }
    port.abandonne();
    return std::nullopt;
}

QStringList ont_repondu;

} // namespace

bool a_repondu(const QString &peripherique)
{
    const QString canonique = QFileInfo(peripherique).canonicalFilePath();
    return ont_repondu.contains(canonique.isEmpty() ? peripherique : canonique);
}

void note_reponse(const QString &peripherique)
{
    const QString canonique = QFileInfo(peripherique).canonicalFilePath();
    ont_repondu << (canonique.isEmpty() ? peripherique : canonique);
}

std::optional<QString> etat_imprimante(port_serie &port, int delai_ms)
{
    const std::optional<unsigned char> etat = demande_etat(port, 1, delai_ms);
    if (!etat)
        return std::nullopt;
    const unsigned char cause = demande_etat(port, 2, delai_ms).value_or(0x12);
    const unsigned char papier = demande_etat(port, 4, delai_ms).value_or(0x12);
    return decode_etat(*etat, cause, papier);
}

std::optional<imprimante_trouvee> cherche_imprimante(port_serie &port, const QList<port_a_essayer> &ports,
                                                     const std::function<void(const QString &)> &progres,
                                                     const std::atomic<bool> &arret, int delai_ms)
{
    for (const port_a_essayer &candidat : ports) {
        if (arret)
            return std::nullopt;
        try {
            if (auto trouvee = essaie_port(port, candidat, progres, arret, delai_ms))
                return trouvee;
        } catch (const echec &e) {
            port.abandonne();
            if (e.genre() == genre_echec::arret)
                return std::nullopt;
            // this port is absent, held or refuses: the next one
        }
    }
    return std::nullopt;
}
