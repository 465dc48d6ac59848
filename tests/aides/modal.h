#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal dialogs that the code under test will open, one step per dialog, in order.
// Each step receives the dialog once it is the active modal widget. A dialog that no step is
// left for, or that stays open a minute after its step, is closed and recorded as a fault, so that no
// test can hang; steps left over show in restantes().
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
    QTimer *m_minuterie;
    QPointer<QWidget> m_dernier;
    QDeadlineTimer m_fermeture;
    bool m_en_cours = false;
};

// Common steps.
reponses_modales::etape touche(int cle, const QString &texte = QString());
reponses_modales::etape clic(const QString &nom_bouton);
reponses_modales::etape frappe(const QString &texte);
