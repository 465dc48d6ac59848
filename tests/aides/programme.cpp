#include "aides/programme.h"

#include <QProcess>

// Runs the program in the folder with the given environment and waits up to 60 s. It returns the
// exit code and both streams as UTF-8, or -1 on timeout.
execution lance_programme(const QString &programme, const QStringList &arguments, const QString &dossier, const QProcessEnvironment &env)
{
    QProcess p;
    p.setWorkingDirectory(dossier);
    p.setProcessEnvironment(env);
    p.start(programme, arguments);
    if (!p.waitForFinished(60000))
        return {-1, {}, QStringLiteral("délai dépassé")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
