/*
 * Writes bytes as a quoted JSON string in one pass. bytesString() sends ASCII to appendAscii(),
 * copies the longer sequences that sequenceLength() accepts, and escapes other bytes singly.
 * textString() takes the same path by way of UTF-8.
 */
#include "cli/JsonText.h"

namespace {

const char hexDigits[] = "0123456789abcdef";

void appendEscape(QByteArray &out, unsigned code)
{
    out.append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(hexDigits[(code >> shift) & 0xF]);
}

void appendAscii(QByteArray &out, unsigned char c)
{
    switch (c) {
    case '"':
        out.append("\\\"");
        break;
    case '\\':
        out.append("\\\\");
        break;
    case '\n':
        out.append("\\n");
        break;
    case '\r':
        out.append("\\r");
        break;
    case '\t':
        out.append("\\t");
        break;
    default:
        if (c < 0x20 || c == 0x7F)
            appendEscape(out, c);
        else
            out.append(char(c));
    }
}

// The length of the valid UTF-8 sequence at bytes[i], 0 if there is none.
qsizetype sequenceLength(const QByteArray &bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    qsizetype length = 0;
    unsigned code = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and a lead above 0xF4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the following bytes are read, so a sequence cut off at the end is not read
    // past it.
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at(i + k) & 0x3F);
    }
    // The least code that needs each length, indexed by length. E0 81 81 decodes to 0x41, below
    // 0x800, and is refused as overlong.
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QByteArray JsonText::bytesString(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out.append('"');
    for (qsizetype i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            appendAscii(out, c);
            ++i;
        } else if (const qsizetype length = sequenceLength(bytes, i); length > 0) {
            out.append(bytes.constData() + i, length);
            i += length;
        } else {
            // The byte is at least 0x80 here, so 0xE9 becomes U+DCE9. Only this byte is passed;
            // the next may begin a valid sequence.
            appendEscape(out, 0xDC00 | c);
            ++i;
        }
    }
    out.append('"');
    return out;
}

QByteArray JsonText::textString(const QString &text)
{
    return bytesString(text.toUtf8());
}
