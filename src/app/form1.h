#pragma once

#include "app/envoi.h"
#include "app/travail.h"
#include "app/recherche.h"
#include "app/session.h"
#include "param/reglages.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class bouton_image;

// The settings window. Controls keep their designed names; control arrays are maps by index
// (Text8 has gaps: 0 to 5, then 10 to 15, 20 to 25, 30 to 35, 40 to 45).
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    void Form_Load();
    // The parameter file of the working folder: opened, read into the window, said in the status
    // line. False when it could not be opened.
    bool charge_fichier();
    // Works on another till's folder from now on, and remembers it for this user.
    void change_dossier(const QString &dossier);
    // The till this window sets up: its folder and file, the port the file keeps, the last
    // printer found. With no file to open at start (session().sans_fichier), the load says why in
    // red and offers the folder chooser.
    session_caisse &session() { return m_session; }

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    std::map<int, QRadioButton *> Option1;
    QCheckBox *Check1, *Check2;
    std::map<int, QLineEdit *> Text2, Text6, Text8, Text9;
    QLineEdit *Text1, *Text4;
    std::map<int, QLabel *> Label1, Label2, Label12;
    QLabel *Label3, *Label4, *Label5, *Label6, *Label8, *Label10, *Label15;
    bouton_image *Image1, *Label7; // act on a click
    QComboBox *Combo1;
    QPushButton *Command1, *Command2, *Command3, *Command5;
    QFrame *Line1, *Line3;
    std::map<int, bouton_image *> btc;
    bouton_image *btc_imp, *btc_fin;
    // Additions in the free band below the presets: where things stand, and the printer search.
    QLabel *ligne_etat;
    QPushButton *bouton_recherche;
    QPushButton *bouton_dossier;
    // Beside the preview: what the accent line will look like on paper, and the trial that settles it.
    QLabel *ligne_accents;
    QPushButton *bouton_essai_accents;
    // Below the ports: a menu with the drawer kick and the report for support.
    QPushButton *bouton_assistance;

    qint16 mode_accents = 0;

    // What the window shows, as the test ticket reads it.
    fenetre_ticket contenu_ticket() const;

    // The settings the window shows, and back.
    reglages_imprimante reglages() const;
    void montre(const reglages_imprimante &r);

    // Saves what the window shows; the journal says which button did it.
    void sauve_param(const QString &par = QStringLiteral("« Valider »"));
    void efface_textes();

    // The status line; an error shows in red. With an action, its words end in a link that does it.
    void etat(const QString &texte, bool erreur = false, const QString &action = {}, std::function<void()> faire = {});
    // What the status line says, its link's words included, as plain text.
    QString texte_etat() const;
    // Each Com button's tooltip and look, from the device it names.
    void actualise_ports();
    // The right-click menu of "Com n": the system's ports, and "aucun".
    QMenu *menu_ports(int numero);
    // The window's one activity and its stop: closing the window, "Fin" and SIGTERM go through it.
    travaux &activites() { return m_travaux; }
    // The printer search, run as a job: once a printer answers, its Com button and speed are set;
    // the status line says what was found, or why nothing was.
    void recherche_imprimante();

public slots:
    void Image1_Click();
    void Label7_Click();
    void btc_Click(int index);
    void btc_fin_Click();
    void btc_imp_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void bouton_recherche_Click();
    void bouton_dossier_Click();
    void bouton_essai_accents_Click();
    void ouvre_tiroir_Click(int broche);
    void rapport_Click();
    // « Aperçu du ticket… »: the paper as the printer would print the boxes as they are.
    void apercu_Click();
    // The line beside the preview, from what the window shows now.
    void actualise_accents();
    void actualise_apercu();

protected:
    void showEvent(QShowEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void cree_controles();
    void clic_preset(int colonne);
    void remplit_pour_trouvee();
    void applique_preset(int colonne);
    bool question(const QString &texte);
    // Until the till's folder is chosen, what needs its file says so and does nothing: true then.
    bool sans_fichier_dit();
    // A print job, the window kept answering; ensuite gets its result once it has ended.
    // Nothing, after a beep, while another activity runs.
    void imprime_en_travail(const envoi_prepare &e, std::function<void(const bilan_impression &bilan)> ensuite);
    // The trial has printed: which line reads right, and the window set from it.
    void demande_ligne_juste(const fenetre_ticket &contenu);
    // The search has ended: what it found, shown; the keyboard back where it was.
    void montre_recherche(const bilan_recherche &b, const QPointer<QWidget> &avant);
    session_caisse m_session;
    std::function<void()> m_action_etat;
    // Every text box by its designed name, as the settings value names them.
    std::map<QString, QLineEdit *> m_boites;
    travaux m_travaux;
    QPointer<QWidget> m_avant_etat;
    QMetaObject::Connection m_suivi_focus;
    QPointer<class apercu_fenetre> m_apercu;
};
