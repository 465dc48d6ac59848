/*
 * Builds the preview dialog: two combo boxes choose what is previewed and the paper width, and a
 * title, the paper image inside a scroll area and a status label show the result. Both combo boxes
 * are connected to actualise, which is also called once at the end of the constructor so the
 * dialog opens already filled. Each call to actualise asks m_contenu for the current boxes and
 * m_selon for the numbering, then passes them to apercu_de with the chosen width. Nothing is kept
 * between calls, so code that changes the window's boxes only has to call actualise again.
 */
#include "app/apercu_fenetre.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

apercu_fenetre::apercu_fenetre(QWidget *parent, std::function<fenetre_ticket()> contenu, std::function<const numerotation *()> selon)
    : QDialog(parent), m_contenu(std::move(contenu)), m_selon(std::move(selon))
{
    setObjectName(QStringLiteral("apercu_ticket"));
    setWindowTitle(QStringLiteral("Aperçu du ticket"));
    quoi = new QComboBox(this);
    quoi->setObjectName(QStringLiteral("apercu_quoi"));
    quoi->addItems({QStringLiteral("Ticket de test"), QStringLiteral("Essai des accents"), QStringLiteral("Impulsion du tiroir")});
    quoi->setAccessibleName(QStringLiteral("Aperçu de"));
    papier = new QComboBox(this);
    papier->setObjectName(QStringLiteral("apercu_papier"));
    papier->addItems({QStringLiteral("Papier de 80 mm"), QStringLiteral("Papier de 58 mm")});
    papier->setAccessibleName(QStringLiteral("Largeur du papier"));
    titre = new QLabel(this);
    titre->setObjectName(QStringLiteral("apercu_titre"));
    titre->setWordWrap(true);
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("apercu_image"));
    auto *defile = new QScrollArea(this);
    defile->setWidget(image);
    // Without resizing, the label keeps the image's own size, so the area scrolls over a long
    // ticket instead of shrinking it.
    defile->setWidgetResizable(false);
    defile->setMinimumSize(660, 420);
    dit = new QLabel(this);
    dit->setObjectName(QStringLiteral("apercu_dit"));
    dit->setWordWrap(true);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    boutons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *choix = new QHBoxLayout;
    choix->addWidget(quoi);
    choix->addWidget(papier);
    choix->addStretch();
    auto *mise = new QVBoxLayout(this);
    mise->addLayout(choix);
    mise->addWidget(titre);
    mise->addWidget(defile, 1);
    mise->addWidget(dit);
    mise->addWidget(boutons);
    // The connections come after addItems, so filling the lists triggers no refresh; the explicit
    // call below makes the first one.
    connect(quoi, &QComboBox::currentIndexChanged, this, &apercu_fenetre::actualise);
    connect(papier, &QComboBox::currentIndexChanged, this, &apercu_fenetre::actualise);
    actualise();
}

void apercu_fenetre::actualise()
{
    // The preview choice is the index cast straight to envoi_apercu, so the items above must
    // follow the order of its values; paper index 1 means 58 mm and any other index means 80.
    const apercu_envoi a = apercu_de(envoi_apercu(quoi->currentIndex()), m_contenu(), m_selon(), papier->currentIndex() == 1 ? 58 : 80);
    titre->setText(a.titre);
    const QImage papier_image = image_papier(a.papier);
    image->setPixmap(QPixmap::fromImage(papier_image));
    // The label is not resized by the scroll area, so it has to be given the image's size here.
    image->resize(papier_image.size());
    // What a reader hears: the ticket's lines, in order.
    image->setAccessibleName(QStringLiteral("Aperçu : ") + a.titre);
    image->setAccessibleDescription(texte_papier(a.papier));
    QStringList mots;
    if (!a.refus.isEmpty())
        mots << QStringLiteral("Le ticket s'arrêterait là : %1").arg(a.refus);
    for (const QString &i : a.papier.inconnus)
        mots << QStringLiteral("Octet inconnu : %1").arg(i);
    if (mots.isEmpty())
        mots << QStringLiteral("Rien n'est envoyé : c'est ce que l'imprimante lirait.");
    dit->setText(mots.join(u'\n'));
    QPalette couleurs = dit->palette();
    // The normal colour is kept only when the single line is the note that nothing is sent; a
    // refusal or even one unknown byte turns the text red.
    couleurs.setColor(QPalette::WindowText, mots.size() == 1 && a.refus.isEmpty() && a.papier.inconnus.isEmpty()
                                                ? palette().color(QPalette::WindowText)
                                                : QColor(200, 0, 0));
    dit->setPalette(couleurs);
}
