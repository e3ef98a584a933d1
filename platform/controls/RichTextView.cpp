#include "platform/controls/RichTextView.h"

#include "platform/fs/FileContent.h"
#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QScrollBar>

RichTextView::RichTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void RichTextView::loadFile(const QString &path)
{
    const QByteArray content = readRegularFile(QFile::encodeName(path));
    RtfReader::read(content, document());
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}
