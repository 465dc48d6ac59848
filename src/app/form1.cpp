#include "app/form1.h"
#include "app/etat.h"
#include "app/apercu_fenetre.h"
#include "app/demarrage.h"
#include "app/envoi.h"
#include "app/journal.h"
#include "app/mots.h"
#include "app/rapport.h"
#include "param/noms_boites.h"
#include "app/plateforme_app.h"
#include "app/recherche.h"
#include "app/travail.h"

#include "commun/echec.h"
#include "commun/nombre.h"
#include "commun/plateforme.h"
#include "dialogs/accessible.h"
#include "dialogs/bouton_image.h"
#include "dialogs/form97.h"
#include "dialogs/icc.h"
#include "dialogs/module1.h"
#include "param/champs.h"
#include "param/presets.h"
#include "param/reglages.h"
#include "param/fichier_param.h"
#include "param/sortie.h"
#include "printing/accents.h"
#include "printing/ports.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QThread>
#include <QTime>
#include <QValidator>

#include <memory>

namespace {

const QColor jaune_clair(255, 255, 192);
const QColor orange(255, 128, 0);

// The load goes on past a failure of a step, silently. Only the program's own failures: anything
// else is a fault in the program and must show.
template <typename Etape>
void garde(Etape &&etape)
{
    try {
        etape();
    } catch (const echec &) {
    }
}

template <typename Controle>
Controle *cree(QWidget *parent, const QString &nom, double gauche, double haut, double largeur, double hauteur)
{
    auto *controle = new Controle(parent);
    controle->setObjectName(nom);
    controle->setGeometry(rect_twips(gauche, haut, largeur, hauteur));
    return controle;
}

QLabel *etiquette(QWidget *parent, const QString &nom, const QString &texte,
                  double gauche, double haut, double largeur, double hauteur)
{
    auto *label = cree<QLabel>(parent, nom, gauche, haut, largeur, hauteur);
    label->setText(texte);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Lets everything through but line breaks, which become the spaces the box shows.
class sans_sauts : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &texte, int &) const override
    {
        texte = sauts_en_espaces(texte);
        return Acceptable;
    }
};

// The accent-mode list in the boxes' own light yellow: the style would lighten a button's colour.
class liste_jaune : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(QColor(150, 150, 150));
        peintre.setBrush(jaune_clair);
        peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        const QRect fleche = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        QStyleOption option_fleche = option;
        option_fleche.rect = fleche.adjusted(fleche.width() / 4, 0, -fleche.width() / 4, 0);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option_fleche, &peintre, this);
        peintre.setPen(isEnabled() ? Qt::black : QColor(120, 120, 120));
        const QRect texte = rect().adjusted(5, 0, -fleche.width(), 0);
        peintre.drawText(texte, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(currentText(), Qt::ElideRight, texte.width()));
        if (hasFocus()) {
            peintre.setPen(QPen(QColor(0, 90, 200), 2));
            peintre.setBrush(Qt::NoBrush);
            peintre.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 2, 2);
        }
    }
};

void fond_jaune(QWidget *controle)
{
    QPalette p = controle->palette();
    p.setColor(QPalette::Base, jaune_clair);
    p.setColor(QPalette::Button, jaune_clair);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    controle->setPalette(p);
}

QLineEdit *zone_texte(QWidget *parent, const QString &nom, double gauche, double haut, double largeur, double hauteur)
{
    auto *zone = cree<QLineEdit>(parent, nom, gauche, haut, largeur, hauteur);
    fond_jaune(zone);
    zone->setValidator(new sans_sauts(zone));
    return zone;
}

QGroupBox *cadre(QWidget *parent, const QString &nom, const QString &titre,
                 double gauche, double haut, double largeur, double hauteur)
{
    auto *groupe = cree<QGroupBox>(parent, nom, gauche, haut, largeur, hauteur);
    groupe->setTitle(titre);
    return groupe;
}

bouton_image *bouton(QWidget *parent, const QString &nom, const QPixmap &image, const QString &accessible,
                     double gauche, double haut)
{
    auto *b = cree<bouton_image>(parent, nom, gauche, haut, 1095, 1095);
    b->setPixmap(image);
    b->setAccessibleName(accessible);
    return b;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent)
{
    installe_accessibilite();
    cree_controles();
}

void Form1::cree_controles()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Test du port Série pour l'imprimante"));
    QIcon icone;
    for (int taille : {16, 32, 48})
        icone.addPixmap(icc::image(QStringLiteral("imprimante-ticket-%1").arg(taille)));
    setWindowIcon(icone);

    // The design's white and yellow areas, with the dark text that goes with them whatever the
    // desktop's palette: a dark theme must not turn captions and values white on white.
    setPalette(palette_claire());
    setAutoFillBackground(true);
    QFont police(QStringLiteral("Arial"));
    police.setPointSizeF(8.25);
    setFont(police);

    // Port choice, left column.
    Frame1 = cadre(this, "Frame1", QStringLiteral("N° de port"), 240, 210, 2895, 5865);
    for (int k = 1; k <= 12; ++k) {
        Option1[k] = cree<QRadioButton>(Frame1, nom_indice("Option1", k), 210, 570 + 390 * (k - 1), 2415, 270);
        Option1[k]->setText(QStringLiteral("Com %1").arg(k));
    }
    Option1[1]->setChecked(true);
    Line1 = cree<QFrame>(Frame1, "Line1", 210, 5160, 2415, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Check2 = cree<QCheckBox>(Frame1, "Check2", 210, 5280, 2415, 555);
    Check2->setText(QStringLiteral("Imprimante USB MT1"));

    // Character styles, logo and web address, top right.
    Frame3 = cadre(this, "Frame3", QStringLiteral("Parametrage Caracteres"), 4140, 270, 10785, 2745);
    const double haut_ligne[] = {420, 930, 1470, 1980};
    const double haut_label[] = {480, 960, 1500, 2010};
    const QString styles[] = {QStringLiteral("Caractères GRAS ON"), QStringLiteral("Caractères GRAS OFF"),
                              QStringLiteral("Caractères ITALIQUE ON"), QStringLiteral("Caractères ITALIQUE OFF")};
    for (int j = 1; j <= 4; ++j) {
        for (int i = 0; i < 6; ++i)
            Text8[10 * j + i] = zone_texte(Frame3, nom_indice("Text8", 10 * j + i), 300 + 570 * i, haut_ligne[j - 1], 495, 440);
        Label2[j - 1] = etiquette(Frame3, nom_indice("Label2", j - 1), styles[j - 1], 3780, haut_label[j - 1], 3885, 405);
        Label2[j - 1]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    Image1 = bouton(Frame3, "Image1", icc::image(QStringLiteral("logo")), QStringLiteral("Logo d'Orvalis, vers son site web"), 7860, 270);
    Image1->resize(rect_twips(0, 0, 2520, 1770).size());
    Label7 = cree<bouton_image>(Frame3, "Label7", 7560, 2130, 3165, 345);
    Label7->setText(adresse_web);
    Label7->setAccessibleName(QStringLiteral("Site web d'Orvalis"));
    QPalette lien = Label7->palette();
    lien.setColor(QPalette::WindowText, QColor(0, 0, 192));
    Label7->setPalette(lien);
    QFont police_lien = police;
    police_lien.setUnderline(true);
    Label7->setFont(police_lien);
    for (QWidget *cliquable : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Label7)})
        cliquable->setCursor(Qt::UpArrowCursor);

    // Paper cut.
    Frame2 = cadre(this, "Frame2", QStringLiteral("Ordre de coupe du papier"), 4140, 3060, 10755, 1035);
    for (int i = 0; i < 5; ++i)
        Text2[5 + i] = zone_texte(Frame2, nom_indice("Text2", 5 + i), 120 + 630 * i, 360, 495, 440);
    Label6 = etiquette(Frame2, "Label6", QStringLiteral("( Codes ASCII de 000 à 255 )"), 3240, 330, 2685, 435);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Check1 = cree<QCheckBox>(Frame2, "Check1", 6810, 330, 3645, 315);
    Check1->setText(QStringLiteral("Tester le cutter lors de l'impression"));

    // Serial settings.
    const QString reglages[] = {QStringLiteral("Bits par seconde (1200, 9600, 115200,...)"), QStringLiteral("Parité (n/e)"),
                                QStringLiteral("Bits de données ( 7/8 )"), QStringLiteral("Bit de Stop (0/1)")};
    for (int k = 0; k < 4; ++k) {
        Label12[k] = etiquette(this, nom_indice("Label12", k), reglages[k], 4140, 4260 + 390 * k, 4185, 285);
        Text6[k] = zone_texte(this, nom_indice("Text6", k), 8340, 4200 + 390 * k, 1185, 360);
        Text6[k]->setText(QStringLiteral("1"));
    }

    // Ticket preview and accent mode.
    const QStringList &lignes = lignes_apercu();
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSize(10);
    courier.setStyleHint(QFont::TypeWriter);
    for (int k = 0; k < 5; ++k) {
        Label1[k] = etiquette(this, nom_indice("Label1", k), lignes[k], 9990, 4260 + 300 * k, 4905, 285);
        Label1[k]->setFont(courier);
        Label1[k]->setWordWrap(false);
    }
    // Through the font, not a style sheet, which would also drop the window's text colour.
    QFont gras = courier, italique = courier;
    gras.setBold(true);
    italique.setItalic(true);
    Label1[2]->setFont(gras);
    Label1[3]->setFont(italique);
    Combo1 = cree<liste_jaune>(this, "Combo1", 9990, 5820, 4905, 375);
    fond_jaune(Combo1);

    // Presets.
    QPushButton **boutons_modeles[] = {&Command1, &Command2, &Command3, &Command5};
    const char *noms_modeles[] = {"Command1", "Command2", "Command3", "Command5"};
    for (int m = 0; m < 4; ++m) {
        *boutons_modeles[m] = cree<QPushButton>(this, noms_modeles[m], 7020, 6510 + 510 * m, 7875, 435);
        (*boutons_modeles[m])->setText(QString::fromUtf8(titres_presets[size_t(m)]));
    }

    // Initialisation sequences, margin and feed, bottom left.
    Frame4 = cadre(this, "Frame4", QStringLiteral("Initialisation ASCII de l'imprimante Ticket"), 270, 6420, 6195, 4005);
    for (int i = 0; i < 5; ++i)
        Text2[i] = zone_texte(Frame4, nom_indice("Text2", i), 120 + 630 * i, 450, 495, 440);
    Label5 = etiquette(Frame4, "Label5", QStringLiteral("( Codes ASCII de 000 à 255 )"), 3210, 450, 2775, 255);
    Label8 = etiquette(Frame4, "Label8", QStringLiteral("Nb de caractère pour décaler le ticket vers la droite (Le cadre doit etre centre sur l'impression)"),
                       120, 1140, 5175, 465);
    Text1 = zone_texte(Frame4, "Text1", 5340, 1170, 615, 440);
    Text1->setText(QStringLiteral("5"));
    Label4 = etiquette(Frame4, "Label4", QStringLiteral("Nb de lignes à la fin du ticket pour l'ejecter"), 120, 1710, 5175, 375);
    Text4 = zone_texte(Frame4, "Text4", 5340, 1710, 615, 440);
    Text4->setText(QStringLiteral("5"));
    Line3 = cree<QFrame>(Frame4, "Line3", 120, 2340, 5835, 30);
    Line3->setFrameShape(QFrame::HLine);
    Line3->setFrameShadow(QFrame::Sunken);
    for (int i = 0; i < 6; ++i)
        Text8[i] = zone_texte(Frame4, nom_indice("Text8", i), 120 + 570 * i, 2550, 495, 440);
    Label10 = etiquette(Frame4, "Label10", QStringLiteral("Initialisation de l'imprimante - 2"), 3870, 2520, 2085, 735);
    const double gauche_text9[] = {120, 690, 1260, 1830, 2430, 2970};
    for (int i = 0; i < 6; ++i)
        Text9[i] = zone_texte(Frame4, nom_indice("Text9", i), gauche_text9[i], 3420, 495, 440);
    Label15 = etiquette(Frame4, "Label15", QStringLiteral("Initialisation de l'imprimante - 3"), 3870, 3210, 2085, 735);
    for (QLabel *l : {Label10, Label15})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The free band between the presets and the instructions: status line and search.
    ligne_etat = etiquette(this, "ligne_etat", QString(), 7020, 8535, 5700, 780);
    ligne_etat->setAccessibleName(QStringLiteral("État"));
    ligne_etat->setAccessibleDescription(QStringLiteral("État"));
    bouton_recherche = cree<QPushButton>(this, "bouton_recherche", 12840, 8580, 2055, 435);
    bouton_recherche->setText(QStringLiteral("&Rechercher l'imprimante"));
    bouton_recherche->setToolTip(QStringLiteral("Essaie chaque port série à chaque vitesse courante et demande son état à "
                                                "l'imprimante (ESC/POS) ; rien n'est enregistré dans le fichier de la caisse avant « Valider ». "
                                                "Un port USB-série trouvé est associé tout de suite à un Com libre de cet ordinateur."));
    connect(bouton_recherche, &QPushButton::clicked, this, &Form1::bouton_recherche_Click);
    bouton_dossier = cree<QPushButton>(this, "bouton_dossier", 12840, 9030, 2055, 285);
    bouton_dossier->setText(QStringLiteral("Changer de dossier…"));
    bouton_dossier->setToolTip(QStringLiteral("Choisir le dossier de la caisse, où Orvalis garde w_cai020.wdo ; "
                                              "il est retenu pour la prochaine fois."));
    connect(bouton_dossier, &QPushButton::clicked, this, &Form1::bouton_dossier_Click);
    connect(ligne_etat, &QLabel::linkActivated, this, [this] {
        // The action may say something new: it replaces itself.
        if (const std::function<void()> faire = m_action_etat)
            faire();
    });
    // Below the ports' frame: the drawer and the report for support, in a menu.
    bouton_assistance = cree<QPushButton>(this, "bouton_assistance", 240, 6105, 2895, 300);
    bouton_assistance->setText(QStringLiteral("&Tiroir et assistance"));
    bouton_assistance->setToolTip(QStringLiteral("Ouvrir le tiroir-caisse branché sur l'imprimante ; rapport à envoyer quand "
                                                 "l'imprimante n'imprime toujours pas."));
    auto *menu_assistance = new QMenu(bouton_assistance);
    menu_assistance->setObjectName(QStringLiteral("menu_assistance"));
    for (const int broche : {2, 5})
        menu_assistance->addAction(QStringLiteral("Ouvrir le tiroir (broche %1)").arg(broche), this, [this, broche] { ouvre_tiroir_Click(broche); });
    menu_assistance->addSeparator();
    menu_assistance->addAction(QStringLiteral("Aperçu du ticket…"), this, &Form1::apercu_Click);
    menu_assistance->addAction(QStringLiteral("Rapport pour l'assistance…"), this, &Form1::rapport_Click);
    bouton_assistance->setMenu(menu_assistance);
    ligne_accents = etiquette(this, "ligne_accents", QString(), 12750, 4260, 2145, 1170);
    ligne_accents->setAccessibleName(QStringLiteral("Accents sur l'imprimante"));
    ligne_accents->setToolTip(avertissement_numerotation());
    bouton_essai_accents = cree<QPushButton>(this, "bouton_essai_accents", 12750, 5460, 2145, 330);
    bouton_essai_accents->setText(QStringLiteral("Essai des accents…"));
    bouton_essai_accents->setToolTip(QStringLiteral("Imprime une ligne numérotée pour chaque table et mode à essayer, puis demande "
                                                    "laquelle s'imprime juste et règle la fenêtre ; rien n'est enregistré avant « Valider »."));
    connect(bouton_essai_accents, &QPushButton::clicked, this, &Form1::bouton_essai_accents_Click);
#ifndef Q_OS_WIN
    for (auto &[k, bouton] : Option1) {
        bouton->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bouton, &QWidget::customContextMenuRequested, this, [this, k = k](const QPoint &ou) {
            // A print or a search may be using the port the menu would move.
            if (m_travaux.refuse_si_occupe())
                return;
            std::unique_ptr<QMenu> menu(menu_ports(k));
            menu->exec(Option1.at(k)->mapToGlobal(ou));
        });
    }
#endif

    // Instructions and the three picture buttons, bottom right.
    Label3 = etiquette(this, "Label3", QStringLiteral("Réglez les critères et cliquez sur 'Imprimer' pour tester votre imprimante. "
                                                      "Cliquez sur 'Valider' pour enregistrer le parametrage."),
                       7050, 9330, 4065, 1215);
    QPalette consigne = Label3->palette();
    consigne.setColor(QPalette::WindowText, orange);
    Label3->setPalette(consigne);
    QFont police_consigne = police;
    police_consigne.setBold(true);
    Label3->setFont(police_consigne);

    btc[2] = bouton(this, nom_indice("btc", 2), icc::btc(2), QStringLiteral("Valider"), 11280, 9375);
    btc[2]->setToolTip(QStringLiteral("Transferer le parametrage dans Orvalis"));
    // Named by the word their picture shows, first, so that speech input finds them by what is seen.
    btc_imp = bouton(this, "btc_imp", icc::image(QStringLiteral("btc_imp")), QStringLiteral("Imprime un ticket de test"), 12450, 9375);
    btc_fin = bouton(this, "btc_fin", icc::image(QStringLiteral("btc_fin")), QStringLiteral("Fin (quitter)"), 13830, 9390);

    // Keyboard: the three buttons come last in the Tab order, and have the shortcuts a French
    // user expects (Enregistrer, Imprimer, Quitter).
    const std::pair<bouton_image *, const char *> raccourcis[] = {{btc[2], "Ctrl+S"}, {btc_imp, "Ctrl+P"}, {btc_fin, "Ctrl+Q"}};
    for (const auto &[b, touches] : raccourcis) {
        auto *raccourci = new QShortcut(QKeySequence(QString::fromLatin1(touches)), this);
        connect(raccourci, &QShortcut::activated, b, &bouton_image::active);
        b->setAccessibleDescription(QStringLiteral("Raccourci : %1").arg(QString::fromLatin1(touches)));
    }
    btc_imp->setToolTip(QStringLiteral("Imprimer un ticket de test (Ctrl+P)"));
    btc_fin->setToolTip(QStringLiteral("Quitter (Ctrl+Q)"));

    // Names for screen readers, and each caption tied to its box.
    for (QLineEdit *boite : findChildren<QLineEdit *>()) {
        boite->setAccessibleName(nom_boite(boite->objectName()));
        m_boites[boite->objectName()] = boite;
    }
    // Each code box says at once when the print would refuse what it holds.
    for (const champ_carte &c : carte_enregistrements()) {
        if (c.code != codage::codes_sep && c.code != codage::codes_packes)
            continue;
        // The presets' italic codes are ESC - n, which ESC/POS printers take for underline.
        const bool italique = c.enr == enr_styles + 3 || c.enr == enr_styles + 4;
        const QString infobulle = italique ? QStringLiteral("ESC - n (027 045 n) souligne sur les imprimantes ESC/POS : la ligne "
                                                            "« Texte en Italique » y sort soulignée.")
                                           : QString();
        for (const QString &nom : controles(c)) {
            QLineEdit *boite = m_boites.at(nom);
            boite->setToolTip(infobulle);
            const bool coupe = c.enr == enr_coupe;
            connect(boite, &QLineEdit::textChanged, this, [boite, coupe, infobulle](const QString &texte) {
                const QString avis = avis_code(texte, coupe);
                if (avis == boite->accessibleDescription())
                    return;
                boite->setToolTip(QStringList{avis, infobulle}.join(u'\n').trimmed());
                boite->setAccessibleDescription(avis);
                // A red frame, the box's own yellow kept.
                boite->setStyleSheet(avis.isEmpty() ? QString()
                                                    : QStringLiteral("QLineEdit { border: 2px solid rgb(200, 0, 0); "
                                                                     "background: rgb(255, 255, 192); color: black; }"));
            });
        }
    }

    // The preview, when open, follows every box.
    for (const auto &[nom, boite] : m_boites)
        connect(boite, &QLineEdit::textChanged, this, &Form1::actualise_apercu);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::actualise_apercu);
    for (QCheckBox *c : {Check1, Check2})
        connect(c, &QCheckBox::toggled, this, &Form1::actualise_apercu);

    // The accent line follows the list, the USB box and the initialisation boxes.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::actualise_accents);
    connect(Check2, &QCheckBox::toggled, this, &Form1::actualise_accents);
    for (const int enr : {enr_init_1, enr_init_2, enr_init_3})
        for (const QString &nom : controles(*champ_enr(enr)))
            connect(m_boites.at(nom), &QLineEdit::textChanged, this, &Form1::actualise_accents);
    actualise_accents();

    Combo1->setAccessibleName(nom_boite(QStringLiteral("Combo1")));
    // Screen readers on Linux name a list by its label, not its accessible name: the design has
    // no caption for this one, so it gets one that is never drawn.
    auto *legende = new QLabel(nom_boite(QStringLiteral("Combo1")), this);
    legende->setObjectName(QStringLiteral("legende_accents"));
    legende->setBuddy(Combo1);
    legende->hide();
    for (int k = 0; k < 4; ++k)
        Label12[k]->setBuddy(Text6[k]);
    for (int j = 1; j <= 4; ++j)
        Label2[j - 1]->setBuddy(Text8[10 * j]);
    Label8->setBuddy(Text1);
    Label4->setBuddy(Text4);
    Label10->setBuddy(Text8[0]);
    Label15->setBuddy(Text9[0]);

    connect(btc[2], &bouton_image::clic, this, [this] { btc_Click(2); });
    connect(btc_fin, &bouton_image::clic, this, &Form1::btc_fin_Click);
    connect(btc_imp, &bouton_image::clic, this, &Form1::btc_imp_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Image1, &bouton_image::clic, this, &Form1::Image1_Click);
    connect(Label7, &bouton_image::clic, this, &Form1::Label7_Click);

    // Tab follows the screen: the drawer and support menu right after the ports it sits under,
    // the accents trial right after the accents list it sits beside.
    setTabOrder(Option1.rbegin()->second, bouton_assistance);
    setTabOrder(Combo1, bouton_essai_accents);

    // The keyboard: Enter on the push buttons, the ports as one Tab stop, the search's shortcut.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->installEventFilter(this);
    for (auto &[k, bouton] : Option1) {
        bouton->installEventFilter(this);
        // The Part's port rule, said when it matters rather than after « Valider ».
        connect(bouton, &QRadioButton::clicked, this, [this, k = k] {
            if (const QString dit = m_session.dit_choix_port(k, Check2->isChecked()); !dit.isEmpty())
                etat(dit);
        });
    }
    auto *recherche = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), this);
    connect(recherche, &QShortcut::activated, bouton_recherche, &QPushButton::click);
    bouton_recherche->setAccessibleDescription(QStringLiteral("Raccourci : Ctrl+R"));
    // During a print the keyboard waits on the status line, which says what goes on, rather than
    // move on to "Fin".
    ligne_etat->setFocusPolicy(Qt::ClickFocus);
    ligne_etat->installEventFilter(this);
    ligne_etat->setStyleSheet(QStringLiteral("QLabel#ligne_etat:focus { border: 2px solid rgb(0, 84, 166); }"));
    // Where the keyboard was before it came to the status line, to go back there.
    m_suivi_focus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *ancien, QWidget *nouveau) {
        if (nouveau == ligne_etat && ancien != ligne_etat)
            m_avant_etat = ancien;
    });
}

Form1::~Form1()
{
    // The children go after this body, and their focus with them: nothing may reach the window then.
    disconnect(m_suivi_focus);
    // A job still running is stopped, and lets its port go, by the runner's own end.
}

void Form1::Form_Load()
{
    garde([&] { place_fenetre(this); });
    garde([&] {
        Combo1->clear();
        Combo1->addItems(entrees_accents());
        Combo1->setCurrentIndex(-1);
    });
    if (m_session.sans_fichier().isEmpty())
        charge_fichier();
    else
        // Nothing is opened, so nothing is created where the user did not ask.
        etat(m_session.sans_fichier(), true, bouton_dossier->text(), [this] { bouton_dossier_Click(); });
    if (!m_session.sans_fichier().isEmpty()) {
        // No file, no values: the window's placeholders are not settings, and nothing prints from them.
        reglages_imprimante vide = reglages_initiaux();
        for (auto &[nom, texte] : vide.textes)
            texte.clear();
        montre(vide);
        // The chooser is the next thing to do: the keyboard waits on it.
        bouton_dossier->setFocus(Qt::TabFocusReason);
        return;
    }
    // The keyboard starts on the chosen port, with its mark showing.
    if (const auto bouton = Option1.find(reglages().port_choisi); bouton != Option1.end())
        bouton->second->setFocus(Qt::TabFocusReason);
}

void Form1::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // The focus mark shows from the start, not only after a first key: the style draws it only
    // once the keyboard has moved the focus in this window.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // Closing the window, whichever frame holds it, goes through the activities.
    window()->installEventFilter(this);
}

bool Form1::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent *>(evenement)->key();
        // The status line's action, by the keyboard; then the focus goes back where it came from.
        if (objet == ligne_etat && (touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Space)) {
            if (const std::function<void()> faire = m_action_etat) {
                const QPointer<QWidget> retour = m_avant_etat;
                faire();
                if (retour && retour->isEnabled() && retour != ligne_etat)
                    retour->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
        // Enter does what Space does on the push button that has the focus.
        if (auto *bouton = qobject_cast<QPushButton *>(objet); bouton && (touche == Qt::Key_Return || touche == Qt::Key_Enter)) {
            bouton->click();
            return true;
        }
        // Tab leaves the ports as one stop: the arrows move between them.
        if (auto *com = qobject_cast<QRadioButton *>(objet); com && (touche == Qt::Key_Tab || touche == Qt::Key_Backtab)) {
            const bool avant = touche == Qt::Key_Tab;
            QWidget *suivant = avant ? Option1.rbegin()->second->nextInFocusChain() : Option1.begin()->second->previousInFocusChain();
            while (suivant && (!(suivant->focusPolicy() & Qt::TabFocus) || !suivant->isEnabled() || !suivant->isVisibleTo(window())))
                suivant = avant ? suivant->nextInFocusChain() : suivant->previousInFocusChain();
            if (suivant)
                suivant->setFocus(avant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Tab into the ports lands on the one that is checked.
    if (evenement->type() == QEvent::FocusIn) {
        const Qt::FocusReason raison = static_cast<QFocusEvent *>(evenement)->reason();
        if (auto *com = qobject_cast<QRadioButton *>(objet); com && !com->isChecked()
                                                              && (raison == Qt::TabFocusReason || raison == Qt::BacktabFocusReason))
            for (const auto &[k, bouton] : Option1)
                if (bouton->isChecked()) {
                    bouton->setFocus(raison);
                    break;
                }
    }
    // Closed during a print or a search: the job stops at once and lets its port go, no message
    // shows, and the program ends once it has.
    if (objet == window() && evenement->type() == QEvent::Close && m_travaux.job_en_cours())
        m_travaux.termine_programme();
    return QWidget::eventFilter(objet, evenement);
}

// The window is drawn before the file is opened, and again before it is read, as the design does.
static void respire()
{
    garde([] { QCoreApplication::processEvents(); });
}

bool Form1::charge_fichier()
{
    reglages_imprimante r = reglages();
    const session_caisse::dit d = m_session.charge(r, respire);
    montre(r);
    etat(d.texte, d.erreur);
    actualise_ports();
    return !d.erreur;
}

void Form1::change_dossier(const QString &dossier)
{
    reglages_imprimante r = reglages();
    const session_caisse::dit d = m_session.change_dossier(dossier, r, respire);
    montre(r);
    etat(d.texte, d.erreur);
    actualise_ports();
}

void Form1::bouton_dossier_Click()
{
    // The folder holds the file a print or a save may be using.
    if (m_travaux.refuse_si_occupe())
        return;
    const QString dossier = choisit_dossier(this, QDir::currentPath());
    if (!dossier.isEmpty())
        change_dossier(dossier);
}

void Form1::etat(const QString &texte, bool erreur, const QString &action, std::function<void()> faire)
{
    QPalette p = ligne_etat->palette();
    p.setColor(QPalette::WindowText, erreur ? QColor(192, 0, 0) : Qt::black);
    ligne_etat->setPalette(p);
    m_action_etat = action.isEmpty() ? nullptr : std::move(faire);
    if (m_action_etat) {
        // What to do next, one click away, or one Tab stop and Enter: the line itself takes the
        // focus, framed, and gives it back once its action is done.
        ligne_etat->setTextFormat(Qt::RichText);
        ligne_etat->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        ligne_etat->setFocusPolicy(Qt::StrongFocus);
        ligne_etat->setText(texte.toHtmlEscaped() + QStringLiteral(" <a href=\"action\">%1</a>").arg(action.toHtmlEscaped()));
    } else {
        ligne_etat->setTextFormat(Qt::PlainText);
        ligne_etat->setTextInteractionFlags(Qt::NoTextInteraction);
        ligne_etat->setFocusPolicy(Qt::ClickFocus);
        ligne_etat->setText(texte);
    }
    const QString mots = action.isEmpty() ? texte : texte + u' ' + action;
    ligne_etat->setToolTip(mots);
    // Its words are its name: one name change, and so one announcement, per new sentence. The
    // label says nothing of its own while it has a name.
    const QString nom = mots.isEmpty() ? QStringLiteral("État") : mots;
    if (ligne_etat->accessibleName() != nom)
        ligne_etat->setAccessibleName(nom);
}

QString Form1::texte_etat() const
{
    return ligne_etat->toolTip();
}

void Form1::actualise_ports()
{
    for (auto &[k, bouton] : Option1) {
        const QString peripherique = chemin_port(k);
        const bool present = peripherique_present(peripherique);
        bouton->setToolTip(infobulle_port(k, peripherique, present));
        // Greyed but still selectable: the port may be plugged in later.
        const QColor couleur = present ? QColor(Qt::black) : QColor(110, 110, 110);
        if (bouton->palette().color(QPalette::WindowText) != couleur) {
            QPalette p = palette();
            p.setColor(QPalette::WindowText, couleur);
            bouton->setPalette(p);
        }
    }
}

QMenu *Form1::menu_ports(int numero)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu_ports"));
    menu->setTitle(QStringLiteral("Com %1").arg(numero));
    const QString actuel = chemin_port(numero);
    // An empty device removes the link; the status line says where Com n now points, or why not.
    const auto associe = [this, numero](const QString &peripherique, const char *apres) {
        try {
            associe_port(numero, peripherique);
            etat(QString::fromUtf8(apres).arg(numero).arg(chemin_port(numero)));
        } catch (const echec &e) {
            etat(e.texte(), true);
        }
        actualise_ports();
    };
    const QList<port_systeme> ports = ports_systeme();
    if (ports.isEmpty())
        menu->addAction(QStringLiteral("Aucun port série trouvé sur cet ordinateur"))->setEnabled(false);
    for (const port_systeme &p : ports) {
        QStringList details;
        for (const QString &d : {p.fabricant, p.produit})
            if (!d.isEmpty() && !details.contains(d))
                details << d;
        QString texte = p.peripherique + (details.isEmpty() ? QString() : QStringLiteral(" — ") + details.join(QStringLiteral(", ")));
        QAction *action = menu->addAction(texte);
        action->setCheckable(true);
        action->setChecked(QFileInfo(p.peripherique).canonicalFilePath() == QFileInfo(actuel).canonicalFilePath());
        connect(action, &QAction::triggered, this, [associe, peripherique = p.peripherique] {
            associe(peripherique, "Com %1 désigne maintenant %2.");
        });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("aucun (Com %1 reprend son port par défaut)").arg(numero)), &QAction::triggered, this,
            [associe] { associe(QString(), "Com %1 désigne de nouveau %2."); });
    return menu;
}

void Form1::bouton_recherche_Click()
{
    // A second click stops the search.
    if (m_travaux.actuelle() == activite::recherche) {
        m_travaux.arrete();
        return;
    }
    recherche_imprimante();
}

void Form1::recherche_imprimante()
{
    if (!m_travaux.commence(activite::recherche))
        return;
    bouton_recherche->setText(QStringLiteral("Arrêter la recherche"));
    auto trouve = std::make_shared<bilan_recherche>();
    m_travaux.lance(
        this,
        [this, trouve] {
            *trouve = ::recherche_imprimante([this](const QString &texte) { dit_a_la_fenetre(this, [this, texte] { etat(texte); }); },
                                             arret_demande);
        },
        [this, trouve, avant = QPointer<QWidget>(focusWidget())](const QString &raison) {
            bilan_recherche b = *trouve;
            if (!raison.isEmpty())
                b = bilan_recherche{false, 0, 0, false, QStringLiteral("Recherche interrompue : %1").arg(raison), true, -1, {}};
            bouton_recherche->setText(QStringLiteral("&Rechercher l'imprimante"));
            montre_recherche(b, avant);
        });
}

void Form1::montre_recherche(const bilan_recherche &b, const QPointer<QWidget> &avant)
{
    note_recherche(b.texte, b.trouvee);
    if (b.trouvee) {
        reglages_imprimante r = reglages();
        m_session.retient_trouvee(b, r);
        montre(r);
        actualise_ports();
        actualise_accents(); // by the numbering of the maker found
    }
    if (b.trouvee && b.preset >= 0)
        etat(b.texte, b.erreur, action_remplir(b.preset), [this] { remplit_pour_trouvee(); });
    else
        etat(b.texte, b.erreur);
    // Back where it was; on the ports, the one now checked, since they are one stop.
    QWidget *retour = avant;
    if (std::any_of(Option1.begin(), Option1.end(), [&](const auto &k_bouton) { return k_bouton.second == avant.data(); }))
        for (const auto &[k, bouton] : Option1)
            if (bouton->isChecked())
                retour = bouton;
    if (retour && retour->isEnabled())
        retour->setFocus(Qt::OtherFocusReason);
}

void Form1::Image1_Click()
{
    ouvre_adresse(QUrl::fromUserInput(adresse_web));
}

void Form1::Label7_Click()
{
    ouvre_adresse(QUrl::fromUserInput(adresse_web));
}

// Presets

void Form1::efface_textes()
{
    reglages_imprimante r = reglages();
    ::efface_textes(r);
    montre(r);
}

void Form1::applique_preset(int colonne)
{
    reglages_imprimante r = reglages();
    ::applique_preset(r, colonne);
    m_session.preset_applique = colonne;
    montre(r);
    // Another maker's numbering, even when the boxes stay the same.
    actualise_accents();
    actualise_apercu();
}

// The presets keep their values; when one takes the speed away from the one a printer answered at,
// the status line says so and offers it back.
void Form1::clic_preset(int colonne)
{
    applique_preset(colonne);
    const std::optional<QString> perdue = m_session.vitesse_perdue(reglages());
    if (!perdue)
        return;
    const QString vitesse = *perdue;
    etat(QStringLiteral("Ce modèle règle la vitesse à %1 bauds, mais l'imprimante a répondu à %2 bauds.")
             .arg(sans_espaces(Text6.at(0)->text()), vitesse),
         true, QStringLiteral("Remettre %1 bauds").arg(vitesse), [this, vitesse] {
             Text6.at(0)->setText(vitesse);
             etat(QStringLiteral("Vitesse remise à %1 bauds, celle de l'imprimante.").arg(vitesse));
         });
}

void Form1::Command1_Click() { clic_preset(0); }
void Form1::Command2_Click() { clic_preset(1); }
void Form1::Command3_Click() { clic_preset(2); }
void Form1::Command5_Click() { clic_preset(3); }

void Form1::remplit_pour_trouvee()
{
    reglages_imprimante r = reglages();
    const QString dit = m_session.remplit_pour_trouvee(r);
    montre(r);
    actualise_ports();
    actualise_accents();
    etat(dit);
}

// Saving and leaving. Failures rise to the click handlers, which report them and keep the
// window open with the user's edits: what was written before stays written.

reglages_imprimante Form1::reglages() const
{
    reglages_imprimante r;
    for (const champ_carte &c : carte_enregistrements())
        if (c.code != codage::port && c.code != codage::accents)
            for (const QString &nom : controles(c))
                r.textes[nom] = m_boites.at(nom)->text();
    r.accents = Combo1->currentIndex();
    r.coupe = Check1->isChecked();
    r.usb = Check2->isChecked();
    r.port_choisi = 0;
    for (const auto &[k, bouton] : Option1)
        if (bouton->isChecked())
            r.port_choisi = k;
    return r;
}

void Form1::montre(const reglages_imprimante &r)
{
    for (const auto &[nom, texte] : r.textes)
        if (const auto boite = m_boites.find(nom); boite != m_boites.end() && boite->second->text() != texte)
            boite->second->setText(texte);
    Combo1->setCurrentIndex(r.accents >= 0 && r.accents < Combo1->count() ? r.accents : -1);
    Check1->setChecked(r.coupe);
    Check2->setChecked(r.usb);
    if (const auto bouton = Option1.find(r.port_choisi); bouton != Option1.end())
        bouton->second->setChecked(true);
}

void Form1::sauve_param(const QString &par)
{
    // The design lets the window breathe between record groups during a save; meanwhile "Fin"
    // and "Valider" wait their turn, so that nothing closes the file under the save.
    const bool a_moi = m_travaux.commence(activite::sauvegarde);
    const auto fin_sauvegarde = qScopeGuard([this, a_moi] {
        if (a_moi)
            m_travaux.finit();
    });
    m_session.sauve(reglages(), QStringLiteral("fait (%1)").arg(par), respire);
}

bool Form1::question(const QString &texte)
{
    msg_type = 4;
    msg_texte = texte;
    affiche_form97(this);
    return msg_type == 6;
}

void Form1::btc_Click(int)
{
    if (sans_fichier_dit())
        return;
    // A save waits for the print or search under way, which may be changing the port it saves.
    if (m_travaux.refuse_si_occupe())
        return;
    try {
        sauve_param();
    } catch (const echec &e) {
        boite_message(QStringLiteral("Le parametrage n'a pas pu être enregistré dans %1.\n\n%2")
                          .arg(nom_fichier_param, e.texte()));
        return;
    }
    etat(m_session.dit_sauvegarde(reglages(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    msg_type = 0;
    msg_texte = QStringLiteral("Parametrage enregistré !");
    affiche_form97(this);
}

void Form1::btc_fin_Click()
{
    // During a print or a search: it stops at once, and the questions come once it has ended.
    if (m_travaux.job_en_cours()) {
        m_travaux.arrete();
        m_travaux.ensuite(this, [this] { btc_fin_Click(); });
        return;
    }
    if (m_travaux.refuse_si_occupe())
        return;
    // A file that cannot be written must not keep the user in: after saying why, leaving without
    // saving is offered.
    const auto quitter_sans_enregistrer = [this] {
        if (question(QStringLiteral("Quitter sans enregistrer ?")))
            fin_programme();
    };
    // A signal or the end of the session closes the question under way, and every one after it at
    // once: nobody answered them, so nothing is written and the program ends as asked.
    const auto interrompu = [this] { return arret_demande || m_travaux.programme_termine(); };
    const bool enregistrer = question(QStringLiteral("Si vous avez modifié le parametrage avez vous pensé à cliquer sur le bouton 'Valider' ?, "
                                                     "si vous ne souhaitez pas enregistrer les modification repondez 'Annuler' !"));
    if (interrompu())
        return;
    if (enregistrer) {
        try {
            sauve_param(QStringLiteral("« Fin »"));
        } catch (const echec &e) {
            boite_message(QStringLiteral("Le parametrage n'a pas pu être enregistré dans %1 ; le programme reste ouvert.\n\n%2")
                              .arg(nom_fichier_param, e.texte()));
            quitter_sans_enregistrer();
            return;
        }
    }
    try {
        const bool branchee = question(QStringLiteral("Avez vous connecté une imprimante de caisse sur votre ordinateur ?"));
        if (interrompu())
            return;
        // Only asked with a printer; the record says no ticket without one.
        const bool a_chaque_vente = branchee && question(QStringLiteral("Voulez-vous imprimer un ticket à chaque vente ?"));
        if (interrompu())
            return;
        m_session.ecrit_reponses(branchee, Check2->isChecked(), a_chaque_vente);
    } catch (const echec &e) {
        boite_message(QStringLiteral("Les réponses n'ont pas pu être enregistrées dans %1 ; le programme reste ouvert.\n\n%2")
                          .arg(nom_fichier_param, e.texte()));
        quitter_sans_enregistrer();
        return;
    }
    fin_programme();
}

// Test print

fenetre_ticket Form1::contenu_ticket() const
{
    fenetre_ticket f = ::contenu_ticket(reglages());
    // The ticket prints the preview the window shows.
    f.lignes.clear();
    for (int k = 0; k < 5; ++k)
        f.lignes << Label1.at(k)->text();
    return f;
}

void Form1::imprime_en_travail(const envoi_prepare &e, std::function<void(const bilan_impression &bilan)> ensuite)
{
    // The window stays responsive while the paper is fed: a second print must wait its turn.
    if (!m_travaux.commence(activite::impression))
        return;
    // Until the job has ended, "Imprime" is greyed and the keyboard kept off it (Qt would move it
    // on, never leave it on "Fin"); then the window comes back as it was, the keyboard on the
    // control that started the print.
    const QPointer<QWidget> avant = focusWidget();
    if (btc_imp->hasFocus())
        ligne_etat->setFocus(Qt::OtherFocusReason);
    btc_imp->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    etat(e.en_cours);
    // The job works on copies and its own port, made and closed on its thread; the port it printed
    // on comes back for "Valider" once it has ended.
    struct resultat
    {
        qint16 port, mode;
        bilan_impression bilan;
    };
    auto fait = std::make_shared<resultat>(resultat{m_session.num_port, mode_accents, {}});
    m_travaux.lance(
        this,
        [fait, e] { fait->bilan = envoie(e, fait->mode, fait->port); },
        [this, fait, avant, ensuite = std::move(ensuite)](const QString &raison) {
            QApplication::restoreOverrideCursor();
            // Where the print left the keyboard (the status line, nowhere): back where it was.
            // Where the user took it meanwhile: it stays there.
            QWidget *maintenant = QApplication::focusWidget();
            const bool laisse_par_l_impression = !maintenant || maintenant == ligne_etat || maintenant == btc_imp;
            btc_imp->setEnabled(true);
            if (laisse_par_l_impression)
                (avant && avant->isEnabled() ? avant.data() : btc_imp)->setFocus(Qt::OtherFocusReason);
            bilan_impression bilan = fait->bilan;
            if (!raison.isEmpty())
                bilan = {false, QStringLiteral("l'impression s'est arrêtée sur une erreur : %1").arg(raison), bilan.octets, genre_echec::autre, {}};
            m_session.num_port = fait->port;
            mode_accents = fait->mode;
            ensuite(bilan);
        });
}

bool Form1::sans_fichier_dit()
{
    if (m_session.sans_fichier().isEmpty())
        return false;
    etat(QStringLiteral("Choisissez d'abord le dossier de la caisse, celui de son fichier w_cai020.wdo."), true,
         bouton_dossier->text(), [this] { bouton_dossier_Click(); });
    return true;
}

void Form1::btc_imp_Click()
{
    if (sans_fichier_dit())
        return;
    const envoi_prepare e = prepare_envoi(genre_envoi::ticket, contenu_ticket(), m_session);
    imprime_en_travail(e, [this, e](const bilan_impression &bilan) {
        const issue_envoi dit = dit_envoi(e, bilan, QTime::currentTime().toString(QStringLiteral("HH:mm")));
        // A serial line that gave no status cannot tell whether paper came out.
        const bool sans_nouvelles = bilan.complet && !bilan.etat_imprimante && !e.contenu.usb;
        etat(dit.phrase + (sans_nouvelles ? QStringLiteral(" Rien n'est sorti ? Essayez « Rechercher l'imprimante ».") : QString()), dit.rouge);
        note_envoi(e, bilan, dit);
    });
}

// Accents

void Form1::actualise_accents()
{
    const prevision_accents p = m_session.prevision(reglages());
    if (ligne_accents->text() == p.texte)
        return;
    ligne_accents->setText(p.texte);
    QPalette couleurs = ligne_accents->palette();
    couleurs.setColor(QPalette::WindowText, p.juste ? palette().color(QPalette::WindowText) : QColor(200, 0, 0));
    ligne_accents->setPalette(couleurs);
    // A label without focus is heard by its name: the prediction goes there, so that each change
    // is spoken, its warning word first.
    ligne_accents->setAccessibleName(QStringLiteral("Accents sur l'imprimante : ") + p.texte);
    const QString selon = p.selon ? QStringLiteral("Numérotation des tables : %1 (%2).")
                                        .arg(QString::fromUtf8(p.selon->nom), QString::fromUtf8(p.selon->source))
                                  : avertissement_numerotation();
    ligne_accents->setAccessibleDescription(selon);
    ligne_accents->setToolTip(p.texte + u'\n' + selon);
}

void Form1::bouton_essai_accents_Click()
{
    if (sans_fichier_dit())
        return;
    const envoi_prepare e = prepare_envoi(genre_envoi::essai_accents, contenu_ticket(), m_session);
    imprime_en_travail(e, [this, e](const bilan_impression &bilan) {
        const issue_envoi dit = dit_envoi(e, bilan);
        etat(dit.phrase, dit.rouge);
        note_envoi(e, bilan, dit);
        if (bilan.complet)
            demande_ligne_juste(e.contenu);
    });
}

void Form1::demande_ligne_juste(const fenetre_ticket &contenu)
{
    QStringList choix;
    for (const ligne_essai &l : lignes_essai_accents(contenu))
        choix << l.texte;
    const QString aucune = QStringLiteral("aucune");
    choix << aucune;
    // Opened without a loop of its own: closing the window or a signal meanwhile ends the program
    // as at any other moment, and the answer, when it comes, is handled here.
    auto *question = new QInputDialog(this);
    question->setObjectName(QStringLiteral("question_ligne_juste"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowTitle(titre_programme);
    question->setLabelText(QStringLiteral("Quelle ligne s'imprime juste ? Elle se lit :\n« N : %1 »").arg(lecture_juste_essai()));
    question->setComboBoxItems(choix);
    question->setComboBoxEditable(false);
    connect(question, &QInputDialog::textValueSelected, this, [this, choix, aucune](const QString &reponse) {
        if (reponse == aucune) {
            etat(QStringLiteral("Aucune ligne juste : choisissez « %1 », ou voyez la table de caractères dans le manuel de l'imprimante.")
                     .arg(entrees_accents().value(1)), true);
            return;
        }
        reglages_imprimante r = reglages();
        const int numero = int(choix.indexOf(reponse)) + 1;
        if (const std::optional<QString> raison = m_session.retient_ligne_juste(r, numero)) {
            etat(*raison, true);
            return;
        }
        montre(r);
        etat(QStringLiteral("Ligne %1 retenue : mode et table réglés dans la fenêtre ; « Valider » les enregistre.").arg(numero));
    });
    question->open();
}

// Drawer and report

void Form1::ouvre_tiroir_Click(int broche)
{
    if (sans_fichier_dit())
        return;
    const envoi_prepare e = prepare_envoi(genre_envoi::tiroir, contenu_ticket(), m_session, broche);
    imprime_en_travail(e, [this, e](const bilan_impression &bilan) {
        const issue_envoi dit = dit_envoi(e, bilan);
        etat(dit.phrase, dit.rouge);
        note_envoi(e, bilan, dit);
    });
}

void Form1::apercu_Click()
{
    if (!m_apercu)
        m_apercu = new apercu_fenetre(
            this, [this] { return contenu_ticket(); }, [this] { return m_session.numerotation_connue(reglages()); });
    m_apercu->actualise();
    m_apercu->show();
    m_apercu->raise();
    m_apercu->activateWindow();
}

void Form1::actualise_apercu()
{
    if (m_apercu && m_apercu->isVisible())
        m_apercu->actualise();
}

void Form1::rapport_Click()
{
    QDialog boite(this);
    boite.setObjectName(QStringLiteral("rapport"));
    boite.setWindowTitle(QStringLiteral("Rapport pour l'assistance"));
    const contexte_rapport contexte = m_session.pour_rapport(reglages());
    auto *texte = new QPlainTextEdit(rapport_assistance(&contexte), &boite);
    texte->setObjectName(QStringLiteral("texte_rapport"));
    texte->setReadOnly(true);
    texte->setAccessibleName(QStringLiteral("Rapport pour l'assistance"));
    texte->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *boutons = new QDialogButtonBox(&boite);
    QPushButton *copier = boutons->addButton(QStringLiteral("&Copier"), QDialogButtonBox::ActionRole);
    QPushButton *enregistrer = boutons->addButton(QStringLiteral("&Enregistrer…"), QDialogButtonBox::ActionRole);
    boutons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    auto *dit = new QLabel(&boite);
    dit->setObjectName(QStringLiteral("dit_rapport"));
    dit->setWordWrap(true);
    auto *mise = new QVBoxLayout(&boite);
    mise->addWidget(new QLabel(QStringLiteral("À copier dans un courriel, ou à enregistrer dans un fichier à envoyer. Rien de secret n'y est."), &boite));
    mise->addWidget(texte);
    mise->addWidget(dit);
    mise->addWidget(boutons);
    boite.resize(rect_twips(0, 0, 11000, 8000).size());
    connect(boutons, &QDialogButtonBox::rejected, &boite, &QDialog::reject);
    connect(copier, &QPushButton::clicked, &boite, [texte, dit] {
        QGuiApplication::clipboard()->setText(texte->toPlainText());
        dit->setText(QStringLiteral("Rapport copié : collez-le dans un courriel."));
    });
    connect(enregistrer, &QPushButton::clicked, &boite, [&boite, texte, dit] {
        // A file to save, with its name ready, in the user's own folder rather than the till's.
        const QString chemin = choisit_fichier_rapport(&boite, QDir::home().filePath(nom_rapport()));
        if (chemin.isEmpty())
            return;
        QSaveFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(texte->toPlainText().toUtf8()) < 0 || !f.commit()) {
            dit->setText(QStringLiteral("Rapport non enregistré dans %1 : %2").arg(chemin, f.errorString()));
            return;
        }
        dit->setText(QStringLiteral("Rapport enregistré : %1").arg(f.fileName()));
    });
    boite.exec();
}
