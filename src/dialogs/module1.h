#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <array>

class QWidget;

// Lengths are designed in twips, 15 to a pixel at 96 dots per inch.
inline constexpr double twips_par_pixel = 15.0;
inline constexpr double largeur_principale = 15360; // 1024 px, outer size of the main window
inline constexpr double hauteur_principale = 11070; // 738 px; dialogs centre within it
inline constexpr double epaisseur_cadre = 480;      // 32 px, a corner image and a side's breadth

// Whole pixels from twips, as the window system rounds them.
int px(double twips);
QRect rect_twips(double gauche, double haut, double largeur, double hauteur);

// Name of an element of a control array: "Text8(12)".
QString nom_indice(const char *nom, int indice);

struct position_twips
{
    double gauche, haut, largeur, hauteur;
    bool operator==(const position_twips &) const = default;
};

// The main window at the top of a screen of that width, centred across it.
position_twips position_principale(double largeur_ecran);
// A dialog centred across the screen and within the main window's height.
position_twips position_dialogue(double largeur_ecran, double largeur, double hauteur);
// The eight frame images of a W x H window, in index order: corners 0 to 3, sides 4 to 7.
std::array<position_twips, 8> positions_cadre(double largeur, double hauteur);

// Title bar and borders, in pixels. Before the window is shown the system has not told them
// yet, so the design's own (outer 15360 x 11070 around a client area of 15270 x 10680) stand in.
QSize decorations(const QWidget *fenetre);

void place_fenetre(QWidget *fenetre);
void centre_dialogue(QWidget *dialogue);
// Lays the window's "ccb(0)" to "ccb(7)" along its edges, behind every other control.
void habille_cadre(QWidget *fenetre);
