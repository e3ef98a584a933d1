#pragma once

#include <QChar>

#include <string>

// Letter case ignored the same way everywhere names are compared: each code point
// folded on its own, names decoded from UTF-8 with U+FFFD for bytes that are not.

// Decodes the code point at p and moves p past it; a byte that starts no valid
// sequence stands alone.
char32_t decodeUtf8(const char *&p, const char *end);

inline char32_t foldCase(char32_t c)
{
    return QChar::toCaseFolded(c);
}

void appendUtf8(std::string &out, char32_t c);
