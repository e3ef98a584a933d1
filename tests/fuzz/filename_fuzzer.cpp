// libFuzzer target: how the file list reads a text given as its file name. The
// input is one byte choosing which paths are folders, the listed folder, a newline
// and the text. The reading must never crash, must yield a tidy absolute folder
// that, joined with the name part, gives back the text's path, and may reject a
// text only with a numbered error.
#include "platform/fs/FileNameText.h"
#include "platform/fs/FilePattern.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &text)
{
    std::fprintf(stderr, "%s (text %s)\n", what, text.toHex(' ').constData());
    std::abort();
}

void check(bool condition, const char *what, const QByteArray &text)
{
    if (!condition)
        fail(what, text);
}

bool isTidy(const QByteArray &folder)
{
    if (folder == "/")
        return true;
    if (!folder.startsWith('/') || folder.endsWith('/'))
        return false;
    for (const QByteArray &component : folder.mid(1).split('/')) {
        if (component.isEmpty() || component == "." || component == "..")
            return false;
    }
    return true;
}

// Which paths the reading is told are folders: none, all, those whose last
// component has no dot, or a fixed half of them.
bool isFolderIn(uint8_t world, const QByteArray &path)
{
    switch (world % 4) {
    case 0:
        return false;
    case 1:
        return true;
    case 2:
        return !path.mid(path.lastIndexOf('/') + 1).contains('.');
    default: {
        uint32_t hash = 2166136261u;
        for (char c : path)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash & 1;
    }
    }
}

bool isKnownNumber(int number)
{
    switch (number) {
    case ErrFileNotFound:
    case ErrDeviceIoError:
    case ErrFileAlreadyExists:
    case ErrDiskFull:
    case ErrDeviceUnavailable:
    case ErrPermissionDenied:
    case ErrPathFileAccess:
    case ErrPathNotFound:
    case ErrServiceUnavailable:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t world = data[0];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1),
                          static_cast<qsizetype>(size - 1));
    const qsizetype newline = rest.indexOf('\n');
    // The list only ever shows a tidy absolute folder, and a path holds no NUL.
    QByteArray listedBytes = newline < 0 ? QByteArray("/home/user") : rest.left(newline);
    listedBytes.replace('\0', "");
    const QByteArray listed = absoluteFolderPath(listedBytes, "/");
    const QByteArray text = newline < 0 ? rest : rest.mid(newline + 1);
    const auto isFolder = [world](const QByteArray &path) { return isFolderIn(world, path); };

    std::optional<FileNameText> read;
    try {
        read.emplace(text, listed, isFolder);
    } catch (const FsError &error) {
        check(text.contains('\0'), "a text without NUL was rejected", text);
        check(isKnownNumber(error.number()), "a rejection without a known number", text);
        check(error.path() == text, "a rejection names another path", text);
        check(!error.reason().isEmpty(), "a rejection gives no reason", text);
        return 0;
    }
    check(!text.contains('\0'), "a text with NUL was taken", text);

    const QByteArray folder = read->folder();
    check(isTidy(folder), "the folder is not tidy and absolute", text);
    check(absoluteFolderPath(folder, "/") == folder, "tidying the folder changes it", text);
    const QByteArray textPath = absoluteFolderPath(text, listed);

    if (!read->pattern()) {
        // Nothing names a pattern: the text is empty, a folder, or ends with '/'.
        if (text.isEmpty())
            check(folder == listed, "an empty text moved the list", text);
        else
            check(folder == textPath, "a folder text lists another folder", text);
        check(text.isEmpty() || text.endsWith('/') || isFolder(folder),
              "the pattern is kept for a text naming no folder", text);
        return 0;
    }

    const QString pattern = *read->pattern();
    const QByteArray namePart = text.mid(text.lastIndexOf('/') + 1);
    check(!namePart.isEmpty(), "an empty name part became the pattern", text);
    check(!isFolder(textPath), "a text naming a folder became a pattern", text);
    check(pattern == displayName(namePart), "the pattern is not the text's name part", text);
    check(absoluteFolderPath(folder + '/' + namePart, "/") == textPath,
          "folder and name do not give back the text's path", text);
    if (!text.contains('/'))
        check(folder == listed, "a text without '/' moved the list", text);

    // A name, wildcards and all, matches itself unless ';' splits it or spaces around
    // it fall away.
    if (!pattern.contains(QLatin1Char(';')) && pattern.trimmed() == pattern)
        check(FilePattern(pattern).matches(namePart), "a name does not match itself", text);
    return 0;
}
