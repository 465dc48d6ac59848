#pragma once

#include <QString>
#include <QStringList>

// Where each "Com n" is: on Windows the port COMn itself; elsewhere the device that the link
// com<n> in the user's configuration folder (imprimante_ticket/ports) names, else
// /dev/ttyS<n-1>. Also the lock files other programs leave on a device, and what a path is
// when it is not a serial port.

// The folder of the system's devices, /dev; the tests' own folder when IMPRIMANTE_TICKET_DEV names
// one, so that no test reaches a device of the machine it runs on.
QString dossier_peripheriques();

// Where the com<n> links live: imprimante_ticket/ports in the user's configuration folder.
QString dossier_liens();
// The device behind "Com n".
QString chemin_port(int numero);
// The Com number a device already answers to by its own name (COM3 on Windows), 0 for none.
// Elsewhere a device gets a Com only through a link.
int numero_com(const QString &peripherique);

// How a person makes "Com n" (numero 0: a Com) name a device, to follow "s'associe à ce
// numéro" or "associez ce port à un Com": a right click in the window, a link on the command line.
QString conseil_association(int numero);

// The folder of stable names that survive unplugging; tests point it elsewhere.
extern QString dossier_par_id;
// The stable name of a device (its /dev/serial/by-id entry), or the device itself without one.
QString nom_stable(const QString &peripherique);
// Makes "Com n" name the device, through its stable name; an empty device removes the link
// (Com n is then /dev/ttyS<n-1> again). Throws echec, with the reason, when it cannot.
// Windows names its ports itself: nothing to link there.
void associe_port(int numero, const QString &peripherique);
// Whether a device answers to the path "Com n" names, or to the given device path.
bool port_present(int numero);
bool peripherique_present(const QString &peripherique);

// Why a device is not a serial port at all (a folder, a plain file, a pipe), for the refusal;
// empty for a character device, which only opening can tell more about.
QString pas_un_port_serie(const QString &peripherique);
// The name of a running program, where the system shows it; empty otherwise.
QString nom_programme(qint64 pid);

// Where lock files of serial devices are looked for, in the traditional LCK..<device> form.
extern QStringList dossiers_verrous;
// The live program that holds a lock on the device, 0 for none; a lock whose program is gone
// is removed, unless only looking.
qint64 programme_verrou(const QString &peripherique, bool retire_perimes = true);
// A lock file of the device that names no program (empty or unreadable); empty when none.
QString verrou_sans_programme(const QString &peripherique);
