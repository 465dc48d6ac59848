#pragma once

#include <QString>
#include <stdexcept>

// What kind of failure it is, for code and exit codes; the text is for people.
enum class genre_echec
{
    autre,
    fichier,            // the parameter file cannot be opened, read or written
    disque_plein,
    port_absent,        // no device where the Com points
    acces_refuse,
    port_occupe,        // held or locked by another program
    pas_un_port,        // a folder, a plain file, /dev/null…
    reglages_ligne,     // line settings refused
    hors_bornes,        // a value out of its range
    imprimante_bloquee, // the printer takes nothing any more
    usb_absente,
    usb_refuse,         // the USB printer refuses the data
    bibliotheque_usb,   // CommUSB missing, or a function of it
    arret,              // the program is ending: whatever waits gives up
};

// The one failure type: a refused port, a value out of range, a failed read or write.
// Its text is French and says what could not be done, so that it can be shown as it is.
class echec : public std::runtime_error
{
public:
    explicit echec(const QString &texte, genre_echec genre = genre_echec::autre)
        : std::runtime_error(texte.toStdString()), m_texte(texte), m_genre(genre) {}

    QString texte() const { return m_texte; }
    genre_echec genre() const { return m_genre; }

private:
    QString m_texte;
    genre_echec m_genre;
};

// Called by every wait on a printer: the end of the program must not wait for it.
void arret_si_demande();
