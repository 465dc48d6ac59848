/*
 * Parses a serial line setting such as "9600,n,8,1" into a reglages_ligne and keeps the text as
 * given. The parts are checked in order, and the first one that fails ends the parse with nothing,
 * writing its French reason to raison when the caller passes one.
 */
#include "printing/ligne.h"

#include <QStringList>

std::optional<reglages_ligne> analyse_reglages(const QString &texte, QString *raison)
{
    const auto refus = [&](const QString &pourquoi) -> std::optional<reglages_ligne> {
        if (raison)
            *raison = pourquoi;
        return std::nullopt;
    };
    const QStringList parties = texte.split(u',');
    if (parties.size() != 4)
        return refus(QStringLiteral("il faut quatre réglages (vitesse, parité, bits de données, bits de stop)"));
    reglages_ligne r;
    r.texte = texte;
    bool ok = false;
    r.vitesse = parties[0].toInt(&ok);
    // A leading '+' is refused even where toInt would accept it. Zero and negative speeds are
    // refused, and an empty speed fails the conversion.
    if (!ok || r.vitesse <= 0 || parties[0].startsWith(u'+'))
        return refus(QStringLiteral("la vitesse « %1 » n'est pas un nombre de bauds").arg(parties[0]));

    // Parity letters are matched without regard to case, so "N" and "n" both give NoParity.
    const QString parite = parties[1].toLower();
    if (parite == u"n")
        r.parite = QSerialPort::NoParity;
    else if (parite == u"e")
        r.parite = QSerialPort::EvenParity;
    else if (parite == u"o")
        r.parite = QSerialPort::OddParity;
    else if (parite == u"m")
        r.parite = QSerialPort::MarkParity;
    else if (parite == u"s")
        r.parite = QSerialPort::SpaceParity;
    else
        return refus(QStringLiteral("la parité « %1 » n'est pas n, e, o, m ou s").arg(parties[1]));

    const QString donnees = parties[2];
    // The data bits must be exactly one character from 5 to 8; its digit value is the matching
    // DataBits value, so "8" gives Data8.
    if (donnees.size() != 1 || donnees[0] < u'5' || donnees[0] > u'8')
        return refus(QStringLiteral("les bits de données « %1 » ne sont pas entre 5 et 8").arg(donnees));
    r.donnees = QSerialPort::DataBits(donnees[0].digitValue());

    const QString arret = parties[3];
    // Stop bits are matched as exact text: "1.5" is accepted, while "1,5" would already have split
    // the setting into five parts.
    if (arret == u"1")
        r.arret = QSerialPort::OneStop;
    else if (arret == u"1.5")
        r.arret = QSerialPort::OneAndHalfStop;
    else if (arret == u"2")
        r.arret = QSerialPort::TwoStop;
    else
        return refus(QStringLiteral("les bits de stop « %1 » ne sont pas 1, 1.5 ou 2").arg(arret));
    return r;
}
