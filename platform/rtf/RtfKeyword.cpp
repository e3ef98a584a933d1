/*
 * Turns the name of an RTF control word into an RtfKeyword by binary search in a constant table,
 * and turns the keywords that stand for one character into that character. The two functions meet
 * only in the keyword: the result of rtfKeyword can go straight into rtfSpecialCharacter, where 0
 * says that it is not such a character. Several names may lead to one keyword, so code that works
 * on keywords does not see which spelling the document used. The search relies on the table's
 * order, which is checked while compiling. Nothing here changes at run time, so calls need no
 * order among themselves.
 */
#include "platform/rtf/RtfKeyword.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// One row of the lookup table. Both members are constant expressions, the name being a view of a
// string literal, so the table is built by the compiler and needs no set-up or freeing at run
// time. The rows are filled by position, so the order of the members matters.
struct Entry
{
    // The control word without its backslash and without its number, so \fs24 is looked up as
    // "fs". All names here are lower case and compared byte by byte, hence "Par" does not match
    // "par".
    std::string_view name;
    // Need not be unique: "li" and "lin" both give LeftIndent, and "brdrs", "brdrdash" and
    // "brdrhair" all give BorderSingle, which drops the difference between them.
    RtfKeyword keyword;
};

using K = RtfKeyword;

// Destinations whose text is never shown, with or without \* in front.
constexpr Entry kEntries[] = {
    {"aftncn", K::SkippedDestination},
    {"aftnsep", K::SkippedDestination},
    {"aftnsepc", K::SkippedDestination},
    {"annotation", K::SkippedDestination},
    {"ansi", K::Ansi},
    {"ansicpg", K::AnsiCodePage},
    {"atnauthor", K::SkippedDestination},
    {"atndate", K::SkippedDestination},
    {"atnicn", K::SkippedDestination},
    {"atnid", K::SkippedDestination},
    {"atnparent", K::SkippedDestination},
    {"atnref", K::SkippedDestination},
    {"atntime", K::SkippedDestination},
    {"atrfend", K::SkippedDestination},
    {"atrfstart", K::SkippedDestination},
    {"author", K::SkippedDestination},
    {"b", K::Bold},
    {"background", K::SkippedDestination},
    {"bkmkend", K::SkippedDestination},
    {"bkmkstart", K::SkippedDestination},
    {"blipuid", K::SkippedDestination},
    {"blue", K::Blue},
    {"box", K::ParagraphBox},
    {"brdrb", K::ParagraphBorderBottom},
    {"brdrcf", K::BorderColor},
    {"brdrdash", K::BorderSingle},
    {"brdrdb", K::BorderDouble},
    {"brdrdot", K::BorderSingle},
    {"brdrhair", K::BorderSingle},
    {"brdrl", K::ParagraphBorderLeft},
    {"brdrnone", K::BorderNone},
    {"brdrr", K::ParagraphBorderRight},
    {"brdrs", K::BorderSingle},
    {"brdrsh", K::BorderSingle},
    {"brdrt", K::ParagraphBorderTop},
    {"brdrth", K::BorderSingle},
    {"brdrw", K::BorderWidth},
    {"bullet", K::Bullet},
    {"buptim", K::SkippedDestination},
    {"caps", K::Caps},
    {"cb", K::BackgroundColor},
    {"cbpat", K::ParagraphShading},
    {"cell", K::Cell},
    {"cellx", K::CellBoundary},
    {"cf", K::ForegroundColor},
    {"chcbpat", K::BackgroundColor},
    {"chftn", K::FootnoteMark},
    {"clbrdrb", K::CellBorderBottom},
    {"clbrdrl", K::CellBorderLeft},
    {"clbrdrr", K::CellBorderRight},
    {"clbrdrt", K::CellBorderTop},
    {"clcbpat", K::CellShading},
    {"clmgf", K::CellMergeFirst},
    {"clmrg", K::CellMerge},
    {"clvmgf", K::CellVerticalMergeFirst},
    {"clvmrg", K::CellVerticalMerge},
    {"colorschememapping", K::SkippedDestination},
    {"colortbl", K::ColorTable},
    {"comment", K::SkippedDestination},
    {"company", K::SkippedDestination},
    {"cpg", K::FontCodePage},
    {"creatim", K::SkippedDestination},
    {"datafield", K::SkippedDestination},
    {"datastore", K::SkippedDestination},
    {"deff", K::DefaultFont},
    {"deftab", K::DefaultTab},
    {"dn", K::Down},
    {"do", K::SkippedDestination},
    {"doccomm", K::SkippedDestination},
    {"docvar", K::SkippedDestination},
    {"emdash", K::EmDash},
    {"emfblip", K::MetafileBlip},
    {"emspace", K::EmSpace},
    {"endash", K::EnDash},
    {"enspace", K::EnSpace},
    {"f", K::Font},
    {"falt", K::SkippedDestination},
    {"fbidi", K::FontFamilyNil},
    {"fchars", K::SkippedDestination},
    {"fcharset", K::FontCharset},
    {"fdecor", K::FontFamilyDecor},
    {"fi", K::FirstLineIndent},
    {"field", K::Field},
    {"filetbl", K::SkippedDestination},
    {"fldinst", K::FieldInstruction},
    {"fldrslt", K::FieldResult},
    {"fmodern", K::FontFamilyModern},
    {"fnil", K::FontFamilyNil},
    {"fontemb", K::SkippedDestination},
    {"fontfile", K::SkippedDestination},
    {"fonttbl", K::FontTable},
    {"footer", K::SkippedDestination},
    {"footerf", K::SkippedDestination},
    {"footerl", K::SkippedDestination},
    {"footerr", K::SkippedDestination},
    {"footnote", K::Footnote},
    {"formfield", K::SkippedDestination},
    {"froman", K::FontFamilyRoman},
    {"fs", K::FontSize},
    {"fscript", K::FontFamilyScript},
    {"fswiss", K::FontFamilySwiss},
    {"ftech", K::FontFamilyTech},
    {"ftncn", K::SkippedDestination},
    {"ftnsep", K::SkippedDestination},
    {"ftnsepc", K::SkippedDestination},
    {"generator", K::SkippedDestination},
    {"green", K::Green},
    {"header", K::SkippedDestination},
    {"headerf", K::SkippedDestination},
    {"headerl", K::SkippedDestination},
    {"headerr", K::SkippedDestination},
    {"highlight", K::Highlight},
    {"i", K::Italic},
    {"info", K::SkippedDestination},
    {"intbl", K::InTable},
    {"itap", K::NestLevel},
    {"jpegblip", K::JpegBlip},
    {"keywords", K::SkippedDestination},
    {"latentstyles", K::SkippedDestination},
    {"lchars", K::SkippedDestination},
    {"ldblquote", K::LeftDoubleQuote},
    {"li", K::LeftIndent},
    {"lin", K::LeftIndent},
    {"line", K::Line},
    {"listoverridetable", K::SkippedDestination},
    {"listpicture", K::SkippedDestination},
    {"listtable", K::SkippedDestination},
    {"listtext", K::ListText},
    {"lquote", K::LeftQuote},
    {"ltrmark", K::LeftToRightMark},
    {"ltrpar", K::LeftToRightParagraph},
    {"mac", K::Mac},
    {"manager", K::SkippedDestination},
    {"margl", K::MarginLeft},
    {"margr", K::MarginRight},
    {"nestcell", K::NestedCell},
    {"nestrow", K::NestedRow},
    {"nesttableprops", K::NestedTableProperties},
    {"nonesttables", K::SkippedDestination}, // what older readers show for a nested table
    {"nonshppict", K::SkippedDestination},
    {"nosupersub", K::NoSuperSub},
    {"objalias", K::SkippedDestination},
    {"objclass", K::SkippedDestination},
    {"objdata", K::SkippedDestination},
    {"object", K::Object},
    {"objname", K::SkippedDestination},
    {"objsect", K::SkippedDestination},
    {"objtime", K::SkippedDestination},
    {"operator", K::SkippedDestination},
    {"page", K::Page},
    {"panose", K::SkippedDestination},
    {"paperw", K::PaperWidth},
    {"par", K::Paragraph},
    {"pard", K::ParagraphDefault},
    {"pc", K::Pc},
    {"pca", K::Pca},
    {"pgdsctbl", K::SkippedDestination},
    {"pich", K::PictureHeight},
    {"pichgoal", K::PictureGoalHeight},
    {"picprop", K::SkippedDestination},
    {"picscalex", K::PictureScaleX},
    {"picscaley", K::PictureScaleY},
    {"pict", K::Picture},
    {"picw", K::PictureWidth},
    {"picwgoal", K::PictureGoalWidth},
    {"plain", K::Plain},
    {"pn", K::SkippedDestination},
    {"pngblip", K::PngBlip},
    {"pnseclvl", K::SkippedDestination},
    {"pntext", K::ParagraphNumberText},
    {"pntxta", K::SkippedDestination},
    {"pntxtb", K::SkippedDestination},
    {"printim", K::SkippedDestination},
    {"private", K::SkippedDestination},
    {"qc", K::AlignCenter},
    {"qj", K::AlignJustify},
    {"ql", K::AlignLeft},
    {"qmspace", K::QuarterEmSpace},
    {"qr", K::AlignRight},
    {"rdblquote", K::RightDoubleQuote},
    {"red", K::Red},
    {"result", K::ObjectResult},
    {"revtbl", K::SkippedDestination},
    {"revtim", K::SkippedDestination},
    {"ri", K::RightIndent},
    {"rin", K::RightIndent},
    {"row", K::Row},
    {"rquote", K::RightQuote},
    {"rsidtbl", K::SkippedDestination},
    {"rtf", K::Rtf},
    {"rtlmark", K::RightToLeftMark},
    {"rtlpar", K::RightToLeftParagraph},
    {"rxe", K::SkippedDestination},
    {"sa", K::SpaceAfter},
    {"sb", K::SpaceBefore},
    {"scaps", K::SmallCaps},
    {"sect", K::Section},
    {"shpinst", K::SkippedDestination},
    {"shppict", K::ShapePicture},
    {"sl", K::LineSpacing},
    {"slmult", K::LineSpacingMultiple},
    {"sn", K::SkippedDestination},
    {"sp", K::SkippedDestination},
    {"strike", K::Strike},
    {"striked", K::Strike},
    {"stylesheet", K::SkippedDestination},
    {"sub", K::Subscript},
    {"subject", K::SkippedDestination},
    {"super", K::Superscript},
    {"sv", K::SkippedDestination},
    {"tab", K::Tab},
    {"tc", K::SkippedDestination},
    {"template", K::SkippedDestination},
    {"themedata", K::SkippedDestination},
    {"title", K::SkippedDestination},
    {"tldot", K::TabLeaderDots},
    {"tleq", K::TabLeaderEquals},
    {"tlhyph", K::TabLeaderHyphens},
    {"tlmdot", K::TabLeaderDots},
    {"tlth", K::TabLeaderThick},
    {"tlul", K::TabLeaderUnderline},
    {"tqc", K::TabCenter},
    {"tqdec", K::TabDecimal},
    {"tqr", K::TabRight},
    {"trgaph", K::RowGap},
    {"trleft", K::RowLeft},
    {"trowd", K::RowDefaults},
    {"tx", K::TabStop},
    {"txe", K::SkippedDestination},
    {"u", K::Unicode},
    {"uc", K::UnicodeSkip},
    {"ud", K::UnicodeForm},
    {"ul", K::Underline},
    {"uld", K::UnderlineDotted},
    {"uldash", K::UnderlineDashed},
    {"uldashd", K::UnderlineDashed},
    {"uldashdd", K::UnderlineDashed},
    {"uldb", K::UnderlineDouble},
    {"ulhwave", K::UnderlineWave},
    {"ulldash", K::UnderlineDashed},
    {"ulnone", K::UnderlineNone},
    {"ulth", K::Underline},
    {"ulthd", K::UnderlineDotted},
    {"ulthdash", K::UnderlineDashed},
    {"ulthdashd", K::UnderlineDashed},
    {"ulthdashdd", K::UnderlineDashed},
    {"ulthldash", K::UnderlineDashed},
    {"ululdbwave", K::UnderlineWave},
    {"ulw", K::Underline},
    {"ulwave", K::UnderlineWave},
    {"up", K::Up},
    {"upr", K::UnicodePair},
    {"userprops", K::SkippedDestination},
    {"v", K::Hidden},
    {"wmetafile", K::MetafileBlip},
    {"xe", K::SkippedDestination},
    {"xmlnstbl", K::SkippedDestination},
    {"zwj", K::ZeroWidthJoiner},
    {"zwnj", K::ZeroWidthNonJoiner},
};

// Checks that each name is strictly less than the next, by byte value. A name that begins another
// one comes first, so "par" stands before "pard" and "pard" before "pc"; a new entry has to be put
// in its place by the same rule. Being constexpr, it costs nothing when the program runs.
constexpr bool isSorted()
{
    // Starts at 1 because every entry is compared with the one before it.
    for (std::size_t i = 1; i < std::size(kEntries); ++i) {
        // Written as "not less" so that equal names fail as well as descending ones. Of two equal
        // names the search would find only the first, and the keyword of the second could never be
        // returned.
        if (!(kEntries[i - 1].name < kEntries[i].name))
            return false;
    }
    // Neighbours that all rise are enough: the order carries over from pair to pair, so the whole
    // table is sorted.
    return true;
}
// A misplaced entry stops the build here. Without this check it would show only at run time, as
// certain words coming back Unknown although they are in the table.
static_assert(isSorted(), "keywords must stay sorted for the binary search");

} // namespace

// Finds the exact, case-sensitive name, and gives Unknown for everything else. With about 260
// entries that takes around nine comparisons, which matters as it may run for every control word.
// An empty name is Unknown too: the search stops at the first entry, which does not equal it.
// RtfLexer leaves the name empty for words over its length limit, so they end up there.
RtfKeyword rtfKeyword(QByteArrayView name)
{
    // Borrows the caller's bytes instead of copying them. The length is passed along because a
    // slice of the input has no terminating zero.
    const std::string_view key(name.data(), static_cast<std::size_t>(name.size()));
    // One past the last entry, which is both the limit of the search and its result when every
    // name is less than the key.
    const auto *end = std::end(kEntries);
    // Gives the first entry whose name is not less than the key, which is not yet a match: "pa"
    // lands on "page", and "zz" lands on end.
    const auto *found =
        std::lower_bound(std::begin(kEntries), end, key,
                         [](const Entry &e, std::string_view k) { return e.name < k; });
    // The test against end must come first, since end points to no entry and may not be read. The
    // comparison of names then turns near misses such as "pa" on "page" into Unknown.
    return found != end && found->name == key ? found->keyword : RtfKeyword::Unknown;
}

// Gives the character a keyword stands for, or 0 if it stands for none; 0 is free for this because
// no case returns U+0000. Each result fits one UTF-16 unit, so no surrogate pairs arise. Keywords
// such as Tab, Line and Paragraph also give 0, so a caller has to deal with them itself.
char16_t rtfSpecialCharacter(RtfKeyword keyword)
{
    switch (keyword) {
    case RtfKeyword::Bullet:
        return u'\u2022';
    case RtfKeyword::EnDash:
        return u'\u2013';
    case RtfKeyword::EmDash:
        return u'\u2014';
    // The four quotes keep their direction, since left and right have separate code points. The
    // right single quote is also the usual typographic apostrophe, so it can turn up inside words.
    case RtfKeyword::LeftQuote:
        return u'\u2018';
    case RtfKeyword::RightQuote:
        return u'\u2019';
    case RtfKeyword::LeftDoubleQuote:
        return u'\u201C';
    case RtfKeyword::RightDoubleQuote:
        return u'\u201D';
    // These spaces have fixed widths of one em, half an em and a quarter of an em. A plain U+0020
    // in their place would lose the width.
    case RtfKeyword::EmSpace:
        return u'\u2003';
    case RtfKeyword::EnSpace:
        return u'\u2002';
    case RtfKeyword::QuarterEmSpace:
        return u'\u2005';
    // The joiners and the direction marks below have no shape of their own, but change how
    // neighbouring letters connect and how mixed left-to-right and right-to-left text is ordered.
    // Dropping them as invisible would alter the displayed text.
    case RtfKeyword::ZeroWidthJoiner:
        return u'\u200D';
    case RtfKeyword::ZeroWidthNonJoiner:
        return u'\u200C';
    case RtfKeyword::LeftToRightMark:
        return u'\u200E';
    case RtfKeyword::RightToLeftMark:
        return u'\u200F';
    // Takes in all other keywords, Unknown included. A keyword newly added for a character gives 0
    // until it has a case above, and because of this default the compiler does not warn about it.
    default:
        return 0;
    }
}
