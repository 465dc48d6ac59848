/*
 * Builds the plain-text support report as one string, section by section: program and system, the
 * user and its groups, Com 1 to 12, USB printers, this session's last search and last send, the
 * parameter file record by record, and an optional comparison of the window's settings with the
 * file's. It ends with the remembered folder, the port links and the journal's tail. Each helper
 * returns a section ending in a newline, and titre frames each heading. The parameter file is
 * opened read-only, and only after pas_un_fichier has found a regular file there.
 */
#include "app/rapport.h"
#include "app/journal.h"
#include "app/mots.h"
#include "app/plateforme_app.h"

#include "commun/cp1252.h"
#include "commun/echec.h"
#include "commun/nombre.h"
#include "param/carte.h"
#include "param/champs.h"
#include "param/fichier_param.h"
#include "printing/adresses.h"
#include "printing/identite.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <map>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

QString titre(const QString &texte)
{
    return QStringLiteral("\n== %1 ==\n").arg(texte);
}

// On Unix, the effective user's name, or its numeric uid when getpwuid finds no entry, followed by
// whether it is in the dialout and lp groups. Elsewhere, only the USERNAME variable.
QString utilisateur()
{
#ifdef Q_OS_UNIX
    const passwd *p = ::getpwuid(::geteuid());
    const QString nom = p ? QString::fromLocal8Bit(p->pw_name) : QString::number(::geteuid());
    // The groups that open serial ports and USB printers, as this process holds them now.
    const auto membre = [](const char *groupe) {
        // A group unknown to this system is reported as "n'existe pas ici" rather than "non", so a
        // missing group is not confused with missing membership.
        const group *g = ::getgrnam(groupe);
        if (!g)
            return QStringLiteral("n'existe pas ici");
        if (::getegid() == g->gr_gid)
            return QStringLiteral("oui");
        // The primary group is checked first, then the supplementary groups that getgroups
        // returned, up to 256 ids.
        gid_t groupes[256];
        const int n = ::getgroups(256, groupes);
        for (int i = 0; i < n; ++i)
            if (groupes[i] == g->gr_gid)
                return QStringLiteral("oui");
        return QStringLiteral("non");
    };
    // root opens every port and printer: the groups say nothing for it.
    if (::geteuid() == 0)
        return QStringLiteral("%1 (administrateur : tous les ports et imprimantes lui sont ouverts)").arg(nom);
    return QStringLiteral("%1 (groupe dialout : %2 ; groupe lp : %3)").arg(nom, membre("dialout"), membre("lp"));
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// One line for each Com 1 to 12, its facts joined by " — ": the device path, the com<n> link when
// it is a symlink, the stable name when it differs from the path, presence, and then who holds it
// or "libre". Only present devices are asked for a holder.
QString ports()
{
    QString t;
    for (int n = 1; n <= 12; ++n) {
        const QString peripherique = chemin_port(n);
        QStringList dit{peripherique};
        const QFileInfo lien(dossier_liens() + QStringLiteral("/com%1").arg(n));
        if (lien.isSymLink())
            dit << QStringLiteral("lien %1").arg(lien.filePath());
        const QString stable = nom_stable(peripherique);
        if (stable != peripherique)
            dit << QStringLiteral("nom stable %1").arg(stable);
        const bool present = peripherique_present(peripherique);
        dit << (present ? QStringLiteral("présent") : QStringLiteral("absent"));
        if (present) {
            // A positive pid means another program holds the port; it is shown with that program's
            // name.
            const qint64 pid = programme_verrou(peripherique, false);
            dit << (pid > 0 ? QStringLiteral("tenu par le programme n° %1 (%2)").arg(pid).arg(nom_programme(pid)) : QStringLiteral("libre"));
        }
        t += QStringLiteral("Com %1 : %2\n").arg(n).arg(dit.join(QStringLiteral(" — ")));
    }
    return t;
}

QString usb()
{
    QString t;
    for (const imprimante_usb &u : imprimantes_usb())
        t += QStringLiteral("%1 : %2, %3\n").arg(u.peripherique, u.identite.texte(), mot_etat(u.etat));
    // With no USB printer listed, the section says "aucune" instead of staying blank.
    return t.isEmpty() ? QStringLiteral("aucune (pas de /dev/usb/lp*)\n") : t;
}

QString envoi()
{
    // An empty quoi means nothing was sent in this session. The reason and the printer's later
    // words are added only when they were recorded.
    const dernier_envoi &e = envoi_precedent;
    if (e.quoi.isEmpty())
        return QStringLiteral("aucun dans cette session\n");
    QString t = QStringLiteral("%1 sur %2 : %3 (%4 octets partis)\n").arg(e.quoi, e.ou, e.issue).arg(e.octets);
    if (!e.raison.isEmpty())
        t += QStringLiteral("Raison : %1\n").arg(e.raison);
    if (!e.imprimante.isEmpty())
        t += QStringLiteral("L'imprimante a dit ensuite : %1\n").arg(e.imprimante);
    return t;
}

// The positions of a record that the program writes, from 1: the record map's, and the whole
// record for the answers given on leaving.
std::map<int, std::pair<int, int>> positions_du_programme()
{
    std::map<int, std::pair<int, int>> positions;
    for (const champ_carte &c : carte_enregistrements())
        positions[c.enr] = {c.position, c.largeur};
    // These two records are written whole by the answers given on leaving, so their span is the
    // full record; these assignments override any map field in the same record. Where the map has
    // several fields in one record, the last one listed sets that record's span.
    positions[enr_ticket_vente] = {1, longueur_enr};
    positions[enr_usb] = {1, longueur_enr};
    return positions;
}

// What stands at the file's name when it is not a plain file, said before anything opens it: a
// named pipe would block the report on its first read.
QString pas_un_fichier(const QString &chemin)
{
#ifdef Q_OS_UNIX
    const QByteArray c = QFile::encodeName(chemin);
    struct stat l = {}, cible = {};
    // lstat looks at the name itself, so a missing name can be told apart from a link whose target
    // is missing.
    if (::lstat(c.constData(), &l) != 0)
        return errno == ENOENT ? QStringLiteral("Absent de ce dossier.") : QStringLiteral("Illisible : %1.").arg(QString::fromLocal8Bit(strerror(errno)));
    // stat follows links, so the type tested below is the target's. Example: a link to a deleted
    // file passes lstat, fails stat with ENOENT, and is reported with its target.
    if (::stat(c.constData(), &cible) != 0) {
        if (errno == ELOOP)
            return QStringLiteral("Lien symbolique en boucle (il se désigne lui-même, par un ou plusieurs liens) : pas de fichier.");
        if (errno == ENOENT)
            return QStringLiteral("Lien symbolique vers %1, qui n'existe pas.").arg(QFileInfo(chemin).symLinkTarget());
        return QStringLiteral("Illisible : %1.").arg(QString::fromLocal8Bit(strerror(errno)));
    }
    // An empty result means a regular file, which is the only case where callers go on to open it.
    if (S_ISREG(cible.st_mode))
        return {};
    if (S_ISFIFO(cible.st_mode))
        return QStringLiteral("Tube nommé (FIFO), pas un fichier : Orvalis ne peut pas y tenir ses paramètres ; il n'est pas lu.");
    if (S_ISDIR(cible.st_mode))
        return QStringLiteral("Dossier, pas un fichier.");
    if (S_ISCHR(cible.st_mode) || S_ISBLK(cible.st_mode))
        return QStringLiteral("Périphérique, pas un fichier : il n'est pas lu.");
    if (S_ISSOCK(cible.st_mode))
        return QStringLiteral("Prise (socket), pas un fichier : elle n'est pas lue.");
    return QStringLiteral("Pas un fichier ordinaire : il n'est pas lu.");
#else
    // Outside Unix, only absence and folders are told apart; anything else counts as a file.
    const QFileInfo info(chemin);
    if (!info.exists())
        return QStringLiteral("Absent de ce dossier.");
    if (info.isDir())
        return QStringLiteral("Dossier, pas un fichier.");
    return {};
#endif
}

QString fichier()
{
    const QFileInfo info(nom_fichier_param);
    QString t = QStringLiteral("Chemin : %1\n").arg(info.absoluteFilePath());
    if (const QString pas_fichier = pas_un_fichier(nom_fichier_param); !pas_fichier.isEmpty())
        return t + pas_fichier + u'\n';
    QFile f(nom_fichier_param);
    if (!f.open(QIODevice::ReadOnly))
        return t + QStringLiteral("Illisible : %1\n").arg(f.errorString());
    // Full numbers, whatever the size; a tail shorter than a record said as such.
    const qint64 taille = info.size();
    // The tail shorter than a record is shown apart. Example: a size of three records and five
    // bytes reads "3 enregistrements et 5 octets de plus". The plural "s" comes only above one, so
    // an empty file reads "0 enregistrement".
    const qint64 reste = taille % longueur_enr;
    t += QStringLiteral("Taille : %1 octets (%2 enregistrement%3%4), modifié le %5\n")
             .arg(taille)
             .arg(taille / longueur_enr)
             .arg(taille / longueur_enr > 1 ? QStringLiteral("s") : QString())
             .arg(reste ? QStringLiteral(" et %1 octet%2 de plus").arg(reste).arg(reste > 1 ? QStringLiteral("s") : QString()) : QString())
             .arg(info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    t += QStringLiteral("Chaque enregistrement : ses 20 octets en texte, puis en hexadécimal, [entre crochets] ceux d'Orvalis,\n"
                        "que le programme n'écrit jamais (l'enregistrement 70 est écrit en entier par les réponses en partant).\n");
    // The map is ordered by record number, so records appear in ascending order, one for each
    // record the program writes.
    for (const auto &[enr, position] : positions_du_programme()) {
        QByteArray octets(longueur_enr, ' ');
        // Record n starts at (n − 1) records into the file; the multiplication is done in 64 bits.
        const qint64 debut = qint64(enr - 1) * longueur_enr;
        QString etat;
        // A record past the end is shown as spaces with a note. A failed seek also leaves spaces,
        // and a short read is padded with spaces to a full record.
        if (debut >= info.size())
            etat = QStringLiteral(" (au-delà de la fin du fichier : lu comme des espaces)");
        else if (f.seek(debut))
            octets = f.read(longueur_enr).leftJustified(longueur_enr, ' ');
        QStringList hexa;
        for (int i = 0; i < longueur_enr; ++i) {
            const QString h = QStringLiteral("%1").arg(uchar(octets[i]), 2, 16, QLatin1Char('0')).toUpper();
            // The byte at position i + 1 is the program's when it falls in [position, position +
            // largeur). Example: position 5 and largeur 3 leave bytes 5, 6 and 7 bare and bracket
            // all the others.
            const bool a_nous = i + 1 >= position.first && i + 1 < position.first + position.second;
            hexa << (a_nous ? h : QStringLiteral("[%1]").arg(h));
        }
        const champ_carte *c = champ_enr(enr);
        // Records outside the map are the two written on leaving: enr_usb gets the USB name, and
        // any other such record gets the ticket name.
        const QString nom = c ? QString::fromUtf8(c->nom) : enr == enr_usb ? QStringLiteral("Imprimante USB (réponse en partant)")
                                                                            : QStringLiteral("Ticket à chaque vente (réponse en partant)");
        QString texte = depuis_cp1252(octets);
        // Control characters are shown as "·" so that they cannot break or shift the report's
        // lines.
        for (QChar &ch : texte)
            if (ch.unicode() < 0x20)
                ch = u'·';
        // The record number is right-aligned on three characters, with the hex dump on an indented
        // line below it.
        t += QStringLiteral("%1 %2%3 : «%4»\n    %5\n").arg(enr, 3).arg(nom, etat, texte, hexa.join(u' '));
    }
    return t;
}

// Record n of the file as it is, or spaces: the report opens nothing for writing.
QByteArray enr_du_fichier(int n)
{
    // Anything other than a regular file, a failed open or a failed seek gives a record of spaces,
    // the same as a blank record.
    if (!pas_un_fichier(nom_fichier_param).isEmpty())
        return QByteArray(longueur_enr, ' ');
    QFile f(nom_fichier_param);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(n - 1) * longueur_enr))
        return QByteArray(longueur_enr, ' ');
    return f.read(longueur_enr).leftJustified(longueur_enr, ' ');
}

// Each setting in words, as the file holds it and as the window would save it, the differences
// marked; then the accents line and the trial's line.
QString reglages_compares(const contexte_rapport &c)
{
    // Each record read once, for the file's words and as the base of the window's.
    std::map<int, QByteArray> lus;
    // Each record is read from disk at most once in this comparison and cached in lus; both
    // readers below go through this cache.
    const auto du_fichier = [&](int n) {
        auto it = lus.find(n);
        if (it == lus.end())
            it = lus.emplace(n, enr_du_fichier(n)).first;
        return it->second;
    };
    std::map<int, QByteArray> prevus;
    // If prevoit_reglages throws, nothing is recorded in prevus, so the window's side falls back
    // to the file's records and no difference is reported.
    try {
        for (const ecriture_enr &e : prevoit_reglages(c.reglages, c.num_port, du_fichier))
            prevus[e.enr] = e.apres;
    } catch (const echec &) {
    }
    // The window's view of record n is the bytes prevoit_reglages would write there, or the file's
    // own bytes for records it leaves alone.
    const auto par_la_fenetre = [&](int n) {
        const auto it = prevus.find(n);
        return it != prevus.end() ? it->second : du_fichier(n);
    };
    const auto fichier = mots_reglages(du_fichier), fenetre = mots_reglages(par_la_fenetre);
    QString t;
    int differences = 0;
    // Lines are paired by position, up to the shorter list, since both lists come from
    // mots_reglages in the same order.
    for (size_t i = 0; i < fichier.size() && i < fenetre.size(); ++i) {
        if (fichier[i].second == fenetre[i].second) {
            t += QStringLiteral("%1 : %2\n").arg(fichier[i].first, fichier[i].second);
            continue;
        }
        ++differences;
        t += QStringLiteral("%1 : fichier « %2 » ; fenêtre « %3 »  ← diffère\n").arg(fichier[i].first, fichier[i].second, fenetre[i].second);
    }
    // The header is put at the front only after the loop, once the number of differences is known.
    t.prepend(differences ? QStringLiteral("%1 : la fenêtre n'est pas enregistrée (« Valider »).\n")
                                .arg(nombre_de(differences, QStringLiteral("réglage diffère"), QStringLiteral("réglages diffèrent")))
                          : QStringLiteral("La fenêtre montre ce que le fichier contient.\n"));
    t += QStringLiteral("Imprimante USB MT1 (case de la fenêtre) : %1\n").arg(en_mots(c.reglages.usb));
    t += QStringLiteral("Prévision des accents : %1\n").arg(c.prevision.isEmpty() ? QStringLiteral("—") : c.prevision);
    t += QStringLiteral("Ligne de l'essai des accents vue juste : %1\n").arg(c.ligne_vue_juste.isEmpty() ? QStringLiteral("aucune dans cette session") : c.ligne_vue_juste);
    return t;
}

QString liens()
{
    // QDir::Files together with QDir::System also lists entries that are not regular files; any
    // entry that is not a symlink is marked "(pas un lien)".
    QString t = QStringLiteral("Dossier retenu : %1\n").arg(dossier_retenu().isEmpty() ? QStringLiteral("aucun") : dossier_retenu());
    const QDir dossier(dossier_liens());
    QStringList vus;
    for (const QFileInfo &lien : dossier.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        vus << QStringLiteral("%1 → %2").arg(lien.fileName(), lien.isSymLink() ? lien.symLinkTarget() : QStringLiteral("(pas un lien)"));
    t += QStringLiteral("Liens des ports (%1) : %2\n").arg(dossier.path(), vus.isEmpty() ? QStringLiteral("aucun") : vus.join(QStringLiteral(" ; ")));
    return t;
}

} // namespace

QString nom_rapport()
{
    // The timestamp runs to the second, so two reports saved in different seconds never share a
    // name.
    return QStringLiteral("rapport-imprimante-%1.txt").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

QString rapport_assistance(const contexte_rapport *contexte)
{
    QString t = QStringLiteral("Rapport pour l'assistance — Imprimante Ticket %1, le %2\n")
                    .arg(QCoreApplication::applicationVersion(), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd à HH:mm:ss")));
    t += titre(QStringLiteral("Programme et système"));
    t += QStringLiteral("Version : imprimante_ticket %1, Qt %2 (construit avec %3)\n")
             .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
    t += QStringLiteral("Système : %1, noyau %2 %3\n").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    t += QStringLiteral("Utilisateur : %1\n").arg(utilisateur());
    t += titre(QStringLiteral("Ports série"));
    t += ports();
    t += titre(QStringLiteral("Imprimantes USB"));
    t += usb();
    t += titre(QStringLiteral("Dernière recherche de cette session"));
    t += (recherche_precedente.isEmpty() ? QStringLiteral("aucune") : recherche_precedente) + u'\n';
    t += titre(QStringLiteral("Dernier envoi de cette session (ticket, essai des accents, tiroir)"));
    t += envoi();
    t += titre(QStringLiteral("Fichier de paramètres"));
    t += fichier();
    // The comparison section exists only when a context is given; a call without one skips it.
    if (contexte) {
        t += titre(QStringLiteral("Réglages, en clair : fichier et fenêtre"));
        t += reglages_compares(*contexte);
    }
    t += titre(QStringLiteral("Dossier et ports retenus"));
    t += liens();
    t += titre(QStringLiteral("Journal (50 dernières lignes, %1)").arg(chemin_journal()));
    const QStringList journal = fin_journal(50);
    t += journal.isEmpty() ? QStringLiteral("vide\n") : journal.join(u'\n') + u'\n';
    // A journal that could not be written is reported after its tail, so an empty tail is not
    // taken for a quiet session.
    if (!raison_journal().isEmpty())
        t += QStringLiteral("Le journal n'a pas pu être écrit : %1\n").arg(raison_journal());
    return t;
}
