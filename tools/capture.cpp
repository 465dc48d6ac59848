// Draws the windows into PNG files under the offscreen platform, for the README and for review:
// capture <folder>. Run from a folder holding the parameter file to show.
#include "app/form1.h"
#include "dialogs/form97.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QDir sortie(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    Form1 fenetre;
    fenetre.Form_Load();
    fenetre.show();
    QApplication::processEvents();
    fenetre.grab().save(sortie.filePath(QStringLiteral("form1.png")));
    fenetre.Command5_Click();
    fenetre.grab().save(sortie.filePath(QStringLiteral("form1_metapace.png")));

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
