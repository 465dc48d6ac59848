#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The USB receipt printer library CommUSB, bound by name at the first call of each function so
// that the program starts and runs without it. Looked for in the program's folder, then where
// an installed program keeps it, then where the system looks.

// The library's name or path; tests point it elsewhere.
extern QString bibliotheque_commusb;
// Where the library is looked for, in order, for a program in the given folder.
QStringList chemins_commusb(const QString &dossier_programme);
// Forgets the library and its functions, on the library's thread once the calls under way have
// ended; the next call binds them again.
void decharge_commusb();

// The library's functions. A missing library or function throws echec.
short OpenUsbPort();
int WriteUSB(char *octets, int nombre);
void CloseUsbPort();
int ReadUSB(char *octets, int nombre); // declared for completeness; the program never reads

// What became of one text sent to the USB printer.
struct envoi_usb
{
    enum { envoye, absente, refuse } quoi = envoye;
    int pris = 0;   // bytes the printer took
    QString raison; // for refuse: why, in French
};

// Sends one text: folds it in place (plain letters), opens the printer, writes, closes. A printer that does not
// open shows "Impossible d'ouvrir l'imprimante usb !", followed when asked by why and what to do,
// and the text is lost (absente). A write that the library refuses or cuts short is refuse,
// with the reason.
envoi_usb imprime_usb(QByteArray &texte, bool avec_raison = false);
// The same, the bytes sent as they are: texts that choose their own character table.
envoi_usb imprime_usb_tel_quel(const QByteArray &texte, bool avec_raison = false);

// Why a write was refused or cut short: WriteUSB's result, the bytes asked, the error number.
QString raison_refus_usb(int pris, int nombre, int erreur);

// Why the USB printer does not open, as far as the system tells, and what to do.
QString raison_usb_absente();
