#include "dialogs/boite_standard.h"

#include "commun/plateforme.h"

#include <QMessageBox>

void boite_standard(const QString &texte)
{
    QMessageBox boite;
    boite.setWindowTitle(titre_programme);
    boite.setText(texte);
    boite.setIcon(QMessageBox::NoIcon);
    boite.setStandardButtons(QMessageBox::Ok);
    boite.exec();
}
