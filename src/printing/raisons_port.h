#pragma once

#include "commun/echec.h"

#include <QSerialPort>
#include <QString>

// The French words for what the port reports; Qt's own strings are English.
QString raison_port(QSerialPort::SerialPortError erreur);

// Why the port did not open, in French, with what to do, and the kind of failure.
echec refus_ouverture(int numero, const QString &peripherique, QSerialPort::SerialPortError erreur);
