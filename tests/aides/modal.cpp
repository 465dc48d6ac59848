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
    : m_etapes(std::move(etapes))
{
    QTimer::singleShot(0, [this] { surveille(); });
}

reponses_modales::~reponses_modales()
{
    m_actif = false;
    QApplication::processEvents();
}

void reponses_modales::surveille()
{
    if (!m_actif || m_etapes.isEmpty())
        return;
    const QDeadlineTimer limite(5000);
    QWidget *dialogue = nullptr;
    while (!(dialogue = QApplication::activeModalWidget()) && !limite.hasExpired())
        QTest::qWait(5);
    if (!dialogue) {
        m_defauts << QStringLiteral("aucun dialogue modal n'est venu");
        m_etapes.clear();
        return;
    }
    if (auto *texte = dialogue->findChild<QLabel *>(QStringLiteral("text1")))
        textes_vus << texte->text();
    else if (auto *boite = qobject_cast<QMessageBox *>(dialogue))
        textes_vus << boite->text();
    const etape e = m_etapes.takeFirst();
    QPointer<QWidget> garde(dialogue);
    e(dialogue);
    const QDeadlineTimer fermeture(2000);
    while (garde && garde->isVisible() && !fermeture.hasExpired())
        QTest::qWait(5);
    if (garde && garde->isVisible()) {
        m_defauts << QStringLiteral("le dialogue est resté ouvert");
        if (auto *d = qobject_cast<QDialog *>(garde.data()))
            d->done(0);
    }
    // The next dialog, if any, is opened by the code once this one has returned.
    QTimer::singleShot(0, [this] { surveille(); });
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

reponses_modales::etape puis(reponses_modales::etape premiere, reponses_modales::etape seconde)
{
    return [premiere, seconde](QWidget *d) {
        QPointer<QWidget> garde(d);
        premiere(d);
        if (garde && garde->isVisible())
            seconde(d);
    };
}
