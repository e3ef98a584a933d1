/*
 * Turns RTF bytes into the content of a QTextDocument. Tokens from the lexer go through handle(),
 * and what they do depends on the destination in the top state of a stack that is copied at an
 * opening brace and popped at a closing one. Characters pass through appendCharacter() and
 * appendUnit() into m_run, which flushRun() inserts as one piece after placeContent() has put the
 * cursor in the right table or outside. Footnotes wait until the text has ended, and metafiles are
 * returned to be drawn later. Reaching a count limit calls stop(), which ends the main loop early.
 */
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfKeyword.h"
#include "platform/rtf/RtfLexer.h"
#include "platform/rtf/RtfMetafile.h"
#include "platform/rtf/RtfTabFit.h"
#include "platform/rtf/RtfUnits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

using Destination = RtfState::Destination;

constexpr int kMaxDistance = kRtfMaxDistance;
constexpr int kMaxCellEdge = 1 << 20;
constexpr int kMaxFontSize = 3276; // half-points
constexpr int kMaxUnicodeSkip = 255;
constexpr qsizetype kMaxFontNameLength = 256;
// When a further code page is needed, decode() empties the whole cache instead of picking one
// entry to drop.
constexpr std::size_t kMaxDecoders = 32; // code pages in use at a time
constexpr qsizetype kMaxFieldInstructionLength = 1024;
constexpr char16_t kReplacement = u'\uFFFD';

bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// Reads the document with frames in place of metafiles, then draws these one by one. A drawn image
// is stored under the frame's resource name and so takes its place; when drawing gives a null
// image, the frame stays.
void RtfReader::read(const QByteArray &rtf, QTextDocument *document)
{
    qint64 budgetMs = kMetafileBudgetMs;
    for (const RtfMetafile::Pending &picture : readLeavingMetafiles(rtf, document)) {
        const QImage image = RtfMetafile::draw(picture, budgetMs);
        if (!image.isNull())
            document->addResource(QTextDocument::ImageResource, QUrl(picture.name),
                                  QVariant(image));
    }
}

// Replaces whatever the document held. Undo is off while the text is built and is then set back to
// what it was; the tab work comes last, since it needs the finished text.
std::vector<RtfMetafile::Pending> RtfReader::readLeavingMetafiles(const QByteArray &rtf,
                                                                  QTextDocument *document)
{
    if (!document)
        return {};
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    std::vector<RtfMetafile::Pending> metafiles;
    {
        // The reader and its cursor live only in this block, so the list of metafiles has to be
        // moved out before the block ends.
        RtfReader reader(document);
        QByteArrayView input(rtf);
        if (input.startsWith("\xEF\xBB\xBF"))
            input = input.sliced(3);
        // Noted here because run() gets only the shortened view and could not tell that bytes are
        // missing.
        reader.m_cut = input.size() > kMaxInputBytes;
        reader.run(input.first(std::min(input.size(), kMaxInputBytes)));
        metafiles = std::move(reader.m_metafiles);
    }
    document->setUndoRedoEnabled(undo);
    RtfTabFit::follow(document);
    RtfTabFit::fit(document, document->textWidth());
    return metafiles;
}

namespace {
constexpr char kColorsTextProperty[] = "ordwickRtfColorsText";
}

// Reads back what run() stored as a property on the document, so the answer outlives the reader. A
// null document or one without the property gives false.
bool RtfReader::colorsText(const QTextDocument *document)
{
    return document && document->property(kColorsTextProperty).toBool();
}

RtfReader::RtfReader(QTextDocument *document) : m_document(document), m_cursor(document)
{
    // Room for the base state and the deepest group allowed: push_back then does not move the
    // states while references to them are in use.
    m_stack.reserve(kMaxGroupDepth + 1);
    // The base state stands for text outside any group. closeGroup() does not pop it, so state()
    // has something to return even when braces do not match.
    m_stack.emplace_back();
    // These two members mirror the formats of the block the cursor is in. Code that moves the
    // cursor to another block while reading must refresh them, or applyParagraphFormat() will
    // compare with the wrong block.
    m_blockFormat = m_cursor.blockFormat();
    m_blockCharFormat = m_cursor.blockCharFormat();
}

void RtfReader::run(QByteArrayView input)
{
    m_cursor.beginEditBlock();
    RtfLexer lexer(input);
    while (!m_finished) {
        const RtfToken token = lexer.next();
        if (token.type == RtfToken::Type::End)
            break;
        handle(token);
    }
    // After a limit the lexer goes on without handling tokens, just to learn whether anything was
    // lost. Text ending exactly at the limit, followed by "}}", gets no notice.
    if (m_limitReached) {
        // Only closing braces after the limit: the document was read to its end.
        for (RtfToken token = lexer.next(); token.type != RtfToken::Type::End;
             token = lexer.next()) {
            if (token.type != RtfToken::Type::GroupClose) {
                m_cut = true;
                break;
            }
        }
    }
    // When the document's group was closed, closeGroup() has done this with that group's state,
    // which is gone from the stack by now.
    if (!m_lastParagraphDone)
        applyParagraphFormat(state());
    // A document may end inside a table: its merges are made and its columns noted.
    m_nested.leave();
    // The inner table is left before the outer one that holds it. Both must be left before the
    // notes are inserted, so that these stand after the tables.
    m_table.leave();
    insertNotes();
    if (m_cut) {
        // Said in the document's own last paragraph, so it is seen where the text stops.
        m_cursor.movePosition(QTextCursor::End);
        QTextBlockFormat block;
        block.setTopMargin(rtfPixels(240));
        QTextCharFormat notice;
        notice.setFontItalic(true);
        m_cursor.insertBlock(block, notice);
        m_cursor.insertText(cutNotice(), notice);
    }
    m_cursor.endEditBlock();
    m_document->setProperty(kColorsTextProperty, m_formatter.colorsText());
    QTextOption option = m_document->defaultTextOption();
    // Set at the end because the default tab width can change anywhere in the text; the last value
    // given holds for the whole document.
    option.setTabStopDistance(rtfPixels(m_defaultTab));
    m_document->setDefaultTextOption(option);
}

// Sends one token on according to its type. Braces are handled before the checks for skipped
// content, so the depth stays right even inside groups that are otherwise ignored.
void RtfReader::handle(const RtfToken &token)
{
    using Type = RtfToken::Type;
    // Must come before the token takes effect: a waiting half character belongs to the group and
    // format that are current now, not to those the token may switch to.
    if (token.type != Type::Text && token.type != Type::HexByte)
        finishCharacter();
    if (token.type == Type::GroupOpen) {
        m_fallbackToSkip = 0;
        openGroup();
        return;
    }
    if (token.type == Type::GroupClose) {
        m_fallbackToSkip = 0;
        closeGroup();
        return;
    }
    // Inside groups nested too deeply nothing but braces counts, so their text and words are
    // dropped whole.
    if (m_overflowDepth > 0 || skipFallback(token))
        return;
    // The mark of \* holds just for a control word that follows directly. It is cleared before the
    // symbols are handled, so that \* itself can set it.
    if (token.type != Type::ControlWord)
        state().ignorableDestination = false;

    switch (token.type) {
    case Type::ControlWord:
        controlWord(token);
        break;
    case Type::ControlSymbol:
        controlSymbol(token.symbol);
        break;
    case Type::HexByte:
        byte(token.byte);
        break;
    case Type::Text:
        text(token.data);
        break;
    case Type::Binary:
        // Data in a group nested inside the picture's own is not part of the picture.
        if (state().destination == Destination::Picture && depth() == m_pictureDepth)
            m_picture.appendBinary(token.data);
        break;
    default:
        break;
    }
}

// The characters after \u that stand in for it in older readers: each text byte,
// \'hh, control word or symbol counts as one. Returns true when the token is used up.
bool RtfReader::skipFallback(const RtfToken &token)
{
    using Type = RtfToken::Type;
    // A \bin word and its data count as one character. The word has already lowered the count, so
    // the data is dropped here even when the count is 0 by now.
    if (token.type == Type::Binary && m_skipBinary) {
        m_skipBinary = false;
        return true;
    }
    m_skipBinary = false;
    if (m_fallbackToSkip <= 0)
        return false;
    if (token.type == Type::Text) {
        // Text may be longer than the fallback: with one character to skip, "?abc" loses its "?"
        // and "abc" is read as usual.
        const qsizetype skipped = std::min<qsizetype>(m_fallbackToSkip, token.data.size());
        m_fallbackToSkip -= static_cast<int>(skipped);
        if (skipped < token.data.size())
            text(token.data.sliced(skipped));
        return true;
    }
    if (token.type == Type::ControlWord && token.name == "bin")
        m_skipBinary = true;
    if (token.type != Type::Binary)
        --m_fallbackToSkip;
    return true;
}

// A new group starts with a copy of its parent's state, so formats carry inwards and changes made
// inside are lost when it closes.
void RtfReader::openGroup()
{
    // Groups past the limit are counted but get no state. closeGroup() counts them down first, so
    // each closing brace still meets its own opening one.
    if (m_overflowDepth > 0 || depth() >= kMaxGroupDepth) {
        ++m_overflowDepth;
        return;
    }
    RtfState child = m_stack.back();
    if (child.unicodePair) {
        child.unicodePair = false;
        child.destination = Destination::Skip; // the ANSI form, unless it is {\*\ud}
    }
    // These flags belong to one group and are not passed on. fieldGroup is left as copied, since
    // the groups inside a field use it to find the field's state.
    child.ignorableDestination = false;
    child.documentGroup = false;
    child.fieldIsHyperlink = false;
    m_stack.push_back(std::move(child));
}

// Finishes what the group was collecting, then drops its state. The pop comes last because the
// steps before it still read that state through state().
void RtfReader::closeGroup()
{
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (depth() == 0)
        return; // a brace that closes nothing
    const RtfState &closing = m_stack.back();
    // Saves an entry that was not ended by a semicolon. After one that was, m_fontEntry is -1 and
    // the call changes nothing.
    if (closing.destination == Destination::FontTable)
        commitFont();
    // The depth tells the group that holds the picture from groups nested within it, which close
    // without inserting anything.
    if (depth() == m_pictureDepth) {
        m_pictureDepth = -1;
        insertPicture();
    }
    if (depth() == m_fieldInstructionDepth)
        finishFieldInstruction();
    if (closing.documentGroup) {
        // The document ends with its group: whatever follows is not part of it.
        applyParagraphFormat(closing);
        m_lastParagraphDone = true;
        m_finished = true;
    }
    m_stack.pop_back();
}

// Tries the word against one set of meanings after another and stops at the first that takes it.
// The order matters, as the same word can mean different things in different destinations.
void RtfReader::controlWord(const RtfToken &token)
{
    RtfState &s = state();
    const RtfKeyword keyword = rtfKeyword(token.name);
    const int parameter = token.parameter;

    if (s.ignorableDestination) {
        s.ignorableDestination = false;
        // After \* only the destinations we read are entered; the rest are skipped whole.
        if (keyword == RtfKeyword::UnicodeForm && depth() > 0) {
            // The text of \upr in Unicode: read as its group's parent reads.
            s.destination = m_stack[m_stack.size() - 2].destination;
            return;
        }
        // The words listed here go on to be handled below as if \* had not been there.
        switch (keyword) {
        case RtfKeyword::FieldInstruction:
        case RtfKeyword::NestedTableProperties:
        case RtfKeyword::ShapePicture:
        case RtfKeyword::Picture:
        case RtfKeyword::FieldResult:
            break;
        default:
            s.destination = Destination::Skip;
            return;
        }
    }

    switch (s.destination) {
    case Destination::Skip:
        return;
    case Destination::Object:
        // Of an embedded object just its result is shown. The change is made in the result's own
        // group, so the object's other groups stay ignored.
        if (keyword == RtfKeyword::ObjectResult)
            s.destination = Destination::Body;
        return;
    case Destination::FontTable:
        // Asked first, because \f names the entry being defined here, while in text
        // characterWord() takes it as a choice of font.
        if (fontTableWord(keyword, parameter))
            return;
        break;
    case Destination::ColorTable:
        if (colorTableWord(keyword, parameter))
            return;
        break;
    case Destination::Picture:
        if (pictureWord(keyword, parameter))
            return;
        break;
    default:
        break;
    }

    // These words work in the other destinations too, so a code page or a format set outside the
    // body text is kept.
    if (destinationWord(keyword) || documentWord(keyword, parameter) ||
        characterWord(keyword, token.hasParameter, parameter))
        return;
    if (keyword == RtfKeyword::Unicode) {
        unicode(parameter);
        return;
    }
    if (noteWord(keyword))
        return;
    // The state is asked again because the words above may have changed the destination.
    // Paragraphs, tables and special characters belong to the body alone.
    if (state().destination != Destination::Body)
        return;
    if (paragraphWord(keyword, parameter) || tableWord(keyword, parameter))
        return;
    if (const char16_t c = rtfSpecialCharacter(keyword))
        appendCharacter(c);
}

// The mark of a footnote, and the words a note's text is read with.
bool RtfReader::noteWord(RtfKeyword keyword)
{
    if (keyword == RtfKeyword::FootnoteMark) {
        // Where the text is: the number of the note that comes next. In the note
        // itself: the list of notes gives the number.
        if (state().destination == Destination::Body)
            appendText(QString::number(m_notes.size() + 1));
        return true;
    }
    if (state().destination != Destination::Footnote)
        return false;
    if (keyword == RtfKeyword::Paragraph || keyword == RtfKeyword::Line ||
        keyword == RtfKeyword::Tab)
        appendCharacter(u' '); // a note is shown as one paragraph
    else if (const char16_t c = rtfSpecialCharacter(keyword))
        appendCharacter(c);
    // True even for words it does nothing with: otherwise a table or paragraph word inside a note
    // would go on to the tests for body text.
    return true;
}

// Begins a note in the current group, whose text then goes to appendToNote(). Past kMaxNotes, or
// outside the body, the group is skipped, so its text does not slip into the paragraph around it.
void RtfReader::startNote()
{
    RtfState &s = state();
    if (s.destination == Destination::Body && m_notes.size() < kMaxNotes) {
        flushRun(); // the text before it keeps its place
        s.destination = Destination::Footnote;
        m_notes.emplace_back();
    } else {
        s.destination = Destination::Skip;
    }
}

bool RtfReader::fontTableWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Font:
        // A new \f also ends the entry before it, so a table whose names lack semicolons is still
        // read.
        commitFont();
        m_fontEntry = std::max(parameter, 0);
        return true;
    case RtfKeyword::FontCharset:
        m_font.charsetCodePage = RtfCodePage::fromCharset(parameter);
        return true;
    case RtfKeyword::FontCodePage:
        m_font.codePage = std::max(parameter, 0);
        return true;
    case RtfKeyword::FontFamilyRoman:
        m_font.styleHint = QFont::Serif;
        return true;
    case RtfKeyword::FontFamilySwiss:
        m_font.styleHint = QFont::SansSerif;
        return true;
    case RtfKeyword::FontFamilyModern:
        m_font.styleHint = QFont::TypeWriter;
        return true;
    case RtfKeyword::FontFamilyScript:
        m_font.styleHint = QFont::Cursive;
        return true;
    case RtfKeyword::FontFamilyDecor:
        m_font.styleHint = QFont::Decorative;
        return true;
    default:
        return false;
    }
}

bool RtfReader::colorTableWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Red:
        m_red = std::clamp(parameter, 0, 255);
        // Tells a black given as three zeros from an entry with no values at all, which
        // commitColor() stores as no colour.
        m_colorGiven = true;
        return true;
    case RtfKeyword::Green:
        m_green = std::clamp(parameter, 0, 255);
        m_colorGiven = true;
        return true;
    case RtfKeyword::Blue:
        m_blue = std::clamp(parameter, 0, 255);
        m_colorGiven = true;
        return true;
    default:
        return false;
    }
}

bool RtfReader::destinationWord(RtfKeyword keyword)
{
    RtfState &s = state();
    const bool inBody = s.destination == Destination::Body;
    switch (keyword) {
    case RtfKeyword::Rtf:
        // Only in an outermost group does \rtf mark the document; reading ends when that group
        // closes.
        if (depth() == 1)
            s.documentGroup = true;
        return true;
    case RtfKeyword::FontTable:
        flushRun(); // the text so far keeps the fonts it was written in
        s.destination = Destination::FontTable;
        // No entry is open until a \f word comes, and commitFont() stores nothing while this is
        // -1.
        m_fontEntry = -1;
        m_font = RtfFont();
        return true;
    case RtfKeyword::ColorTable:
        flushRun();
        s.destination = Destination::ColorTable;
        // A later colour table replaces the earlier one, so the run is flushed first: its colour
        // numbers refer to the old table.
        m_formatter.clearColors();
        m_colorGiven = false;
        m_red = m_green = m_blue = 0;
        return true;
    case RtfKeyword::SkippedDestination:
        s.destination = Destination::Skip;
        return true;
    case RtfKeyword::Picture:
        // One picture is collected at a time, as m_picture and m_pictureDepth are shared. A
        // picture met elsewhere than in body text is skipped.
        if (inBody && m_pictureDepth < 0) {
            s.destination = Destination::Picture;
            m_picture = RtfPicture();
            m_pictureDepth = depth();
        } else {
            s.destination = Destination::Skip;
        }
        return true;
    case RtfKeyword::Object:
        s.destination = Destination::Object;
        return true;
    case RtfKeyword::Field:
        if (inBody) {
            // The depth serves as an index into m_stack, so the instruction and the result, each
            // in a group of its own, can both reach the field's state.
            s.fieldGroup = depth();
            s.fieldIsHyperlink = false;
        }
        return true;
    case RtfKeyword::FieldInstruction:
        if (inBody) {
            s.destination = Destination::FieldInstruction;
            m_fieldInstruction.clear();
            m_fieldInstructionDepth = depth();
        }
        return true;
    case RtfKeyword::FieldResult:
        // finishFieldInstruction() sets the flag when the instruction's group closes, so the
        // instruction has to come before the result. The depth test makes sure the field's group
        // encloses this one.
        if (inBody && s.fieldGroup >= 0 && s.fieldGroup < depth() &&
            m_stack[s.fieldGroup].fieldIsHyperlink)
            s.character.link = true;
        return true;
    case RtfKeyword::ListText:
    case RtfKeyword::ParagraphNumberText:
        // Writers may give a paragraph's bullet both ways; it is shown once.
        if (inBody) {
            // The flag is cleared by endParagraph(). The second form's group is skipped as a
            // whole, while the first stays in the body and is shown as plain text.
            if (m_paragraphHasBullet)
                s.destination = Destination::Skip;
            m_paragraphHasBullet = true;
        }
        return true;
    case RtfKeyword::ShapePicture:
        // Nothing changes: the group stays in the body, which lets the \pict inside it be taken.
        return true;
    case RtfKeyword::UnicodePair:
        s.unicodePair = true;
        return true;
    case RtfKeyword::Footnote:
        startNote();
        return true;
    default:
        return false;
    }
}

bool RtfReader::documentWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Ansi:
        // Bytes are decoded as they arrive, so a change of code page can only affect the bytes
        // after it.
        m_formatter.setAnsiCodePage(RtfCodePage::kWindowsLatin1);
        return true;
    case RtfKeyword::Mac:
        m_formatter.setAnsiCodePage(10000);
        return true;
    case RtfKeyword::Pc:
        m_formatter.setAnsiCodePage(437);
        return true;
    case RtfKeyword::Pca:
        m_formatter.setAnsiCodePage(850);
        return true;
    case RtfKeyword::AnsiCodePage:
        if (parameter > 0)
            m_formatter.setAnsiCodePage(parameter);
        return true;
    case RtfKeyword::DefaultFont:
        // A run gets its format when it is flushed, so text already collected must go out under
        // the old default font.
        flushRun();
        m_formatter.setDefaultFont(std::max(parameter, 0));
        return true;
    case RtfKeyword::DefaultTab:
        if (parameter > 0)
            m_defaultTab = std::min(parameter, kMaxDistance);
        return true;
    case RtfKeyword::UnicodeSkip:
        state().unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
        return true;
    default:
        return false;
    }
}

// Changes just the state and flushes nothing: appendUnit() compares formats and starts a new run
// when the next character differs.
bool RtfReader::characterWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    using Format = RtfCharacterFormat;
    Format &c = state().character;
    // A switch with no number or any number but 0 is on: \b and \b1 give bold, \b0 ends it.
    const bool on = !hasParameter || parameter != 0;
    switch (keyword) {
    case RtfKeyword::Bold:
        c.bold = on;
        return true;
    case RtfKeyword::Italic:
        c.italic = on;
        return true;
    case RtfKeyword::Strike:
        c.strike = on;
        return true;
    case RtfKeyword::Hidden:
        c.hidden = on;
        return true;
    case RtfKeyword::Caps:
        c.caps = on ? Format::Caps::All : Format::Caps::Normal;
        return true;
    case RtfKeyword::SmallCaps:
        c.caps = on ? Format::Caps::Small : Format::Caps::Normal;
        return true;
    case RtfKeyword::FontSize:
        // The size is in half-points: \fs24 is 12 points. Without a number, or with 0 or less, the
        // default size is taken.
        c.fontSize = hasParameter && parameter > 0 ? std::min(parameter, kMaxFontSize)
                                                   : Format::kDefaultFontSize;
        return true;
    case RtfKeyword::Font:
        c.font = std::max(parameter, 0);
        return true;
    case RtfKeyword::ForegroundColor:
        c.foreground = std::max(parameter, 0);
        return true;
    case RtfKeyword::BackgroundColor:
    case RtfKeyword::Highlight:
        // Both words write the same field, so the later one wins.
        c.background = std::max(parameter, 0);
        return true;
    case RtfKeyword::Plain: {
        // The link comes from the field around the text and not from a formatting word, so it
        // outlasts the reset.
        const bool link = c.link;
        c = Format();
        c.link = link;
        return true;
    }
    default:
        return underlineWord(keyword, on) || positionWord(keyword, hasParameter, parameter);
    }
}

bool RtfReader::underlineWord(RtfKeyword keyword, bool on)
{
    using Underline = RtfCharacterFormat::Underline;
    Underline &u = state().character.underline;
    switch (keyword) {
    case RtfKeyword::Underline:
        u = on ? Underline::Single : Underline::None;
        return true;
    case RtfKeyword::UnderlineDouble:
        // The document's underlines have no double line: a single one marks the text.
        u = on ? Underline::Single : Underline::None;
        return true;
    case RtfKeyword::UnderlineDotted:
        u = on ? Underline::Dotted : Underline::None;
        return true;
    case RtfKeyword::UnderlineDashed:
        u = on ? Underline::Dashed : Underline::None;
        return true;
    case RtfKeyword::UnderlineWave:
        u = on ? Underline::Wave : Underline::None;
        return true;
    case RtfKeyword::UnderlineNone:
        u = Underline::None;
        return true;
    default:
        return false;
    }
}

bool RtfReader::positionWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    using Position = RtfCharacterFormat::Position;
    Position &position = state().character.position;
    const bool on = !hasParameter || parameter != 0;
    switch (keyword) {
    case RtfKeyword::Superscript:
        position = on ? Position::Superscript : Position::Normal;
        return true;
    case RtfKeyword::Subscript:
        position = on ? Position::Subscript : Position::Normal;
        return true;
    case RtfKeyword::Up:
        // Raised or lowered text, as LibreOffice writes superscripts and subscripts.
        position = hasParameter && parameter == 0 ? Position::Normal : Position::Superscript;
        return true;
    case RtfKeyword::Down:
        // The distance itself is not used: \dn6 gives an ordinary subscript, and so does \dn
        // without a number; \dn0 returns to the line.
        position = hasParameter && parameter == 0 ? Position::Normal : Position::Subscript;
        return true;
    case RtfKeyword::NoSuperSub:
        position = Position::Normal;
        return true;
    default:
        return false;
    }
}

// Changes the paragraph part of the group's state. The format reaches the document when the
// paragraph ends, so the last values before \par hold for the whole paragraph, wherever in it they
// stand.
bool RtfReader::paragraphWord(RtfKeyword keyword, int parameter)
{
    using Format = RtfParagraphFormat;
    Format &p = state().paragraph;
    switch (keyword) {
    case RtfKeyword::ParagraphDefault:
        // Clears the table membership, nesting level and tab stops as well, so a paragraph in a
        // table must say so again after \pard.
        p = Format();
        return true;
    case RtfKeyword::Paragraph:
    case RtfKeyword::Page:
    case RtfKeyword::Section:
        // Page and section breaks are not shown as such; they end the paragraph like \par does.
        endParagraph();
        return true;
    case RtfKeyword::Line:
        // A line break inside the same block, so paragraph spacing and indents do not start anew.
        appendCharacter(QChar::LineSeparator);
        return true;
    case RtfKeyword::Tab:
        appendTab();
        return true;
    case RtfKeyword::AlignLeft:
        p.alignment = Format::Alignment::Left;
        return true;
    case RtfKeyword::AlignCenter:
        p.alignment = Format::Alignment::Center;
        return true;
    case RtfKeyword::AlignRight:
        p.alignment = Format::Alignment::Right;
        return true;
    case RtfKeyword::AlignJustify:
        p.alignment = Format::Alignment::Justify;
        return true;
    case RtfKeyword::LeftIndent:
        p.leftIndent = rtfDistance(parameter);
        return true;
    case RtfKeyword::RightIndent:
        p.rightIndent = rtfDistance(parameter);
        return true;
    case RtfKeyword::FirstLineIndent:
        p.firstLineIndent = rtfDistance(parameter);
        return true;
    case RtfKeyword::SpaceBefore:
        p.spaceBefore = std::clamp(parameter, 0, kMaxDistance);
        return true;
    case RtfKeyword::SpaceAfter:
        p.spaceAfter = std::clamp(parameter, 0, kMaxDistance);
        return true;
    case RtfKeyword::LineSpacing:
        p.lineSpacing = rtfDistance(parameter);
        return true;
    case RtfKeyword::LineSpacingMultiple:
        p.lineSpacingMultiple = parameter == 1;
        return true;
    case RtfKeyword::RightToLeftParagraph:
        p.rightToLeft = true;
        return true;
    case RtfKeyword::LeftToRightParagraph:
        p.rightToLeft = false;
        return true;
    case RtfKeyword::InTable:
        p.inTable = true;
        return true;
    case RtfKeyword::NestLevel:
        p.nestLevel = std::clamp(parameter, 0, 2); // deeper tables go on in the inner one
        // A level above 0 implies a table, but level 0 does not take away what \intbl has set.
        p.inTable = p.inTable || parameter > 0;
        return true;
    default:
        return tabWord(keyword, parameter) || paragraphBorderWord(keyword, parameter);
    }
}

// Type and leader words come before the stop they describe and are held until \tx. In
// \tqr\tldot\tx9000 the stop at 9000 is right-aligned with dots, and the next one starts plain
// again.
bool RtfReader::tabWord(RtfKeyword keyword, int parameter)
{
    using Format = RtfParagraphFormat;
    Format &p = state().paragraph;
    switch (keyword) {
    case RtfKeyword::TabRight:
        p.nextTabType = QTextOption::RightTab;
        return true;
    case RtfKeyword::TabCenter:
        p.nextTabType = QTextOption::CenterTab;
        return true;
    case RtfKeyword::TabDecimal:
        p.nextTabType = QTextOption::DelimiterTab;
        return true;
    case RtfKeyword::TabLeaderDots:
        p.nextTabLeader = QTextCharFormat::DotLine;
        return true;
    case RtfKeyword::TabLeaderHyphens:
        p.nextTabLeader = QTextCharFormat::DashUnderline;
        return true;
    case RtfKeyword::TabLeaderUnderline:
    case RtfKeyword::TabLeaderThick:
    case RtfKeyword::TabLeaderEquals:
        p.nextTabLeader = QTextCharFormat::SingleUnderline;
        return true;
    case RtfKeyword::TabStop:
        if (p.tabStops.size() < Format::kMaxTabStops) {
            QTextOption::Tab tab(std::clamp(parameter, 0, kMaxDistance), p.nextTabType);
            if (p.nextTabType == QTextOption::DelimiterTab)
                tab.delimiter = QLatin1Char('.');
            // The two lists grow together, so one index finds a stop and its leader; appendTab()
            // relies on that. Past the limit both stay as they are.
            p.tabStops.append(tab);
            p.tabLeaders.append(p.nextTabLeader);
        }
        p.nextTabType = QTextOption::LeftTab;
        p.nextTabLeader = QTextCharFormat::NoUnderline;
        return true;
    default:
        return false;
    }
}

bool RtfReader::paragraphBorderWord(RtfKeyword keyword, int parameter)
{
    RtfParagraphFormat &p = state().paragraph;
    switch (keyword) {
    case RtfKeyword::ParagraphShading:
        p.shading = std::max(parameter, 0);
        return true;
    case RtfKeyword::ParagraphBorderBottom:
        // Drawn once a style says how: a border named alone has none.
        m_borderTarget = BorderTarget::ParagraphBottom;
        return true;
    case RtfKeyword::ParagraphBorderTop:
    case RtfKeyword::ParagraphBorderLeft:
    case RtfKeyword::ParagraphBorderRight:
    case RtfKeyword::ParagraphBox:
        // These borders are not drawn, but they still need a target: without it, the style that
        // follows would be given to the border named before.
        m_borderTarget = BorderTarget::Paragraph;
        return true;
    default:
        return false;
    }
}

// Words that describe a row go to the table definedTable() picks, while page width and margins go
// to both, since either may need them.
bool RtfReader::tableWord(RtfKeyword keyword, int parameter)
{
    RtfTable &table = definedTable();
    switch (keyword) {
    case RtfKeyword::RowDefaults:
        table.startRow();
        // A new row, like a finished cell below, ends the choice of border, so a stray style word
        // cannot change an edge chosen earlier.
        m_borderTarget = BorderTarget::None;
        return true;
    case RtfKeyword::RowLeft:
        table.setRowLeft(rtfDistance(parameter));
        return true;
    case RtfKeyword::PaperWidth:
        if (parameter > 0) {
            m_table.setPageWidth(rtfDistance(parameter));
            m_nested.setPageWidth(rtfDistance(parameter));
        }
        return true;
    case RtfKeyword::MarginLeft:
        m_table.setLeftMargin(std::clamp(parameter, 0, kMaxDistance));
        m_nested.setLeftMargin(std::clamp(parameter, 0, kMaxDistance));
        return true;
    case RtfKeyword::MarginRight:
        m_table.setRightMargin(std::clamp(parameter, 0, kMaxDistance));
        m_nested.setRightMargin(std::clamp(parameter, 0, kMaxDistance));
        return true;
    case RtfKeyword::RowGap:
        table.setRowGap(rtfDistance(parameter));
        return true;
    case RtfKeyword::CellBoundary:
        // Not held to a page's width: LibreOffice gives the edges of a table as wide as
        // the page as shares of 65535.
        table.addCellBoundary(std::clamp(parameter, -kMaxCellEdge, kMaxCellEdge));
        m_borderTarget = BorderTarget::None;
        return true;
    case RtfKeyword::CellShading:
        table.setCellShading(parameter);
        return true;
    case RtfKeyword::Cell:
        endTableCell(false);
        return true;
    case RtfKeyword::NestedCell:
        // Outside an inner table's paragraph, as a cell of the table the text is in.
        endTableCell(state().paragraph.nestLevel >= 2);
        return true;
    case RtfKeyword::NestedTableProperties:
        // Kept in the group's state, so a \nestrow in this group is known as the inner table's
        // even when the paragraph gives no nesting level.
        state().nestedRow = true;
        return true;
    case RtfKeyword::Row:
    case RtfKeyword::NestedRow: {
        const bool nested = keyword == RtfKeyword::NestedRow &&
                            (state().nestedRow || state().paragraph.nestLevel >= 2);
        // A row end with no outer table open still separates text, so it is read as the end of a
        // paragraph.
        if (!nested && !m_table.active()) {
            endParagraph();
            return true;
        }
        flushRun();
        // The row ends here, so a paragraph end still waiting must not open an empty block at the
        // next text.
        m_paragraphPending = false;
        (nested ? m_nested : m_table).endRow();
        return true;
    }
    default:
        return cellWord(keyword) || borderWord(keyword, parameter);
    }
}

bool RtfReader::cellWord(RtfKeyword keyword)
{
    switch (keyword) {
    case RtfKeyword::CellMergeFirst:
    case RtfKeyword::CellMerge:
        definedTable().setCellMerge(keyword == RtfKeyword::CellMerge ? RtfTableCell::Merge::Continue
                                                                     : RtfTableCell::Merge::First);
        return true;
    case RtfKeyword::CellVerticalMergeFirst:
    case RtfKeyword::CellVerticalMerge:
        definedTable().setCellVerticalMerge(keyword == RtfKeyword::CellVerticalMerge
                                                ? RtfTableCell::Merge::Continue
                                                : RtfTableCell::Merge::First);
        return true;
    default:
        return false;
    }
}

// A style, width or colour word applies to the edge named last: \clbrdrb\brdrs sets the bottom
// edge of the cell being described. For paragraphs just the presence of a bottom line is kept.
// With no fitting target, the word is used up without effect.
bool RtfReader::borderWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::CellBorderTop:
    case RtfKeyword::CellBorderLeft:
    case RtfKeyword::CellBorderBottom:
    case RtfKeyword::CellBorderRight:
        definedTable().selectCellBorder(keyword == RtfKeyword::CellBorderTop    ? RtfTableCell::Top
                                        : keyword == RtfKeyword::CellBorderLeft ? RtfTableCell::Left
                                        : keyword == RtfKeyword::CellBorderBottom
                                            ? RtfTableCell::Bottom
                                            : RtfTableCell::Right);
        m_borderTarget = BorderTarget::Cell;
        return true;
    case RtfKeyword::BorderSingle:
    case RtfKeyword::BorderDouble:
    case RtfKeyword::BorderNone:
        if (m_borderTarget == BorderTarget::Cell)
            definedTable().setBorderStyle(keyword != RtfKeyword::BorderNone,
                                          keyword == RtfKeyword::BorderDouble);
        else if (m_borderTarget == BorderTarget::ParagraphBottom)
            state().paragraph.bottomBorder = keyword != RtfKeyword::BorderNone;
        return true;
    case RtfKeyword::BorderWidth:
        if (m_borderTarget == BorderTarget::Cell)
            definedTable().setBorderWidth(parameter);
        return true;
    case RtfKeyword::BorderColor:
        if (m_borderTarget == BorderTarget::Cell)
            definedTable().setBorderColor(parameter);
        return true;
    default:
        return false;
    }
}

// Puts what is left of the cell's text in place, gives its last paragraph a format and ends the
// cell. This is done for empty cells too, so the cells after them keep their columns.
void RtfReader::endTableCell(bool nested)
{
    if (!state().paragraph.inTable && !m_table.active()) {
        appendCharacter(u'\t'); // a cell outside any table reads as a tab
        return;
    }
    // A paragraph ended just before keeps the format it ended with: its group may be
    // closed by now.
    const bool ended = m_paragraphPending && m_run.isEmpty() && !m_highSurrogate;
    // In "text\par\cell" the \par has applied the format and left a paragraph pending. Dropping
    // that keeps an empty line out of the cell; without \par, the format is applied below.
    if (ended)
        m_paragraphPending = false;
    m_cellEnding = true; // the cell's text may close its own group before \cell
    m_nestedCellEnding = nested;
    flushRun();
    // flushRun() places nothing when there is no text, so an empty cell needs this call to get the
    // cursor into the table.
    placeContent();
    m_cellEnding = m_nestedCellEnding = false;
    if (!ended)
        applyParagraphFormat(state());
    (nested ? m_nested : m_table).endCell();
    if (++m_tableCells >= kMaxTableCells)
        stop();
}

// Takes the words that describe the picture being collected. Words in groups nested within the
// picture are not its own and are left to controlWord().
bool RtfReader::pictureWord(RtfKeyword keyword, int parameter)
{
    if (depth() != m_pictureDepth)
        return false;
    switch (keyword) {
    case RtfKeyword::PngBlip:
        m_picture.kind = RtfPicture::Kind::Png;
        return true;
    case RtfKeyword::JpegBlip:
        m_picture.kind = RtfPicture::Kind::Jpeg;
        return true;
    case RtfKeyword::PictureGoalWidth:
        m_picture.goalWidth = std::clamp(parameter, 0, kMaxDistance);
        return true;
    case RtfKeyword::PictureGoalHeight:
        m_picture.goalHeight = std::clamp(parameter, 0, kMaxDistance);
        return true;
    case RtfKeyword::PictureScaleX:
        // Stored as given; displaySize() holds it to 1 to 1000 percent when it is used.
        m_picture.scaleX = parameter;
        return true;
    case RtfKeyword::PictureScaleY:
        m_picture.scaleY = parameter;
        return true;
    case RtfKeyword::MetafileBlip:
        m_picture.kind = RtfPicture::Kind::Metafile;
        return true;
    case RtfKeyword::PictureWidth:
        m_picture.width = parameter; // a decoded image's own size is read from its data
        return true;
    case RtfKeyword::PictureHeight:
        m_picture.height = parameter;
        return true;
    default:
        return false;
    }
}

void RtfReader::controlSymbol(char symbol)
{
    RtfState &s = state();
    if (symbol == '*') {
        s.ignorableDestination = true;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped backslashes and braces are ordinary characters, so they go through text() and
        // reach font names and field instructions as well as the body.
        text(QByteArrayView(&symbol, 1));
        return;
    default:
        break;
    }
    if (s.destination != Destination::Body && s.destination != Destination::Footnote)
        return;
    if (s.destination == Destination::Footnote && (symbol == '\n' || symbol == '\r')) {
        // A backslash at the end of a line ends a paragraph in the body; a note is a single
        // paragraph, so a space stands for it.
        appendCharacter(u' ');
        return;
    }
    switch (symbol) {
    case '~':
        appendCharacter(QChar::Nbsp);
        break;
    case '-':
        appendCharacter(QChar::SoftHyphen);
        break;
    case '_':
        appendCharacter(u'\u2011');
        break;
    case '\t':
        appendTab();
        break;
    case '\n':
    case '\r':
        endParagraph();
        break;
    default:
        break; // \: \| and the like mark index entries and formulas
    }
}

// Sends text on by destination: to byte() where characters matter, to the picture as hex digits.
// In skipped groups and objects it is dropped.
void RtfReader::text(QByteArrayView data)
{
    RtfState &s = state();
    switch (s.destination) {
    case Destination::Body:
    case Destination::Footnote:
    case Destination::FontTable:
    case Destination::ColorTable:
    case Destination::FieldInstruction:
        for (char c : data)
            byte(static_cast<unsigned char>(c));
        return;
    case Destination::Picture:
        if (depth() == m_pictureDepth)
            m_picture.appendHex(data);
        return;
    default:
        return;
    }
}

void RtfReader::byte(unsigned char value)
{
    RtfState &s = state();
    switch (s.destination) {
    case Destination::Body:
    case Destination::Footnote:
        if (value == '\t') {
            // A half character from before the tab has to come out before it.
            finishCharacter();
            appendTab();
        } else if (value >= 0x20) {
            // The loop runs over m_decoded, which decode() returns by reference, so nothing called
            // from appendCharacter() may decode again. Bytes below 0x20, such as line ends in the
            // file, are not text and are left out.
            for (QChar c : decode(m_formatter.codePage(s.character.font), value))
                appendCharacter(c.unicode());
        }
        return;
    case Destination::FontTable:
        if (value == ';') {
            finishCharacter();
            commitFont();
        } else if (value >= 0x20 && m_font.name.size() < kMaxFontNameLength) {
            // A symbol font's name is written in letters, not in its glyphs.
            const int own = m_font.effectiveCodePage();
            const int page =
                own > 0 && !RtfCodePage::isSymbol(own) ? own : m_formatter.ansiCodePage();
            m_font.name.append(decode(page, value));
        }
        return;
    case Destination::ColorTable:
        // Anything but a semicolon is ignored, as the values come as control words.
        if (value == ';')
            commitColor();
        return;
    case Destination::FieldInstruction:
        // Kept as raw bytes: just the word at its start is looked at later. What passes the limit
        // is dropped.
        if (m_fieldInstruction.size() < kMaxFieldInstructionLength)
            m_fieldInstruction.append(static_cast<char>(value));
        return;
    default:
        return;
    }
}

const QString &RtfReader::decode(int codePage, unsigned char value)
{
    m_decoded.clear();
    // A first byte may still wait in the decoder of the old code page. It is finished there, and
    // its outcome comes before the new character.
    if (m_decoder && m_decoder->codePage() != codePage) {
        m_decoder->finish(m_decoded);
        m_decoder = nullptr;
    }
    if (!m_decoder) {
        // m_decoder is null here, so emptying the cache cannot leave it pointing at a deleted
        // decoder.
        if (m_decoders.size() >= kMaxDecoders && !m_decoders.contains(codePage))
            m_decoders.clear();
        auto &slot = m_decoders[codePage];
        if (!slot)
            slot = std::make_unique<RtfCodePage>(codePage);
        m_decoder = slot.get();
    }
    // May give nothing: the first byte of a double-byte character yields text only once the next
    // one comes, which is why m_decoder is kept between calls.
    m_decoder->decode(value, m_decoded);
    return m_decoded;
}

// A double-byte character cut short by anything but its second byte.
void RtfReader::finishCharacter()
{
    if (!m_decoder)
        return;
    m_decoded.clear();
    m_decoder->finish(m_decoded);
    // Text may go on in another font, so the next byte has to look up its decoder anew.
    m_decoder = nullptr;
    if (m_decoded.isEmpty())
        return;
    const RtfState &s = state();
    if (s.destination == Destination::Body || s.destination == Destination::Footnote) {
        for (QChar c : m_decoded)
            appendCharacter(c.unicode());
    } else if (s.destination == Destination::FontTable && m_font.name.size() < kMaxFontNameLength) {
        m_font.name.append(m_decoded);
    }
}

void RtfReader::unicode(int value)
{
    RtfState &s = state();
    if (s.destination == Destination::Skip)
        return;
    // Values above 32767 come as negative numbers.
    const char32_t code = value < 0 ? char32_t(value + 65536) : char32_t(value);
    if (s.destination == Destination::Body || s.destination == Destination::Footnote) {
        if (value < -32768 || code > 0x10FFFF) {
            appendCharacter(kReplacement);
        } else if (code > 0xFFFF) {
            // Sent as two halves, which appendCharacter() joins again: 0x1F600 goes out as 0xD83D
            // and 0xDE00.
            appendCharacter(QChar::highSurrogate(code));
            appendCharacter(QChar::lowSurrogate(code));
        } else if (const int page = m_formatter.codePage(s.character.font);
                   code >= 0xF020 && code <= 0xF0FF && RtfCodePage::isSymbol(page)) {
            // A symbol font's glyph as Unicode writers give it: its byte moved into the
            // private-use area.
            for (QChar c : decode(page, static_cast<unsigned char>(code - 0xF000)))
                appendCharacter(c.unicode());
        } else if (code >= 0x20 || code == u'\t') {
            appendCharacter(static_cast<char16_t>(code));
        }
    } else if (s.destination == Destination::FontTable && code >= 0x20 && code <= 0xFFFF &&
               m_font.name.size() < kMaxFontNameLength) {
        m_font.name.append(QChar(static_cast<char16_t>(code)));
    }
    // Set in the destinations that show nothing too, so that the fallback is not taken for their
    // content.
    m_fallbackToSkip = s.unicodeSkip;
}

// A tab that goes to a stop with a leader draws the leader as a line under the
// tab's space. The paragraph's tabs are taken to go to its stops in order.
void RtfReader::appendTab()
{
    const RtfParagraphFormat &p = state().paragraph;
    // Counted for tabs without a leader as well, since the count is what picks the stop.
    const int index = m_tabsInParagraph++;
    int leader = QTextCharFormat::NoUnderline;
    if (std::any_of(p.tabLeaders.begin(), p.tabLeaders.end(), [](int l) { return l != 0; })) {
        // A line cannot tab back to a stop at or before its start. With a left indent of 720 and a
        // first line of -360, the text starts at 360 and a stop at 300 is left out.
        const int lineStart = p.leftIndent + p.firstLineIndent;
        std::vector<std::pair<int, int>> stops; // position, leader
        for (qsizetype i = 0; i < p.tabStops.size() && i < p.tabLeaders.size(); ++i) {
            if (p.tabStops[i].position > lineStart)
                stops.emplace_back(int(p.tabStops[i].position), p.tabLeaders[i]);
        }
        // With a hanging first line, the left indent acts as a stop of its own, without a leader.
        if (p.firstLineIndent < 0)
            stops.emplace_back(p.leftIndent, QTextCharFormat::NoUnderline);
        std::stable_sort(stops.begin(), stops.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // Of stops at the same position the first is kept. The sort is stable and the given stops
        // were added before the indent's, so a given stop keeps its leader.
        stops.erase(std::unique(stops.begin(), stops.end(),
                                [](const auto &a, const auto &b) { return a.first == b.first; }),
                    stops.end());
        if (index < int(stops.size()))
            leader = stops[index].second;
    }
    if (leader == QTextCharFormat::NoUnderline) {
        appendCharacter(u'\t');
        return;
    }
    using Underline = RtfCharacterFormat::Underline;
    // The underline is changed for this one character, which makes appendUnit() put the tab into a
    // run of its own, and is then set back for the text that follows.
    Underline &underline = state().character.underline;
    const Underline own = underline;
    underline = leader == QTextCharFormat::DotLine         ? Underline::Dotted
                : leader == QTextCharFormat::DashUnderline ? Underline::Dashed
                                                           : Underline::Single;
    appendCharacter(u'\t');
    state().character.underline = own;
}

void RtfReader::appendText(const QString &text)
{
    for (QChar c : text)
        appendCharacter(c.unicode());
}

// A note's text is kept with its formats, to be shown after the document's.
void RtfReader::appendToNote(char16_t c)
{
    Note &note = m_notes.back();
    // Spaces at the start of a note are dropped, as the number and a tab are put before it. Text
    // past the length limit is dropped too.
    if (note.length >= kMaxNoteLength || (note.runs.empty() && c == u' '))
        return;
    ++note.length;
    const RtfCharacterFormat &format = state().character;
    // Each run holds text of one format. It stays in RTF terms until insertNotes() turns it into a
    // document format, when all tables of fonts and colours have been read.
    if (note.runs.empty() || !(note.runs.back().first == format))
        note.runs.emplace_back(format, QString());
    note.runs.back().second.append(QChar(c));
}

// The notes after the text, numbered as their marks are.
void RtfReader::insertNotes()
{
    if (m_notes.empty())
        return;
    m_cursor.movePosition(QTextCursor::End);
    QTextBlockFormat block;
    // 360 twips are 24 pixels: the number hangs at the left edge, and the tab after it leads to
    // the margin where the note's further lines start.
    block.setLeftMargin(rtfPixels(360));
    block.setTextIndent(-rtfPixels(360));
    block.setTabPositions({QTextOption::Tab(rtfPixels(360), QTextOption::LeftTab)});
    block.setTopMargin(rtfPixels(240)); // the first note keeps apart from the text
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        // The number in the note's own letters, on the line.
        RtfCharacterFormat number;
        if (!m_notes[i].runs.empty())
            number = m_notes[i].runs.front().first;
        // The note may begin in superscript, which would raise the number off the line.
        number.position = RtfCharacterFormat::Position::Normal;
        const QTextCharFormat plain = m_formatter.charFormat(number);
        // A block of length 1 holds just its end mark, so it is empty. It is reused for the first
        // note unless it is the document's first block.
        if (i == 0 && m_cursor.block().length() == 1 && m_cursor.block().previous().isValid()) {
            m_cursor.setBlockFormat(block); // the empty paragraph the text ends with
            m_cursor.setBlockCharFormat(plain);
        } else {
            m_cursor.insertBlock(block, plain);
        }
        block.setTopMargin(0);
        m_cursor.insertText(QString::number(i + 1) + u'\t', plain);
        for (const auto &[format, text] : m_notes[i].runs)
            m_cursor.insertText(text, m_formatter.charFormat(format));
    }
}

// Pairs surrogates; a lone half becomes U+FFFD, so the document holds valid text.
void RtfReader::appendCharacter(char16_t c)
{
    // Tested before all else, so hidden text enters neither the body nor a note and leaves a
    // waiting surrogate alone.
    if (state().character.hidden)
        return;
    if (state().destination == Destination::Footnote) {
        appendToNote(c);
        return;
    }
    if (m_highSurrogate) {
        // The waiting half is cleared first. If the new character does not complete it, U+FFFD
        // takes its place and the new character is still handled below.
        const char16_t high = m_highSurrogate;
        m_highSurrogate = 0;
        if (isLowSurrogate(c)) {
            appendUnit(high);
            appendUnit(c);
            return;
        }
        appendUnit(kReplacement);
    }
    if (isHighSurrogate(c)) {
        m_highSurrogate = c;
        return;
    }
    appendUnit(isLowSurrogate(c) ? kReplacement : c);
}

QString RtfReader::cutNotice()
{
    return QCoreApplication::translate("RtfReader",
                                       "[This document is longer than the help view shows: "
                                       "the rest of it is not shown.]");
}

// Adds one UTF-16 unit to the current run and keeps both paragraphs and unbroken stretches within
// limits. It may end a paragraph or flush the run on the way, and either can stop the reading.
void RtfReader::appendUnit(char16_t c)
{
    if (m_finished)
        return;
    // An overlong paragraph is broken at the first space past the limit, and that space is
    // dropped. If none comes within the slack, it is broken where it stands.
    if (m_paragraphLength >= kMaxParagraphLength &&
        (c == u' ' || m_paragraphLength >= kMaxParagraphLength + kParagraphBreakSlack)) {
        endParagraph();
        if (m_finished || c == u' ')
            return;
    }
    ++m_paragraphLength;
    if (c == u' ' || c == u'\t' || c == u'-' || c == u'\u200B' || c == QChar::LineSeparator) {
        m_unbrokenRun = 0;
    } else if (++m_unbrokenRun > kMaxUnbrokenRun) {
        // A zero-width space gives the layout a place to wrap. The inner call sets the count to 0,
        // so it goes no deeper, and the 1 after it counts the character still to be added.
        appendUnit(u'\u200B');
        m_unbrokenRun = 1;
        if (m_finished)
            return;
    }
    const RtfCharacterFormat &format = state().character;
    // A run has a single format, so the collected text goes out before a character with another
    // one is added.
    if (!m_run.isEmpty() && !(m_runFormat == format))
        flushRun();
    if (m_run.isEmpty())
        m_runFormat = format;
    m_run.append(QChar(c));
}

void RtfReader::flushRun()
{
    if (m_run.isEmpty())
        return;
    // Comes before the insertion, since the text may belong in a table cell the cursor has not
    // entered yet, or after a table it has not left.
    placeContent();
    m_cursor.insertText(m_run, m_formatter.charFormat(m_runFormat));
    m_run.clear();
    countInsertion();
}

void RtfReader::endParagraph()
{
    // A lone half cannot be completed in the next paragraph, so it is replaced while this one is
    // still open.
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        appendUnit(kReplacement);
    }
    flushRun();
    placeContent();
    applyParagraphFormat(state());
    if (m_table.active() && state().paragraph.inTable) {
        // The cell's last paragraph is ended by \cell, not by a new empty one.
        m_paragraphPending = true;
        m_paragraphHasBullet = false;
        m_paragraphLength = 0;
        m_unbrokenRun = 0;
        m_tabsInParagraph = 0;
        countParagraph();
        return;
    }
    // The new block starts with the formats of this one: most paragraphs then
    // need no format change of their own.
    m_cursor.insertBlock(m_blockFormat, m_blockCharFormat);
    m_paragraphHasBullet = false;
    m_paragraphLength = 0;
    m_unbrokenRun = 0;
    m_tabsInParagraph = 0;
    countParagraph();
}

// Gives the current block the paragraph and mark formats of the state passed in. The document is
// touched only where they differ from the formats remembered for this block.
void RtfReader::applyParagraphFormat(const RtfState &s)
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        appendUnit(kReplacement);
    }
    flushRun();
    const QTextBlockFormat block = m_formatter.blockFormat(s.paragraph);
    if (block != m_blockFormat) {
        m_cursor.setBlockFormat(block);
        m_blockFormat = block;
    }
    // An empty paragraph is as tall as the font at its mark.
    const QTextCharFormat mark = m_formatter.charFormat(s.character);
    if (mark != m_blockCharFormat) {
        m_cursor.setBlockCharFormat(mark);
        m_blockCharFormat = mark;
    }
}

// Inserts the picture collected in the group being closed, or a frame of its stated size. A
// picture that has neither a readable image nor a stated size leaves no trace.
void RtfReader::insertPicture()
{
    // Takes the data out of the member, so it is freed when this method returns, whichever way it
    // does.
    const RtfPicture picture = std::exchange(m_picture, RtfPicture());
    if (state().character.hidden)
        return; // not decoded: it would not be shown
    QImage image = picture.decode(m_pixelBudget);
    QSizeF size;
    bool metafile = false;
    if (!image.isNull()) {
        size = picture.displaySize(image.size());
    } else {
        // Where it would be, as large as the document says: a frame, which a drawn
        // metafile replaces later.
        size = picture.statedSize();
        if (size.isEmpty())
            return;
        metafile = drawable(picture, size.toSize());
        image = RtfPicture::placeholder(size, m_pixelBudget);
        if (image.isNull())
            return;
    }
    // Frames count like images. As drawable() was asked before this, a metafile is checked against
    // a budget that still includes its own pixels.
    m_pixelBudget -= qint64(image.width()) * image.height();
    // The text before it comes first.
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        appendUnit(kReplacement);
    }
    flushRun();
    placeContent();
    // The counter makes each name unique in the document, and read() uses the same name to replace
    // a frame with the drawn metafile.
    const QString name = QStringLiteral("rtfimage:%1").arg(++m_imageCount);
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(image));
    if (metafile)
        m_metafiles.push_back({name, picture.data(), size.toSize(), m_cursor.position()});
    QTextImageFormat format;
    format.setName(name);
    // The size shown, which may differ from the image's own pixels because of the goal size and
    // scale.
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_cursor.insertImage(format);
    countInsertion();
}

// Whether a picture is a WMF or EMF one that can be drawn at pixels within the
// document's pixels.
bool RtfReader::drawable(const RtfPicture &picture, const QSize &pixels) const
{
    return picture.kind == RtfPicture::Kind::Metafile && !picture.data().isEmpty() &&
           !pixels.isEmpty() &&
           qint64(pixels.width()) * pixels.height() <=
               std::min(m_pixelBudget, RtfPicture::kMaxPixels);
}

// Moves the cursor into or out of the tables to where the next content belongs, and opens a
// paragraph left pending. It has to run before anything is inserted into the body.
void RtfReader::placeContent()
{
    const RtfParagraphFormat &p = state().paragraph;
    const bool inTable = p.inTable || m_cellEnding;
    bool moved = false;
    // At a cell's end the flags of endTableCell() decide, because the group that said the text is
    // in a table may be closed by then.
    if (inTable && (m_cellEnding ? m_nestedCellEnding : p.nestLevel >= 2)) {
        moved = m_table.enter();
        // The call stands before "|| moved" on purpose: the other way round, a move by the outer
        // table would keep the inner one from being entered.
        moved = m_nested.enter() || moved;
    } else {
        moved = m_nested.leave();
        moved = (inTable ? m_table.enter() : m_table.leave()) || moved;
    }
    if (moved) {
        // The cursor is in another block now, so the remembered formats are read again. A
        // paragraph pending in the place just left is dropped.
        m_blockFormat = m_cursor.blockFormat();
        m_blockCharFormat = m_cursor.blockCharFormat();
        m_paragraphPending = false;
    }
    if (m_paragraphPending) {
        m_paragraphPending = false;
        m_cursor.insertBlock(m_blockFormat, m_blockCharFormat);
    }
}

void RtfReader::countInsertion()
{
    if (++m_insertions >= kMaxInsertions)
        stop();
}

void RtfReader::countParagraph()
{
    if (++m_paragraphs >= kMaxParagraphs)
        stop();
}

// Ends the main loop after the current token and makes appendUnit() ignore further characters. The
// second flag tells this from a normal end, so that run() checks whether anything was left unread.
void RtfReader::stop()
{
    m_finished = true;
    m_limitReached = true;
}

// Stores the entry being read, if there is one, and gets ready for the next. It can be called more
// than once for an entry: the first call sets the number to -1.
void RtfReader::commitFont()
{
    if (m_fontEntry >= 0) {
        m_font.name = m_font.name.trimmed();
        m_formatter.addFont(m_fontEntry, m_font);
    }
    m_fontEntry = -1;
    m_font = RtfFont();
}

void RtfReader::commitColor()
{
    // An entry without values is stored as an invalid colour, so the numbers of later ones still
    // fit: ";\red255\green0\blue0;" gives an invalid colour first and red second.
    m_formatter.addColor(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorGiven = false;
}

// Runs while the instruction's group is still open and marks the field's group as a link if the
// instruction starts with HYPERLINK in upper or lower case. The address is not kept; the result's
// text is just formatted as a link.
void RtfReader::finishFieldInstruction()
{
    m_fieldInstructionDepth = -1;
    const RtfState &s = state();
    if (s.fieldGroup < 0 || s.fieldGroup >= depth())
        return;
    const QByteArray instruction = m_fieldInstruction.trimmed();
    m_fieldInstruction.clear();
    if (instruction.size() >= 9 &&
        instruction.first(9).compare("HYPERLINK", Qt::CaseInsensitive) == 0)
        m_stack[s.fieldGroup].fieldIsHyperlink = true;
}
