/*
 * Makes a QLabel act as a push button. A left click completed over it, or Space, Return or Enter
 * without modifiers, calls active, which emits clic. A focus frame is painted over the picture.
 * The first constructor installs an accessibility factory that presents each such label as a
 * Button whose press action also goes through active.
 */
#include "dialogs/bouton_image.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A push button to assistive technology, whose one action is a click.
class acces_bouton_image : public QAccessibleWidget
{
public:
    explicit acces_bouton_image(QWidget *bouton)
        : QAccessibleWidget(bouton, QAccessible::Button)
    {
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            static_cast<bouton_image *>(widget())->active();
    }
    QString text(QAccessible::Text t) const override
    {
        QString texte = QAccessibleWidget::text(t);
        // With no accessible name set, the label's text serves as the name; a picture-only button
        // without one has an empty name.
        if (t == QAccessible::Name && texte.isEmpty())
            texte = static_cast<const QLabel *>(widget())->text();
        return texte;
    }
};

QAccessibleInterface *fabrique_acces(const QString &classe, QObject *objet)
{
    // Checking isWidgetType first lets the object be cast to QWidget.
    if (classe == QLatin1String("bouton_image") && objet && objet->isWidgetType())
        return new acces_bouton_image(static_cast<QWidget *>(objet));
    return nullptr;
}

} // namespace

bouton_image::bouton_image(QWidget *parent)
    : QLabel(parent)
{
    // The static's initializer runs once per process, so the factory is added with the first
    // button and never again.
    static const bool fabrique_posee = (QAccessible::installFactory(fabrique_acces), true);
    Q_UNUSED(fabrique_posee);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
}

void bouton_image::active()
{
    emit clic();
}

void bouton_image::mousePressEvent(QMouseEvent *evenement)
{
    // Only a left-button press arms the click; a press of any other button disarms it.
    m_enfonce = evenement->button() == Qt::LeftButton;
}

void bouton_image::mouseReleaseEvent(QMouseEvent *evenement)
{
    // The click counts only when a left release follows a left press here and lands inside the
    // label, so dragging off before releasing cancels it.
    const bool clic_complet = m_enfonce && evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint());
    m_enfonce = false;
    if (clic_complet)
        active();
}

void bouton_image::keyPressEvent(QKeyEvent *evenement)
{
    // Keys on the keypad carry KeypadModifier, which is masked out so that the keypad's Enter
    // counts. Any other modifier, such as Ctrl+Enter, leaves the key to the label.
    const bool sans_modificateur = (evenement->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A held key repeats; ignoring the repeats gives one click per press.
    if (sans_modificateur && !evenement->isAutoRepeat()
        && (evenement->key() == Qt::Key_Space || evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter)) {
        active();
        return;
    }
    QLabel::keyPressEvent(evenement);
}

void bouton_image::paintEvent(QPaintEvent *evenement)
{
    QLabel::paintEvent(evenement);
    if (!hasFocus())
        return;
    // A frame of the focus colour, thick enough to be seen on any picture, inside the button.
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    QPen trait(QColor(0, 90, 200), 3);
    peintre.setPen(trait);
    peintre.setBrush(Qt::NoBrush);
    // With a 3-pixel pen, an inset of 2.5 keeps the whole stroke inside the widget, where clipping
    // would otherwise cut it.
    peintre.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
}
