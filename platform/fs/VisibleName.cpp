#include "platform/fs/VisibleName.h"

#include "platform/fs/NativeName.h"

#include <algorithm>

namespace {

bool isLineBreaking(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Unseen marks that turn the direction of the text after them: "invoice<U+202E>gpj.exe"
// would read as "invoiceexe.jpg", and the rest of its line reversed.
bool turnsDirection(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x061C;
}

// A backslash in the name that would read as the start of an escape.
bool startsEscapeText(QStringView text, qsizetype i)
{
    return text[i] == u'\\' && i + 2 < text.size() && text[i + 1] == u'x' && text[i + 2] == u'{';
}

bool needsEscape(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return isLineBreaking(c) || turnsDirection(c) || startsEscapeText(text, i);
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

void appendVisibleName(QString &out, const QByteArray &bytes)
{
    const qsizetype start = out.size();
    // ASCII decodes to itself: appended without a decoded copy of its own.
    if (std::all_of(bytes.cbegin(), bytes.cend(),
                    [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        out.append(QLatin1StringView(bytes));
    else
        out.append(displayName(bytes));
    const QStringView shown = QStringView(out).sliced(start);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (needsEscape(shown, i)) {
            const QString text = shown.toString();
            out.truncate(start);
            out.append(visibleText(text));
            return;
        }
    }
}
