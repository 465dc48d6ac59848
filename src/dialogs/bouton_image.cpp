#include "dialogs/bouton_image.h"

#include <QMouseEvent>

bouton_image::bouton_image(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void bouton_image::mousePressEvent(QMouseEvent *evenement)
{
    m_enfonce = evenement->button() == Qt::LeftButton;
}

void bouton_image::mouseReleaseEvent(QMouseEvent *evenement)
{
    const bool clic_complet = m_enfonce && evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint());
    m_enfonce = false;
    if (clic_complet)
        emit clic();
}
