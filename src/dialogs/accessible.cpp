#include "dialogs/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace {

bool montre(const QWidget *w)
{
    if (w->isWindow() || w->isHidden())
        return false;
    // A picture with no name is decoration.
    if (const auto *image = qobject_cast<const QLabel *>(w))
        return !image->text().isEmpty() || !image->accessibleName().isEmpty();
    return true;
}

class fenetre_accessible : public QAccessibleWidget
{
public:
    fenetre_accessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return int(enfants().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> e = enfants();
        return index >= 0 && index < e.size() ? QAccessible::queryAccessibleInterface(e[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        return enfant ? int(enfants().indexOf(qobject_cast<QWidget *>(enfant->object()))) : -1;
    }

private:
    QList<QWidget *> enfants() const
    {
        QList<QWidget *> e;
        for (QObject *o : widget()->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && montre(w))
                e << w;
        return e;
    }
};

QAccessibleInterface *fabrique(const QString &, QObject *objet)
{
    auto *w = qobject_cast<QWidget *>(objet);
    if (!w)
        return nullptr;
    if (objet->objectName() == QLatin1String("Form1"))
        return new fenetre_accessible(w, w->isWindow() ? QAccessible::Window : QAccessible::Client);
    if (objet->objectName() == QLatin1String("form97"))
        return new fenetre_accessible(w, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void installe_accessibilite()
{
    static bool installee = false;
    if (installee)
        return;
    installee = true;
    QAccessible::installFactory(fabrique);
}
