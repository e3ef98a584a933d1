/*
 * Splits a name at its last dot, or at the dot before "tar", and puts a number in at that place.
 */
#include "platform/fs/NumberedName.h"

qsizetype NumberedName::stemSize(const QByteArray &name)
{
    qsizetype dot = name.lastIndexOf('.');
    // A dot leading the name (or leading dots) starts no extension.
    qsizetype leading = 0;
    while (leading < name.size() && name[leading] == '.')
        ++leading;
    if (dot < leading)
        return name.size();
    const QByteArrayView before = QByteArrayView(name).first(dot);
    // "a.tar.gz" goes from dot 5 to 1, while ".tar.gz" stays at 4, since 0 would fall within its
    // leading dot.
    if (before.endsWith(".tar") && dot - 4 >= leading)
        dot -= 4;
    return dot;
}

QByteArray NumberedName::numbered(const QByteArray &name, int n)
{
    const qsizetype stem = stemSize(name);
    QByteArray result;
    result.reserve(name.size() + 12);
    result.append(QByteArrayView(name).first(stem));
    result.append(" (").append(QByteArray::number(n)).append(')');
    result.append(QByteArrayView(name).sliced(stem));
    return result;
}
