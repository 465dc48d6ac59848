#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Orvalis' parameter file: fixed records of 20 bytes, numbered from 1, in the working directory.
// Orvalis may hold it open at the same time, so every record is read or written straight
// from and to the operating system, one positioned read or write each, and nothing is cached.

inline constexpr int longueur_enr = 20;
inline const QString nom_fichier_param = QStringLiteral("w_cai020.wdo");

// The one record buffer: every read fills it, every write stores it. Always 20 bytes.
extern QByteArray enr_param;

// Closes any handle still open, then opens (creating it when missing) the file for reading
// and writing, shared with other programs; for reading only, creating nothing, when asked.
// Throws echec when it cannot.
void ouvre_param(bool lecture_seule = false);
// Record n into enr_param; a record past the end reads as spaces. Throws echec (enr_param unchanged).
void lit_enr(int n);
// enr_param as record n; a gap past the end is filled with spaces. Throws echec.
void ecrit_enr(int n);
// Positions position to position + largeur - 1 (from 1) of enr_param into record n, in one
// positioned write, the record's other bytes left to Orvalis. A record that the file does not yet
// hold whole is written whole instead, so that the file never ends in a torn record. Throws echec.
void ecrit_positions(int n, int position, int largeur);
// One record as a write would leave it: the positions the program owns in it (from 1), and its
// 20 bytes as read and as they would be after. Lets a request say what it changes, or would.
struct ecriture_enr
{
    int enr = 0;
    int position = 1, largeur = longueur_enr;
    QByteArray avant, apres;

    bool change() const { return avant.mid(position - 1, largeur) != apres.mid(position - 1, largeur); }
};
// Writes apres's owned positions, as ecrit_positions does. Throws echec.
void ecrit_prevue(const ecriture_enr &e);
// Record n as it is on disk now (lit_enr). Throws echec.
QByteArray lit_sur_disque(int n);

// While it lives, no other run of this program saves the same parameter file: a save reads,
// plans and writes under it, so that two runs lose neither's change. An advisory lock of the
// program's own (flock on the file, which Orvalis, taking none, never waits for; a lock file
// beside it on Windows, where a lock on the file itself would stop Orvalis). Waits at most
// attente_ms for another run's, then throws echec.
class verrou_param
{
public:
    explicit verrou_param(int attente_ms = 30000);
    ~verrou_param();
    verrou_param(const verrou_param &) = delete;
    verrou_param &operator=(const verrou_param &) = delete;

private:
    struct prive;
    prive *m_prive;
};

// Closes the parameter file; done just before the program ends.
void ferme_tout();

// Set whole: the text in Windows-1252, cut to 20 bytes, padded with spaces.
void enr_entier(const QString &texte);

// Reads and writes made since start, for the benchmarks.
struct compteurs_param
{
    long lectures = 0;
    long ecritures = 0;
};
extern compteurs_param compteurs;
