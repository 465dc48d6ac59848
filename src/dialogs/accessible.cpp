/*
 * Installs a Qt accessibility factory that gives three kinds of objects their own interfaces. The
 * windows named Form1 and form97 get child lists that leave out hidden controls and unnamed
 * pictures. The label named ligne_etat appears as a status bar named by its plain text. Each link
 * inside that label becomes a Link child whose action emits the label's linkActivated. Every other
 * object falls through to Qt's defaults. Window children are worked out again on each query; link
 * interfaces are registered and deleted as the label's text changes.
 */
#include "dialogs/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QWidget>

#include <vector>

namespace {

bool montre(const QWidget *w)
{
    // Children that are windows of their own, such as dialogs, are reported apart rather than as
    // children. isHidden is the widget's own flag, so an explicitly hidden control is left out.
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

    // childCount, child and indexOfChild all rebuild the same list, so their indices agree as long
    // as no child is shown or hidden between calls.
    int childCount() const override { return int(enfants().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> e = enfants();
        return index >= 0 && index < e.size() ? QAccessible::queryAccessibleInterface(e[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        // An interface whose object is not a widget in the list gives -1.
        return enfant ? int(enfants().indexOf(qobject_cast<QWidget *>(enfant->object()))) : -1;
    }

private:
    QList<QWidget *> enfants() const
    {
        QList<QWidget *> e;
        // Only direct children are listed, in Qt's child order; deeper widgets are reached through
        // their own parents' interfaces.
        for (QObject *o : widget()->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && montre(w))
                e << w;
        return e;
    }
};

// A link of a label's rich text, as a screen reader's child of its own: role Link, its words for
// name, and one action that follows it, as a click does.
class lien_accessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    lien_accessible(QLabel *etiquette, QString cible, QString mots)
        : m_etiquette(etiquette), m_cible(std::move(cible)), m_mots(std::move(mots))
    {
    }
    // The label is held by a QPointer, so once it is destroyed the link reports itself invalid,
    // and its window, focus and action fall back to nothing.
    bool isValid() const override { return m_etiquette; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_etiquette ? m_etiquette->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override { return {}; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_etiquette.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_mots : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    // A link has no geometry of its own here; it reports the whole label's rectangle.
    QRect rect() const override { return parent() ? parent()->rect() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State e;
        e.focusable = true;
        e.linked = true;
        // The link shows as focused whenever the label has the keyboard focus, since nothing here
        // tracks which link is current.
        e.focused = m_etiquette && m_etiquette->hasFocus();
        return e;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionDescription(const QString &) const override { return QStringLiteral("Suivre le lien"); }
    void doAction(const QString &action) override
    {
        // Emitting the label's own signal sends an activation by a screen reader to the same slots
        // as a click on the link.
        if (m_etiquette && action == pressAction())
            emit m_etiquette->linkActivated(m_cible);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {QStringLiteral("Return")}; }

private:
    QPointer<QLabel> m_etiquette;
    QString m_cible, m_mots;
};

// The status line: a status bar, the role whose changes are announced politely (ARIA's "status");
// Qt 6.4 has no way to say "live" otherwise. Its words are its name, each of its links a child a
// screen reader can follow. No text interface: the label's own text document reports each new
// sentence as three more text changes, which a reader would say again.
class etiquette_accessible : public QAccessibleWidget
{
public:
    explicit etiquette_accessible(QLabel *etiquette) : QAccessibleWidget(etiquette, QAccessible::StatusBar) {}
    // The link interfaces are registered with QAccessible, so they are deleted here rather than
    // left pointing at a label that no longer has an interface.
    ~etiquette_accessible() override { oublie_liens(); }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the label wins. Otherwise Name and Value both give the visible
        // words, which is what a status announcement reads.
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return t == QAccessible::Name || t == QAccessible::Value ? mots() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(liens().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const auto &l = liens();
        return index >= 0 && index < int(l.size()) ? QAccessible::accessibleInterface(l[size_t(index)]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        const auto &l = liens();
        for (size_t i = 0; i < l.size(); ++i)
            if (QAccessible::accessibleInterface(l[i]) == enfant)
                return int(i);
        return -1;
    }

private:
    QString mots() const
    {
        const auto *l = static_cast<const QLabel *>(object());
        // Rich text is turned into plain text so that a reader does not speak markup; plain text
        // passes through as it is.
        return l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                                                                                 : l->text();
    }
    // The links of the text as it is now, made again when it has changed.
    const std::vector<QAccessible::Id> &liens() const
    {
        auto *l = static_cast<QLabel *>(object());
        // Links are rebuilt only when the label's text differs from the last text seen. Queries on
        // the same text reuse the same Ids, so a reader's references stay valid.
        if (l->text() != m_texte) {
            // The cache is mutable and the rebuild goes through const_cast because Qt asks for
            // children through const methods.
            const_cast<etiquette_accessible *>(this)->oublie_liens();
            m_texte = l->text();
            // Only the exact form <a href="..."> with double quotes is found, and the lazy (.*?)
            // stops each link at its first </a>. Example: "Voir <a href=\"x\">le <b>port</b></a>"
            // gives one link with target x and name "le port".
            static const QRegularExpression lien(QStringLiteral("<a href=\"([^\"]*)\">(.*?)</a>"));
            for (auto it = lien.globalMatch(m_texte); it.hasNext();) {
                const auto m = it.next();
                m_liens.push_back(QAccessible::registerAccessibleInterface(
                    new lien_accessible(l, m.captured(1), QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText())));
            }
        }
        return m_liens;
    }
    void oublie_liens()
    {
        // Each Id was registered by liens, so deleting it frees its interface. Clearing m_texte
        // makes the next call to liens rebuild.
        for (const QAccessible::Id id : m_liens)
            QAccessible::deleteAccessibleInterface(id);
        m_liens.clear();
        m_texte.clear();
    }
    mutable QString m_texte;
    mutable std::vector<QAccessible::Id> m_liens;
};

QAccessibleInterface *fabrique(const QString &, QObject *objet)
{
    // The object is checked by name and then by type: an object named ligne_etat that is not a
    // label falls through to the checks below.
    if (objet->objectName() == QLatin1String("ligne_etat"))
        if (auto *etiquette = qobject_cast<QLabel *>(objet))
            return new etiquette_accessible(etiquette);
    auto *w = qobject_cast<QWidget *>(objet);
    if (!w)
        return nullptr;
    if (objet->objectName() == QLatin1String("Form1"))
        return new fenetre_accessible(w, w->isWindow() ? QAccessible::Window : QAccessible::Client);
    if (objet->objectName() == QLatin1String("form97"))
        return new fenetre_accessible(w, QAccessible::Dialog);
    // nullptr leaves the object to Qt's other factories or its default interface.
    return nullptr;
}

} // namespace

void installe_accessibilite()
{
    // installFactory adds to a list, so the flag keeps a second call from adding the same factory
    // twice.
    static bool installee = false;
    if (installee)
        return;
    installee = true;
    QAccessible::installFactory(fabrique);
}
