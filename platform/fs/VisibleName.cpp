#include "platform/fs/VisibleName.h"

#include "platform/fs/NativeName.h"

namespace {

bool isLineBreaking(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// A backslash in the name that would read as the start of an escape.
bool startsEscapeText(const QString &text, qsizetype i)
{
    return text[i] == u'\\' && i + 2 < text.size() && text[i + 1] == u'x' && text[i + 2] == u'{';
}

bool needsEscape(const QString &text, qsizetype i)
{
    return isLineBreaking(text[i].unicode()) || startsEscapeText(text, i);
}

} // namespace

QString visibleText(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !needsEscape(text, first))
        ++first;
    // Nearly every name: shown as it is, without a copy.
    if (first == text.size())
        return text;

    QString shown = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        if (needsEscape(text, i)) {
            shown.append(QStringLiteral("\\x{"))
                .append(QString::number(text[i].unicode(), 16).toUpper().rightJustified(2, u'0'))
                .append(u'}');
        } else {
            shown.append(text[i]);
        }
    }
    return shown;
}

QString visibleName(const QByteArray &bytes)
{
    return visibleText(displayName(bytes));
}
