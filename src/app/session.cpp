/*
 * Carries out the till's session steps for both the window and the command line: loading and
 * saving the parameter file, wording what each step says, and remembering the printer a search
 * found. num_port ties these together. charge reads it, retient_trouvee sets it from a serial
 * find, sauve and ecrit_reponses write it, and the port messages compare the selected Com against
 * it. m_trouvee feeds remplit_pour_trouvee, vitesse_perdue and the accents numbering. vue_juste
 * overrides the accents prediction while r still selects that line's table and mode.
 */
#include "app/session.h"
#include "app/etat.h"
#include "app/journal.h"
#include "app/plateforme_app.h"

#include "commun/echec.h"
#include "commun/nombre.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "param/presets.h"
#include "param/sortie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

session_caisse::dit session_caisse::charge(reglages_imprimante &r, const std::function<void()> &respire)
{
    // When sans_fichier has given a reason, nothing is closed, opened or read, and r is left
    // exactly as it was.
    if (!m_sans_fichier.isEmpty())
        return {m_sans_fichier, true};
    try {
        // A failure while closing the previous file is dropped, so that the file of the working
        // folder can still be opened.
        ferme_tout();
    } catch (const echec &) {
    }
    if (respire)
        respire();
    // This is tested before ouvre_param, which creates a missing file, so the status can tell a
    // new file from an existing one.
    const bool nouveau = !QFileInfo::exists(nom_fichier_param);
    QString raison;
    try {
        ouvre_param();
    } catch (const echec &e) {
        // The boxes then show what the failed reads leave, as the design does.
        raison = e.texte();
    }
    if (respire)
        respire();
    // The read runs even after a failed open, and num_port is filled from the file here.
    charge_reglages(r, num_port);
    // The status is red exactly when the open gave a reason.
    return {etat_fichier(chemin_fichier(), nouveau, raison), !raison.isEmpty()};
}

session_caisse::dit session_caisse::change_dossier(const QString &dossier, reglages_imprimante &r, const std::function<void()> &respire)
{
    // If the folder cannot be entered, the current folder, its file and m_sans_fichier all stay as
    // they were.
    if (!va_dans_dossier(QFile::encodeName(dossier)))
        return {QStringLiteral("Impossible d'aller dans le dossier %1.").arg(dossier), true};
    retiens_dossier(QDir::currentPath());
    // This is cleared before charge; otherwise a reason left by an earlier sans_fichier would keep
    // the new folder's file from loading.
    m_sans_fichier.clear();
    const dit d = charge(r, respire);
    return {QStringLiteral("Dossier de la caisse : %1 (retenu pour la prochaine fois). %2").arg(QDir::currentPath(), d.texte), d.erreur};
}

QString session_caisse::chemin_fichier()
{
    return QFileInfo(nom_fichier_param).absoluteFilePath();
}

void session_caisse::sauve(const reglages_imprimante &r, const QString &comment, const std::function<void()> &respire)
{
    try {
        // Never in the middle of another run's save; a run holding it long (a print) makes this
        // one fail with its reason rather than freeze the window.
        const verrou_param verrou(5000);
        sauve_reglages(r, num_port, respire);
    } catch (const echec &e) {
        // The failure goes to the journal with its reason and is thrown on, so the caller still
        // sees it; the success note below is written only when the save went through.
        note_sauvegarde(chemin_fichier(), QStringLiteral("échec"), e.texte());
        throw;
    }
    note_sauvegarde(chemin_fichier(), comment);
}

QString session_caisse::dit_sauvegarde(const reglages_imprimante &r, const QString &heure) const
{
    QString port;
    // A port message is added only for a serial Com of 1 or more that differs from num_port. For
    // example, port_choisi 3 with num_port 1 says Com 1 stays until a test ticket goes out on Com
    // 3.
    if (!r.usb && r.port_choisi >= 1 && r.port_choisi != num_port)
        port = (num_port >= 1 ? QStringLiteral(" Le port enregistré reste Com %1 : ").arg(num_port)
                              : QStringLiteral(" Aucun port n'est enregistré : "))
               + QStringLiteral("un ticket de test sur Com %1 l'enregistre, puis « Valider ».").arg(r.port_choisi);
    return QStringLiteral("Paramétrage enregistré dans %1 à %2. Le choix « Imprimante USB MT1 » et les réponses sur "
                          "l'imprimante s'enregistrent en quittant par « Fin ».%3")
        .arg(chemin_fichier(), heure, port);
}

void session_caisse::ecrit_reponses(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente)
{
    const verrou_param verrou(5000);
    ecrit_reponses_sortie(imprimante_branchee, usb, ticket_a_chaque_vente, num_port);
}

QString session_caisse::dit_choix_port(int choisi, bool usb) const
{
    // This follows the same rule as dit_sauvegarde: nothing to say for USB, for no selection, or
    // for the recorded Com.
    if (usb || choisi < 1 || choisi == num_port)
        return {};
    if (num_port < 1)
        return QStringLiteral("Com %1 choisi : aucun port n'est encore enregistré ; un ticket de test sur Com %1 l'enregistre, "
                              "puis « Valider ».").arg(choisi);
    return QStringLiteral("Com %1 choisi : « Valider » garde Com %2 tant qu'un ticket de test n'est pas parti sur Com %1 "
                          "(« Imprime », Ctrl+P).").arg(choisi).arg(num_port);
}

int session_caisse::port_envoi(int port_choisi) const
{
    // Only Com 1 to 12 count as selected. A value of 0 or 13 falls back to num_port, which may
    // itself still be 0.
    return port_choisi >= 1 && port_choisi <= 12 ? port_choisi : num_port;
}

void session_caisse::retient_trouvee(const bilan_recherche &b, reglages_imprimante &r)
{
    // A search that found nothing leaves r, num_port and the previous find untouched.
    if (!b.trouvee)
        return;
    applique_trouvee(r, b);
    // The port the printer answered on is kept as a print on it would keep it, for "Valider".
    if (!b.usb)
        num_port = qint16(b.numero);
    m_trouvee = b;
}

QString session_caisse::remplit_pour_trouvee(reglages_imprimante &r)
{
    if (m_trouvee.preset < 0)
        return {};
    // The preset goes first; the retient_trouvee call after it then overwrites the preset's port,
    // speed or USB box with what the search found.
    applique_preset(r, m_trouvee.preset);
    preset_applique = m_trouvee.preset;
    retient_trouvee(m_trouvee, r);
    return QStringLiteral("Réglages de « %1 » remplis, avec %2 par la recherche ; « Valider » les enregistre.")
        .arg(QString::fromUtf8(titres_presets[size_t(m_trouvee.preset)]),
             m_trouvee.usb ? QStringLiteral("l'imprimante USB trouvée") : QStringLiteral("le port et la vitesse trouvés"));
}

std::optional<QString> session_caisse::vitesse_perdue(const reglages_imprimante &r) const
{
    const QString vitesse = QString::number(m_trouvee.vitesse);
    // The speed box, stripped of spaces, is compared with the found speed as digits. For example,
    // found 19200 against a box of " 9600 " returns "19200". A found speed of 0 returns nothing.
    if (m_trouvee.vitesse == 0 || sans_espaces(r.texte(QStringLiteral("Text6(0)"))) == vitesse)
        return std::nullopt;
    return vitesse;
}

prevision_accents session_caisse::prevision(const reglages_imprimante &r) const
{
    const fenetre_ticket f = contenu_ticket(r);
    // The line seen right wins only while r is serial and still selects that line's table and
    // mode. Otherwise the prediction comes from the known numbering.
    if (vue_juste && !f.usb && table_selectionnee(octets_initialisations(f)) == vue_juste->table && mode_de(f.texte_accents) == vue_juste->mode)
        return {QStringLiteral("é è ê à ç"),
                QStringLiteral("Sur l'imprimante (ligne %1 de l'essai, vue juste sur le papier) : é è ê à ç").arg(vue_juste->numero), true,
                false, nullptr};
    return prevoit_accents(f, numerotation_connue(r));
}

const numerotation *session_caisse::numerotation_connue(const reglages_imprimante &r) const
{
    return numerotation_pour(m_trouvee.fabricant, preset_applique, r);
}

std::optional<QString> session_caisse::retient_ligne_juste(reglages_imprimante &r, int numero)
{
    // The lines as the trial printed them, before r takes the new table.
    const std::vector<ligne_essai> lignes = lignes_essai_accents(contenu_ticket(r));
    QString raison;
    // A numero outside 1 to the number of lines is refused without calling applique_ligne_juste,
    // and the reason returned is then empty.
    if (numero < 1 || numero > int(lignes.size()) || !applique_ligne_juste(r, numero, &raison))
        return raison;
    // Trial lines are numbered from 1, hence the index numero - 1.
    const ligne_essai &vue = lignes[size_t(numero - 1)];
    vue_juste = ligne_vue_juste{numero, vue.table, vue.mode, vue.texte};
    note_journal(QStringLiteral("essai des accents"), QStringLiteral("ligne %1").arg(numero), QStringLiteral("vue juste"), vue.texte);
    return std::nullopt;
}

contexte_rapport session_caisse::pour_rapport(const reglages_imprimante &r) const
{
    // The trial text is empty when no line has been seen right.
    return {r, num_port, prevision(r).texte, vue_juste ? vue_juste->texte : QString()};
}
