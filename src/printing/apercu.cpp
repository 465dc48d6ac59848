/*
 * Replays bytes the way a printer would and turns them into rows of paper. lecteur reads one
 * command at a time and keeps the selected table, bold, underline and the row being filled. Text
 * bytes become signs through the current table; a row wraps at the column count, and a line feed
 * ends it. Cuts and notes get rows of their own. An unknown byte is written to inconnus and leaves
 * signe_inconnu in the row. lit_papier runs a lecteur over the bytes, and texte_papier renders the
 * result, with marque adding the bold and underline markers.
 */
#include "printing/apercu.h"
#include "printing/accents.h"

#include <algorithm>

namespace {

constexpr char esc = 0x1b, gs = 0x1d, dle = 0x10, lf = 0x0a;

QString hexa(const QByteArray &octets)
{
    // Two bytes 1B 74 give "1B 74".
    return QString::fromLatin1(octets.toHex(' ')).toUpper();
}

class lecteur
{
public:
    // Starts on the numbering's own table, as after ESC @.
    lecteur(const numerotation &n, int colonnes) : m_n(n)
    {
        m_l.colonnes = colonnes;
        reinitialise();
    }

    void lit(const QByteArray &o)
    {
        for (qsizetype i = 0; i < o.size();) {
            const auto c = uchar(o[i]);
            // suite(k) is the byte k places on, or nullopt past the end, so a command cut short is
            // never read beyond the buffer.
            const auto suite = [&](qsizetype k) { return i + k < o.size() ? std::optional<uchar>(uchar(o[i + k])) : std::nullopt; };
            if (c == uchar(esc)) {
                const std::optional<uchar> cmd = suite(1);
                if (cmd == '@') {
                    reinitialise();
                    i += 2;
                    continue;
                }
                // A command without its argument falls through to the unknown case, marked as two
                // bytes.
                if ((cmd == 't' || cmd == 'E' || cmd == '-') && suite(2)) {
                    const uchar n = *suite(2);
                    if (cmd == 't')
                        choisit_table(n);
                    else if (cmd == 'E')
                        m_gras = n & 1;
                    else
                        m_souligne = n == 1 || n == 2 || n == '1' || n == '2';
                    i += 3;
                    continue;
                }
                if (cmd == 'p' && suite(4)) {
                    // ESC p m t1 t2: the low bit of m chooses pin 5 or 2, and t1 is shown doubled
                    // as milliseconds; ESC p 0 25 250 reads "broche 2, 50 ms". The fifth byte is
                    // skipped.
                    note(QStringLiteral("impulsion du tiroir (broche %1, %2 ms)").arg(*suite(2) & 1 ? 5 : 2).arg(int(*suite(3)) * 2));
                    i += 5;
                    continue;
                }
                inconnu(o, i, cmd ? 2 : 1, cmd ? QStringLiteral("commande ESC inconnue ici") : QStringLiteral("ESC seul en fin d'envoi"));
                i += cmd ? 2 : 1;
                continue;
            }
            if (c == uchar(gs)) {
                const std::optional<uchar> cmd = suite(1);
                if (cmd == 'V' && suite(2)) {
                    const uchar m = *suite(2);
                    // 0 and 48 are a full cut, 1 and 49 a partial one.
                    if (m == 0 || m == 1 || m == 48 || m == 49) {
                        coupe(m == 1 || m == 49);
                        i += 3;
                        continue;
                    }
                    if ((m == 65 || m == 66) && suite(3)) {
                        // GS V 65 n and GS V 66 n add n rows before the cut; 66 is partial.
                        for (int k = 0; k < *suite(3); ++k)
                            fin_ligne(); // feeds n lines (of dots, shown as lines) before it cuts
                        coupe(m == 66);
                        i += 4;
                        continue;
                    }
                }
                if (cmd == 'I' && suite(2)) {
                    note(QStringLiteral("demande d'identité (GS I %1), rien d'imprimé").arg(*suite(2)));
                    i += 3;
                    continue;
                }
                const qsizetype n = cmd ? (suite(2) && (cmd == 'V' || cmd == 'I') ? 3 : 2) : 1;
                inconnu(o, i, n, QStringLiteral("commande GS inconnue ici"));
                i += n;
                continue;
            }
            if (c == uchar(dle)) {
                if (suite(1) == 4 && suite(2)) {
                    note(QStringLiteral("demande d'état (DLE EOT %1), rien d'imprimé").arg(*suite(2)));
                    i += 3;
                    continue;
                }
                inconnu(o, i, 1, QStringLiteral("DLE sans EOT n"));
                ++i;
                continue;
            }
            if (c == uchar(lf)) {
                fin_ligne();
                ++i;
                continue;
            }
            // Every other control byte and DEL is unknown here.
            if (c < 0x20 || c == 0x7f) {
                inconnu(o, i, 1, QStringLiteral("octet de commande inconnu ici"));
                ++i;
                continue;
            }
            signe(signe_imprime(c, m_page));
            ++i;
        }
        // What stays in the printer's buffer prints only with the next line feed.
        if (!m_ligne.signes.isEmpty())
            m_l.inconnus << QStringLiteral("fin sans saut de ligne : « %1 » attend encore dans l'imprimante").arg(m_ligne.signes);
    }

    lecture_papier resultat() const { return m_l; }

private:
    void reinitialise()
    {
        m_page = page_nommee(m_n.page_propre);
        m_gras = m_souligne = false;
    }
    void choisit_table(int numero)
    {
        if (const table_fabricant *t = table_du_fabricant(m_n, numero))
            m_page = page_nommee(t->page); // nullptr: a table unknown here, its letters shown as "?"
    }
    void signe(QChar c)
    {
        // When the row already holds colonnes signs, this sign opens the next row, so a 48-column
        // row never takes a 49th.
        if (m_ligne.signes.size() == m_l.colonnes)
            fin_ligne(); // the printer goes on at the next line
        m_ligne.signes += c;
        m_ligne.gras << m_gras;
        m_ligne.souligne << m_souligne;
    }
    void fin_ligne()
    {
        m_l.rangees.push_back(m_ligne);
        m_ligne = {};
    }
    void coupe(bool partielle)
    {
        // Unlike a line feed, a cut pushes no empty row when nothing is pending.
        if (!m_ligne.signes.isEmpty())
            fin_ligne();
        rangee_papier r;
        r.genre = rangee_papier::coupe;
        r.signes = partielle ? QStringLiteral("coupe partielle") : QStringLiteral("coupe");
        m_l.rangees.push_back(r);
    }
    void note(const QString &texte)
    {
        rangee_papier r;
        r.genre = rangee_papier::note;
        r.signes = texte;
        m_l.rangees.push_back(r);
    }
    void inconnu(const QByteArray &o, qsizetype i, qsizetype n, const QString &pourquoi)
    {
        m_l.inconnus << QStringLiteral("octet %1 : %2 : %3").arg(i + 1).arg(hexa(o.mid(i, n)), pourquoi);
        // The mark keeps the byte's place visible in the row.
        signe(QChar(signe_inconnu));
    }

    const numerotation &m_n;
    lecture_papier m_l;
    rangee_papier m_ligne;
    const table_codes *m_page = nullptr;
    bool m_gras = false, m_souligne = false;
};

// "**gras**" and "__souligné__" around the runs of a row, nested as they open.
QString marque(const rangee_papier &r)
{
    QString t;
    QStringList ouvertes; // the markers open, innermost last
    // The extra pass one past the last sign closes every marker still open.
    for (qsizetype k = 0; k <= r.signes.size(); ++k) {
        const bool dedans = k < r.signes.size();
        QStringList voulues;
        if (dedans && r.gras.value(k))
            voulues << QStringLiteral("**");
        if (dedans && r.souligne.value(k))
            voulues << QStringLiteral("__");
        // Close from the innermost until every marker left is still wanted, then open the rest.
        while (!ouvertes.isEmpty() && std::any_of(ouvertes.begin(), ouvertes.end(), [&](const QString &m) { return !voulues.contains(m); }))
            t += ouvertes.takeLast();
        for (const QString &m : voulues)
            if (!ouvertes.contains(m)) {
                t += m;
                ouvertes << m;
            }
        if (dedans)
            t += r.signes[k];
    }
    return t;
}

} // namespace

int colonnes_papier(int largeur_mm)
{
    // 58 mm or less gives 32 columns; any wider paper gives 48.
    return largeur_mm <= 58 ? 32 : 48;
}

lecture_papier lit_papier(const QByteArray &octets, const numerotation *n, int colonnes)
{
    // Without a numbering, the last one listed is used; at least one column, so that each row can
    // hold a sign.
    lecteur l(n ? *n : numerotations().back(), std::max(1, colonnes));
    l.lit(octets);
    return l.resultat();
}

QString texte_papier(const lecture_papier &l)
{
    QString t;
    for (const rangee_papier &r : l.rangees) {
        switch (r.genre) {
        case rangee_papier::texte:
            t += marque(r);
            break;
        case rangee_papier::coupe: {
            const QString tirets = QStringLiteral("- ").repeated(l.colonnes / 2);
            // On 48 columns: 24 "- " pairs, cut to 48 − 5 − 3 = 40 characters after "✂ coupe ", so
            // the line spans the paper.
            t += (QStringLiteral("✂ %1 ").arg(r.signes) + tirets.left(std::max<qsizetype>(0, l.colonnes - r.signes.size() - 3))).trimmed();
            break;
        }
        case rangee_papier::note:
            t += QStringLiteral("[%1]").arg(r.signes);
            break;
        }
        t += u'\n';
    }
    for (const QString &i : l.inconnus)
        t += QStringLiteral("%1 inconnu : %2\n").arg(QChar(signe_inconnu), i);
    return t;
}
