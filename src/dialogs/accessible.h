#pragma once

// What screen readers are shown of the program's windows: only what a person sees. A hidden
// control, or a picture that has no name (the skin, the dialog's icon), is left out of the tree.
// Installed once, before the first window.
void installe_accessibilite();
