#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Where each printer setting lives in the parameter file. The style records are 690 + j,
// j = 1 (bold on) to 4 (italic off).
inline constexpr int enr_marge = 19;
inline constexpr int enr_ticket_vente = 20;
inline constexpr int enr_avance = 22;
inline constexpr int enr_coupe = 24;
inline constexpr int enr_init_1 = 27;
inline constexpr int enr_port = 70;
inline constexpr int enr_usb = 81;
inline constexpr int enr_accents = 84;
inline constexpr int enr_init_2 = 97;
inline constexpr int enr_init_3 = 98;
inline constexpr int enr_serie = 99;
inline constexpr int enr_styles = 690;

// A whole record from a text: Windows-1252, cut to 20 bytes, padded with spaces.
QByteArray enr_texte(const QString &texte);
// A whole record as text, its leading and trailing spaces removed.
QString lit_texte(const QByteArray &enr);

// Code field: three bytes, the text followed by three spaces and cut; read back trimmed.
QByteArray champ_code(const QString &texte);

// Records 24 and 27: five code fields, each followed by ":", the texts stored as typed.
QStringList lit_codes_sep(const QByteArray &enr);
QByteArray ecrit_codes_sep(const QStringList &textes);

// Records 97, 98 and 691 to 694: six code fields without separators, the texts trimmed first;
// the last two bytes belong to Orvalis and are kept.
QStringList lit_codes_packes(const QByteArray &enr);
QByteArray ecrit_codes_packes(const QByteArray &enr, const QStringList &textes);

// Record 99: speed, parity, data bits, stop bits; an empty setting takes its default.
QStringList lit_serie(const QByteArray &enr);
QByteArray ecrit_serie(const QStringList &reglages);

// Port field, positions 4 to 5 of record 70.
QByteArray champ_port(qint16 port);
qint16 lit_port(const QByteArray &enr);                      // throws echec outside 16 bits
QByteArray ecrit_port(const QByteArray &enr, qint16 port);   // only positions 4 to 5 change
QByteArray enr_port_sortie(const QString &presence, qint16 port); // "00"/"01", space, port field

// Record 84: the accent mode's entry, by its leading number; stored as the entry's first character.
qint16 lit_accents(const QByteArray &enr);                   // throws echec outside 16 bits
QByteArray ecrit_accents(const QString &texte_liste);
