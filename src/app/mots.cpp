#include "app/mots.h"
#include "app/etat.h"

#include "printing/adresses.h"
#include "printing/impression.h"
#include "printing/ticket.h"

QString verbe_ticket(const QString &etat_imprimante)
{
    return etat_imprimante == QStringLiteral("prête") ? QStringLiteral("imprimé") : QStringLiteral("envoyé");
}

QString dit_imprimante(const QString &etat_imprimante)
{
    QString quoi_faire;
    if (etat_imprimante == QStringLiteral("plus de papier"))
        quoi_faire = QStringLiteral("remettez du papier, puis imprimez de nouveau");
    else if (etat_imprimante == QStringLiteral("capot ouvert"))
        quoi_faire = QStringLiteral("fermez le capot, puis imprimez de nouveau");
    else if (etat_imprimante == QStringLiteral("hors ligne"))
        quoi_faire = QStringLiteral("remettez-la en ligne, puis imprimez de nouveau");
    return QStringLiteral(" ; l'imprimante signale : %1%2").arg(etat_imprimante, quoi_faire.isEmpty() ? QString() : QStringLiteral(" : ") + quoi_faire);
}

nom_envoi envoi_ticket()
{
    return {QStringLiteral("Ticket de test")};
}

nom_envoi envoi_essai_accents()
{
    return {QStringLiteral("Essai des accents")};
}

nom_envoi envoi_tiroir(int broche)
{
    return {QStringLiteral("Impulsion du tiroir (broche %1)").arg(broche), true};
}

QString destination_envoi(const fenetre_ticket &f, int numero)
{
    return f.usb ? QStringLiteral("l'imprimante USB") : designation_port(numero, chemin_port(numero), f.reglages);
}

QString phrase_envoi(const nom_envoi &quoi, const QString &ou, const bilan_impression &bilan, const QString &heure)
{
    const QString e = quoi.feminin ? QStringLiteral("e") : QString();
    const QString raison = bilan.raison.section(u'\n', 0, 0);
    if (!bilan.complet && bilan.octets == 0)
        return QStringLiteral("%1 non envoyé%2 sur %3, rien n'est sorti : %4").arg(quoi.nom, e, ou, raison);
    if (!bilan.complet)
        return QStringLiteral("%1 envoyé%2 en partie sur %3 (%4 octets) : %5").arg(quoi.nom, e, ou).arg(bilan.octets).arg(raison);
    const QString quand = heure.isEmpty() ? QString() : QStringLiteral(" à ") + heure;
    if (bilan.etat_imprimante.isEmpty())
        return QStringLiteral("%1 envoyé%2 sur %3%4.").arg(quoi.nom, e, ou, quand);
    return QStringLiteral("%1 %2%3 sur %4%5%6.").arg(quoi.nom, verbe_ticket(bilan.etat_imprimante), e, ou, quand, dit_imprimante(bilan.etat_imprimante));
}

bool envoi_en_defaut(const bilan_impression &bilan)
{
    return !bilan.complet || (!bilan.etat_imprimante.isEmpty() && bilan.etat_imprimante != QStringLiteral("prête"));
}
