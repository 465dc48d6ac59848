#pragma once

// What every start of the program sets up once the application object exists, shared by the
// window, the command line and the benchmark so that what is measured is what users start:
// names (the desktop entry ties its window to them), style, and the message box.
void demarre_application();
