#pragma once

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
    QString texte; // as typed, for the messages
};
// Refused: no value, and the reason in French when asked for.
std::optional<reglages_ligne> analyse_reglages(const QString &texte, QString *raison = nullptr);
