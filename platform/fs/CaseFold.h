#pragma once

#include "platform/fs/CaseFolding.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <string>

// Letter case ignored the same way everywhere names are compared: each code point
// folded on its own (by Unicode, or by the table of the volume that holds the names),
// names decoded from UTF-8 with U+FFFD for bytes that are not.

// Decodes the code point at p and moves p past it; a byte that starts no valid
// sequence is decoded alone.
char32_t decodeUtf8(const char *&p, const char *end);

inline char32_t foldCase(char32_t c)
{
    return QChar::toCaseFolded(c);
}

void appendUtf8(std::string &out, char32_t c);

// The name with each code point case-folded; bytes that are not UTF-8 stay as they are.
// Two names a volume finds as one fold alike.
QByteArray caseFolded(const QByteArray &name, const CaseFolding &folding = CaseFolding());
// The name in upper case, or in lower case where it already is upper case: another
// spelling of it that a volume ignoring case finds too. The name itself when it has no
// case.
QByteArray otherCase(const QByteArray &name);
