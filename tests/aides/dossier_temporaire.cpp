/*
 * Builds and reads the parameter file w_cai020.wdo, 20 bytes a record numbered from 1, in a
 * temporary folder that is the current directory for as long as the helper lives. The constructor
 * saves the old current path before moving into the folder, and the destructor moves back to it.
 */
#include "aides/dossier_temporaire.h"

#include <QFile>
#include <QMap>

dossier_temporaire::dossier_temporaire()
    : m_ancien(QDir::currentPath())
{
    QDir::setCurrent(m_dossier.path());
}

dossier_temporaire::~dossier_temporaire()
{
    QDir::setCurrent(m_ancien);
}

void dossier_temporaire::ecrit_param(const QMap<int, QByteArray> &enregistrements, int nb_enr) const
{
    ecrit_dans(m_dossier.path(), enregistrements, nb_enr);
}

void dossier_temporaire::ecrit_dans(const QString &dossier, const QMap<int, QByteArray> &enregistrements, int nb_enr)
{
    QByteArray octets;
    for (int n = 1; n <= nb_enr; ++n) {
        // Records not given are 20 '#' bytes: with nb_enr 3 and only record 2 given, the file is
        // 60 bytes, with record 2 at offset 20.
        QByteArray enr = enregistrements.value(n, QByteArray(20, '#'));
        Q_ASSERT(enr.size() == 20);
        octets += enr;
    }
    QFile f(QDir(dossier).filePath(QStringLiteral("w_cai020.wdo")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(octets);
}

QByteArray dossier_temporaire::lit_param() const
{
    QFile f(chemin(QStringLiteral("w_cai020.wdo")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray enregistrement(const QByteArray &fichier, int n)
{
    // Record n starts at (n - 1) × 20, so record 3 is bytes 40 to 59; mid returns fewer or no
    // bytes past the end.
    return fichier.mid(qsizetype(n - 1) * 20, 20);
}
