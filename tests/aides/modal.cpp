/*
 * Answers modal dialogs from a 10 ms timer. Each tick looks at the active modal widget and, for a
 * new visible one, records its text and runs the next step on it. The same dialog seen again only
 * matters once its one-minute deadline has passed; it is then closed and recorded as a fault.
 * touche, clic and frappe build the usual steps.
 */
#include "aides/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

reponses_modales::reponses_modales(QList<etape> etapes)
    : m_etapes(std::move(etapes)), m_minuterie(new QTimer)
{
    m_minuterie->setInterval(10);
    QObject::connect(m_minuterie, &QTimer::timeout, [this] { surveille(); });
    m_minuterie->start();
}

reponses_modales::~reponses_modales()
{
    delete m_minuterie;
}

namespace {
void ferme(QWidget *dialogue)
{
    if (auto *d = qobject_cast<QDialog *>(dialogue))
        d->done(0);
    else
        dialogue->close();
}
} // namespace

void reponses_modales::surveille()
{
    // A tick that arrives while a step is still running, through an event loop entered inside that
    // step, returns at once rather than answering a dialog twice.
    if (m_en_cours)
        return;
    QWidget *dialogue = QApplication::activeModalWidget();
    if (!dialogue || !dialogue->isVisible())
        return;
    // m_dernier is a QPointer, so once the answered dialog is deleted it no longer matches, and a
    // later dialog counts as new.
    if (dialogue == m_dernier) {
        if (m_fermeture.hasExpired()) {
            m_defauts << QStringLiteral("le dialogue est resté ouvert");
            ferme(dialogue);
        }
        return;
    }
    if (auto *texte = dialogue->findChild<QLabel *>(QStringLiteral("text1")))
        textes_vus << texte->text();
    else if (auto *boite = qobject_cast<QMessageBox *>(dialogue))
        textes_vus << boite->text();
    if (m_etapes.isEmpty()) {
        // value() at index -1 gives an empty string when no text has been seen yet.
        m_defauts << QStringLiteral("dialogue inattendu : %1").arg(textes_vus.value(textes_vus.size() - 1));
        ferme(dialogue);
        return;
    }
    m_dernier = dialogue;
    // Only a guard against a test that would hang, never a measure: a busy machine may take its
    // time to close a dialog after its step.
    m_fermeture = QDeadlineTimer(60000);
    m_en_cours = true;
    const etape e = m_etapes.takeFirst();
    e(dialogue);
    m_en_cours = false;
}

reponses_modales::etape touche(int cle, const QString &texte)
{
    return [cle, texte](QWidget *d) {
        QWidget *cible = d->focusWidget() ? d->focusWidget() : d;
        QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
        QApplication::sendEvent(cible, &appui);
    };
}

reponses_modales::etape clic(const QString &nom_bouton)
{
    return [nom_bouton](QWidget *d) {
        QWidget *bouton = d->findChild<QWidget *>(nom_bouton);
        if (!bouton) {
            // Without a child of that object name, the button whose label, with & removed, equals
            // the name is used: clic("OK") finds "&OK".
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text().remove(u'&') == nom_bouton)
                    bouton = b;
        }
        QTest::mouseClick(bouton, Qt::LeftButton);
    };
}

reponses_modales::etape frappe(const QString &texte)
{
    return [texte](QWidget *d) {
        auto *saisie = d->findChild<QLineEdit *>();
        for (QChar c : texte) {
            QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(saisie, &appui);
        }
    };
}
