#include "platform/rtf/RtfTabFit.h"

#include "platform/rtf/RtfTableFit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <limits>

namespace {

constexpr char kFittedWidthProperty[] = "ordwickRtfTabWidth";
constexpr char kFollowedLayoutProperty[] = "ordwickRtfTabLayout";
constexpr char kFollowedProperty[] = "ordwickRtfTabFollowed";
constexpr int kStatedTabs = QTextFormat::UserProperty + 0x7A0; // the stops as stated

QList<QTextOption::Tab> statedTabs(const QTextBlockFormat &format)
{
    const QVariant stated = format.property(kStatedTabs);
    return stated.isValid() ? stated.value<QList<QTextOption::Tab>>() : format.tabPositions();
}

void followLayout(QTextDocument *document, QAbstractTextDocumentLayout *layout)
{
    const auto followed = reinterpret_cast<quintptr>(layout);
    if (document->property(kFollowedLayoutProperty).value<quintptr>() == followed)
        return;
    document->setProperty(kFollowedLayoutProperty, QVariant::fromValue(followed));
    // Queued: the layout that reports the new width is still going on.
    QObject::connect(
        layout, &QAbstractTextDocumentLayout::documentSizeChanged, document,
        [document] { RtfTabFit::fit(document, document->textWidth()); }, Qt::QueuedConnection);
}

} // namespace

void RtfTabFit::fit(QTextDocument *document, qreal width)
{
    if (!document)
        return;
    const QVariant fitted = document->property(kFittedWidthProperty);
    if (fitted.isValid() && fitted.toReal() == width)
        return;
    document->setProperty(kFittedWidthProperty, width);
    RtfTableFit::fit(document, width);
    const qreal textWidth =
        width > 0 ? width - 2 * document->documentMargin() : std::numeric_limits<qreal>::max();
    QTextCursor cursor(document);
    bool editing = false;
    bool undo = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.tabPositions().isEmpty())
            continue;
        const QList<QTextOption::Tab> stated = statedTabs(format);
        // Stops count from where the first line starts; the last whole pixel before
        // the edge keeps rounding from pushing the text after the tab over it.
        const qreal edge = std::floor(textWidth - format.leftMargin() - format.rightMargin() -
                                      format.textIndent()) -
                           1;
        QList<QTextOption::Tab> tabs;
        for (QTextOption::Tab tab : stated) {
            // Whatever its kind, the text after a stop moved to the edge ends there:
            // centred or left on it, the text would go past it.
            if (edge > 0 && tab.position > edge) {
                tab.position = edge;
                tab.type = QTextOption::RightTab;
            }
            // Stops past the edge meet there: the first of them stays.
            if (tabs.isEmpty() || tabs.last().position < tab.position)
                tabs.append(tab);
        }
        if (tabs == format.tabPositions())
            continue;
        cursor.setPosition(block.position());
        // A cell's width is not the view's: its stops stay as stated.
        if (cursor.currentTable())
            continue;
        if (!editing) {
            // Nothing to undo in a document shown to be read.
            undo = document->isUndoRedoEnabled();
            document->setUndoRedoEnabled(false);
            cursor.beginEditBlock();
            editing = true;
        }
        format.setProperty(kStatedTabs, QVariant::fromValue(stated));
        format.setTabPositions(tabs);
        cursor.setBlockFormat(format);
    }
    if (editing) {
        cursor.endEditBlock();
        document->setUndoRedoEnabled(undo);
    }
}

void RtfTabFit::follow(QTextDocument *document)
{
    if (!document)
        return;
    // Read anew: fitted to no width yet.
    document->setProperty(kFittedWidthProperty, QVariant());
    // Asking the document for its layout would make one and lay the whole document
    // out at once; a layout is followed when the view makes it.
    if (auto *layout = document->findChild<QAbstractTextDocumentLayout *>(
            QString(), Qt::FindDirectChildrenOnly))
        followLayout(document, layout);
    if (document->property(kFollowedProperty).toBool())
        return;
    document->setProperty(kFollowedProperty, true);
    QObject::connect(document, &QTextDocument::documentLayoutChanged, document,
                     [document] { followLayout(document, document->documentLayout()); });
}
