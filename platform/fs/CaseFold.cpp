/*
 * Decodes UTF-8 names by code point, folds their case and encodes them again, keeping bytes that
 * are not UTF-8. caseFolded walks a name with decodeUtf8, which moves at least one byte on each
 * call, so the loop ends. otherCase maps whole strings by Qt's case rules instead, without a
 * volume's folding.
 */
#include "platform/fs/CaseFold.h"

// p must stand before end, as the lead byte is read without a check.
char32_t decodeUtf8(const char *&p, const char *end)
{
    const auto byte = [](const char *at) { return static_cast<unsigned char>(*at); };
    const unsigned char lead = byte(p);
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    }
    if (length == 0 || end - p < length) {
        ++p;
        return QChar::ReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(p + i);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so E2 41 gives U+FFFD and then a plain A.
            ++p;
            return QChar::ReplacementCharacter;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // E0 80 80 gets here with value 0, below 0x800: an overlong form.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++p;
        return QChar::ReplacementCharacter;
    }
    p += length;
    return value;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

QByteArray caseFolded(const QByteArray &name, const CaseFolding &folding)
{
    QByteArray folded;
    folded.reserve(name.size());
    const char *p = name.constData();
    const char *end = p + name.size();
    while (p < end) {
        const char *start = p;
        const char32_t c = decodeUtf8(p, end);
        // A U+FFFD spelled out in the name takes three bytes and is folded; one that stands for a
        // bad byte is put back as that byte, so different bad names stay different.
        if (c == QChar::ReplacementCharacter &&
            QByteArrayView(start, p - start) != "\xEF\xBF\xBD") {
            folded.append(start, p - start);
            continue;
        }
        std::string text;
        appendUtf8(text, folding.fold(c));
        folded.append(text.data(), qsizetype(text.size()));
    }
    return folded;
}

QByteArray otherCase(const QByteArray &name)
{
    const QString text = QString::fromUtf8(name);
    // Bad bytes come back from the round trip as U+FFFD, so the bytes differ.
    if (text.toUtf8() != name) {
        // Not UTF-8: only its ASCII letters have a case to swap.
        const QByteArray upper = name.toUpper();
        return upper != name ? upper : name.toLower();
    }
    const QString upper = text.toUpper();
    return (upper != text ? upper : text.toLower()).toUtf8();
}
