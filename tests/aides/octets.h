#pragma once

#include <QByteArray>

#include <initializer_list>

// Bytes written as their values: o({27, 64}).
inline QByteArray o(std::initializer_list<int> octets)
{
    QByteArray b;
    for (int x : octets)
        b.append(char(x));
    return b;
}

// A record of the parameter file: the text padded with spaces to 20 bytes.
inline QByteArray r20(const QByteArray &texte)
{
    return texte.leftJustified(20, ' ', true);
}
