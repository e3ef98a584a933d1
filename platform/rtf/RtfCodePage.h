#pragma once

// Single-byte code pages of RTF documents: the byte of a \'hh escape or of raw
// 8-bit text becomes a UTF-16 unit. Unknown code pages read as Latin-1, so
// decoding never fails.
class RtfCodePage
{
public:
    static constexpr int kWindowsLatin1 = 1252;
    static constexpr int kSymbol = 42; // bytes name glyphs of a symbol font

    // The code page of a font's \fcharset; 0 for "the document's code page".
    static int fromCharset(int charset);
    static char16_t toUnicode(int codePage, unsigned char byte);
};
