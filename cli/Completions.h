#pragma once

#include <QByteArray>

// The shell completions of ordwick-sift, made from its option table: every option, the
// folders for SRC and DEST, the files for --log, --journal and --undo, the words of
// --on-conflict.
class Completions
{
public:
    static QByteArray bash();
    static QByteArray zsh();
    static QByteArray fish();
};
