#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <optional>

#include "printing/port_serie.h"

// Line settings "speed,parity,data,stop": parity n/e/o/m/s in either case, 5 to 8 data bits,
// 1, 1.5 or 2 stop bits. Anything else is refused.
struct reglages_ligne
{
    qint32 vitesse;
    QSerialPort::Parity parite;
    QSerialPort::DataBits donnees;
    QSerialPort::StopBits arret;
    QString texte; // as typed, for the messages
};
// Refused: no value, and the reason in French when asked for.
std::optional<reglages_ligne> analyse_reglages(const QString &texte, QString *raison = nullptr);

// The device behind "Com n": COMn on Windows; elsewhere the device that the link com<n> in the
// user's configuration folder (imprimante_ticket/ports) names, else /dev/ttyS<n-1>.
QString chemin_port(int numero);
// Where the com<n> links live: imprimante_ticket/ports in the user's configuration folder.
QString dossier_liens();

// The French words for what the port reports; Qt's own strings are English.
QString raison_port(QSerialPort::SerialPortError erreur);

// Why the port did not open, in French, with what to do.
QString raison_ouverture(int numero, const QString &peripherique, QSerialPort::SerialPortError erreur);

// Why a device is not a serial port at all (a folder, a plain file, a pipe), for the refusal;
// empty for a character device, which only opening can tell more about.
QString pas_un_port_serie(const QString &peripherique);
// The name of a running program, where the system shows it; empty otherwise.
QString nom_programme(qint64 pid);

// Where lock files of serial devices are looked for, in the traditional LCK..<device> form.
extern QStringList dossiers_verrous;
// The live program that holds a lock on the device, 0 for none; a lock whose program is gone
// is removed.
qint64 programme_verrou(const QString &peripherique);
// A lock file of the device that names no program (empty or unreadable); empty when none.
QString verrou_sans_programme(const QString &peripherique);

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
    QByteArray Input(int delai_ms) override;
    void abandonne() override;

    // How long the printer may take no byte at all before a write is given up.
    int delai_sans_progres = 5000;

private:
    void applique(const reglages_ligne &r);
    void attend_envoi();
    QSerialPort m_port;
    // A text whose sending stalled, its rest still queued: sent again, only the rest goes.
    QByteArray m_reprise;
    int m_numero = 1;
    QString m_peripherique; // set by Peripherique(); empty: the one Com n names
    reglages_ligne m_reglages{9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop, QStringLiteral("9600,n,8,1")};
};
