/*
 * Each function keeps one static holder, so repeated calls reuse a window still open.
 */
#include "ui/SecondaryWindows.h"

#include "ui/SecondaryWindow.h"
#include "ui/about/About.h"
#include "ui/help/Help.h"

void showAboutWindow()
{
    static SecondaryWindow<About> about;
    about.show();
}

void showHelpWindow()
{
    static SecondaryWindow<Help> help;
    help.show();
}
