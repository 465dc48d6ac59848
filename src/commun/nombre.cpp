/*
 * Reads the number at the head of a text. Blanks are skipped throughout, &H and &O give
 * hexadecimal and octal integers, and decimals may carry an e or d exponent. The result can then
 * be rounded half to even into 16 or 32 bits, throwing echec when out of range. The file also
 * holds small text helpers.
 */
#include "commun/nombre.h"
#include "commun/echec.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Only space, tab and newline count as blanks; a carriage return stops the reading.
bool est_blanc(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The text without its blanks, as ASCII; any other character stops the reading, so it becomes 0x01.
std::string sans_blancs(const QString &texte)
{
    std::string s;
    s.reserve(size_t(texte.size()));
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        if (est_blanc(u))
            continue;
        if (u == 0 || u > 127) {
            s.push_back('\x01');
            break;
        }
        s.push_back(char(u));
    }
    return s;
}

double entier_en_base(const std::string &s, size_t debut, int base)
{
    double valeur = 0;
    for (size_t i = debut; i < s.size(); ++i) {
        const char c = s[i];
        int chiffre;
        if (c >= '0' && c <= '9')
            chiffre = c - '0';
        else if (c >= 'a' && c <= 'f')
            chiffre = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            chiffre = c - 'A' + 10;
        else
            break;
        // A digit too large for the base ends the number; for example, '8' in octal ends it.
        if (chiffre >= base)
            break;
        // The value builds up in a double, so a long hex string cannot overflow an integer; "&H1F"
        // gives 31.
        valeur = valeur * base + chiffre;
    }
    return valeur;
}

bool chiffre(char c) { return c >= '0' && c <= '9'; }

} // namespace

double nombre_en_tete(const QString &texte)
{
    const std::string s = sans_blancs(texte);
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'h' || s[1] == 'H')
            return entier_en_base(s, 2, 16);
        if (s[1] == 'o' || s[1] == 'O')
            return entier_en_base(s, 2, 8);
        // An ampersand followed by anything other than H or O reads as 0.
        return 0;
    }

    // Copy the part that fits into a plain decimal literal; from_chars ignores the locale.
    std::string nombre;
    size_t i = 0;
    bool negatif = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negatif = s[i] == '-';
        ++i;
    }
    int chiffres_entiers = 0; // significant digits before the point, for out-of-range results
    int zeros_apres_point = 0;
    bool un_chiffre = false, point = false, significatif = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (chiffre(c)) {
            un_chiffre = true;
            if (c != '0')
                significatif = true;
            // For example, "0012.5" counts 2 integer digits and "0.005" counts 2 zeros after the
            // point; both counts feed the out-of-range estimate below.
            if (!point && significatif)
                ++chiffres_entiers;
            if (point && !significatif)
                ++zeros_apres_point;
            nombre.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            nombre.push_back('.');
        } else {
            break;
        }
    }
    // A bare sign or point, or no digit at all, reads as 0.
    if (!un_chiffre)
        return 0;

    long exposant = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        bool exp_negatif = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            exp_negatif = s[j] == '-';
            ++j;
        }
        for (; j < s.size() && chiffre(s[j]); ++j)
            exposant = std::min(exposant * 10 + (s[j] - '0'), 100000L);
        if (exp_negatif)
            exposant = -exposant;
    }
    // The exponent is always appended, so from_chars gets a complete literal. For example, "1.5d3"
    // becomes "1.5e3", which is 1500.
    nombre += 'e' + std::to_string(exposant);

    double valeur = 0;
    const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
    (void)fin;
    if (erreur == std::errc::result_out_of_range) {
        // from_chars leaves valeur as it was on out-of-range, so the decimal magnitude is
        // estimated instead. "5e400" gives 1 + 400 and becomes infinity; "0.001e-400" gives -2 -
        // 400 and becomes 0.
        const long grandeur = significatif ? (chiffres_entiers > 0 ? chiffres_entiers : -zeros_apres_point) + exposant : 0;
        valeur = grandeur > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negatif ? -valeur : valeur;
}

namespace {

double arrondi_pair(double valeur)
{
    double entier = std::floor(valeur);
    const double reste = valeur - entier;
    // Ties go to the even integer. 2.5 gives 2 and 3.5 gives 4. For -2.5, floor is -3 with a
    // remainder of 0.5 and -3 is odd, so the result is -2.
    if (reste > 0.5 || (reste == 0.5 && std::fmod(entier, 2.0) != 0))
        entier += 1;
    return entier;
}

double arrondi_borne(double valeur, double mini, double maxi)
{
    const double r = arrondi_pair(valeur);
    // The test is written negated so that NaN is refused as well.
    if (!(r >= mini && r <= maxi))
        throw echec(QStringLiteral("Dépassement de capacité : %1 n'entre pas dans un entier de %2 à %3.")
                        .arg(valeur).arg(mini, 0, 'f', 0).arg(maxi, 0, 'f', 0));
    return r;
}

} // namespace

qint16 arrondi_16(double valeur)
{
    // For example, 32767.5 rounds up to 32768 and throws.
    return qint16(arrondi_borne(valeur, -32768.0, 32767.0));
}

qint32 arrondi_32(double valeur)
{
    return qint32(arrondi_borne(valeur, -2147483648.0, 2147483647.0));
}

QString sans_espaces(const QString &texte)
{
    qsizetype debut = 0, fin = texte.size();
    // Only spaces are trimmed, not tabs or line breaks.
    while (debut < fin && texte[debut] == u' ')
        ++debut;
    while (fin > debut && texte[fin - 1] == u' ')
        --fin;
    return texte.mid(debut, fin - debut);
}

QString sauts_en_espaces(QString texte)
{
    for (QChar &c : texte)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return texte;
}

QString nombre_de(qint64 n, const QString &singulier, const QString &pluriel)
{
    // The plural is used from 2 in magnitude, so 0, 1 and -1 take the singular.
    return QStringLiteral("%1 %2").arg(n).arg(n >= 2 || n <= -2 ? pluriel : singulier);
}
