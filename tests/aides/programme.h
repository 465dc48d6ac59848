#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The program run on the command line in a folder, as an installer runs it: its exit code and
// what it wrote on each stream, or -1 when it did not end within a minute.
struct execution
{
    int code;
    QString sortie, erreurs;
};
execution lance_programme(const QString &programme, const QStringList &arguments, const QString &dossier,
                          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
