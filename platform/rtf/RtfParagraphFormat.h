#pragma once

#include <QList>
#include <QTextOption>

// Paragraph formatting as RTF states it, distances in twips.
struct RtfParagraphFormat
{
    enum class Alignment
    {
        Left,
        Center,
        Right,
        Justify
    };

    static constexpr int kMaxTabStops = 64;

    Alignment alignment = Alignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing =
        0; // 0: single; > 0 at least; < 0 exactly; with lineSpacingMultiple, 240ths of a line
    bool lineSpacingMultiple = false;
    bool rightToLeft = false;
    bool inTable = false;
    int nestLevel = 1;                // 2 and more: in a table inside a table's cell
    bool bottomBorder = false;        // shown as a rule under the paragraph
    int shading = 0;                  // colour table index of the background, 0: none
    QList<QTextOption::Tab> tabStops; // positions in twips
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    // What fills the space before each tab stop: a line style, NoUnderline for none.
    QList<int> tabLeaders; // QTextCharFormat::UnderlineStyle, one per tab stop
    int nextTabLeader = 0;
};
