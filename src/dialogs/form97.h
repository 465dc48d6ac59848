#pragma once

#include "dialogs/requete_message.h"

#include <QDialog>

#include <map>
#include <optional>

class QLabel;
class QLineEdit;
class bouton_image;

// The system's framed message dialog. Built afresh for every show from msg_type and msg_texte,
// it writes its answer back into them before it closes.
class form97 : public QDialog
{
    Q_OBJECT
public:
    explicit form97(QWidget *parent = nullptr);
    ~form97() override;

    QLabel *Image1, *text1;
    QLineEdit *Text2;
    std::map<int, bouton_image *> command3D; // command3D0 to command3D6
    bouton_image *bt_rech;
    int mode_saisie = saisie_libre;

    void agit(action_message action);
    void ferme_message();

    // A close by the window system's own means answers as Escape does.
    void reject() override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void Form_Load();
    bouton_image *image(action_message action) const;
    // The picture the keyboard is on, when one is.
    std::optional<action_message> image_au_clavier() const;
    bool m_pointeur_pose = false;
    bool m_ferme = false;
};

// Shows form97 modally over the given window; returns once it has closed.
void affiche_form97(QWidget *parent = nullptr);
