#include "ui/SecondaryWindows.h"

// Placeholders until the About and Help windows exist.
void showAboutWindow() {}
void showHelpWindow() {}
