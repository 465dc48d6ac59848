/*
 * Builds the French texts of the status line and of the port buttons' tooltips from raw settings
 * and paths.
 */
#include "app/etat.h"

#include "commun/nombre.h"

QString resume_ligne(const QStringList &reglages)
{
    const auto r = [&](int k) { return sans_espaces(reglages.value(k)); };
    // Indexes 0 to 3 are speed, parity, data bits and stop bits; the parity is upper-cased and the
    // last three are joined with no spaces, so {"9600", "n", "8", "1"} gives "9600 bauds, 8N1".
    return QStringLiteral("%1 bauds, %2%3%4").arg(r(0), r(2), r(1).toUpper(), r(3));
}

QString designation_port(int numero, const QString &peripherique, const QStringList &reglages)
{
    return QStringLiteral("Com %1 (%2, %3)").arg(numero).arg(peripherique, resume_ligne(reglages));
}

QString infobulle_port(int numero, const QString &peripherique, bool present)
{
    return QStringLiteral("Com %1 : %2 — %3.\nClic droit : choisir le port de l'ordinateur que Com %1 désigne.")
        .arg(numero)
        .arg(peripherique, present ? QStringLiteral("port présent") : QStringLiteral("aucun port à cet endroit"));
}

QString etat_fichier(const QString &chemin, bool nouveau, const QString &raison_echec)
{
    // A failure reason takes precedence over the new-file notice.
    if (!raison_echec.isEmpty())
        return QStringLiteral("%1\nLancez le programme depuis le dossier d'Orvalis, ou donnez ce dossier en argument "
                              "(imprimante_ticket /chemin/du/dossier).")
            .arg(raison_echec);
    if (nouveau)
        return QStringLiteral("Fichier de paramètres : %1 (nouveau, vide : Orvalis n'est peut-être pas dans ce dossier).").arg(chemin);
    return QStringLiteral("Fichier de paramètres : %1").arg(chemin);
}
