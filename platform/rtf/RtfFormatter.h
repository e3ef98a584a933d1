#pragma once

#include "platform/rtf/RtfCharacterFormat.h"
#include "platform/rtf/RtfFont.h"
#include "platform/rtf/RtfParagraphFormat.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// The document-wide tables (code page, fonts, colours)
// and the conversion of RTF formatting into the document's formats.
class RtfFormatter
{
public:
    void setAnsiCodePage(int codePage) { m_ansiCodePage = codePage; }
    int ansiCodePage() const { return m_ansiCodePage; }
    void setDefaultFont(int font);
    void addFont(int index, const RtfFont &font);
    void clearColors();
    void addColor(const QColor &color); // an invalid colour is "automatic"

    // The code page of text in the given font (-1: the default font).
    int codePage(int font) const;
    QTextCharFormat charFormat(const RtfCharacterFormat &format);
    QTextBlockFormat blockFormat(const RtfParagraphFormat &format) const;
    // The colour at a colour table index; invalid for "automatic" and unknown ones.
    QColor color(int index) const;
    // Whether any text so far was given a colour of its own.
    bool colorsText() const { return m_colorsText; }

private:
    const RtfFont *font(int index) const;
    bool systemMatches(const QString &family);

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, RtfFont> m_fonts;
    QList<QColor> m_colors;
    QHash<QString, bool> m_systemMatches; // font name: the system has a font for it

    // Text mostly comes in long stretches of one format.
    bool m_colorsText = false;
    bool m_cachedValid = false;
    RtfCharacterFormat m_cachedFor;
    QTextCharFormat m_cached;
};
