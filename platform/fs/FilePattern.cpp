#include "platform/fs/FilePattern.h"

namespace {

// Greedy matching that backtracks only to the last '*': linear for the masks
// people type, and never worse than name length times mask length.
template <typename PatternChar, typename NameChar, typename Fold>
bool wildcardMatch(const PatternChar *pattern, qsizetype patternLength, const NameChar *name,
                   qsizetype nameLength, Fold fold)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype starName = 0;
    while (n < nameLength) {
        if (p < patternLength && pattern[p] == PatternChar('*')) {
            starAt = p++;
            starName = n;
        } else if (p < patternLength &&
                   (pattern[p] == PatternChar('?') || pattern[p] == fold(name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == PatternChar('*'))
        ++p;
    return p == patternLength;
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

FilePattern::FilePattern(const QString &text) : m_text(text)
{
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        const QString part = piece.trimmed();
        if (part.isEmpty())
            continue;
        m_parts.append(part);
        if (part == QLatin1String("*") || part == QLatin1String("*.*"))
            m_matchesAll = true;
    }
    if (m_matchesAll)
        return;

    QStringList alternatives;
    for (const QString &part : std::as_const(m_parts)) {
        alternatives.append(part);
        // As on the classic platform, a trailing ".*" also matches names without a
        // dot: "photo*.*" lists "photo2" as "*.*" lists every name.
        if (part.endsWith(QLatin1String(".*")))
            alternatives.append(part.chopped(2));
    }
    for (const QString &alternative : std::as_const(alternatives)) {
        Part compiled;
        const QString folded = alternative.toCaseFolded();
        compiled.codePoints = folded.toUcs4();
        const QByteArray bytes = folded.toUtf8();
        compiled.isAscii = isAscii(bytes);
        if (compiled.isAscii)
            compiled.asciiLower = bytes;
        m_compiled.append(compiled);
    }
}

bool FilePattern::matches(const QByteArray &name) const
{
    if (m_matchesAll)
        return true;
    if (m_compiled.isEmpty())
        return false;

    if (isAscii(name)) {
        bool allAscii = true;
        for (const Part &part : m_compiled) {
            if (!part.isAscii) {
                allAscii = false;
                continue;
            }
            if (wildcardMatch(part.asciiLower.constData(), part.asciiLower.size(), name.constData(),
                              name.size(), asciiLower))
                return true;
        }
        if (allAscii)
            return false;
    }

    // Letters beyond ASCII fold by Unicode's rules, and '?' stands for one code point.
    const QList<uint> folded = QString::fromUtf8(name).toCaseFolded().toUcs4();
    for (const Part &part : m_compiled) {
        if (wildcardMatch(part.codePoints.constData(), part.codePoints.size(), folded.constData(),
                          folded.size(), [](uint c) { return c; }))
            return true;
    }
    return false;
}

bool FilePattern::hasWildcards(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}
