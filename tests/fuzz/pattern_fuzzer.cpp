// libFuzzer target: FilePattern against a small reference matcher. The input is
// a mask, a NUL byte and a name (bytes, not necessarily UTF-8); without a NUL the
// mask's own bytes are the name. Any disagreement aborts.
#include "platform/fs/FilePattern.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A byte that starts no well-formed UTF-8 sequence is one U+FFFD on its own.
std::vector<char32_t> decodeName(const QByteArray &bytes)
{
    std::vector<char32_t> out;
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const auto inRange = [&](qsizetype i, unsigned low, unsigned high) {
        return i < bytes.size() && at(i) >= low && at(i) <= high;
    };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned lead = at(i);
        // The well-formed byte sequences, one row each: lead range, then second byte range.
        unsigned secondLow = 0x80, secondHigh = 0xBF;
        int length = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead == 0xE0)
            length = 3, secondLow = 0xA0;
        else if (lead == 0xED)
            length = 3, secondHigh = 0x9F;
        else if (lead >= 0xE1 && lead <= 0xEF)
            length = 3;
        else if (lead == 0xF0)
            length = 4, secondLow = 0x90;
        else if (lead == 0xF4)
            length = 4, secondHigh = 0x8F;
        else if (lead >= 0xF1 && lead <= 0xF3)
            length = 4;
        bool wellFormed = length > 0;
        if (length > 1)
            wellFormed = inRange(i + 1, secondLow, secondHigh);
        for (int k = 2; wellFormed && k < length; ++k)
            wellFormed = inRange(i + k, 0x80, 0xBF);
        if (!wellFormed) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            value = (value << 6) | (at(i + k) & 0x3F);
        out.push_back(value);
        i += length;
    }
    return out;
}

std::vector<char32_t> folded(std::vector<char32_t> codePoints)
{
    for (char32_t &c : codePoints)
        c = QChar::toCaseFolded(c);
    return codePoints;
}

// matchesFrom[n]: the pattern from p on matches the name from n on, filled from the end.
bool globMatches(const std::vector<char32_t> &pattern, const std::vector<char32_t> &name)
{
    const size_t n = name.size();
    std::vector<bool> next(n + 1, false);
    next[n] = true; // the empty pattern matches only the empty rest
    for (size_t p = pattern.size(); p-- > 0;) {
        std::vector<bool> current(n + 1, false);
        for (size_t i = n + 1; i-- > 0;) {
            if (pattern[p] == U'*')
                current[i] = next[i] || (i < n && current[i + 1]);
            else
                current[i] = i < n && (pattern[p] == U'?' || pattern[p] == name[i]) && next[i + 1];
        }
        next = std::move(current);
    }
    return next[0];
}

bool referenceMatches(const QString &mask, const QByteArray &nameBytes)
{
    const std::vector<char32_t> name = folded(decodeName(nameBytes));
    for (const QString &piece : mask.split(QLatin1Char(';'))) {
        const QString part = piece.trimmed();
        if (part.isEmpty())
            continue;
        if (part == QLatin1String("*.*"))
            return true;
        const QList<uint> ucs4 = part.toUcs4();
        std::vector<char32_t> pattern(ucs4.begin(), ucs4.end());
        pattern = folded(pattern);
        if (globMatches(pattern, name))
            return true;
        // "photo*.*" also matches what "photo*" matches, "photo2" among them.
        if (part.endsWith(QLatin1String(".*"))) {
            pattern.resize(pattern.size() - 2);
            if (globMatches(pattern, name))
                return true;
        } else if (part.endsWith(QLatin1Char('.')) && !nameBytes.contains('.')) {
            // "*." matches what "*" matches among the names without a dot.
            pattern.resize(pattern.size() - 1);
            if (globMatches(pattern, name))
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray maskBytes = nul < 0 ? input : input.left(nul);
    const QByteArray name = nul < 0 ? input : input.mid(nul + 1);
    const QString mask = QString::fromUtf8(maskBytes);

    const bool actual = FilePattern(mask).matches(name);
    const bool expected = referenceMatches(mask, name);
    if (actual != expected) {
        std::fprintf(stderr, "FilePattern(\"%s\").matches(\"%s\") gave %d, expected %d\n",
                     mask.toUtf8().toHex(' ').constData(), name.toHex(' ').constData(), actual,
                     expected);
        std::abort();
    }
    return 0;
}
