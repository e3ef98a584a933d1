#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes; screens and logs show them decoded, U+FFFD in place of
// bytes that are not UTF-8.
inline QString displayName(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

inline QByteArray nativeName(const QString &text)
{
    return text.toUtf8();
}
