#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

// Answers the modal dialogs that the code under test will open, one step per dialog, in order.
// Each step receives the dialog once it is the active modal widget. A dialog still open after a
// step, or a step whose dialog never comes, is closed or dropped and recorded as a fault, so that
// no test can hang.
class reponses_modales
{
public:
    using etape = std::function<void(QWidget *dialogue)>;

    explicit reponses_modales(QList<etape> etapes);
    ~reponses_modales();

    // Faults seen: dialogs that were missing or stayed open.
    QStringList defauts() const { return m_defauts; }
    int restantes() const { return int(m_etapes.size()); }
    // Texts shown by the dialogs answered, in order.
    QStringList textes_vus;

private:
    void surveille();
    QList<etape> m_etapes;
    QStringList m_defauts;
    bool m_actif = true;
};

// Common steps.
reponses_modales::etape touche(int cle, const QString &texte = QString());
reponses_modales::etape clic(const QString &nom_bouton);
reponses_modales::etape frappe(const QString &texte);
reponses_modales::etape puis(reponses_modales::etape premiere, reponses_modales::etape seconde);
