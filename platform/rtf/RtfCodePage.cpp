#include "platform/rtf/RtfCodePage.h"

#include <unicode/ucnv.h>

#include <array>

namespace {

// A symbol font draws bullets at byte positions; readers of this text get the
// characters a symbol font's usual list bullets look like.
char16_t symbolToUnicode(unsigned char byte)
{
    switch (byte) {
    case 0xB7:
        return u'\u2022'; // bullet
    case 0xA7:
        return u'\u25AA'; // small square
    case 0xA8:
        return u'\u25A1'; // white square
    case 0xD8:
        return u'\u27A2'; // arrowhead
    case 0xFC:
        return u'\u2713'; // check mark
    case 0x6C:
        return u'\u25CF'; // black circle
    case 0x6E:
        return u'\u25A0'; // black square
    case 0x71:
        return u'\u274F'; // shadowed square
    case 0x76:
        return u'\u2756'; // diamond
    default:
        return byte >= 0x80 ? u'\uFFFD' : char16_t(byte);
    }
}

// The Symbol font's letters, from 0x20 on: Greek where Latin letters would be, and
// mathematical signs (the Adobe Symbol encoding). Pieces of large brackets and
// arrows come as the Unicode pieces; a byte with no glyph reads as U+FFFD.
constexpr std::array<char16_t, 0xE0> kAdobeSymbol = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x20AC, 0x03D2, 0x2032, 0x2264,
    0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
    0x23A7, 0x23A8, 0x23A9, 0x23AA, 0xFFFD, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xFFFD,
};

char16_t adobeSymbolToUnicode(unsigned char byte)
{
    return byte >= 0x20 ? kAdobeSymbol[byte - 0x20] : char16_t(byte);
}

// The one-byte characters Mac Japanese has where Shift JIS has none; 0 for others.
char16_t macJapaneseByte(unsigned char byte)
{
    switch (byte) {
    case 0x80:
        return u'\\';
    case 0xA0:
        return u'\u00A0';
    case 0xFD:
        return u'\u00A9';
    case 0xFE:
        return u'\u2122';
    case 0xFF:
        return u'\u2026';
    default:
        return 0;
    }
}

// ICU's name of a Windows code page; those it does not know read as Latin-1.
QByteArray converterName(int codePage)
{
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 10000:
        return "macintosh";
    case 932:
        return "windows-31j"; // Shift JIS as Windows extends it
    // ICU's data here has only the Mac's one-byte code pages; its double-byte ones are
    // the Windows code pages of the same national standards, with a few one-byte
    // characters of the Mac's own (see macJapaneseByte).
    case RtfCodePage::kMacJapanese:
        return "windows-31j";
    case 10002:
        return "windows-950";
    case 10003:
        return "windows-949";
    case 10008:
        return "windows-936";
    default:
        break;
    }
    for (const char *prefix : {"windows-", "cp"}) {
        const QByteArray name = prefix + QByteArray::number(codePage);
        UErrorCode error = U_ZERO_ERROR;
        UConverter *probe = ucnv_open(name.constData(), &error);
        if (probe) {
            ucnv_close(probe);
            if (U_SUCCESS(error))
                return name;
        }
    }
    return "ISO-8859-1";
}

} // namespace

void RtfCodePage::CloseConverter::operator()(UConverter *converter) const
{
    ucnv_close(converter);
}

RtfCodePage::RtfCodePage(int codePage) : m_codePage(codePage)
{
    if (codePage == kSymbol || codePage == kAdobeSymbol)
        return;
    UErrorCode error = U_ZERO_ERROR;
    m_converter.reset(ucnv_open(converterName(codePage).constData(), &error));
    if (!m_converter || U_FAILURE(error)) {
        error = U_ZERO_ERROR;
        m_converter.reset(ucnv_open("ISO-8859-1", &error));
    }
}

void RtfCodePage::decode(unsigned char byte, QString &out)
{
    if (!m_converter) {
        out.append(
            QChar(m_codePage == kAdobeSymbol ? adobeSymbolToUnicode(byte) : symbolToUnicode(byte)));
        return;
    }
    if (m_codePage == kMacJapanese) {
        // Only where no first byte of a pair waits: 0x80 and 0xA0 also end pairs.
        UErrorCode error = U_ZERO_ERROR;
        const char16_t own = macJapaneseByte(byte);
        if (own && ucnv_toUCountPending(m_converter.get(), &error) == 0 && U_SUCCESS(error)) {
            out.append(QChar(own));
            return;
        }
    }
    const char source[1] = {static_cast<char>(byte)};
    convert(source, 1, false, out);
}

void RtfCodePage::finish(QString &out)
{
    if (m_converter)
        convert(nullptr, 0, true, out);
}

void RtfCodePage::convert(const char *bytes, int size, bool flush, QString &out)
{
    std::array<UChar, 8> buffer;
    const char *source = bytes;
    UChar *target = buffer.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(m_converter.get(), &target, buffer.data() + buffer.size(), &source, bytes + size,
                   nullptr, flush, &error);
    // A byte that starts no character, or a character left unfinished, has been
    // substituted by ICU; any other failure leaves the converter fresh.
    if (U_FAILURE(error))
        ucnv_reset(m_converter.get());
    // ICU substitutes with U+001A in some code pages; text bytes below 0x20 never
    // come here, so every one is such a substitute.
    for (UChar *c = buffer.data(); c != target; ++c)
        out.append(*c == 0x1A ? QChar(QChar::ReplacementCharacter) : QChar(*c));
}

int RtfCodePage::fromCharset(int charset)
{
    switch (charset) {
    case 0:
        return kWindowsLatin1;
    case 2:
        return kSymbol;
    case 77:
        return 10000;
    case 78:
        return kMacJapanese;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}
