/*
 * Produces the preview in two steps. apercu_de turns the chosen action into a print plan, takes
 * its bytes and any refusal, and reads those bytes back as paper through lit_papier at the column
 * count for the paper width; the title joins the action's name, the width and the numbering.
 * image_papier then draws that reading on a monospaced grid, one line height per row: text
 * character by character, cuts as a dashed line with a label, and notes in small grey italics.
 */
#include "app/apercu_image.h"

#include "printing/plan.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

apercu_envoi apercu_de(envoi_apercu quoi, const fenetre_ticket &f, const numerotation *n, int largeur_mm)
{
    plan_impression plan;
    QString nom;
    switch (quoi) {
    case envoi_apercu::ticket:
        plan = plan_ticket(f);
        nom = f.usb ? QStringLiteral("Ticket de test, USB") : QStringLiteral("Ticket de test, série");
        break;
    case envoi_apercu::essai_accents:
        plan = plan_essai_accents(f);
        nom = QStringLiteral("Essai des accents");
        break;
    case envoi_apercu::tiroir:
        plan = plan_tiroir(f, 2);
        nom = QStringLiteral("Impulsion du tiroir (broche 2)");
        break;
    }
    const QByteArray octets = plan.octets();
    const QString refus = plan.refus();
    const QString selon = n ? QStringLiteral("numérotation %1").arg(QString::fromUtf8(n->nom))
                            : QStringLiteral("numérotation standard (fabricant inconnu)");
    // With no numbering the title reads, for example, "Essai des accents, 58 mm, numérotation
    // standard (fabricant inconnu)".
    return {lit_papier(octets, n, colonnes_papier(largeur_mm)), QStringLiteral("%1, %2 mm, %3").arg(nom).arg(largeur_mm).arg(selon), refus};
}

QImage image_papier(const lecture_papier &l)
{
    QFont police(QStringLiteral("DejaVu Sans Mono"));
    police.setStyleHint(QFont::Monospace);
    police.setPixelSize(20);
    const QFontMetrics mesure(police);
    const int colonne = mesure.horizontalAdvance(u'M');
    const int hauteur = mesure.height() + 4;
    const int bord = colonne * 2;
    // At least one row, so an empty reading still gives an image one line high inside its borders
    // rather than none.
    const int rangees = std::max<int>(1, int(l.rangees.size()));
    // The width is the columns times the advance of 'M', plus a border of two columns on each
    // side: with a 12-pixel 'M', 48 columns give 576 + 48 = 624 pixels.
    QImage image(l.colonnes * colonne + 2 * bord, rangees * hauteur + 2 * bord, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 246)); // thermal paper
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    int y = bord;
    for (const rangee_papier &r : l.rangees) {
        const int base = y + mesure.ascent() + 2;
        switch (r.genre) {
        case rangee_papier::texte:
            for (qsizetype k = 0; k < r.signes.size(); ++k) {
                QFont f = police;
                // value(k) gives false past the end of the flag lists, so a character without a
                // flag is drawn plain.
                f.setBold(r.gras.value(k));
                f.setUnderline(r.souligne.value(k));
                p.setFont(f);
                // Bytes the reading did not recognise are drawn in red.
                p.setPen(r.signes[k] == QChar(signe_inconnu) ? QColor(200, 0, 0) : Qt::black);
                p.drawText(bord + int(k) * colonne, base, QString(r.signes[k]));
            }
            break;
        case rangee_papier::coupe: {
            QPen tirets(QColor(90, 90, 90), 2, Qt::DashLine);
            p.setPen(tirets);
            p.drawLine(0, y + hauteur / 2, image.width(), y + hauteur / 2);
            p.setFont(police);
            // Paints over the dashed line behind the label, with one extra column of margin, so
            // the scissors text stays readable.
            p.fillRect(bord, y, mesure.horizontalAdvance(QStringLiteral("✂ ") + r.signes) + colonne, hauteur, QColor(252, 252, 246));
            p.setPen(QColor(90, 90, 90));
            p.drawText(bord, base, QStringLiteral("✂ ") + r.signes);
            break;
        }
        case rangee_papier::note: {
            QFont f = police;
            f.setItalic(true);
            f.setPixelSize(15);
            p.setFont(f);
            p.setPen(QColor(110, 110, 110));
            p.drawText(bord, base, QStringLiteral("[%1]").arg(r.signes));
            break;
        }
        }
        y += hauteur;
    }
    return image;
}
