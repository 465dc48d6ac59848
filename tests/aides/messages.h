#pragma once

#include <QStringList>

// The first line of each message: the designed text, before the reason that follows it.
inline QStringList premieres_lignes(const QStringList &messages)
{
    QStringList lignes;
    for (const QString &m : messages)
        lignes << m.section(u'\n', 0, 0);
    return lignes;
}

// The first lines of a print abandoned after three failures of the same operation.
inline const QStringList trois_echecs_puis_abandon = {"Erreur de port", "Erreur de port", "Erreur de port",
                                                      "Impression abandonnée après trois essais."};
