#pragma once

// Character formatting as RTF states it; indices refer to the font and colour tables.
struct RtfCharacterFormat
{
    enum class Underline
    {
        None,
        Single,
        Dotted,
        Dashed,
        Wave
    };
    enum class Position
    {
        Normal,
        Superscript,
        Subscript
    };
    enum class Caps
    {
        Normal,
        All,
        Small
    };

    static constexpr int kDefaultFontSize = 24; // half-points

    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    bool link = false; // the shown result of a hyperlink field
    Underline underline = Underline::None;
    Position position = Position::Normal;
    Caps caps = Caps::Normal;
    int fontSize = kDefaultFontSize;
    int font = -1;      // -1: the document's default font
    int foreground = 0; // 0: automatic
    int background = 0; // 0: none

    bool operator==(const RtfCharacterFormat &) const = default;
};
