#pragma once

#include <QString>

#include <memory>

struct UConverter;

// The code page of an RTF document or font: the bytes of \'hh escapes and raw
// 8-bit text become characters, two bytes making one in double-byte code pages.
// ICU does the decoding; a code page it does not know reads as Latin-1, so
// decoding never fails.
class RtfCodePage
{
public:
    static constexpr int kWindowsLatin1 = 1252;
    static constexpr int kSymbol = 42; // bytes name glyphs of a symbol font
    static constexpr int kMacJapanese = 10001;
    static constexpr int kAdobeSymbol = 43; // the Symbol font's own: Greek and mathematics
    // Whether text in the code page names a symbol font's glyphs.
    static bool isSymbol(int codePage) { return codePage == kSymbol || codePage == kAdobeSymbol; }

    explicit RtfCodePage(int codePage);

    int codePage() const { return m_codePage; }
    // Appends the characters the byte completes: none after the first byte of a
    // double-byte character.
    void decode(unsigned char byte, QString &out);
    // Ends an unfinished character as U+FFFD and starts afresh.
    void finish(QString &out);

    // The code page of a font's \fcharset; 0 for "the document's code page".
    static int fromCharset(int charset);

private:
    struct CloseConverter
    {
        void operator()(UConverter *converter) const;
    };
    void convert(const char *bytes, int size, bool flush, QString &out);

    int m_codePage;
    std::unique_ptr<UConverter, CloseConverter> m_converter; // none for the symbol pages
};
