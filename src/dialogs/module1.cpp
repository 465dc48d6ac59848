/*
 * Converts the design's twip lengths to pixels, and uses them to size and place the main window
 * and dialogs on the widget's screen and to lay out the eight frame labels. The position_* and
 * positions_cadre functions are pure arithmetic in twips. place_fenetre, centre_dialogue and
 * habille_cadre apply that arithmetic to widgets through px. habille_cadre follows the window's
 * width and height at the time of the call, so the window needs its final size first.
 */
#include "dialogs/module1.h"
#include "dialogs/icc.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <cmath>

int px(double twips)
{
    // Halves round away from zero: px(112.5) is 7.5 px and gives 8.
    return int(std::lround(twips / twips_par_pixel));
}

QRect rect_twips(double gauche, double haut, double largeur, double hauteur)
{
    return QRect(px(gauche), px(haut), px(largeur), px(hauteur));
}

QString nom_indice(const char *nom, int indice)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(nom)).arg(indice);
}

position_twips position_principale(double largeur_ecran)
{
    // Example: a 1920 px screen is 28800 twips, so gauche = (28800 - 15360) / 2 = 6720 twips,
    // which is 448 px.
    return {(largeur_ecran - largeur_principale) / 2, 0, largeur_principale, hauteur_principale};
}

position_twips position_dialogue(double largeur_ecran, double largeur, double hauteur)
{
    // Vertical centring uses the main window's height, not the screen's.
    return {(largeur_ecran - largeur) / 2, (hauteur_principale - hauteur) / 2, largeur, hauteur};
}

std::array<position_twips, 8> positions_cadre(double W, double H)
{
    // Corners are e x e, and sides fill the span between corners. With W = 15360, the top side is
    // 15360 - 960 = 14400 twips wide.
    const double e = epaisseur_cadre;
    return {{
        {0, 0, e, e},
        {W - e, 0, e, e},
        {W - e, H - e, e, e},
        {0, H - e, e, e},
        {0, e, e, H - 2 * e},
        {e, 0, W - 2 * e, e},
        {W - e, e, e, H - 2 * e},
        {e, H - e, W - 2 * e, e},
    }};
}

namespace {

double largeur_ecran_twips(const QWidget *fenetre)
{
    // Falls back to the primary screen while the widget has no screen of its own.
    const QScreen *ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen();
    return ecran->geometry().width() * twips_par_pixel;
}

} // namespace

QSize decorations(const QWidget *fenetre)
{
    const QSize mesure = fenetre->frameGeometry().size() - fenetre->geometry().size();
    // The measured size is used only once the window is shown and the size is non-empty. Otherwise
    // the design gives 90 / 15 = 6 px by 390 / 15 = 26 px.
    if (fenetre->isVisible() && !mesure.isEmpty())
        return mesure;
    return QSize(px(15360 - 15270), px(11070 - 10680));
}

void place_fenetre(QWidget *fenetre)
{
    const QSize bords = decorations(fenetre);
    fenetre->resize(px(largeur_principale) - bords.width(), px(hauteur_principale) - bords.height());
    // Centring uses the client width actually obtained after resize, plus the borders, rather than
    // the width requested.
    const double largeur_relue = (fenetre->width() + bords.width()) * twips_par_pixel;
    const position_twips p = position_principale(largeur_ecran_twips(fenetre));
    // From p, only haut is used. The horizontal offset is worked out again from the read-back
    // outer width.
    fenetre->move(px((largeur_ecran_twips(fenetre) - largeur_relue) / 2), px(p.haut));
    fenetre->raise();
    fenetre->activateWindow();
}

void centre_dialogue(QWidget *dialogue)
{
    const position_twips p = position_dialogue(largeur_ecran_twips(dialogue),
                                               dialogue->width() * twips_par_pixel,
                                               dialogue->height() * twips_par_pixel);
    dialogue->move(px(p.gauche), px(p.haut));
}

void habille_cadre(QWidget *fenetre)
{
    const auto positions = positions_cadre(fenetre->width() * twips_par_pixel, fenetre->height() * twips_par_pixel);
    for (int i = 0; i < 8; ++i) {
        // Labels are found by their designed names "ccb(0)" to "ccb(7)".
        auto *image = fenetre->findChild<QLabel *>(nom_indice("ccb", i));
        const position_twips &p = positions[size_t(i)];
        image->setGeometry(rect_twips(p.gauche, p.haut, p.largeur, p.hauteur));
        image->setScaledContents(i >= 4); // the sides stretch their picture
    }
    for (int i = 0; i < 8; ++i) {
        auto *image = fenetre->findChild<QLabel *>(nom_indice("ccb", i));
        image->setPixmap(icc::ccb(i));
        // lower() puts each label beneath its siblings, so the other controls draw over the frame.
        image->lower();
    }
}
