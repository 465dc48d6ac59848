#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

// A temporary working directory for the length of a test: the parameter file is looked for
// in the current directory, so the test moves there and back.
class dossier_temporaire
{
public:
    dossier_temporaire();
    ~dossier_temporaire();

    QString chemin(const QString &nom) const { return m_dossier.filePath(nom); }
    // Writes the parameter file from records given by number; others are filled with '#'.
    void ecrit_param(const QMap<int, QByteArray> &enregistrements, int nb_enr = 700) const;
    // The same in another folder.
    static void ecrit_dans(const QString &dossier, const QMap<int, QByteArray> &enregistrements, int nb_enr = 700);
    QByteArray lit_param() const;

private:
    QTemporaryDir m_dossier;
    QString m_ancien;
};

// Record n of a file's bytes (20 bytes, or fewer past the end).
QByteArray enregistrement(const QByteArray &fichier, int n);
