#pragma once

#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfFont.h"
#include "platform/rtf/RtfFormatter.h"
#include "platform/rtf/RtfMetafile.h"
#include "platform/rtf/RtfPicture.h"
#include "platform/rtf/RtfState.h"
#include "platform/rtf/RtfTable.h"

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <memory>
#include <unordered_map>
#include <vector>

class QTextDocument;
struct RtfToken;
enum class RtfKeyword;

// Turns RTF bytes into a formatted document. Never fails: whatever cannot be read
// is left out. Time grows linearly with the input. Reads no files: pictures come
// from the bytes alone.
class RtfReader
{
public:
    static constexpr qsizetype kMaxInputBytes = 32 * 1024 * 1024; // the rest is not read
    static constexpr int kMaxGroupDepth = 1000;                   // deeper groups are skipped
    static constexpr qint64 kMaxPicturePixels = 64 * 1024 * 1024; // for all pictures together
    // Wall-clock time the metafile converter may take for all pictures together.
    static constexpr qint64 kMetafileBudgetMs = 2000;
    // A view lays out a document a step of characters at a time between events, but
    // each paragraph whole and every step over all paragraphs of that step: past
    // about 450,000 paragraphs Qt's layout never ends. Past this the rest is not read.
    static constexpr int kMaxParagraphs = 200000;
    // Table cells: laying one out costs what many paragraphs do, and a layout step takes
    // all the cells its characters reach (50,000 rows of two cells took 1.2 s). Past
    // this the rest is not read.
    static constexpr int kMaxTableCells = 10000;
    // Runs of text and pictures; each costs the document far more memory than the few
    // bytes that make it. Past this the rest is not read.
    static constexpr int kMaxInsertions = 500000;
    // A paragraph is laid out in one piece, so a longer one goes on in a new paragraph
    // (at a space where there is one soon after): a view answers within 0.1 s at this.
    static constexpr qsizetype kMaxParagraphLength = 100000;
    static constexpr qsizetype kParagraphBreakSlack = 1000;
    // A line that must break inside a word is found by looking to the word's end, for
    // every line: an unbroken word of 200,000 letters took 4 s to lay out. Longer runs
    // without a place to break get an invisible one (U+200B) after this many.
    static constexpr int kMaxUnbrokenRun = 200;

    // The last paragraph of a document cut at one of the limits above.
    static QString cutNotice();

    // Replaces the document's content. A document not yet shown in a view reads fastest.
    static void read(const QByteArray &rtf, QTextDocument *document);
    // Like read, but WMF and EMF pictures stay frames of their size: those to be drawn
    // are returned, at most kMetafileBudgetMs of converting for them all
    // (RtfMetafileDrawing draws them while the document is shown).
    static std::vector<RtfMetafile::Pending> readLeavingMetafiles(const QByteArray &rtf,
                                                                  QTextDocument *document);
    // Whether the document read gives text colours of its own, which are chosen for a
    // light page and may be hard to read on a dark one.
    static bool colorsText(const QTextDocument *document);

private:
    explicit RtfReader(QTextDocument *document);

    void run(QByteArrayView input);
    void handle(const RtfToken &token);
    bool skipFallback(const RtfToken &token);
    void openGroup();
    void closeGroup();
    void controlWord(const RtfToken &token);
    bool fontTableWord(RtfKeyword keyword, int parameter);
    bool colorTableWord(RtfKeyword keyword, int parameter);
    bool destinationWord(RtfKeyword keyword);
    bool documentWord(RtfKeyword keyword, int parameter);
    bool characterWord(RtfKeyword keyword, bool hasParameter, int parameter);
    bool underlineWord(RtfKeyword keyword, bool on);
    bool positionWord(RtfKeyword keyword, bool hasParameter, int parameter);
    bool paragraphWord(RtfKeyword keyword, int parameter);
    bool tabWord(RtfKeyword keyword, int parameter);
    bool paragraphBorderWord(RtfKeyword keyword, int parameter);
    bool tableWord(RtfKeyword keyword, int parameter);
    bool cellWord(RtfKeyword keyword);
    bool borderWord(RtfKeyword keyword, int parameter);
    void endTableCell(bool nested);
    // The table a row definition word is for: the inner one in {\*\nesttableprops}.
    RtfTable &definedTable() { return state().nestedRow ? m_nested : m_table; }
    bool pictureWord(RtfKeyword keyword, int parameter);
    void controlSymbol(char symbol);
    void text(QByteArrayView data);
    void byte(unsigned char value);
    void unicode(int value);
    const QString &decode(int codePage, unsigned char value);
    void finishCharacter();

    void appendTab();
    void appendCharacter(char16_t c);
    void appendText(const QString &text);
    void appendToNote(char16_t c);
    void insertNotes();
    bool noteWord(RtfKeyword keyword);
    void startNote();
    void appendUnit(char16_t c);
    void flushRun();
    void endParagraph();
    void applyParagraphFormat(const RtfState &state);
    void insertPicture();
    bool drawable(const RtfPicture &picture, const QSize &pixels) const;
    void placeContent();
    void countInsertion();
    void countParagraph();
    void stop();

    void commitFont();
    void commitColor();
    void finishFieldInstruction();

    RtfState &state() { return m_stack.back(); }
    int depth() const { return static_cast<int>(m_stack.size()) - 1; }

    QTextDocument *m_document;
    QTextCursor m_cursor;
    std::vector<RtfState> m_stack;
    int m_overflowDepth = 0; // open groups past kMaxGroupDepth
    bool m_finished = false;
    bool m_limitReached = false;
    bool m_cut = false; // a limit stopped the reading before the document's end
    int m_insertions = 0;
    int m_paragraphs = 0;
    int m_tableCells = 0;
    qsizetype m_paragraphLength = 0;
    int m_unbrokenRun = 0;
    int m_tabsInParagraph = 0;

    RtfFormatter m_formatter;
    RtfTable m_table{m_cursor, m_formatter};
    RtfTable m_nested{m_cursor, m_formatter, true}; // a table inside one of m_table's cells
    bool m_cellEnding = false;
    bool m_nestedCellEnding = false;
    bool m_paragraphPending = false; // a cell's paragraph ended: the next one starts on content
    enum class BorderTarget
    {
        None,
        Cell,
        Paragraph,
        ParagraphBottom
    } m_borderTarget = BorderTarget::None;
    int m_defaultTab = 720; // twips between the default tab stops
    int m_fontEntry = -1;
    RtfFont m_font;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    // One decoder per code page met; the one of the character being read.
    std::unordered_map<int, std::unique_ptr<RtfCodePage>> m_decoders;
    RtfCodePage *m_decoder = nullptr;
    QString m_decoded;

    int m_fallbackToSkip = 0;  // characters still to skip after \u
    bool m_skipBinary = false; // the \bin being skipped owns the next data
    char16_t m_highSurrogate = 0;

    QString m_run;
    RtfCharacterFormat m_runFormat;

    QTextBlockFormat m_blockFormat; // the formats the cursor's block has now
    QTextCharFormat m_blockCharFormat;
    bool m_paragraphHasBullet = false;
    bool m_lastParagraphDone = false;

    QByteArray m_fieldInstruction;
    int m_fieldInstructionDepth = -1;

    // Footnotes and endnotes, shown after the text.
    static constexpr std::size_t kMaxNotes = 1000;
    static constexpr int kMaxNoteLength = 10000;
    struct Note
    {
        std::vector<std::pair<RtfCharacterFormat, QString>> runs;
        int length = 0;
    };
    std::vector<Note> m_notes;

    RtfPicture m_picture;
    int m_pictureDepth = -1;
    int m_imageCount = 0;
    qint64 m_pixelBudget = kMaxPicturePixels;
    std::vector<RtfMetafile::Pending> m_metafiles;
};
