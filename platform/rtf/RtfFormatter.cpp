#include "platform/rtf/RtfFormatter.h"

#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfUnits.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>

namespace {
constexpr int kUtf8 = 65001;
constexpr qsizetype kMaxFontLookups = 64;
} // namespace

void RtfFormatter::setDefaultFont(int font)
{
    m_defaultFont = font;
    m_cachedValid = false;
}

void RtfFormatter::addFont(int index, const RtfFont &font)
{
    m_fonts.insert(index, font);
    m_cachedValid = false;
}

void RtfFormatter::clearColors()
{
    m_colors.clear();
    m_cachedValid = false;
}

void RtfFormatter::addColor(const QColor &color)
{
    m_colors.append(color);
    m_cachedValid = false;
}

bool RtfFormatter::systemMatches(const QString &family)
{
    const auto known = m_systemMatches.constFind(family);
    if (known != m_systemMatches.constEnd())
        return *known;
    bool matches = false;
    // Fonts can only be asked about in a GUI application; each answer costs a font
    // lookup, so a document naming hundreds of fonts gets its classes past the first.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
        m_systemMatches.size() < kMaxFontLookups) {
        static const QString fallback =
            QFontInfo(QFont(QStringLiteral("ordwick-no-such-font"))).family();
        matches = QFontDatabase::hasFamily(family) || QFontInfo(QFont(family)).family() != fallback;
    }
    m_systemMatches.insert(family, matches);
    return matches;
}

QColor RtfFormatter::color(int index) const
{
    return index > 0 && index < m_colors.size() ? m_colors[index] : QColor();
}

const RtfFont *RtfFormatter::font(int index) const
{
    const auto found = m_fonts.constFind(index >= 0 ? index : m_defaultFont);
    return found != m_fonts.constEnd() ? &*found : nullptr;
}

int RtfFormatter::codePage(int index) const
{
    const RtfFont *font = this->font(index);
    if (!font || font->effectiveCodePage() <= 0)
        return m_ansiCodePage;
    // The Symbol font has letters of its own; other symbol fonts (Wingdings and the
    // like) are read for their list bullets.
    if (font->effectiveCodePage() == RtfCodePage::kSymbol &&
        font->name.trimmed().compare(u"Symbol", Qt::CaseInsensitive) == 0)
        return RtfCodePage::kAdobeSymbol;
    // A UTF-8 document's "ANSI" fonts are written in UTF-8 too.
    if (m_ansiCodePage == kUtf8 && font->codePage <= 0 &&
        font->charsetCodePage == RtfCodePage::kWindowsLatin1)
        return kUtf8;
    return font->effectiveCodePage();
}

QTextCharFormat RtfFormatter::charFormat(const RtfCharacterFormat &c)
{
    if (m_cachedValid && m_cachedFor == c)
        return m_cached;
    using Format = RtfCharacterFormat;
    QTextCharFormat f;
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontStrikeOut(c.strike);
    f.setFontPointSize(c.fontSize / 2.0);
    switch (c.underline) {
    case Format::Underline::None:
        f.setUnderlineStyle(c.link ? QTextCharFormat::SingleUnderline
                                   : QTextCharFormat::NoUnderline);
        break;
    case Format::Underline::Single:
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        break;
    case Format::Underline::Dotted:
        f.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
    case Format::Underline::Dashed:
        f.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
    case Format::Underline::Wave:
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
    }
    switch (c.position) {
    case Format::Position::Normal:
        break;
    case Format::Position::Superscript:
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    case Format::Position::Subscript:
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    }
    if (c.caps == Format::Caps::All)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.caps == Format::Caps::Small)
        f.setFontCapitalization(QFont::SmallCaps);

    // A symbol font's glyphs are read as the characters they look like, which the
    // usual fonts draw better than a symbol font that may not be installed.
    const RtfFont *font = this->font(c.font);
    if (font && !font->name.isEmpty() && font->effectiveCodePage() != RtfCodePage::kSymbol) {
        f.setFontFamilies({font->name});
        // The family class (\froman, \fmodern) is only a writer's guess: the system's
        // own match for the name, where it has one, knows the font better. Set either
        // way, so that the view's own font's class is not taken instead.
        f.setFontStyleHint(systemMatches(font->name) ? QFont::AnyStyle : font->styleHint);
    }
    if (c.foreground > 0 && c.foreground < m_colors.size() && m_colors[c.foreground].isValid()) {
        f.setForeground(m_colors[c.foreground]);
        m_colorsText = true;
    } else if (c.link) {
        f.setForeground(QColor(0, 0, 255));
        m_colorsText = true;
    }
    if (c.background > 0 && c.background < m_colors.size() && m_colors[c.background].isValid())
        f.setBackground(m_colors[c.background]);

    m_cachedValid = true;
    m_cachedFor = c;
    m_cached = f;
    return f;
}

QTextBlockFormat RtfFormatter::blockFormat(const RtfParagraphFormat &p) const
{
    using Format = RtfParagraphFormat;
    QTextBlockFormat f;
    switch (p.alignment) {
    case Format::Alignment::Left:
        f.setAlignment(Qt::AlignLeft);
        break;
    case Format::Alignment::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case Format::Alignment::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case Format::Alignment::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    f.setLeftMargin(rtfPixels(p.leftIndent));
    f.setRightMargin(rtfPixels(p.rightIndent));
    f.setTextIndent(rtfPixels(p.firstLineIndent));
    f.setTopMargin(rtfPixels(p.spaceBefore));
    f.setBottomMargin(rtfPixels(p.spaceAfter));
    if (p.lineSpacing != 0) {
        if (p.lineSpacingMultiple && p.lineSpacing > 0)
            f.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.lineSpacing > 0)
            f.setLineHeight(rtfPixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(rtfPixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
    }
    if (p.rightToLeft)
        f.setLayoutDirection(Qt::RightToLeft);
    if (const QColor shading = color(p.shading); p.shading > 0 && shading.isValid())
        f.setBackground(shading);
    // The only paragraph border the document's blocks can draw: a rule below.
    if (p.bottomBorder)
        f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                      QTextLength(QTextLength::PercentageLength, 100));

    // RTF measures tab stops from the left edge of the text, the document from
    // where the paragraph's first line starts.
    const int lineStart = p.leftIndent + p.firstLineIndent;
    QList<QTextOption::Tab> tabs;
    const auto add = [&](int twips, QTextOption::Tab tab) {
        if (twips <= lineStart)
            return;
        tab.position = rtfPixels(twips - lineStart);
        tabs.append(tab);
    };
    if (p.firstLineIndent < 0) {
        // A hanging indent: the tab after a bullet goes to the text's indent.
        add(p.leftIndent, QTextOption::Tab(0, QTextOption::LeftTab));
    }
    for (const QTextOption::Tab &tab : p.tabStops)
        add(static_cast<int>(tab.position), tab);
    const auto before = [](const QTextOption::Tab &a, const QTextOption::Tab &b) {
        return a.position < b.position;
    };
    const auto samePlace = [](const QTextOption::Tab &a, const QTextOption::Tab &b) {
        return a.position == b.position;
    };
    std::stable_sort(tabs.begin(), tabs.end(), before);
    tabs.erase(std::unique(tabs.begin(), tabs.end(), samePlace), tabs.end());
    if (!tabs.isEmpty())
        f.setTabPositions(tabs);
    return f;
}
