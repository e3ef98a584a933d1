#pragma once

#include "cli/SiftArguments.h"

// --undo FILE: puts back what the run whose journal FILE is did, one line on standard
// output for each file or folder taken back or refused, then a summary; a journal that
// cannot be read is one failure line on standard error. Returns the exit status: 0 when
// everything was taken back, 1 when anything was refused or the journal could not be read.
int runUndo(const SiftArguments &arguments);
