/*
 * Encodes and decodes the fixed-length records of the parameter file field by field, converting
 * between Windows-1252 bytes and text. Readers take a record's bytes and return trimmed texts or
 * 16-bit numbers. Writers build new record bytes, either a whole record from text or by
 * overwriting a slice of an existing record through remplace, which leaves its other bytes as they
 * were.
 */
#include "param/champs.h"
#include "param/fichier_param.h"

#include "commun/cp1252.h"
#include "commun/nombre.h"

namespace {

constexpr int nb_codes_sep = 5;
constexpr int nb_codes_packes = 6;
const QStringList defauts_serie = {QStringLiteral("9600"), QStringLiteral("n"), QStringLiteral("8"), QStringLiteral("1")};

// Positions count from 1, as in the record map.
QString lit_champ(const QByteArray &enr, int position, int largeur)
{
    // Position 5 with width 3 reads bytes 4 to 6 counted from 0. mid stops at the end, so a short
    // record gives a shorter or empty field.
    return sans_espaces(depuis_cp1252(enr.mid(position - 1, largeur)));
}

QByteArray remplace(QByteArray enr, int position, const QByteArray &octets)
{
    // A short record is padded with spaces and a long one is cut to longueur_enr before the slice
    // is replaced.
    enr = enr.leftJustified(longueur_enr, ' ', true);
    enr.replace(position - 1, octets.size(), octets);
    return enr;
}

} // namespace

QByteArray enr_texte(const QString &texte)
{
    return vers_cp1252(texte).leftJustified(longueur_enr, ' ', true);
}

QString lit_texte(const QByteArray &enr)
{
    return sans_espaces(depuis_cp1252(enr));
}

QByteArray champ_code(const QString &texte)
{
    // Example: "AB" becomes "AB " and "ABCD" becomes "ABC".
    return vers_cp1252(texte + QStringLiteral("   ")).left(3);
}

QStringList lit_codes_sep(const QByteArray &enr)
{
    QStringList codes;
    // Fields start at positions 1, 5, 9, 13 and 17: three bytes, then the ':'.
    for (int i = 0; i < nb_codes_sep; ++i)
        codes << lit_champ(enr, 4 * i + 1, 3);
    return codes;
}

QByteArray ecrit_codes_sep(const QStringList &textes)
{
    QByteArray enr;
    for (int i = 0; i < nb_codes_sep; ++i)
        enr += champ_code(textes.value(i)) + ':';
    return enr;
}

QStringList lit_codes_packes(const QByteArray &enr)
{
    QStringList codes;
    for (int i = 0; i < nb_codes_packes; ++i)
        codes << lit_champ(enr, 3 * i + 1, 3);
    return codes;
}

QByteArray ecrit_codes_packes(const QByteArray &enr, const QStringList &textes)
{
    QByteArray champs;
    for (int i = 0; i < nb_codes_packes; ++i)
        champs += champ_code(sans_espaces(textes.value(i)));
    // Only positions 1 to 18 are replaced; positions 19 and 20 of enr are kept.
    return remplace(enr, 1, champs);
}

QStringList lit_serie(const QByteArray &enr)
{
    // The added commas let each of the four indexOf calls find one, so "19200,e" still yields four
    // settings: 19200, e, 8, 1.
    QString reste = lit_texte(enr) + QStringLiteral(",,,,,");
    QStringList reglages;
    for (int k = 0; k < defauts_serie.size(); ++k) {
        const qsizetype p = reste.indexOf(u',');
        QString reglage = reste.left(p);
        reste = reste.mid(p + 1);
        // A blank setting takes its default; a non-blank one is kept as read, without trimming.
        if (sans_espaces(reglage).isEmpty())
            reglage = defauts_serie[k];
        reglages << reglage;
    }
    return reglages;
}

QByteArray ecrit_serie(const QStringList &reglages)
{
    QStringList nets;
    for (const QString &r : reglages)
        nets << sans_espaces(r);
    return enr_texte(nets.join(u','));
}

QByteArray champ_port(qint16 port)
{
    // Always two bytes: port 3 gives "3 ", 12 gives "12", and 123 keeps only "12".
    return (QByteArray::number(port) + "  ").left(2);
}

qint16 lit_port(const QByteArray &enr)
{
    // Positions 4 and 5 are bytes 3 and 4 counted from 0.
    return arrondi_16(nombre_en_tete(depuis_cp1252(enr.mid(3, 2))));
}

QByteArray ecrit_port(const QByteArray &enr, qint16 port)
{
    return remplace(enr, 4, champ_port(port));
}

QByteArray enr_port_sortie(const QString &presence, qint16 port)
{
    // The presence text starts the full-length record, then positions 4 to 5 take the port.
    return ecrit_port(enr_texte(presence), port);
}

qint16 lit_accents(const QByteArray &enr)
{
    return arrondi_16(nombre_en_tete(depuis_cp1252(enr)));
}

QByteArray ecrit_accents(const QString &texte_liste)
{
    // Only the entry's first character is stored, for example "2" from "2 - Jeux Internationaux".
    return enr_texte(texte_liste.left(1));
}
