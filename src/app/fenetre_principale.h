#pragma once

#include <QRect>
#include <QSize>

class QWidget;
class Form1;

// Whether a window of this outer size (borders and title bar included) fits in the screen's
// available area.
bool tient_dans(const QSize &exterieur, const QRect &disponible);

// The window to show for the loaded Form1: Form1 itself, placed as designed, wherever the
// screen's available area holds it; else, so that every control stays within reach, its
// content in a scroll area that fills that area. The caller owns what is returned.
QWidget *fenetre_principale(Form1 *fenetre, const QRect &disponible);
