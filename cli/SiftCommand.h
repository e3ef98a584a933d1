#pragma once

#include "cli/SiftArguments.h"

// The sift itself: lists SRC, runs the same sift as the window and writes the log (as
// lines or JSON) to standard output as it goes, and to the --log file at the end.
// Returns the exit status.
int runSift(const SiftArguments &arguments);
