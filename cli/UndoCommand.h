#pragma once

#include <QByteArray>

// ordwick-sift --undo FILE: takes back what the run that wrote the journal FILE did,
// one line on standard output for each file or folder taken back or refused, then a
// summary; a journal that cannot be read is one line on standard error. Returns the
// exit status: 0 when everything was taken back, 1 when anything was refused or the
// journal could not be read.
int runUndoCommand(const QByteArray &journalPath);
