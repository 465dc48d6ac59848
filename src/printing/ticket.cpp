#include "printing/ticket.h"

#include "commun/echec.h"
#include "commun/nombre.h"

namespace {

echec hors_bornes(const QString &boite, const QString &texte)
{
    return echec(QStringLiteral("%1 : %2 n'est pas entre 0 et %3.").arg(boite, sans_espaces(texte)).arg(plus_grand_nombre));
}

char octet(const QString &texte)
{
    const qint32 valeur = arrondi_32(nombre_en_tete(texte));
    if (valeur < 0 || valeur > 255)
        throw echec(QStringLiteral("Code hors de 0 à 255 : « %1 ».").arg(texte));
    return char(valeur);
}

} // namespace

QByteArray sequence_codes(const QStringList &champs)
{
    QByteArray octets;
    for (const QString &champ : champs)
        if (!sans_espaces(champ).isEmpty())
            octets.append(octet(champ));
    return octets;
}

QByteArray octet_coupe(const QString &champ)
{
    const QString case_coupe = (champ + QStringLiteral("   ")).left(3);
    if (case_coupe == QStringLiteral("   "))
        return {};
    return QByteArray(1, octet(case_coupe));
}

QByteArray marge(const QString &texte)
{
    const double valeur = nombre_en_tete(texte);
    // Rounded only once known to be small: a huge margin must never become a huge buffer.
    const int espaces = valeur >= -0.5 && valeur <= plus_grand_nombre ? arrondi_32(valeur) : -1;
    if (espaces < 0 || espaces > plus_grand_nombre)
        throw hors_bornes(QStringLiteral("Marge gauche"), texte);
    return QByteArray(espaces, ' ');
}

int nombre_avances(const QString &texte)
{
    const double valeur = nombre_en_tete(texte);
    if (!(valeur < plus_grand_nombre + 1))
        throw hors_bornes(QStringLiteral("Lignes d'avance"), texte);
    // k = 1, 2, ... while k is at most the number: 2.7 gives two lines, below 1 none.
    return valeur < 1 ? 0 : int(valeur);
}

QString texte_reglages(const QStringList &reglages)
{
    QStringList nets;
    for (const QString &r : reglages)
        nets << sans_espaces(r);
    return nets.join(u',');
}
