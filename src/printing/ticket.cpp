#include "printing/ticket.h"

#include "commun/echec.h"
#include "commun/nombre.h"

namespace {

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
    const qint32 espaces = arrondi_32(nombre_en_tete(texte));
    if (espaces < 0)
        throw echec(QStringLiteral("Marge négative : %1.").arg(espaces));
    return QByteArray(espaces, ' ');
}

double nombre_avances(const QString &texte)
{
    return nombre_en_tete(texte);
}

QString texte_reglages(const QStringList &reglages)
{
    QStringList nets;
    for (const QString &r : reglages)
        nets << sans_espaces(r);
    return nets.join(u',');
}
