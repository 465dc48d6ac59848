/*
 * Shows the program's message box in two ways. boite_standard blocks until OK is pressed.
 * ouvre_boite_standard returns the box at once and reports its closing through a callback.
 */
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

QWidget *ouvre_boite_standard(const QString &texte, std::function<void()> repondu)
{
    auto *boite = new QMessageBox;
    // The box deletes itself once closed, so the returned pointer must not be used after repondu
    // has run.
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setWindowTitle(titre_programme);
    boite->setText(texte);
    boite->setIcon(QMessageBox::NoIcon);
    boite->setStandardButtons(QMessageBox::Ok);
    boite->setWindowModality(Qt::NonModal);
    // The box itself is the connection's context, so the connection goes away with it and repondu
    // is called at most once per box.
    QObject::connect(boite, &QDialog::finished, boite, [repondu = std::move(repondu)](int) { repondu(); });
    boite->show();
    boite->raise();
    boite->activateWindow();
    return boite;
}
