#include "printing/ports.h"
#include "printing/adresses.h"
#include "printing/mscomm.h"
#include "printing/tiroir.h"

#include "commun/echec.h"
#include "commun/nombre.h"
#include "commun/raison.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>
#include <memory>
#include <vector>
#include <cerrno>

QList<port_systeme> ports_systeme()
{
    QList<port_systeme> ports;
    // Only the devices of the folder in force: under tests, none of the machine's own.
    const QString dossier = dossier_peripheriques() + u'/';
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        if (info.systemLocation().startsWith(dossier))
            ports << port_systeme{info.systemLocation(), info.manufacturer(), info.description(), info.hasVendorIdentifier()};
    std::stable_sort(ports.begin(), ports.end(), [](const port_systeme &a, const port_systeme &b) { return a.usb && !b.usb; });
    return ports;
}

bool octet_etat_valide(unsigned char octet)
{
    return (octet & 0x93) == 0x12;
}

etat_signale decode_etat(unsigned char etat_imprimante, unsigned char cause_hors_ligne, unsigned char capteur_papier)
{
    if ((capteur_papier & 0x60) == 0x60 || (cause_hors_ligne & 0x20))
        return etat_signale::plus_de_papier;
    if (cause_hors_ligne & 0x04)
        return etat_signale::capot_ouvert;
    if (etat_imprimante & 0x08)
        return etat_signale::hors_ligne;
    return etat_signale::prete;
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

QString nom_candidat(const port_a_essayer &candidat)
{
    return candidat.numero ? QStringLiteral("Com %1 (%2)").arg(candidat.numero).arg(candidat.peripherique) : candidat.peripherique;
}

// A port's refusal, short: what follows "impossible : " or "interrompue sur Com 3 : ", its lines
// joined; the port is named once, before it.
QString raison_courte(const QString &texte)
{
    static const QRegularExpression debut_connu(QStringLiteral("^.*? (impossible|interrompue sur \\S+( \\d+)?) : "));
    const QRegularExpressionMatch m = debut_connu.match(texte);
    QString raison = m.hasMatch() ? texte.mid(m.capturedEnd()) : texte;
    raison.replace(QStringLiteral(".\n"), QStringLiteral(" — ")).replace(u'\n', QStringLiteral(" — "));
    if (raison.endsWith(u'.'))
        raison.chop(1);
    return raison;
}

struct sonde
{
    port_a_essayer candidat;
    std::unique_ptr<port_serie> port;
    bool en_attente = false; // asked at this speed, no answer yet
    qint64 reste = 0;        // request bytes the port has not taken yet
    QElapsedTimer depuis_progres;
};

// The port whose status answer came: a printer answers DLE EOT 2 and 4 as one, and DLE EOT 1 the
// same way twice (one byte in sixteen fits a status byte by chance). Only then is it asked who it is.
std::optional<imprimante_trouvee> confirme(sonde &s, unsigned char etat, qint32 vitesse,
                                           const std::function<void(const QString &)> &progres, int delai_ms)
{
    const std::optional<unsigned char> cause = demande_etat(*s.port, 2, delai_ms);
    const std::optional<unsigned char> papier = cause ? demande_etat(*s.port, 4, delai_ms) : std::nullopt;
    if (!papier || demande_etat(*s.port, 1, delai_ms) != etat)
        return std::nullopt;
    note_reponse(s.candidat.peripherique);
    progres(QStringLiteral("Imprimante trouvée sur %1 à %2 bauds : qui est-elle ?").arg(nom_candidat(s.candidat)).arg(vitesse));
    const identite_imprimante identite = demande_identite(*s.port, delai_ms);
    return imprimante_trouvee{s.candidat.numero, s.candidat.peripherique, vitesse, decode_etat(etat, *cause, *papier), identite,
                              capteur_tiroir(etat)};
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

std::optional<unsigned char> octet_etat(port_serie &port, int delai_ms)
{
    return demande_etat(port, 1, delai_ms);
}

std::optional<etat_signale> etat_imprimante(port_serie &port, int delai_ms)
{
    const std::optional<unsigned char> etat = demande_etat(port, 1, delai_ms);
    if (!etat)
        return std::nullopt;
    const unsigned char cause = demande_etat(port, 2, delai_ms).value_or(0x12);
    const unsigned char papier = demande_etat(port, 4, delai_ms).value_or(0x12);
    return decode_etat(*etat, cause, papier);
}

std::optional<imprimante_trouvee> cherche_imprimante(const fabrique_port &fabrique, const QList<port_a_essayer> &ports,
                                                     const std::function<void(const QString &)> &progres,
                                                     const std::atomic<bool> &arret, int delai_ms, QStringList *refus,
                                                     QStringList *autres)
{
    // Every port that opens, all at once; one that does not is named with its reason, and
    // nothing is sent to it.
    std::vector<sonde> sondes;
    const auto ferme_tout = [&] {
        for (sonde &s : sondes)
            if (s.port)
                s.port->abandonne();
    };
    const auto refuse = [&](const port_a_essayer &candidat, const QString &raison) {
        if (refus)
            *refus << QStringLiteral("%1 : %2").arg(nom_candidat(candidat), raison);
    };
    for (const port_a_essayer &candidat : ports) {
        sonde s{candidat, fabrique(), false, 0, {}};
        try {
            // A Com opens by its number, so that every reason names it.
            if (candidat.numero)
                s.port->CommPort(candidat.numero);
            else
                s.port->Peripherique(candidat.peripherique);
            s.port->PortOpen(true);
            sondes.push_back(std::move(s));
        } catch (const echec &e) {
            if (e.genre() == genre_echec::arret) {
                ferme_tout();
                return std::nullopt;
            }
            refuse(candidat, raison_courte(e.texte()));
        }
    }
    // A port that fails during the search (unplugged, refusing a speed) is dropped with its
    // reason; the others go on. Only the end of the program ends the search.
    const auto lache = [&](sonde &s, const QString &raison) {
        refuse(s.candidat, peripherique_present(s.candidat.peripherique)
                               ? raison
                               : QStringLiteral("a disparu pendant la recherche (%1)").arg(raison));
        s.port->abandonne();
        s.port.reset();
    };
    const auto lache_sur = [&](sonde &s, const echec &e) {
        if (e.genre() == genre_echec::arret)
            throw;
        lache(s, raison_courte(e.texte()));
    };
    // A port that takes nothing keeps its request queued from one speed to the next and is
    // dropped once it has taken nothing for the stall limit: the other ports go on meanwhile, so
    // that several such ports cost what one costs.
    const auto suit_envoi = [&](sonde &s, int attente_ms) {
        const qint64 reste = s.port->EnAttente(attente_ms);
        if (reste < s.reste)
            s.depuis_progres.restart();
        s.reste = reste;
        if (reste > 0 && s.depuis_progres.hasExpired(delai_sans_progres_ms))
            lache(s, QStringLiteral("ne prend pas les données depuis %1 s (%2 octets en attente)")
                         .arg(delai_sans_progres_ms / 1000.0, 0, 'g', 3)
                         .arg(reste));
    };
    QStringList deja_dits;
    try {
        for (qint32 vitesse : vitesses_recherche) {
            std::erase_if(sondes, [](const sonde &s) { return !s.port; });
            if (arret || sondes.empty())
                break;
            progres(QStringLiteral("Recherche de l'imprimante à %1 bauds sur %2…")
                        .arg(vitesse)
                        .arg(nombre_de(qint64(sondes.size()), QStringLiteral("port"), QStringLiteral("ports"))));
            // Speed by speed, every port that has taken its last request asked DLE EOT 1 and
            // nothing else.
            const char demande[] = {16, 4, 1};
            for (sonde &s : sondes) {
                s.en_attente = false;
                if (s.reste > 0)
                    continue;
                try {
                    s.port->Settings(QStringLiteral("%1,n,8,1").arg(vitesse));
                    s.port->Depose(QByteArray(demande, 3));
                    s.en_attente = true;
                    s.reste = 3;
                    s.depuis_progres.start();
                } catch (const echec &e) {
                    lache_sur(s, e);
                }
            }
            // Each answer read as it arrives: delai_ms is a limit, not a wait.
            const QDeadlineTimer limite(delai_ms);
            for (bool attente = true; attente && !arret && !limite.hasExpired();) {
                attente = false;
                for (sonde &s : sondes) {
                    if (!s.port)
                        continue;
                    try {
                        if (!s.en_attente) {
                            if (s.reste > 0)
                                suit_envoi(s, 2);
                            continue;
                        }
                        const QByteArray reponse = s.port->Input(2);
                        suit_envoi(s, 0);
                        if (!s.port)
                            continue;
                        if (reponse.isEmpty()) {
                            attente = true;
                            continue;
                        }
                        s.en_attente = false;
                        if (reponse.size() != 1 || !octet_etat_valide(static_cast<unsigned char>(reponse[0]))) {
                            if (autres && !deja_dits.contains(s.candidat.peripherique)) {
                                deja_dits << s.candidat.peripherique;
                                *autres << QStringLiteral("%1 a répondu, mais pas comme une imprimante ESC/POS : %2 à DLE EOT 1 (%3 bauds)")
                                               .arg(nom_candidat(s.candidat), QString::fromLatin1(reponse.left(16).toHex(' ')).toUpper())
                                               .arg(vitesse);
                            }
                            continue;
                        }
                        if (auto trouvee = confirme(s, static_cast<unsigned char>(reponse[0]), vitesse, progres, delai_ms)) {
                            ferme_tout();
                            return trouvee;
                        }
                    } catch (const echec &e) {
                        lache_sur(s, e);
                    }
                }
            }
        }
        // Whatever still holds its request after the last speed took nothing while the others
        // were asked.
        for (sonde &s : sondes)
            if (s.port && s.reste > 0)
                lache(s, QStringLiteral("ne prend pas les données : la demande d'état y attendait encore à la fin de la recherche "
                                        "(%1 octets)").arg(s.reste));
    } catch (const echec &) {
        // The program is ending.
    }
    ferme_tout();
    return std::nullopt;
}
