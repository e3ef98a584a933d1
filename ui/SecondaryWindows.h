#pragma once

// Open the About and Help windows: created on first use, loaded afresh after they
// closed themselves, only brought to the front while open. Modeless, no owner.
void showAboutWindow();
void showHelpWindow();
