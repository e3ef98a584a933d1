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
    if (codePage == kSymbol)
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
        out.append(QChar(symbolToUnicode(byte)));
        return;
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
