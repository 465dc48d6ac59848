#include "app/mots.h"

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
