#pragma once

#include "platform/fs/FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One line of a run's journal. The journal is text, one record a line, each ending in
// a line feed, after a first line "ordwick-journal 1":
//
//   folder-intent PATH                      a letter folder is about to be made
//   folder-made PATH STAMP                  ... and was
//   place-intent MODE SOURCE TARGET STAMP STAMP
//                                           a file is about to be placed (MODE: move, copy,
//                                           move-over, copy-over); the source's stamp, then
//                                           the target's ("-": nothing stood there)
//   placed TARGET STAMP                     ... and was: what now stands at TARGET
//   keep-intent TARGET BACKUP STAMP         the old file at TARGET (its stamp) is about to
//                                           be kept as BACKUP, before an overwrite
//   kept TARGET BACKUP HOW                  ... and was (HOW: link, a second name; or
//                                           renamed, where the volume has no hard links)
//   skipped SOURCE TARGET                   a file was left where it was
//
// Fields are separated by one space. A path is absolute and byte-exact: every byte
// from '!' to '~' stands for itself except '%', and every other byte (space, control
// bytes, '%', bytes of UTF-8 and bytes that are not UTF-8 alike) is written as '%' and
// two upper-case hexadecimal digits. A STAMP is DEVICE:INODE:SIZE:SECONDS.NANOSECONDS
// of the modification time, in decimal. An outcome answers the intent just before it, of
// the same kind and path; an intent without one is a change that failed, was given up
// (a skip, or another try, follows) or that a crash cut short. A last line without its
// line feed is one a crash cut short, and is read as no line.
struct JournalRecord
{
    enum class Kind
    {
        FolderIntent,
        FolderMade,
        PlaceIntent,
        Placed,
        KeepIntent,
        Kept,
        Skipped
    };
    Kind kind = Kind::Skipped;
    QByteArray word;   // the MODE of a place-intent, the HOW of kept
    QByteArray path;   // the first path
    QByteArray second; // the second path, where the record has one
    std::optional<FileStamp> stamp;
    std::optional<FileStamp> secondStamp;

    static const QByteArray header; // "ordwick-journal 1"

    // The record as its line, line feed included.
    QByteArray line() const;
    // The record a line (without its line feed) holds; empty where it holds none.
    static std::optional<JournalRecord> parse(QByteArrayView line);

    static QByteArray escaped(QByteArrayView bytes);
    static std::optional<QByteArray> unescaped(QByteArrayView text);
    static QByteArray stampText(const std::optional<FileStamp> &stamp);
    // Empty outer optional: not a stamp; empty inner one: "-".
    static std::optional<std::optional<FileStamp>> parseStamp(QByteArrayView text);
};
