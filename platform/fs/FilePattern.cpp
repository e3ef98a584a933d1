#include "platform/fs/FilePattern.h"

#include "platform/fs/CaseFold.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <optional>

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

// Whether a test of a name's end against text on bytes answers as the test on folded
// code points does: bytes beyond ASCII never equal a byte of text, and what they decode
// to folds to a letter of it only for the letters named ("K" as the Kelvin sign).
bool servesAnyName(const QByteArray &text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        return std::strchr(FilePattern::foldTargetsBeyondAscii, c) != nullptr;
    });
}

// Whether name ends with tail, tail being lower-case ASCII.
bool endsWithIgnoringCase(const QByteArray &name, const QByteArray &tail)
{
    if (name.size() < tail.size())
        return false;
    const char *end = name.constData() + (name.size() - tail.size());
    for (qsizetype i = 0; i < tail.size(); ++i) {
        if (asciiLower(end[i]) != tail[i])
            return false;
    }
    return true;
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

    // Each alternative, and whether it matches names without a dot only.
    QList<std::pair<QString, bool>> alternatives;
    for (const QString &part : std::as_const(m_parts)) {
        alternatives.append({part, false});
        // A trailing ".*" also matches names without a dot: "photo*.*" lists "photo2"
        // as "*.*" lists every name.
        if (part.endsWith(QLatin1String(".*")))
            alternatives.append({part.chopped(2), false});
        // A closing dot means an empty extension: "*." lists "README", not "a.txt".
        else if (part.endsWith(QLatin1Char('.')))
            alternatives.append({part.chopped(1), true});
    }
    for (const auto &[alternative, wantsNoDot] : std::as_const(alternatives)) {
        Part compiled;
        compiled.wantsNoDot = wantsNoDot;
        for (char32_t c : alternative.toUcs4())
            compiled.codePoints.push_back(foldCase(c));
        compiled.isAscii = std::all_of(compiled.codePoints.begin(), compiled.codePoints.end(),
                                       [](char32_t c) { return c < 0x80; });
        if (compiled.isAscii) {
            for (char32_t c : compiled.codePoints)
                compiled.asciiLower.append(char(c));
            compiled.asciiTail = compiled.asciiLower.mid(1);
            compiled.isStarThenText = compiled.asciiLower.startsWith('*') &&
                                      !hasWildcards(QString::fromLatin1(compiled.asciiTail));
            compiled.tailServesAnyName =
                compiled.isStarThenText && servesAnyName(compiled.asciiTail);
            const qsizetype lastWildcard = std::max(compiled.asciiLower.lastIndexOf('*'),
                                                    compiled.asciiLower.lastIndexOf('?'));
            const QByteArray end = compiled.asciiLower.mid(lastWildcard + 1);
            if (servesAnyName(end))
                compiled.asciiEnd = end;
        }
        m_anyWantsNoDot = m_anyWantsNoDot || wantsNoDot;
        m_compiled.append(compiled);
    }
}

bool FilePattern::matches(const QByteArray &name) const
{
    if (m_matchesAll)
        return true;

    const bool hasDot = m_anyWantsNoDot && name.contains('.');
    // Tried on bytes first; a part that needs the name decoded waits for that.
    std::optional<bool> nameIsAscii;
    bool needsDecoding = false;
    for (const Part &part : m_compiled) {
        if (part.wantsNoDot && hasDot)
            continue;
        if (part.tailServesAnyName) {
            if (endsWithIgnoringCase(name, part.asciiTail))
                return true;
            continue;
        }
        if (!part.asciiEnd.isEmpty() && !endsWithIgnoringCase(name, part.asciiEnd))
            continue;
        if (!nameIsAscii)
            nameIsAscii = isAscii(name);
        if (!*nameIsAscii || !part.isAscii) {
            needsDecoding = true;
            continue;
        }
        if (part.isStarThenText ? endsWithIgnoringCase(name, part.asciiTail)
                                : wildcardMatch(part.asciiLower.constData(), part.asciiLower.size(),
                                                name.constData(), name.size(), asciiLower))
            return true;
    }
    if (!needsDecoding)
        return false;

    // Letters beyond ASCII fold by Unicode's rules, and '?' matches one code point.
    QVarLengthArray<char32_t, 256> folded;
    const char *p = name.constData();
    const char *end = p + name.size();
    while (p < end)
        folded.append(foldCase(decodeUtf8(p, end)));
    for (const Part &part : m_compiled) {
        if ((part.wantsNoDot && hasDot) || part.tailServesAnyName ||
            (*nameIsAscii && part.isAscii) ||
            (!part.asciiEnd.isEmpty() && !endsWithIgnoringCase(name, part.asciiEnd)))
            continue;
        if (wildcardMatch(part.codePoints.data(), qsizetype(part.codePoints.size()),
                          folded.constData(), folded.size(), [](char32_t c) { return c; }))
            return true;
    }
    return false;
}

bool FilePattern::hasWildcards(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}
