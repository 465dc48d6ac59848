#pragma once

#include <QByteArray>
#include <QSerialPort>

#include <QString>

#include "commun/echec.h"
#include "printing/ligne.h"
#include "printing/port_serie.h"

// How long a printer may take no byte at all before a write is given up, for every port made
// from now on; tests shorten it.
inline int delai_sans_progres_ms = 5000;

// The serial component over QSerialPort: a port number, open and close, line settings, and
// Output, which returns once the port has taken every byte. Each refusal throws echec.
class MSComm : public port_serie
{
public:
    MSComm();
    ~MSComm() override;

    void CommPort(int numero) override;
    int CommPort() const override { return m_numero; }
    void Peripherique(const QString &chemin) override;
    QString Peripherique() const override;
    void PortOpen(bool ouvert) override;
    bool PortOpen() const override;
    void Settings(const QString &texte) override;
    void Output(const QByteArray &octets) override;
    void Vide() override;
    void Depose(const QByteArray &octets) override;
    qint64 EnAttente(int delai_ms) override;
    QByteArray Input(int delai_ms) override;
    qint64 abandonne() override;

    // How long the printer may take no byte at all before a write is given up.
    int delai_sans_progres = delai_sans_progres_ms;

private:
    // "Com 3", or the device when no Com names it.
    QString nom() const;
    void applique(const reglages_ligne &r);
    // Hands the bytes to Qt's buffer; a refusal empties it and throws.
    void confie(const QByteArray &octets);
    // One slice of a write's wait: at most delai_ms, then what the port still holds. A port
    // error empties the queue and throws.
    qint64 tranche_envoi(int delai_ms);
    void attend_envoi();
    // Waits until the system's output queue has left the machine.
    void vide_ligne();
    // The printer took nothing for delai_sans_progres, reste bytes still waiting.
    echec imprimante_bloquee(qint64 reste) const;
    QSerialPort m_port;
    // A text whose sending stalled, its rest still queued: sent again, only the rest goes.
    QByteArray m_reprise;
    int m_numero = 1;
    QString m_peripherique; // set by Peripherique(); empty: the one Com n names
    reglages_ligne m_reglages{9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop, QStringLiteral("9600,n,8,1")};
};
