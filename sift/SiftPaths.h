#pragma once

#include <QByteArray>

// The paths a run builds for one file, on native byte names. Folder paths keep their
// case (upper-casing them would name other folders); only the first character of the
// file name is upper-cased to name its letter folder.
class SiftPaths
{
public:
    // folder, then "/" unless it already ends with one, then name.
    static QByteArray joinPath(const QByteArray &folder, const QByteArray &name);
    // The folder that receives the letter folders, ending in "/".
    static QByteArray destinationBase(const QByteArray &destinationFolder);
    // The bytes of the name's first character: one whole code point of valid UTF-8, or
    // the first byte alone when the name does not start with valid UTF-8.
    static QByteArray firstCharacter(const QByteArray &name);
    // The number of bytes firstCharacter takes.
    static qsizetype firstCharacterSize(const QByteArray &name);
    // The character's full Unicode upper case ("ß" gives "SS"); a byte that is not
    // UTF-8 stays as it is.
    static QByteArray upperCased(const QByteArray &character);

    // The name's first character (firstCharacter).
    QByteArray first;
    // base followed by the first character in the file's own case.
    QByteArray probe;
    // base followed by the upper-cased first character: the folder asked for and created.
    QByteArray letterFolderPath;
    // letterFolderPath followed by "/": where the file is placed.
    QByteArray letterFolder;

    // The paths for name under base (as destinationBase gives it).
    static SiftPaths forName(const QByteArray &base, const QByteArray &name);
};
