#pragma once

#include "commun/echec.h"
#include "printing/port_serie.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

// A serial port that records every call and can fail any chosen operation any number of
// times in a row: "fails twice, then works" with no printer and no timer.
class faux_port : public port_serie
{
public:
    QStringList appels;        // "CommPort 3", "PortOpen 1", "Settings 9600,n,8,1", "Output 12", "abandonne"…
    QByteArray envoye;         // every byte taken, in order
    QList<QByteArray> textes;  // each Output's bytes
    QMap<QString, int> pannes; // operation name -> failures still to come
    QList<QByteArray> reponses; // what Input returns, one a call
    std::function<void(const QString &operation)> pendant; // called as each operation starts

    void CommPort(int numero) override
    {
        appel("CommPort", QString::number(numero));
        m_numero = numero;
    }
    int CommPort() const override { return m_numero; }
    void Peripherique(const QString &chemin) override
    {
        appel("Peripherique", chemin);
        m_peripherique = chemin;
    }
    QString Peripherique() const override { return m_peripherique; }
    void PortOpen(bool ouvert) override
    {
        appel("PortOpen", QString::number(int(ouvert)));
        m_ouvert = ouvert;
    }
    bool PortOpen() const override { return m_ouvert; }
    void Settings(const QString &texte) override { appel("Settings", texte); }
    void Output(const QByteArray &octets) override
    {
        appel("Output", QString::number(octets.size()));
        if (!m_ouvert)
            throw echec(QStringLiteral("Écriture impossible : le port n'est pas ouvert."));
        envoye += octets;
        textes << octets;
    }
    void Vide() override { appel("Vide", {}); }
    void Depose(const QByteArray &octets) override { Output(octets); }
    qint64 EnAttente(int) override { return 0; }
    QByteArray Input(int delai_ms) override
    {
        appel("Input", QString::number(delai_ms));
        return reponses.isEmpty() ? QByteArray() : reponses.takeFirst();
    }
    qint64 abandonne() override
    {
        appels << QStringLiteral("abandonne");
        m_ouvert = false;
        return 0;
    }

private:
    void appel(const QString &operation, const QString &detail)
    {
        appels << operation + u' ' + detail;
        if (pendant)
            pendant(operation);
        if (pannes.value(operation) > 0) {
            --pannes[operation];
            throw echec(QStringLiteral("Panne simulée : %1.").arg(operation));
        }
    }
    int m_numero = 1;
    QString m_peripherique;
    bool m_ouvert = false;
};
