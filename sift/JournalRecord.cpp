/*
 * Turns a journal record into its line of text and back, so that a path with spaces or stray bytes
 * survives the round trip. line() looks up the word for the kind and appends escaped paths and
 * stamps; parse() splits at the spaces, finds the word in the same table, checks the number of
 * fields and then each field by its place. The split relies on the escaping, as an escaped path
 * holds neither a space nor a line feed. One bad field is enough for parse() to give no record at
 * all.
 */
#include "sift/JournalRecord.h"

#include <QList>

#include <array>

namespace {

struct KindWord
{
    JournalRecord::Kind kind;
    const char *word;
    int fields; // after the word
};

// line() takes its words from here, parse() the words and the field counts, so a change of layout
// must be made here and in both switches. A place-intent has 5 fields: the mode, two paths, two
// stamps.
constexpr std::array<KindWord, 7> kindWords{{
    {JournalRecord::Kind::FolderIntent, "folder-intent", 1},
    {JournalRecord::Kind::FolderMade, "folder-made", 2},
    {JournalRecord::Kind::PlaceIntent, "place-intent", 5},
    {JournalRecord::Kind::Placed, "placed", 2},
    {JournalRecord::Kind::KeepIntent, "keep-intent", 3},
    {JournalRecord::Kind::Kept, "kept", 3},
    {JournalRecord::Kind::Skipped, "skipped", 2},
}};

bool isPlain(char c)
{
    // A byte from 0x80 up fails whether char is signed (it is negative) or not (it is above '~').
    return c >= '!' && c <= '~' && c != '%';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Lower-case digits are refused: escaped() writes none.
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<qint64> number(QByteArrayView text)
{
    // An empty field, as in "1::3:4.5", would otherwise read as 0.
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

const QByteArray JournalRecord::header = "ordwick-journal 1";

QByteArray JournalRecord::escaped(QByteArrayView bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        if (isPlain(c)) {
            text += c;
        } else {
            // As a signed char, a byte from 0x80 up would shift to a negative index. A space, 32,
            // gives 2 and 0, so "%20".
            const auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }
    return text;
}

std::optional<QByteArray> JournalRecord::unescaped(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isPlain(text[i])) {
            bytes += text[i];
            continue;
        }
        // Both digits must lie within the text: in "a%4", i is 1 and i + 2 is 3, the size, so it
        // is refused. A bare space or control byte ends here too.
        if (text[i] != '%' || i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    return bytes;
}

QByteArray JournalRecord::stampText(const std::optional<FileStamp> &stamp)
{
    if (!stamp)
        return "-";
    // After the dot comes a count of nanoseconds, unpadded, not a decimal fraction: 40 seconds and
    // 5 nanoseconds are "40.5".
    return QByteArray::number(qulonglong(stamp->device)) + ':' +
           QByteArray::number(qulonglong(stamp->inode)) + ':' + QByteArray::number(stamp->size) +
           ':' + QByteArray::number(qlonglong(stamp->modified.tv_sec)) + '.' +
           QByteArray::number(qlonglong(stamp->modified.tv_nsec));
}

std::optional<std::optional<FileStamp>> JournalRecord::parseStamp(QByteArrayView text)
{
    if (text == "-")
        return std::optional<FileStamp>();
    const QList<QByteArray> parts = text.toByteArray().split(':');
    if (parts.size() != 4)
        return std::nullopt;
    const QList<QByteArray> time = parts[3].split('.');
    if (time.size() != 2)
        return std::nullopt;
    const auto device = number(parts[0]), inode = number(parts[1]), size = number(parts[2]),
               seconds = number(time[0]), nanoseconds = number(time[1]);
    if (!device || !inode || !size || !seconds || !nanoseconds || *nanoseconds >= 1'000'000'000)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = dev_t(*device);
    stamp.inode = ino_t(*inode);
    stamp.size = *size;
    stamp.modified.tv_sec = time_t(*seconds);
    stamp.modified.tv_nsec = long(*nanoseconds);
    return std::optional<FileStamp>(stamp);
}

QByteArray JournalRecord::line() const
{
    QByteArray text;
    for (const KindWord &kindWord : kindWords)
        if (kindWord.kind == kind)
            text = kindWord.word;
    switch (kind) {
    case Kind::FolderIntent:
        text += ' ' + escaped(path);
        break;
    case Kind::FolderMade:
    case Kind::Placed:
        text += ' ' + escaped(path) + ' ' + stampText(stamp);
        break;
    case Kind::PlaceIntent:
        // The mode goes in unescaped: parse() compares it with fixed words, and none of them needs
        // escaping.
        text += ' ' + word + ' ' + escaped(path) + ' ' + escaped(second) + ' ' + stampText(stamp) +
                ' ' + stampText(secondStamp);
        break;
    case Kind::KeepIntent:
        text += ' ' + escaped(path) + ' ' + escaped(second) + ' ' + stampText(stamp);
        break;
    case Kind::Kept:
        text += ' ' + escaped(path) + ' ' + escaped(second) + ' ' + word;
        break;
    case Kind::Skipped:
        text += ' ' + escaped(path) + ' ' + escaped(second);
        break;
    }
    return text + '\n';
}

std::optional<JournalRecord> JournalRecord::parse(QByteArrayView line)
{
    // Two spaces in a row give an extra, empty field, which upsets the count below.
    const QList<QByteArray> fields = line.toByteArray().split(' ');
    const KindWord *found = nullptr;
    for (const KindWord &kindWord : kindWords)
        if (fields.value(0) == kindWord.word)
            found = &kindWord;
    // The count must be checked before the fields are read: the helpers below index them
    // unchecked.
    if (!found || fields.size() != found->fields + 1)
        return std::nullopt;
    JournalRecord record;
    record.kind = found->kind;
    // The paths, and the stamps, by their place in the line.
    const auto pathAt = [&](int i, QByteArray &into) {
        const std::optional<QByteArray> bytes = unescaped(fields[i]);
        // The slash is looked for after unescaping, so "%2Ftmp" passes like "/tmp".
        if (!bytes || !bytes->startsWith('/'))
            return false;
        into = *bytes;
        return true;
    };
    const auto stampAt = [&](int i, std::optional<FileStamp> &into) {
        const auto stamp = parseStamp(fields[i]);
        if (!stamp)
            return false;
        into = *stamp;
        return true;
    };
    bool good = false;
    switch (record.kind) {
    case Kind::FolderIntent:
        good = pathAt(1, record.path);
        break;
    case Kind::FolderMade:
    case Kind::Placed:
        // stampAt() accepts "-" as well, so record.stamp is tested on its own to refuse a record
        // without a stamp.
        good = pathAt(1, record.path) && stampAt(2, record.stamp) && record.stamp;
        break;
    case Kind::PlaceIntent:
        record.word = fields[1];
        // Of the two stamps only the target's may be "-"; the source's must be there.
        good = (record.word == "move" || record.word == "copy" || record.word == "move-over" ||
                record.word == "copy-over") &&
               pathAt(2, record.path) && pathAt(3, record.second) && stampAt(4, record.stamp) &&
               record.stamp && stampAt(5, record.secondStamp);
        break;
    case Kind::KeepIntent:
        good = pathAt(1, record.path) && pathAt(2, record.second) && stampAt(3, record.stamp) &&
               record.stamp;
        break;
    case Kind::Kept:
        record.word = fields[3];
        good = pathAt(1, record.path) && pathAt(2, record.second) &&
               (record.word == "link" || record.word == "renamed");
        break;
    case Kind::Skipped:
        good = pathAt(1, record.path) && pathAt(2, record.second);
        break;
    }
    return good ? std::optional<JournalRecord>(record) : std::nullopt;
}
