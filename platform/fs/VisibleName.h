#pragma once

#include <QByteArray>
#include <QString>

// How a name is shown in the log and the lists, so that one entry is always one line:
// decoded as displayName does, then each character that breaks, moves or rewrites a
// line (C0 and C1 controls, DEL, the line and paragraph separators U+2028 and U+2029)
// or turns the direction of the text after it (the marks and embeddings U+200E,
// U+200F, U+202A-U+202E, U+2066-U+2069 and U+061C) is written as "\x{HEX}", its code
// point in upper-case hex ("\x{0A}" for a line feed, "\x{202E}" for a right-to-left
// override). A backslash that is followed by "x{" in the name itself is written
// "\x{5C}", so a shown escape always means a character of that kind and never
// for the name's own text. Every other name is shown exactly as displayName shows it.
QString visibleText(const QString &text);

QString visibleName(const QByteArray &bytes);

// Appends visibleName(bytes) to out, without a string of its own for the usual name.
void appendVisibleName(QString &out, const QByteArray &bytes);
