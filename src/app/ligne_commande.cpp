/*
 * Turns the command line into a request and carries it out without a window. sans_fenetre and
 * image_demandee look at the raw arguments before any parsing; analyse_ligne_commande checks every
 * option and value against the option table and returns a demande_ligne_commande of genre aide,
 * version, erreur or actions. execute_actions then goes into the till's folder, opens the
 * parameter file, takes the file's lock when it will write, loads the settings, and lays the given
 * values over them. It then runs the actions in a fixed order: search, display, preview, save,
 * test ticket, accent trial, drawer, answers, change summary, report. Words meant for scripts go
 * to sortie, messages and reasons to erreurs, and the result is an exit code.
 */
#include "app/ligne_commande.h"
#include "app/apercu_image.h"
#include "app/envoi.h"
#include "app/journal.h"
#include "app/mots.h"
#include "app/rapport.h"
#include "app/recherche.h"
#include "app/session.h"

#include "commun/cp1252.h"
#include "commun/echec.h"
#include "commun/plateforme.h"
#include "param/champs.h"
#include "param/fichier_param.h"
#include "param/presets.h"
#include "param/reglages.h"
#include "param/sortie.h"
#include "printing/accents.h"
#include "printing/impression.h"
#include "printing/tiroir.h"
#include "printing/mscomm.h"
#include "printing/ports.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTextStream>
#include <QThread>

#include <array>
#include <map>

namespace {

// One row of the option table. The same rows build the parser's options in analyse_ligne_commande
// and the option list in texte_aide, so a row added here is both accepted and documented.
struct option_cli
{
    QStringList noms;
    QString valeur; // empty for a switch
    QString aide;
};

// There are 27 options, then one entry with no names. Both loops that read this table skip any
// entry whose noms is empty. The help lists the options in this order.
const std::array<option_cli, 28> options = {{
    {{"h", "help", "aide"}, {}, "Affiche cette aide."},
    {{"v", "version"}, {}, "Affiche la version."},
    {{"afficher"}, {}, "Affiche les réglages de l'imprimante lus dans le fichier, un par ligne."},
    {{"modele"}, "MODÈLE", "Remplit les réglages d'un modèle : citizen-serie, citizen-usb, epson ou metapace ; auto (avec --rechercher) : celui de l'imprimante trouvée, avec son port et sa vitesse."},
    {{"port"}, "N", "Port série Com N, de 1 à 12."},
    {{"usb"}, {}, "Imprimante USB (au lieu du port série)."},
    {{"vitesse"}, "BAUDS", "Vitesse de la ligne série (1200, 9600, 115200…)."},
    {{"parite"}, "P", "Parité : n, e, o, m ou s."},
    {{"bits"}, "N", "Bits de données, de 5 à 8."},
    {{"stop"}, "N", "Bits de stop : 1, 1.5 ou 2."},
    {{"accents"}, "0|1|2", "Accents : 0 normaux, 1 sans accents, 2 jeux internationaux."},
    {{"marge"}, "N", "Marge gauche du ticket en caractères, de 0 à 255."},
    {{"avance"}, "N", "Lignes d'avance en fin de ticket, de 0 à 255."},
    {{"coupe"}, "oui|non", "Tester le cutter lors de l'impression."},
    {{"rechercher"}, {}, "Cherche l'imprimante sur chaque port série (demande d'état ESC/POS) et prend son port et sa vitesse."},
    {{"valider"}, {}, "Enregistre les réglages dans le fichier, comme « Valider »."},
    {{"imprimer"}, {}, "Imprime le ticket de test ; le résultat s'affiche sur la sortie d'erreur."},
    {{"essai-accents"}, {}, "Imprime l'essai des accents (une ligne numérotée par table et mode) et liste ses lignes."},
    {{"ligne-juste"}, "N", "La ligne N de l'essai des accents s'imprime juste : règle le mode et la table (avec --valider pour l'enregistrer)."},
    {{"tiroir"}, "2|5", "Ouvre le tiroir-caisse branché sur l'imprimante (impulsion sur la broche 2 ou 5) ; dit si son capteur a changé."},
    {{"rapport"}, {}, "Écrit à la fin le rapport pour l'assistance : système, ports, dernière recherche et dernier envoi, fichier, journal."},
    {{"apercu"}, "-|FICHIER.png", "Montre le ticket de test tel que l'imprimante le lira, sans rien envoyer : en texte (-) ou en image PNG."},
    {{"papier"}, "80|58", "Largeur du papier pour l'aperçu, en mm : 80 (48 colonnes, par défaut) ou 58 (32 colonnes)."},
    {{"depuis-menu"}, {}, "Ouvre la fenêtre comme l'entrée du menu : sur le dossier de la caisse retenu, sans créer de fichier ailleurs."},
    {{"a-blanc"}, {}, "Avec --valider ou --imprimante-branchee : dit ce qui changerait dans le fichier, avant et après, sans rien écrire."},
    {{"imprimante-branchee"}, "oui|non", "Réponse à « une imprimante de caisse est-elle branchée ? », enregistrée pour Orvalis."},
    {{"ticket-a-chaque-vente"}, "oui|non", "Réponse à « imprimer un ticket à chaque vente ? » (avec --imprimante-branchee oui)."},
    {{}, {}, {}},
}};

// The position in this list is the preset number. For example, "--modele epson" gives d.modele =
// 2, which execute_actions hands to applique_preset. After a search, b.preset is read back through
// the same index, alongside titres_presets.
const QStringList noms_modeles = {"citizen-serie", "citizen-usb", "epson", "metapace"};


// Only these exact lowercase words count. "Oui" gives nullopt, which the callers turn into a
// refusal.
std::optional<bool> oui_non(const QString &texte)
{
    if (texte == u"oui")
        return true;
    if (texte == u"non")
        return false;
    return std::nullopt;
}

// Both bounds are inclusive. Text that is not a whole number, a number outside the bounds, or a
// number written with an explicit plus sign gives nullopt. With bas 1 and haut 12, "3" gives 3,
// while "13" and "+3" give nullopt.
std::optional<int> entier_entre(const QString &texte, int bas, int haut)
{
    bool ok = false;
    const int n = texte.toInt(&ok);
    if (!ok || n < bas || n > haut || texte.startsWith(u'+'))
        return std::nullopt;
    return n;
}

// Every check in analyse_ligne_commande returns one of these as soon as a value is wrong, so no
// later value is looked at.
demande_ligne_commande refus(const QString &texte)
{
    demande_ligne_commande d;
    d.quoi = demande_ligne_commande::genre::erreur;
    d.erreur = texte;
    return d;
}

// Writes one "name : value" line for the file and the port, then one per field in the order of
// carte_enregistrements. Then come the three answers read from the file's records, and finally
// whether the device of each Com 1 to 12 is present.
void affiche(const reglages_imprimante &r, qint16 num_port, const prevision_accents &prevision, QTextStream &sortie)
{
    const auto ligne = [&](const QString &nom, const QString &valeur) { sortie << nom << " : " << valeur << "\n"; };
    ligne("Fichier", QFileInfo(nom_fichier_param).absoluteFilePath());
    // A port number below 1 means none is set.
    ligne("Port série", num_port >= 1 ? QStringLiteral("Com %1 (%2)").arg(num_port).arg(chemin_port(num_port)) : QStringLiteral("aucun"));
    for (const champ_carte &c : carte_enregistrements()) {
        switch (c.code) {
        // A series field gives one line per case, each named from noms_cases. The other kinds of
        // field give one line under the field's own name.
        case codage::serie:
            for (int k = 0; k < c.nombre; ++k)
                ligne(QString::fromUtf8(c.noms_cases[size_t(k)]), r.rangee(c).value(k));
            break;
        case codage::codes_sep:
        case codage::codes_packes:
            ligne(QString::fromUtf8(c.nom), cases(r.rangee(c)));
            break;
        case codage::texte:
            ligne(QString::fromUtf8(c.nom), r.rangee(c).value(0));
            break;
        case codage::accents:
            ligne(QString::fromUtf8(c.nom), r.accents >= 0 ? r.texte_accents() : QStringLiteral("(aucun choix)"));
            ligne(QStringLiteral("Prévision des accents"), prevision.texte);
            break;
        // Nothing is printed for the port field, because the "Port série" line above already says
        // it.
        case codage::port:
            break;
        }
    }
    ligne("Tester le cutter", en_mots(r.coupe));
    QByteArray enr[3];
    const int numeros[3] = {enr_ticket_vente, enr_port, enr_usb};
    for (int i = 0; i < 3; ++i) {
        // enr_param is reset to spaces before each read. A record that lit_enr cannot read (its
        // echec is swallowed) is therefore passed on blank, rather than holding the previous
        // record's bytes.
        enr_param = QByteArray(longueur_enr, ' ');
        try {
            lit_enr(numeros[i]);
        } catch (const echec &) {
        }
        enr[i] = enr_param;
    }
    const reponses_sortie reponses = lit_reponses_sortie(enr[0], enr[1], enr[2]);
    // The box itself is not kept: what the file holds is the answer given on leaving.
    ligne("Imprimante USB MT1", r.usb ? QStringLiteral("oui (demandé ici)")
                                      : QStringLiteral("%1 (enregistrement 81)").arg(en_mots(reponses.usb)));
    ligne("Imprimante de caisse branchée", reponses.imprimante_branchee);
    ligne("Ticket à chaque vente", reponses.ticket_a_chaque_vente);
    // Com 1 to 12 is the same range --port accepts.
    for (int k = 1; k <= 12; ++k) {
        const QString peripherique = chemin_port(k);
        ligne(QStringLiteral("Com %1").arg(k),
              QStringLiteral("%1 (%2)").arg(peripherique, peripherique_present(peripherique) ? QStringLiteral("présent") : QStringLiteral("absent")));
    }
}

// The same message shown several times in a row is one line with its count: a box per
// text makes sense in a window, not in a terminal. "Erreur de port\n\nraison" becomes
// "Erreur de port (3 fois) : raison".
QStringList messages_regroupes(const QStringList &messages)
{
    QStringList lignes;
    for (qsizetype i = 0; i < messages.size();) {
        // Only equal neighbours merge. A, A, B, A gives three lines: "A (2 fois)", "B", "A".
        qsizetype fin = i + 1;
        while (fin < messages.size() && messages[fin] == messages[i])
            ++fin;
        // The first line is the heading. The rest, with its blank lines, is folded into one line
        // after the colon. A message with no second line, such as "Papier absent", keeps no colon
        // and gets no count when it appears alone.
        QString tete = messages[i].section(u'\n', 0, 0);
        const QString reste = messages[i].section(u'\n', 1).trimmed().replace(QStringLiteral("\n\n"), QStringLiteral(" ")).replace(u'\n', u' ');
        // "… trois essais. : raison" reads as a typo: the colon takes the full stop's place.
        if (!reste.isEmpty() && tete.endsWith(u'.'))
            tete.chop(1);
        lignes << tete + (fin - i > 1 ? QStringLiteral(" (%1 fois)").arg(fin - i) : QString())
                      + (reste.isEmpty() ? QString() : QStringLiteral(" : ") + reste);
        i = fin;
    }
    return lignes;
}

// A record as a person compares it: its 20 bytes as text, between guillemets, a byte that is not
// printable as \xNN.
QString enr_lisible(const QByteArray &enr)
{
    QString t;
    for (const char c : enr) {
        const auto u = uchar(c);
        // Control bytes and DEL are written as escapes, so byte 9 becomes \x09. Every other byte
        // is converted alone from CP1252.
        t += u < 0x20 || u == 0x7f ? QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0')) : depuis_cp1252(QByteArray(1, c));
    }
    return QStringLiteral("«%1»").arg(t);
}

// What a request's writes changed, or would: the records in the order of their numbers, each
// with its bytes before and after, as a diff reads.
struct changements
{
    std::map<int, QByteArray> avant, apres;

    void ajoute(const ecriture_enr &e)
    {
        // A write that leaves its record as it was is neither counted nor shown.
        if (!e.change())
            return;
        // try_emplace keeps the first "before" of a record, while apres takes the last "after". A
        // record written by --valider and then by --imprimante-branchee therefore shows its state
        // before the run and after both writes.
        avant.try_emplace(e.enr, e.avant);
        apres[e.enr] = e.apres;
    }
    // One stable line, then the records before (-) and after (+), then each setting that
    // changes in words. The records no write touches are read by autres.
    QString texte(bool a_blanc, const lecture_enr &autres) const
    {
        if (apres.empty())
            return QStringLiteral("Réglages inchangés\n");
        QStringList numeros;
        for (const auto &[enr, octets] : apres)
            numeros << QString::number(enr);
        QString t = (a_blanc ? QStringLiteral("Réglages à modifier : enregistrements %1 (à blanc : rien n'est écrit)\n")
                             : QStringLiteral("Réglages modifiés : enregistrements %1\n"))
                        .arg(numeros.join(QStringLiteral(", ")));
        // std::map keeps the records in rising number order. avant.at always finds its key,
        // because ajoute fills both maps for the same records.
        for (const auto &[enr, octets] : apres)
            t += QStringLiteral("- %1 %2\n+ %1 %3\n").arg(enr).arg(enr_lisible(avant.at(enr)), enr_lisible(octets));
        // Makes a reader that looks in the given map first and falls back to autres for any other
        // record. changements_en_mots can then compare the whole file before and after, while only
        // the changed records are held here.
        const auto lit_dans = [&](const std::map<int, QByteArray> &m) {
            return [&](int n) {
                const auto it = m.find(n);
                return it != m.end() ? it->second : autres(n);
            };
        };
        return t + changements_en_mots(lit_dans(avant), lit_dans(apres));
    }
};

} // namespace

namespace {

// Words laid out in lines of at most largeur columns, as a terminal shows them; the first line
// starts after debut columns already used, the others after retrait spaces.
QString en_lignes(const QString &texte, int largeur, int debut = 0, int retrait = 0)
{
    QString t;
    int colonne = debut;
    bool premier = true;
    for (const QString &mot : texte.split(u' ', Qt::SkipEmptyParts)) {
        // The first word never breaks, even one longer than largeur. A later word breaks when the
        // space plus the word would pass largeur. With largeur 80 and colonne 75, a six-letter
        // word would end at column 82, so it starts a new line after retrait spaces.
        if (!premier && colonne + 1 + mot.size() > largeur) {
            t += u'\n' + QString(retrait, u' ');
            colonne = retrait;
        } else if (!premier) {
            t += u' ';
            ++colonne;
        }
        t += mot;
        colonne += int(mot.size());
        premier = false;
    }
    return t;
}

constexpr int colonnes_terminal = 80;

} // namespace

QString texte_aide()
{
    QString t = QStringLiteral("Utilisation : imprimante_ticket [OPTIONS] [DOSSIER]\n\n");
    t += en_lignes(QStringLiteral("Réglage et test de l'imprimante de tickets d'Orvalis. Sans action, ouvre la fenêtre sur le "
                                  "fichier w_cai020.wdo de DOSSIER (le dossier courant sans lui). Avec une action (--rechercher, "
                                  "--afficher, --apercu, --valider, --imprimer, --essai-accents, --tiroir, --imprimante-branchee, "
                                  "--rapport), travaille sans fenêtre ni écran : les réglages donnés s'appliquent d'abord, puis "
                                  "les actions dans cet ordre."),
                   colonnes_terminal)
         + QStringLiteral("\n\nOptions :\n");
    // The left part of each option is padded to 30 columns and the help follows on the same line.
    // A left part of 30 columns or more gets a line of its own, and its help starts on the next
    // line at column 30.
    constexpr int marge_aide = 30;
    for (const option_cli &o : options) {
        if (o.noms.isEmpty())
            continue;
        QStringList noms;
        for (const QString &n : o.noms)
            noms << (n.size() == 1 ? "-" : "--") + n;
        QString gauche = "  " + noms.join(", ") + (o.valeur.isEmpty() ? QString() : " " + o.valeur);
        t += gauche.leftJustified(marge_aide) + (gauche.size() >= marge_aide ? "\n" + QString(marge_aide, u' ') : QString())
             + en_lignes(o.aide, colonnes_terminal, marge_aide, marge_aide) + "\n";
    }
    t += u'\n'
         + en_lignes(QStringLiteral("Codes de sortie : 0 réussite ; 1 échec (fichier ou imprimante), la raison sur la sortie "
                                    "d'erreur ; 2 demande incorrecte, rien n'a été écrit."),
                     colonnes_terminal)
         + u'\n';
    return t;
}

QString texte_sans_ecran()
{
    return QStringLiteral("Aucun écran n'est disponible pour afficher la fenêtre (session ssh ou console ?).\n")
           + en_lignes(QStringLiteral("Sans écran, ces actions marchent : --afficher, --apercu, --valider, --imprimer, --rechercher, "
                                      "--tiroir, --rapport (voir --help)."),
                       colonnes_terminal)
           + u'\n';
}

// True as soon as one argument asks for work without the window. Only the raw argv is read, since
// nothing has been parsed yet.
bool sans_fenetre(int argc, char **argv)
{
    // The program's options are long ones, besides -h and -v; Qt's own (-style, -platform)
    // take one dash and go with the window.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--depuis-menu")
            continue; // the menu's start, a window's
        // Any other argument that starts with two dashes counts, including one the parser will not
        // know.
        if (argument.startsWith("--") || argument == "-h" || argument == "-v")
            return true;
    }
    return false;
}

// Finds a PNG preview in the raw arguments, before any parsing. Both forms are accepted,
// "--apercu=x.png" and "--apercu x.png", and case is ignored; 9 is the length of "--apercu=".
// Writing that image needs a QGuiApplication, which execute_actions checks for.
bool image_demandee(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const QByteArray valeur = argument.startsWith("--apercu=") ? argument.mid(9) : argument == "--apercu" && i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
        if (valeur.toLower().endsWith(".png"))
            return true;
    }
    return false;
}

// Help is returned before version, and both before the folder and the values are checked. "--help
// --port 99" therefore shows the help, while an unknown option or a missing value is refused
// first.
demande_ligne_commande analyse_ligne_commande(const QStringList &arguments, const QList<QByteArray> &bruts)
{
    QCommandLineParser p;
    // In this mode a single dash before a word reads as two, so "-aide" is "--aide". The
    // one-letter -h and -v still work.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const option_cli &o : options)
        if (!o.noms.isEmpty())
            p.addOption(o.valeur.isEmpty() ? QCommandLineOption(o.noms, o.aide) : QCommandLineOption(o.noms, o.aide, o.valeur));
    // Parsing fails on an unknown option, and only the first unknown one is named. Any other parse
    // failure is taken as an option lacking its value.
    if (!p.parse(arguments)) {
        if (!p.unknownOptionNames().isEmpty())
            return refus(QStringLiteral("Option inconnue : %1 (voir --help).").arg(QStringLiteral("--") + p.unknownOptionNames().first()));
        return refus(QStringLiteral("Une option attend une valeur (voir --help)."));
    }
    demande_ligne_commande d;
    if (p.isSet("help")) {
        d.quoi = demande_ligne_commande::genre::aide;
        return d;
    }
    if (p.isSet("version")) {
        d.quoi = demande_ligne_commande::genre::version;
        return d;
    }
    const QStringList positionnels = p.positionalArguments();
    if (positionnels.size() > 1)
        return refus(QStringLiteral("Un seul dossier à la fois : %1.").arg(positionnels.join(", ")));
    if (!positionnels.isEmpty()) {
        d.dossier = positionnels.first();
        // The folder's name as the system gave it: a name in another encoding than the
        // system's is still found.
        d.dossier_brut = QFile::encodeName(d.dossier);
        // bruts holds the arguments' raw bytes. The one whose local decoding equals the folder's
        // text is kept, so that est_dossier, and later va_dans_dossier, get the bytes the system
        // gave.
        for (const QByteArray &brut : bruts)
            if (QString::fromLocal8Bit(brut) == d.dossier)
                d.dossier_brut = brut;
        if (!est_dossier(d.dossier_brut))
            return refus(QStringLiteral("Dossier introuvable : %1.").arg(d.dossier));
    }

    // Each value is checked here, so that a bad one writes nothing.
    const auto valeur = [&](const char *nom) { return p.value(QString::fromLatin1(nom)).trimmed(); };
    // "auto" is decided only after a search, so it is refused without --rechercher. Any other name
    // must be in noms_modeles.
    if (p.isSet("modele") && valeur("modele") == u"auto") {
        if (!p.isSet("rechercher"))
            return refus(QStringLiteral("--modele auto ne vaut qu'avec --rechercher : c'est l'imprimante trouvée qui choisit."));
        d.modele_auto = true;
    } else if (p.isSet("modele")) {
        const qsizetype m = noms_modeles.indexOf(valeur("modele"));
        if (m < 0)
            return refus(QStringLiteral("Modèle inconnu : « %1 » ; les modèles sont %2.").arg(valeur("modele"), noms_modeles.join(", ")));
        d.modele = int(m);
    }
    if (p.isSet("port")) {
        d.port = entier_entre(valeur("port"), 1, 12);
        if (!d.port)
            return refus(QStringLiteral("Port : « %1 » n'est pas un numéro de 1 à 12.").arg(valeur("port")));
    }
    d.usb = p.isSet("usb");
    if (p.isSet("vitesse")) {
        // The speed is only checked as a whole number between 1 and 100000000. It is kept as text
        // because it goes into a text box of the settings.
        if (!entier_entre(valeur("vitesse"), 1, 100000000))
            return refus(QStringLiteral("Vitesse : « %1 » n'est pas un nombre de bauds.").arg(valeur("vitesse")));
        d.vitesse = valeur("vitesse");
    }
    if (p.isSet("parite")) {
        // The parity letter is matched without regard to case, and kept as typed.
        if (!QStringList{"n", "e", "o", "m", "s"}.contains(valeur("parite").toLower()))
            return refus(QStringLiteral("Parité : « %1 » n'est pas n, e, o, m ou s.").arg(valeur("parite")));
        d.parite = valeur("parite");
    }
    if (p.isSet("bits")) {
        if (!entier_entre(valeur("bits"), 5, 8))
            return refus(QStringLiteral("Bits de données : « %1 » n'est pas entre 5 et 8.").arg(valeur("bits")));
        d.bits = valeur("bits");
    }
    if (p.isSet("stop")) {
        if (!QStringList{"1", "1.5", "2"}.contains(valeur("stop")))
            return refus(QStringLiteral("Bits de stop : « %1 » n'est pas 1, 1.5 ou 2.").arg(valeur("stop")));
        d.stop = valeur("stop");
    }
    if (p.isSet("ligne-juste")) {
        // lignes_essai_au_plus is an upper bound here. The real count depends on the other
        // settings, so execute_actions checks it again once they are applied.
        const int nombre = lignes_essai_au_plus();
        d.ligne_juste = entier_entre(valeur("ligne-juste"), 1, nombre);
        if (!d.ligne_juste)
            return refus(QStringLiteral("Ligne juste : « %1 » n'est pas une ligne de l'essai des accents (1 à %2).").arg(valeur("ligne-juste")).arg(nombre));
    }
    if (p.isSet("accents")) {
        d.accents = entier_entre(valeur("accents"), 0, 2);
        // The test is whether a value is present, not its value, so "--accents 0" passes and sets
        // 0. The same holds below for marge, avance and the oui/non options.
        if (!d.accents)
            return refus(QStringLiteral("Accents : « %1 » n'est pas 0, 1 ou 2.").arg(valeur("accents")));
    }
    for (const char *nom : {"marge", "avance"}) {
        if (!p.isSet(nom))
            continue;
        if (!entier_entre(valeur(nom), 0, 255))
            return refus(QStringLiteral("%1 : « %2 » n'est pas un nombre de 0 à 255.")
                             .arg(nom == QLatin1String("marge") ? "Marge" : "Avance", valeur(nom)));
        (nom == QLatin1String("marge") ? d.marge : d.avance) = valeur(nom);
    }
    for (const char *nom : {"coupe", "imprimante-branchee", "ticket-a-chaque-vente"}) {
        if (!p.isSet(nom))
            continue;
        const std::optional<bool> r = oui_non(valeur(nom));
        if (!r)
            return refus(QStringLiteral("--%1 attend oui ou non, pas « %2 ».").arg(QLatin1String(nom), valeur(nom)));
        (nom == QLatin1String("coupe") ? d.coupe : nom == QLatin1String("imprimante-branchee") ? d.imprimante_branchee : d.ticket_a_chaque_vente) = r;
    }
    // "== true" holds only for oui. "--imprimante-branchee non" alone passes this check.
    // --ticket-a-chaque-vente without oui is refused by the next check.
    if (d.imprimante_branchee == true && !d.ticket_a_chaque_vente)
        return refus(QStringLiteral("Avec --imprimante-branchee oui, dites aussi --ticket-a-chaque-vente oui ou non."));
    if (d.ticket_a_chaque_vente && d.imprimante_branchee != true)
        return refus(QStringLiteral("--ticket-a-chaque-vente ne vaut qu'avec --imprimante-branchee oui."));

    d.afficher = p.isSet("afficher");
    d.rechercher = p.isSet("rechercher");
    d.valider = p.isSet("valider");
    d.imprimer = p.isSet("imprimer");
    d.essai_accents = p.isSet("essai-accents");
    d.depuis_menu = p.isSet("depuis-menu");
    d.rapport = p.isSet("rapport");
    if (p.isSet("tiroir")) {
        if (valeur("tiroir") != u"2" && valeur("tiroir") != u"5")
            return refus(QStringLiteral("Tiroir : « %1 » n'est pas la broche 2 ou 5.").arg(valeur("tiroir")));
        // Only "2" and "5" get this far, so tiroir is 2 or 5.
        d.tiroir = valeur("tiroir").toInt();
    }
    if (p.isSet("apercu")) {
        d.apercu = valeur("apercu");
        if (*d.apercu != u"-" && !d.apercu->endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            return refus(QStringLiteral("Aperçu : « %1 » n'est ni - (le texte) ni un fichier .png.").arg(*d.apercu));
        // Where the user stands, not the till's folder the run then works in.
        if (*d.apercu != u"-")
            d.apercu = QFileInfo(*d.apercu).absoluteFilePath();
    }
    if (p.isSet("papier")) {
        if (valeur("papier") != u"80" && valeur("papier") != u"58")
            return refus(QStringLiteral("Papier : « %1 » n'est pas 80 ou 58 (mm).").arg(valeur("papier")));
        // Only 80 or 58 gets this far.
        d.papier = valeur("papier").toInt();
    }
    d.a_blanc = p.isSet("a-blanc");
    // The test is whether --imprimante-branchee is present, so "--imprimante-branchee non
    // --a-blanc" is accepted. A dry run goes only with something that writes, and never with
    // anything that prints.
    if (d.a_blanc && !d.valider && !d.imprimante_branchee)
        return refus(QStringLiteral("--a-blanc va avec --valider ou --imprimante-branchee : il dit ce qu'ils changeraient."));
    if (d.a_blanc && (d.imprimer || d.essai_accents || d.tiroir))
        return refus(QStringLiteral("--a-blanc n'écrit rien et n'imprime rien : retirez %1.")
                         .arg(d.imprimer ? "--imprimer" : d.essai_accents ? "--essai-accents" : "--tiroir"));
    // --depuis-menu, --papier and --a-blanc are neither an action nor a setting. An optional
    // holding false, such as "--coupe non", counts as a setting.
    const bool action = d.afficher || d.rechercher || d.valider || d.imprimer || d.essai_accents || d.tiroir || d.imprimante_branchee
                        || d.rapport || d.apercu;
    const bool reglage = d.modele || d.modele_auto || d.port || d.usb || d.vitesse || d.parite || d.bits || d.stop || d.accents || d.marge
                         || d.avance || d.coupe || d.ligne_juste;
    // "--port 3" alone is refused. "--port 3 --afficher" shows the file's settings with Com 3,
    // without saving anything.
    if (reglage && !action)
        return refus(QStringLiteral("Des réglages sans action : ajoutez --valider pour les enregistrer ou --imprimer pour les essayer."));
    // With no action at all, d.quoi keeps its default value.
    if (action)
        d.quoi = demande_ligne_commande::genre::actions;
    return d;
}

// Works through the request in a fixed order and stops at the first failure, returning
// sortie_echec after writing its reason to erreurs. A failure that comes after writes first says
// what was written. The return is sortie_ok when everything succeeded. A ligne juste beyond the
// real trial returns sortie_usage.
int execute_actions(const demande_ligne_commande &d, QTextStream &sortie, QTextStream &erreurs)
{
    const auto echoue = [&](const QString &texte) {
        erreurs << texte << "\n";
        erreurs.flush();
        return sortie_echec;
    };
    // The terminal's words for this run, the window's back after it.
    const auto remet = qScopeGuard([conseils_avant = conseils] { conseils = conseils_avant; });
    conseils = conseils_terminal(dossier_liens());
    // A printer busy for a moment gets time between the tries: in the window, reading the message
    // gives it; here they would run back to back.
    const auto pause = [](int essai) {
        // The wait is 500 ms after the first try and 1000 ms after later ones. It is checked every
        // 20 ms, and a stop request ends it early.
        const QDeadlineTimer fin(essai == 1 ? 500 : 1000);
        while (!fin.hasExpired() && !arret_demande)
            QThread::msleep(20);
    };
    // The folder is entered first, so that the relative nom_fichier_param and every read and write
    // that follows are within it. The --apercu path was already made absolute during parsing.
    if (!d.dossier.isEmpty() && !va_dans_dossier(d.dossier_brut))
        return echoue(QStringLiteral("Impossible d'aller dans le dossier %1.").arg(d.dossier));
    // Reading creates nothing: without a parameter file, only a request that writes makes one.
    const bool ecrit = (d.valider || d.imprimante_branchee.has_value()) && !d.a_blanc;
    // With no file and nothing to write, --afficher fails here. The other actions go on without
    // the file being opened, and lit gives blank records.
    if (!ecrit && !QFileInfo::exists(nom_fichier_param)) {
        if (d.afficher)
            return echoue(QStringLiteral("Pas de fichier %1 dans %2 : rien à afficher (--valider %2 l'y crée).")
                              .arg(nom_fichier_param, QDir::currentPath()));
    } else {
        try {
            ouvre_param(!ecrit);
        } catch (const echec &e) {
            return echoue(e.texte());
        }
    }
    // A run that writes reads, plans and writes with no other run writing between: it loads only
    // once the lock is held, so that its changes land on the other's.
    std::optional<verrou_param> verrou;
    // The lock lives in verrou until the function returns, so it covers loading, planning and
    // writing. A dry run and a run that only reads take none.
    if (ecrit)
        try {
            verrou.emplace();
        } catch (const echec &e) {
            return echoue(e.texte());
        }

    // The same value the window loads, edited as its clicks and entries would.
    session_caisse session;
    reglages_imprimante r = reglages_initiaux();
    charge_reglages(r, session.num_port);
    // The preset goes first, and each given value is then laid over it. "--modele epson --vitesse
    // 19200" keeps the preset's other values and puts 19200 in Text6(0).
    if (d.modele) {
        applique_preset(r, *d.modele);
        session.preset_applique = *d.modele;
    }
    if (d.port) {
        r.port_choisi = *d.port;
        session.num_port = qint16(*d.port); // as the window keeps it once Com n has printed
    }
    if (d.usb)
        r.usb = true;
    // The keys are the names of the text boxes the window shows, as the settings keep them.
    const std::pair<const std::optional<QString> &, const char *> boites[] = {
        {d.vitesse, "Text6(0)"}, {d.parite, "Text6(1)"}, {d.bits, "Text6(2)"},
        {d.stop, "Text6(3)"},    {d.marge, "Text1"},     {d.avance, "Text4"}};
    for (const auto &[texte, boite] : boites)
        if (texte)
            r.textes[QString::fromLatin1(boite)] = *texte;
    if (d.accents)
        r.accents = *d.accents;
    if (d.coupe)
        r.coupe = *d.coupe;
    if (d.ligne_juste) {
        // The trial's lines depend on the settings: its last one tries the table they select.
        if (const int nombre = int(lignes_essai_accents(contenu_ticket(r)).size()); *d.ligne_juste > nombre) {
            erreurs << QStringLiteral("Ligne juste : « %1 » n'est pas une ligne de l'essai des accents (1 à %2).\n")
                           .arg(*d.ligne_juste)
                           .arg(nombre);
            erreurs.flush();
            return sortie_usage;
        }
        // Gives a reason when the line cannot be taken. When it is taken, session.vue_juste is
        // set, and the next lines read it.
        if (const std::optional<QString> raison = session.retient_ligne_juste(r, *d.ligne_juste))
            return echoue(*raison);
        sortie << QStringLiteral("Ligne %1 de l'essai : %2 ; %3\n")
                      .arg(*d.ligne_juste)
                      .arg(session.vue_juste->texte.section(QStringLiteral(" : "), 1), session.prevision(r).texte);
    }

    MSComm MSComm1;
    if (d.rechercher) {
        // jamais is never set, so the search always runs to its end, and its progress callback
        // does nothing.
        const std::atomic<bool> jamais = false;
        const bilan_recherche b = recherche_imprimante([](const QString &) {}, jamais);
        note_recherche(b.texte, b.trouvee);
        (b.trouvee ? sortie : erreurs) << b.texte << "\n";
        // With no printer found, the run ends here, before display, save and print.
        if (!b.trouvee) {
            erreurs.flush();
            return sortie_echec;
        }
        if (b.preset >= 0)
            sortie << QStringLiteral("Modèle conseillé : « %1 » (--modele auto ou --modele %2).\n")
                          .arg(QString::fromUtf8(titres_presets[size_t(b.preset)]), noms_modeles[b.preset]);
        if (const numerotation *n = numerotation_du_fabricant(b.fabricant))
            sortie << QStringLiteral("Tables de caractères : numérotation %1, pour la prévision des accents.\n").arg(QString::fromUtf8(n->nom));
        // auto applies the found model only when the search names one (preset >= 0). Otherwise the
        // loaded settings and the given values stay.
        if (d.modele_auto && b.preset >= 0) {
            applique_preset(r, b.preset);
            session.preset_applique = b.preset;
        }
        session.retient_trouvee(b, r);
    }
    // This comes after the search, so the display shows the port and speed the search set.
    if (d.afficher)
        affiche(r, session.num_port, session.prevision(r), sortie);
    if (d.apercu) {
        // The ticket as the printer would read it; no port is opened.
        const apercu_envoi a = apercu_de(envoi_apercu::ticket, contenu_ticket(r), session.numerotation_connue(r), d.papier);
        erreurs << QStringLiteral("Aperçu : %1.\n").arg(a.titre);
        // "-" writes the paper as text to sortie; its title and any refusal go to erreurs.
        if (*d.apercu == u"-") {
            sortie << texte_papier(a.papier);
        } else {
            // A picture needs fonts, that is a QGuiApplication, which main gives such a run.
            if (!QCoreApplication::instance()->inherits("QGuiApplication"))
                return echoue(QStringLiteral("Aperçu en image impossible ici : pas de moteur d'affichage."));
            QImageWriter ecrivain(*d.apercu, "png");
            if (!ecrivain.write(image_papier(a.papier)))
                return echoue(QStringLiteral("Aperçu non écrit dans %1 : %2.").arg(*d.apercu, ecrivain.errorString()));
            erreurs << QStringLiteral("Aperçu écrit dans %1.\n").arg(QFileInfo(*d.apercu).absoluteFilePath());
        }
        // A non-empty refus means the ticket would stop before its end; the preview still counts
        // as done.
        if (!a.refus.isEmpty())
            erreurs << QStringLiteral("Le ticket s'arrêterait là : %1\n").arg(a.refus);
        sortie.flush();
        erreurs.flush();
    }
    sortie.flush();
    // Only the records that differ are written, so that a second run on a till already set
    // changes nothing and says so. A dry run reads through what the writes before it would leave.
    changements faits;
    const QString chemin_fichier = QFileInfo(nom_fichier_param).absoluteFilePath();
    std::map<int, QByteArray> prevus;
    const bool fichier_la = QFileInfo::exists(nom_fichier_param);
    // prevus is looked in first. In a dry run it holds what earlier planned writes would leave, so
    // the answers' plan builds on the settings' plan. A read error from lit_sur_disque is not
    // caught here; it reaches the try around applique.
    const lecture_enr lit = [&](int n) {
        if (const auto it = prevus.find(n); it != prevus.end())
            return it->second;
        return fichier_la ? lit_sur_disque(n) : QByteArray(longueur_enr, ' ');
    };
    const auto applique = [&](const std::vector<ecriture_enr> &prevues) {
        for (const ecriture_enr &e : prevues) {
            // A dry run only records the planned bytes. A real run writes only the records that
            // change. Every write is added to faits.
            if (d.a_blanc)
                prevus[e.enr] = e.apres;
            else if (e.change())
                ecrit_prevue(e);
            faits.ajoute(e);
        }
    };
    // Gives a blank record for a missing file or an unreadable one, so the summary never fails.
    const lecture_enr sur_disque = [&](int n) {
        if (fichier_la)
            try {
                return lit_sur_disque(n);
            } catch (const echec &) {
            }
        return QByteArray(longueur_enr, ' ');
    };
    bool deja_dit = false;
    // The summary is written once. echoue_apres_ecritures calls it too, so that a failure after
    // writes still shows what had already changed.
    const auto dit_changements = [&] {
        if (!deja_dit && (d.valider || d.imprimante_branchee)) {
            // A till without the file yet: the dry run says that it would be made, and what it would hold.
            if (d.a_blanc && !fichier_la)
                sortie << QStringLiteral("Fichier à créer : %1 (à blanc : rien n'est écrit)\n").arg(chemin_fichier);
            sortie << faits.texte(d.a_blanc, sur_disque);
        }
        deja_dit = true;
        sortie.flush();
    };
    const auto echoue_apres_ecritures = [&](const QString &texte) {
        dit_changements();
        return echoue(texte);
    };
    if (d.valider) {
        try {
            applique(prevoit_reglages(r, session.num_port, lit));
        } catch (const echec &e) {
            // A dry run writes no journal line.
            if (!d.a_blanc)
                note_sauvegarde(chemin_fichier, QStringLiteral("échec"), e.texte());
            return echoue_apres_ecritures(QStringLiteral("Le parametrage n'a pas pu être enregistré dans %1.\n%2").arg(nom_fichier_param, e.texte()));
        }
        if (!d.a_blanc) {
            // Only the summary's first line goes to the journal: "Réglages inchangés" or "Réglages
            // modifiés : enregistrements …".
            note_sauvegarde(chemin_fichier, faits.texte(false, sur_disque).section(u'\n', 0, 0));
            erreurs << QStringLiteral("Parametrage enregistré dans %1.\n").arg(chemin_fichier);
        }
    }
    // A print on the chosen port: its messages, then what became of it, said as the window says
    // it; a code when it failed.
    const auto imprime = [&](genre_envoi genre, int broche = 2) -> std::optional<bilan_impression> {
        // Prints with the session's port. It returns the result, or nullopt after the failure has
        // been reported with the changes made so far.
        QStringList messages;
        const auto boite_fenetre = boite_message;
        // Messages that the window would show in boxes are collected here instead. The previous
        // boite_message is restored once envoie returns, and the collected messages are written
        // grouped.
        boite_message = [&](const QString &texte) { messages << texte; };
        // The accent mode starts at 0 for each print, independent of the window's mode_accents
        // member.
        qint16 mode_accents = 0;
        const envoi_prepare e = prepare_envoi(genre, contenu_ticket(r), session, broche);
        const bilan_impression bilan = envoie(e, MSComm1, mode_accents, session.num_port, pause);
        boite_message = boite_fenetre;
        for (const QString &ligne : messages_regroupes(messages))
            erreurs << ligne << "\n";
        const issue_envoi dit = dit_envoi(e, bilan);
        note_envoi(e, bilan, dit);
        if (envoi_en_defaut(bilan)) {
            echoue_apres_ecritures(dit.phrase);
            return std::nullopt;
        }
        erreurs << dit.phrase << "\n";
        return bilan;
    };
    if (d.imprimer) {
        const std::optional<bilan_impression> bilan = imprime(genre_envoi::ticket);
        if (!bilan)
            return sortie_echec;
        // A serial line without status cannot tell whether paper came out: say what was checked.
        if (!r.usb && !bilan->etat_imprimante)
            erreurs << QStringLiteral("L'imprimante n'a pas été interrogée : --rechercher --imprimer vérifie qu'elle a imprimé.\n");
        // The accent forecast follows the print, for the settings as applied in this run.
        erreurs << QStringLiteral("Prévision des accents : %1\n").arg(session.prevision(r).texte);
    }
    if (d.essai_accents) {
        if (!imprime(genre_envoi::essai_accents))
            return sortie_echec;
        // The trial's lines are listed after it prints, so that the line that reads right can be
        // given back with --ligne-juste N.
        sortie << QStringLiteral("Essai des accents : quelle ligne s'imprime juste ? Dites-le par --ligne-juste N.\n")
               << QStringLiteral("Une ligne juste se lit « N : %1 ».\n").arg(lecture_juste_essai());
        for (const ligne_essai &l : lignes_essai_accents(contenu_ticket(r)))
            sortie << l.texte << "\n";
        sortie.flush();
    }
    if (d.tiroir) {
        const int broche = *d.tiroir;
        const std::optional<bilan_impression> bilan = imprime(genre_envoi::tiroir, broche);
        if (!bilan)
            return sortie_echec;
        // For scripts, what the sensor showed, alone on the output.
        sortie << phrase_tiroir(broche, bilan->capteur_avant, bilan->capteur_apres) << "\n";
        sortie.flush();
    }
    if (d.imprimante_branchee) {
        try {
            // value_or(false) applies to "non": parsing allows --ticket-a-chaque-vente only with
            // oui.
            applique(prevoit_reponses_sortie(*d.imprimante_branchee, r.usb, d.ticket_a_chaque_vente.value_or(false), session.num_port, lit));
        } catch (const echec &e) {
            if (!d.a_blanc)
                note_sauvegarde(chemin_fichier, QStringLiteral("échec des réponses"), e.texte());
            return echoue_apres_ecritures(QStringLiteral("Les réponses n'ont pas pu être enregistrées dans %1.\n%2").arg(nom_fichier_param, e.texte()));
        }
        if (!d.a_blanc)
            note_sauvegarde(chemin_fichier, QStringLiteral("réponses en partant écrites"));
    }
    // Reached after every action succeeded. It says what changed, unless a failure already said
    // it.
    dit_changements();
    // The report is written last, after every action in this run.
    if (d.rapport) {
        const contexte_rapport c = session.pour_rapport(r);
        sortie << rapport_assistance(&c);
    }
    sortie.flush();
    erreurs.flush();
    ferme_tout();
    return sortie_ok;
}
