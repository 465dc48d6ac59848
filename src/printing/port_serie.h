#pragma once

#include <QByteArray>
#include <QString>

// What the test print and the printer search ask of a serial port, and no more: the port
// number or another device, open and close, line settings, output, abandon, and input within a
// time limit. MSComm over QSerialPort is the real one; tests have a recording fake. Each refusal
// throws echec with its reason in French.
class port_serie
{
public:
    virtual ~port_serie() = default;

    // "Com n": the device that number names.
    virtual void CommPort(int numero) = 0;
    virtual int CommPort() const = 0;
    // A device that no Com number names yet (found by the search).
    virtual void Peripherique(const QString &chemin) = 0;
    // The device the port opens.
    virtual QString Peripherique() const = 0;
    // Closing first waits, bounded by progress, until nothing is left to write.
    virtual void PortOpen(bool ouvert) = 0;
    virtual bool PortOpen() const = 0;
    // "speed,parity,data,stop".
    virtual void Settings(const QString &texte) = 0;
    // Returns once the port has taken every byte.
    virtual void Output(const QByteArray &octets) = 0;
    // Returns once every byte taken has left the machine, bounded by progress.
    virtual void Vide() = 0;
    // Hands the bytes to the port and returns at once: the caller watches EnAttente, so that
    // several ports that take nothing are waited for side by side.
    virtual void Depose(const QByteArray &octets) = 0;
    // Waits at most delai_ms for the port to take what it holds; what it still holds.
    virtual qint64 EnAttente(int delai_ms) = 0;
    // What arrives within delai_ms, from the first byte on; empty when nothing came.
    virtual QByteArray Input(int delai_ms) = 0;
    // Closes at once, dropping what is still queued, in the port and in the system, so that
    // nothing of it reaches the printer later. Returns how many bytes it had already taken (a
    // finished Output) that are dropped so, for a result that counts only what left.
    virtual qint64 abandonne() = 0;
};
