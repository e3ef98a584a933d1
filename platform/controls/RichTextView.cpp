#include "platform/controls/RichTextView.h"

#include "platform/fs/FileContent.h"
#include "platform/rtf/RtfMetafileDrawing.h"
#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>

RichTextView::RichTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Keys still select, but no caret blinks where nothing can be typed.
    setCursorWidth(0);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void RichTextView::loadFile(const QString &path)
{
    const QByteArray content = readRegularFile(QFile::encodeName(path));
    // Read into a document no view lays out yet: a shown one would be laid out whole
    // at the end of the reading, before the event loop runs again.
    auto *next = new QTextDocument(this);
    next->setDefaultFont(font());
    // Its WMF and EMF pictures are frames until they are drawn beside the shown view.
    std::vector<RtfMetafile::Pending> metafiles = RtfReader::readLeavingMetafiles(content, next);
    if (!metafiles.empty())
        new RtfMetafileDrawing(std::move(metafiles), next);
    // The view's first document goes with the view; the ones read here are ours.
    const QPointer<QTextDocument> previous = document();
    setDocument(next);
    // The caret's width is the document's: hidden again for each new one.
    setCursorWidth(0);
    if (previous && previous->parent() == this)
        delete previous;
    // A document that colours its own text is shown on a light page whatever the
    // palette, as its writer saw it; one that does not follows the palette.
    if (RtfReader::colorsText(next)) {
        QPalette page = palette();
        page.setColor(QPalette::Base, Qt::white);
        page.setColor(QPalette::Text, Qt::black);
        setPalette(page);
    } else {
        setPalette(QPalette());
    }
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}
