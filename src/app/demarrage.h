#pragma once

// What every start of the program sets up once the application object exists, shared by the
// window, the command line and the benchmark so that what is measured is what users start:
// names (the desktop entry ties its window to them), style, Qt's own words in French, and the
// message box.
void demarre_application();
// The part of it that the command line needs: names and Qt's French words, no window system.
void demarre_coeur();

// The design's white areas with dark text, for every window, menu and dialog of the program: one
// look on any desktop, a dark one included, and the yellow boxes always readable.
class QPalette;
QPalette palette_claire();

// Qt's own French words (the text boxes' menu, the standard dialogs), whatever the desktop's
// language: the program speaks French only. Nothing happens where they are not installed.
void charge_traductions();
