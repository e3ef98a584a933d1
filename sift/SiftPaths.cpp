/*
 * Works out which letter folder a file name belongs to, on raw bytes, since a native name need not
 * be valid UTF-8. forName cuts off the first character, upper-cases it and appends it to the base;
 * the cut relies on a strict check of the leading UTF-8 sequence, falling back to a single byte.
 * The functions keep no state, so the same base and name give the same paths.
 */
#include "sift/SiftPaths.h"

#include "platform/fs/BytePath.h"

#include <QString>

namespace {

bool isContinuation(char byte)
{
    // Continuation bytes have 10 as their top two bits.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at the start of name, or 0 when there is none
// (a stray continuation byte, an overlong form, a surrogate, a value above U+10FFFF or a
// cut-off sequence).
qsizetype utf8SequenceLength(const QByteArray &name)
{
    const qsizetype size = name.size();
    if (size == 0)
        return 0;
    // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test below
    // without this cast.
    const auto lead = static_cast<unsigned char>(name[0]);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Some leads narrow the second byte: after 0xE0 a value below 0xA0 would be overlong,
        // after 0xED one above 0x9F a surrogate. 0xF0 and 0xF4 below are bounded likewise, against
        // overlong forms and values past U+10FFFF.
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads of the following bytes, which a cut-off name doesn't have.
    if (size < length)
        return 0;
    const auto second = static_cast<unsigned char>(name[1]);
    if (second < secondMin || second > secondMax)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(name[i]))
            return 0;
    }
    return length;
}

} // namespace

QByteArray SiftPaths::joinPath(const QByteArray &folder, const QByteArray &name)
{
    return BytePath::joined(folder, name);
}

QByteArray SiftPaths::destinationBase(const QByteArray &destinationFolder)
{
    // forName joins base and character with nothing between them, so the slash has to be there
    // already.
    return BytePath::withSlash(destinationFolder);
}

QByteArray SiftPaths::firstCharacter(const QByteArray &name)
{
    return name.left(firstCharacterSize(name));
}

qsizetype SiftPaths::firstCharacterSize(const QByteArray &name)
{
    if (name.isEmpty())
        return 0;
    const qsizetype length = utf8SequenceLength(name);
    return length > 0 ? length : 1;
}

QByteArray SiftPaths::upperCased(const QByteArray &character)
{
    // Single bytes are settled here because decoding a lone byte above ASCII would turn it into
    // the replacement character and so name another folder.
    if (character.size() == 1) {
        const char byte = character[0];
        if (byte >= 'a' && byte <= 'z')
            return QByteArray(1, static_cast<char>(byte - 'a' + 'A'));
        // Other ASCII has no upper case; a lone byte above it is not UTF-8.
        return character;
    }
    // The result may differ in length from the input, so callers can't assume the same byte count.
    return QString::fromUtf8(character).toUpper().toUtf8();
}

SiftPaths SiftPaths::forName(const QByteArray &base, const QByteArray &name)
{
    // With base "/out/" and name "apple.txt": first is "a", probe "/out/a", letterFolderPath
    // "/out/A" and letterFolder "/out/A/".
    SiftPaths paths;
    paths.first = firstCharacter(name);
    paths.probe = base + paths.first;
    paths.letterFolderPath = base + upperCased(paths.first);
    paths.letterFolder.reserve(paths.letterFolderPath.size() + 1);
    paths.letterFolder += paths.letterFolderPath;
    paths.letterFolder += '/';
    return paths;
}
