#pragma once

#include "cli/SiftArguments.h"

// --undo FILE: puts back what the run whose journal FILE is did. Returns the exit status.
int runUndo(const SiftArguments &arguments);
