#pragma once

// Where a printer says it stands, from its status bytes; the words for it are the window's and
// the command line's.
enum class etat_signale
{
    prete,
    plus_de_papier,
    capot_ouvert,
    hors_ligne,
    en_erreur, // a USB printer's error line, without saying which
    illisible, // a USB printer that does not send its status back
};
