#pragma once

#include "app/apercu_image.h"
#include "printing/ticket.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;

// « Aperçu du ticket… »: the paper as the printer would print the window's boxes as they are, for
// the test ticket (serial or USB, as the USB box says), the accents trial or a drawer pulse.
// It stays open beside the window and follows each change; nothing is sent.
class apercu_fenetre : public QDialog
{
    Q_OBJECT
public:
    apercu_fenetre(QWidget *parent, std::function<fenetre_ticket()> contenu, std::function<const numerotation *()> selon);
    // Reads the boxes again.
    void actualise();

    QComboBox *quoi = nullptr, *papier = nullptr;
    QLabel *titre = nullptr, *image = nullptr, *dit = nullptr;

private:
    std::function<fenetre_ticket()> m_contenu;
    std::function<const numerotation *()> m_selon;
};
