/*
 * Translates accessibility requests into calls on the log box and hands back its answers, keeping
 * no text, caret or selection of its own. Qt obtains the object through create and asks
 * interface_cast for the text interface, whose methods then read or move the box's caret and
 * selection. Offsets are int here but qsizetype in the box, so they are narrowed on the way out.
 */
#include "platform/controls/LogBoxAccessible.h"

#include "platform/controls/LogBox.h"

LogBoxAccessible::LogBoxAccessible(LogBox *box) : QAccessibleWidget(box, QAccessible::EditableText)
{
}

QAccessibleInterface *LogBoxAccessible::create(const QString &className, QObject *object)
{
    // Other classes get null, which leaves Qt free to ask its other factories; the static_cast
    // below relies on this check.
    if (className == QLatin1String("LogBox") && object && object->isWidgetType())
        return new LogBoxAccessible(static_cast<LogBox *>(object));
    return nullptr;
}

LogBox *LogBoxAccessible::box() const
{
    return static_cast<LogBox *>(widget());
}

QAccessible::State LogBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString LogBoxAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return box()->text();
    return QAccessibleWidget::text(kind);
}

void *LogBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Without this branch Qt would find no text interface, and the caret, selection and offset
    // methods below would go unused.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void LogBoxAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The box has at most one selection, so only index 0 can match; otherwise both offsets stay 0.
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = int(box()->selectionStart());
        *endOffset = int(box()->selectionEnd());
    }
}

int LogBoxAccessible::selectionCount() const
{
    return box()->selectionEnd() > box()->selectionStart() ? 1 : 0;
}

void LogBoxAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LogBoxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->setCaret(box()->caret());
}

void LogBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        box()->select(startOffset, endOffset);
}

int LogBoxAccessible::cursorPosition() const
{
    return int(box()->caret());
}

void LogBoxAccessible::setCursorPosition(int position)
{
    box()->setCaret(position);
}

QString LogBoxAccessible::text(int startOffset, int endOffset) const
{
    // A reversed range reads as empty: 8 to 5 gives a length of -3, raised to 0.
    return box()->text(startOffset, qMax(0, endOffset - startOffset));
}

int LogBoxAccessible::characterCount() const
{
    return int(box()->length());
}

QRect LogBoxAccessible::characterRect(int) const
{
    return QRect();
}

int LogBoxAccessible::offsetAtPoint(const QPoint &) const
{
    return -1;
}

void LogBoxAccessible::scrollToSubstring(int startIndex, int)
{
    box()->setCaret(startIndex);
}

QString LogBoxAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}
