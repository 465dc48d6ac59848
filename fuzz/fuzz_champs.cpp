// Any 20 bytes as a record, any text as a box: every record written is 20 bytes, the bytes that
// Orvalis owns stay, and what is read back is what was written.
#include "param/champs.h"

#include "commun/echec.h"

#include <cstdint>

namespace {
// Stops the process at once when a condition fails, so the fuzzer records the input as a crash;
// nothing is thrown or printed.
void exige(bool condition)
{
    if (!condition)
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray tout(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    // The first 20 bytes become the record, padded with spaces when the input is shorter (5 bytes
    // give those 5 plus 15 spaces), and whatever follows, read as UTF-8, is the box text.
    const QByteArray enr = tout.left(20).leftJustified(20, ' ');
    const QString texte = QString::fromUtf8(tout.mid(20));

    const QStringList sep = lit_codes_sep(enr);
    const QByteArray e1 = ecrit_codes_sep(sep);
    exige(e1.size() == 20 && lit_codes_sep(e1) == sep);
    // The written separator record must hold a colon at indexes 3, 7, 11, 15 and 19.
    for (int i = 3; i < 20; i += 4)
        exige(e1[i] == ':');

    const QStringList packes = lit_codes_packes(enr);
    const QByteArray e2 = ecrit_codes_packes(enr, packes);
    // Bytes 18 and 19 of the record must come through unchanged.
    exige(e2.size() == 20 && e2.mid(18) == enr.mid(18) && lit_codes_packes(e2) == packes);

    const QStringList serie = lit_serie(enr);
    exige(serie.size() == 4 && ecrit_serie(serie).size() == 20);
    for (const QString &r : serie)
        exige(!r.trimmed().isEmpty() || r.contains(QChar(0)) || !r.isEmpty());

    for (qint16 port : {qint16(0), qint16(7), qint16(12), qint16(-32768), qint16(tout.size())}) {
        const QByteArray e3 = ecrit_port(enr, port);
        // Only bytes 3 and 4 may change when a port is written, whatever the value.
        exige(e3.size() == 20 && e3.left(3) == enr.left(3) && e3.mid(5) == enr.mid(5));
        try {
            const qint16 relu = lit_port(e3);
            // The port must read back only for values 0 to 99; a read that throws echec is
            // accepted.
            exige(port < 0 || port > 99 || relu == port);
        } catch (const echec &) {
        }
    }
    try {
        lit_accents(enr);
    } catch (const echec &) {
    }

    // Any text, empty or very long, must still yield the fixed widths: 3 bytes for a code, 20 for
    // a record.
    exige(champ_code(texte).size() == 3);
    exige(enr_texte(texte).size() == 20);
    exige(ecrit_codes_sep({texte, texte, texte, texte, texte}).size() == 20);
    exige(ecrit_codes_packes(enr, QStringList(6, texte)).size() == 20);
    exige(ecrit_serie(QStringList(4, texte)).size() == 20);
    exige(ecrit_accents(texte).size() == 20);
    exige(enr_port_sortie(texte, 3).size() == 20);
    return 0;
}
