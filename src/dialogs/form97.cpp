/*
 * Builds the framed message dialog from the shared msg_type and msg_texte. analyse_requete decides
 * the entry box, the masking, the search button and the set of pictures. boutons_du_jeu places
 * those pictures, and the event filter turns keys into actions. Every answer goes through agit: a
 * picture clicked, a key mapped by touche_dialogue or touche_saisie, or a close by the window
 * system. agit asks reponse for the new type and text, writes them back and closes the dialog. An
 * arrow override cursor is set from load until close or destruction.
 */
#include "dialogs/form97.h"
#include "dialogs/accessible.h"
#include "dialogs/bouton_image.h"
#include "dialogs/icc.h"
#include "dialogs/module1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

bouton_image *bouton(QWidget *parent, const QString &nom)
{
    auto *b = new bouton_image(parent);
    b->setObjectName(nom);
    // TabFocus replaces the StrongFocus that bouton_image sets, so a mouse click does not move the
    // keyboard focus onto a picture; only Tab does.
    b->setFocusPolicy(Qt::TabFocus);
    b->resize(px(1095), px(1095));
    return b;
}

// The code a key brings to the key handlers: Enter, Escape, Backspace and Tab by their
// codes, other keys by the character they type; keys that type nothing bring none.
std::optional<int> code_touche(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return touche_entree;
    case Qt::Key_Escape:
        return touche_echap;
    case Qt::Key_Backspace:
        return touche_retour_arriere;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return touche_tab;
    default:
        break;
    }
    const QString texte = e->text();
    // A key that types more than one character, or the Delete character, brings no code; other
    // control characters keep theirs.
    if (texte.size() != 1 || texte[0].unicode() == 127)
        return std::nullopt;
    return texte[0].unicode();
}

} // namespace

form97::form97(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    installe_accessibilite();
    setObjectName(QStringLiteral("form97"));
    setModal(true);
    setFixedSize(px(6735), px(5670));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect_twips(540, 450, 1755, 1230));
    Image1->setPixmap(icc::image(QStringLiteral("message")));

    text1 = new QLabel(this);
    text1->setObjectName(QStringLiteral("text1"));
    text1->setGeometry(rect_twips(2550, 450, 3615, 2805));
    text1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text1->setWordWrap(true);
    text1->setTextFormat(Qt::PlainText);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(12);
    text1->setFont(arial);
    QPalette navy = text1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    text1->setPalette(navy);

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(rect_twips(540, 3450, 5655, 510));
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setStyleHint(QFont::SansSerif);
    sans.setPointSize(12);
    sans.setBold(true);
    Text2->setFont(sans);
    Text2->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255, 255, 192); color: black; lineedit-password-character: 42; }"));
    // Hidden until Form_Load finds that the request asks for an entry.
    Text2->hide();

    for (int i = 0; i <= 6; ++i)
        command3D[i] = bouton(this, QStringLiteral("command3D%1").arg(i));
    bt_rech = bouton(this, QStringLiteral("bt_rech"));
    bt_rech->move(px(2820), px(4080));
    bt_rech->setToolTip(QStringLiteral("Recherche par Critère"));
    bt_rech->setAccessibleName(QStringLiteral("Recherche"));
    for (int i : {3, 4, 6}) { // no picture: blank squares
        command3D[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        command3D[i]->setLineWidth(2);
    }
    // Named by the words their pictures show; the blank squares by what they do.
    const std::pair<int, const char *> noms[] = {{0, "Valider"}, {1, "Valider"}, {2, "Annuler"}, {3, "Annuler"}, {4, "Choix 1"}, {5, "Annuler"}, {6, "Choix 2"}};
    for (const auto &[i, nom] : noms)
        command3D[i]->setAccessibleName(QString::fromUtf8(nom));
    const std::pair<int, action_message> actions[] = {
        {0, action_message::command3D0}, {1, action_message::command3D1}, {2, action_message::command3D2},
        {3, action_message::command3D3}, {4, action_message::command3D4}, {5, action_message::command3D5},
        {6, action_message::command3D6}};
    for (const auto &[i, action] : actions)
        connect(command3D[i], &bouton_image::clic, this, [this, a = action] { agit(a); });
    connect(bt_rech, &bouton_image::clic, this, [this] { agit(action_message::bt_rech); });

    for (int i = 0; i < 8; ++i)
        (new QLabel(this))->setObjectName(nom_indice("ccb", i));

    // Qt skips hidden widgets in this chain, so Tab passes only through the pictures that the set
    // shows.
    setTabOrder(Text2, command3D[5]);
    setTabOrder(command3D[5], command3D[4]);
    setTabOrder(command3D[4], command3D[6]);
    setTabOrder(command3D[6], command3D[0]);
    setTabOrder(command3D[0], command3D[2]);
    setTabOrder(command3D[2], command3D[3]);
    setTabOrder(command3D[3], command3D[1]);
    setTabOrder(command3D[1], bt_rech);

    // Every key is offered to the dialog before the control that has the focus.
    installEventFilter(this);
    // Filters go on the children that exist now; a control added after this loop would not offer
    // its keys to the dialog first.
    for (QWidget *enfant : findChildren<QWidget *>())
        enfant->installEventFilter(this);

    // Form_Load runs inside the constructor, so msg_type and msg_texte must hold the request
    // before the dialog is built.
    Form_Load();
}

form97::~form97()
{
    // The cursor is restored here only if ferme_message has not already done it, so each
    // setOverrideCursor is undone exactly once.
    if (m_pointeur_pose)
        QApplication::restoreOverrideCursor();
}

void form97::Form_Load()
{
    habille_cadre(this);
    centre_dialogue(this);
    command3D[1]->setPixmap(icc::btc(2));
    command3D[0]->setPixmap(icc::btc(2));
    command3D[2]->setPixmap(icc::btc(3));
    bt_rech->setPixmap(icc::btc(1));
    command3D[5]->setPixmap(icc::btc(3)); // its own picture: a red cross above Annuler

    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_pointeur_pose = true;

    // Every picture is first put on the button line and hidden; only the pictures of the chosen
    // set are shown below, each at its own left position.
    for (auto &[i, b] : command3D) {
        b->move(b->x(), px(4080));
        b->hide();
    }
    bt_rech->hide();

    const requete_message r = analyse_requete(msg_type, msg_texte);
    mode_saisie = r.mode_saisie;
    bt_rech->setVisible(r.recherche);
    if (r.masque)
        Text2->setEchoMode(QLineEdit::Password);
    if (r.saisie) {
        Text2->show();
        Text2->setText(r.texte_saisie);
        Text2->selectAll();
        Text2->setFocus(); // first in the tab order
    }
    // The request's set and message replace the raw values before the buttons and text below use
    // them.
    msg_type = r.jeu;
    msg_texte = r.message;
    for (const auto &[action, gauche] : boutons_du_jeu(r.jeu)) {
        bouton_image *b = command3D[int(action)];
        b->move(px(gauche), px(4080));
        b->show();
    }
    // Without an entry box, the keyboard starts on the picture that Enter answers: its frame
    // shows what Enter and Space will do.
    if (!r.saisie)
        if (const auto action = touche_dialogue(msg_type, touche_entree))
            if (QWidget *b = image(*action); b && !b->isHidden())
                b->setFocus(Qt::TabFocusReason);
    text1->setText(msg_texte);
    // A screen reader announces the dialog by its message.
    setAccessibleName(msg_texte);
}

bouton_image *form97::image(action_message action) const
{
    if (action == action_message::bt_rech)
        return bt_rech;
    // Any action that is not a key of command3D gives nullptr.
    const auto it = command3D.find(int(action));
    return it == command3D.end() ? nullptr : it->second;
}

std::optional<action_message> form97::image_au_clavier() const
{
    // A picture counts only while it is visible, so a hidden one that still holds the focus
    // answers nothing.
    const QWidget *focus = QApplication::focusWidget();
    for (const auto &[i, b] : command3D)
        if (b == focus && b->isVisible())
            return action_message(i);
    if (bt_rech == focus && bt_rech->isVisible())
        return action_message::bt_rech;
    return std::nullopt;
}

void form97::agit(action_message action)
{
    // m_ferme limits agit to one run: a second key or click handled before the dialog vanishes,
    // for instance during processEvents in ferme_message, is ignored.
    if (m_ferme)
        return;
    // reponse gets the entry box's text even when the box is hidden.
    const reponse_message r = reponse(action, Text2->text(), msg_texte);
    msg_texte = r.texte;
    msg_type = r.type;
    ferme_message();
}

void form97::ferme_message()
{
    m_ferme = true;
    if (m_pointeur_pose) {
        QApplication::restoreOverrideCursor();
        m_pointeur_pose = false;
    }
    // done(0) ends the exec in affiche_form97. The answer is carried by msg_type and msg_texte,
    // not by this result code.
    QDialog::done(0);
    // The dialog disappears from the screen before the caller goes on.
    QApplication::processEvents();
}

void form97::reject()
{
    // Every close by the window system answers with command3D3's action, whether or not that
    // picture is shown in the current set.
    agit(action_message::command3D3);
}

bool form97::eventFilter(QObject *objet, QEvent *evenement)
{
    // After the dialog has closed, keys pass through untouched, so none of them can trigger a
    // second answer.
    if (evenement->type() != QEvent::KeyPress || m_ferme)
        return QDialog::eventFilter(objet, evenement);
    const auto *appui = static_cast<QKeyEvent *>(evenement);
    // The picture that has the focus answers Enter and Space alike, as its frame shows; the
    // dialog's own keys hold wherever no picture has it.
    if (appui->key() == Qt::Key_Return || appui->key() == Qt::Key_Enter || appui->key() == Qt::Key_Space)
        if (const auto action = image_au_clavier()) {
            agit(*action);
            return true;
        }
    const std::optional<int> touche = code_touche(appui);
    // Keys that type nothing, such as the arrows, go on to the control.
    if (!touche)
        return false;
    if (const auto action = touche_dialogue(msg_type, *touche)) {
        agit(*action);
        return true;
    }
    // Only the entry box applies the input mode; a key on a picture that the set does not map is
    // left to Qt.
    if (objet != Text2)
        return false;
    const decision_touche d = touche_saisie(mode_saisie, *touche);
    // A refused key is eaten with a beep, so it never reaches the box.
    if (d.refusee) {
        QApplication::beep();
        return true;
    }
    if (d.action) {
        agit(*d.action);
        return true;
    }
    if (d.remplacement) {
        // The replacement is typed at the cursor in place of the pressed key, replacing any
        // selected text.
        Text2->insert(QString(*d.remplacement));
        return true;
    }
    // An accepted key with no change goes on to the line edit as usual.
    return false;
}

void affiche_form97(QWidget *parent)
{
    // The dialog lives on the stack and is destroyed when exec returns, which restores the cursor
    // if it is still set.
    form97 dialogue(parent);
    dialogue.exec();
}
