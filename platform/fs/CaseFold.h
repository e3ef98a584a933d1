#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <string>

// Letter case ignored the same way everywhere names are compared: each code point
// folded on its own (by Unicode, or by the table of the volume that holds the names),
// names decoded from UTF-8 with U+FFFD for bytes that are not.

// Decodes the code point at p and moves p past it; a byte that starts no valid
// sequence stands alone.
char32_t decodeUtf8(const char *&p, const char *end);

inline char32_t foldCase(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// How a volume that ignores case tells names apart. Unicode's case folding where the
// volume is not known: it joins more names than any volume does. exFAT and NTFS upper-case
// each UTF-16 code unit by a table of their own and keep apart what it does not join
// (µ and μ, the Kelvin sign and k).
enum class CaseFolding
{
    Unicode,
    ExfatUpcase,
    NtfsUpcase,
};

char32_t foldCase(char32_t c, CaseFolding folding);

void appendUtf8(std::string &out, char32_t c);

// The name with each code point case-folded; bytes that are not UTF-8 stay as they are.
// Two names a volume finds as one fold alike.
QByteArray caseFolded(const QByteArray &name, CaseFolding folding = CaseFolding::Unicode);
// The name in upper case, or in lower case where it already is upper case: another
// spelling of it that a volume ignoring case finds too. The name itself when it has no
// case.
QByteArray otherCase(const QByteArray &name);
