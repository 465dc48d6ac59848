// Draws the windows into PNG files under the offscreen platform, for the README and for review:
// capture <folder> [sombre]. Run from a folder holding the parameter file to show. With
// "sombre", the application's palette is a dark desktop's first.
#include "app/apercu_fenetre.h"
#include "app/demarrage.h"
#include "app/form1.h"
#include "dialogs/bouton_image.h"
#include "dialogs/form97.h"
#include "param/fichier_param.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMenu>

#include <array>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QDir sortie(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const bool sombre = argc > 2 && QByteArray(argv[2]) == "sombre";
    // A dark desktop's palette is there before the program starts, as a platform theme gives it.
    if (sombre) {
        QPalette p;
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
            p.setColor(role, QColor(45, 45, 48));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, QColor(235, 235, 235));
        QApplication::setPalette(p);
    }
    demarre_application();

    Form1 fenetre;
    fenetre.Form_Load();
    fenetre.show();
    QApplication::processEvents();
    fenetre.grab().save(sortie.filePath(sombre ? QStringLiteral("form1_sombre.png") : QStringLiteral("form1.png")));
    fenetre.btc[2]->setFocus();
    QApplication::processEvents();
    fenetre.grab(fenetre.btc[2]->geometry().adjusted(-20, -20, 20, 20)).save(sortie.filePath(QStringLiteral("valider_focus.png")));
    std::unique_ptr<QMenu> menu(fenetre.Text1->createStandardContextMenu());
    menu->popup(fenetre.Text1->mapToGlobal(QPoint(5, 5)));
    QApplication::processEvents();
    menu->grab().save(sortie.filePath(sombre ? QStringLiteral("menu_sombre.png") : QStringLiteral("menu.png")));
    menu->hide();
    fenetre.Command5_Click();
    fenetre.grab().save(sortie.filePath(QStringLiteral("form1_metapace.png")));
    // The preview and what the printer will make of its accents, by its maker's numbering: right
    // for METAPACE's pair (a T-1 has no table 16), wrong for EPSON's table 16 in mode 2.
    const QRect apercu = fenetre.Label1.at(0)->geometry().united(fenetre.Combo1->geometry()).adjusted(-10, -10, 10, 10);
    fenetre.grab(apercu).save(sortie.filePath(QStringLiteral("accents_metapace.png")));
    fenetre.Command3_Click();
    fenetre.Combo1->setCurrentIndex(2);
    fenetre.grab(apercu).save(sortie.filePath(QStringLiteral("accents_epson.png")));
    fenetre.Command5_Click();
    // The status line's link, reached by Tab: framed.
    fenetre.etat(QStringLiteral("Aucun fichier de paramètres de la caisse ici : rien n'a été créé."), true,
                 QStringLiteral("Changer de dossier…"), [] {});
    fenetre.ligne_etat->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    fenetre.grab(fenetre.ligne_etat->geometry().adjusted(-10, -10, 10, 10)).save(sortie.filePath(QStringLiteral("etat_focus.png")));
    // A code the print would refuse, flagged as it is typed.
    fenetre.Text2[1]->setText(QStringLiteral("300"));
    fenetre.Text2[1]->setFocus();
    QApplication::processEvents();
    fenetre.grab(fenetre.findChild<QWidget *>(QStringLiteral("Frame4"))->geometry()).save(sortie.filePath(QStringLiteral("code_refuse.png")));
    fenetre.Text2[1]->setText(QStringLiteral("064"));

    // « Aperçu du ticket… » for each preset, the USB one with its box ticked as it is used.
    const std::array<void (Form1::*)(), 4> modeles = {&Form1::Command1_Click, &Form1::Command2_Click, &Form1::Command3_Click,
                                                      &Form1::Command5_Click};
    for (size_t m = 0; m < modeles.size(); ++m) {
        (fenetre.*modeles[m])();
        fenetre.Check2->setChecked(m == 1);
        fenetre.apercu_Click();
        auto *apercu = fenetre.findChild<apercu_fenetre *>();
        apercu->adjustSize();
        QApplication::processEvents();
        apercu->grab().save(sortie.filePath(QStringLiteral("apercu_%1.png").arg(m + 1)));
        apercu->close();
    }
    fenetre.Check2->setChecked(false);

    const std::pair<qint32, const char *> demandes[] = {
        {0, "Parametrage enregistré !"},
        {4, "Avez vous connecté une imprimante de caisse sur votre ordinateur ?"},
        {129, "*Code du client|A12"},
    };
    int n = 0;
    for (const auto &[type, texte] : demandes) {
        msg_type = type;
        msg_texte = QString::fromUtf8(texte);
        form97 dialogue;
        dialogue.show();
        QApplication::processEvents();
        dialogue.grab().save(sortie.filePath(QStringLiteral("form97_%1.png").arg(++n)));
        dialogue.agit(action_message::command3D3);
    }
    return 0;
}
