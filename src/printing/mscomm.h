#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <optional>

// Line settings "speed,parity,data,stop": parity n/e/o/m/s in either case, 5 to 8 data bits,
// 1, 1.5 or 2 stop bits. Anything else is refused.
struct reglages_ligne
{
    qint32 vitesse;
    QSerialPort::Parity parite;
    QSerialPort::DataBits donnees;
    QSerialPort::StopBits arret;
};
std::optional<reglages_ligne> analyse_reglages(const QString &texte);

// The device behind "Com n": COMn on Windows; elsewhere the device that the link com<n> in the
// user's configuration folder (imprimante_ticket/ports) names, else /dev/ttyS<n-1>.
QString chemin_port(int numero);

// The serial component the test print drives: a port number, open and close, line settings,
// and Output, which returns once the port has taken every byte. Each refusal throws echec.
class MSComm
{
public:
    MSComm();
    ~MSComm();

    void CommPort(int numero);
    int CommPort() const { return m_numero; }
    // Closing first waits, within a bounded time, until nothing is left to write.
    void PortOpen(bool ouvert);
    bool PortOpen() const;
    void Settings(const QString &texte);
    void Output(const QByteArray &octets);

    // Closes at once, giving up what the port has not taken yet; used when a print is abandoned.
    void abandonne();

private:
    void applique(const reglages_ligne &r);
    void attend_envoi(qint64 nb_octets);
    QSerialPort m_port;
    int m_numero = 1;
    reglages_ligne m_reglages{9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop};
};
