#pragma once

#include "platform/fs/CopyProgress.h"
#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>

#include <functional>

// The system-call steps of placing files, on byte paths. Each returns 0 or an errno;
// EINTR and a file system's "not supported" are handled inside.

// The ways of renaming without replacing, from the preferred one on.
enum class NoReplaceStep
{
    RenameNoReplace, // renameat2 with RENAME_NOREPLACE
    LinkThenUnlink,  // for file systems that refuse the flag
    Placeholder,     // for those without hard links either
};

// Renames from to to unless a name to exists, also one that appears meanwhile; EEXIST
// when it does. Starts at first and goes on to the next step where a file system does
// not support one. A link is renamed as a link.
int renameNoReplace(const char *from, const char *to,
                    NoReplaceStep first = NoReplaceStep::RenameNoReplace);
// The same with each name relative to a folder descriptor (or AT_FDCWD), as the *at
// calls take them.
int renameNoReplaceAt(int fromFolder, const char *from, int toFolder, const char *to,
                      NoReplaceStep first = NoReplaceStep::RenameNoReplace);

// The ways of copying bytes, from the fastest on.
enum class CopyStep
{
    CopyFileRange,
    SendFile,
    ReadWrite,
};

// Copies from in's offset to its end onto out at out's offset, starting at first and
// falling back where a kernel or file system cannot do a step.
int copyBytes(int in, int out, CopyStep first = CopyStep::CopyFileRange);
// How far copyBytesUpTo reads, and whether the copy is about to be synced.
enum class CopyReach
{
    // Stops at the size given, or at the end should the file have shrunk.
    UpToSize,
    // Goes on to the very end, the size used only for the progress.
    ToEnd,
    // As ToEnd, and the bytes copied of a file that takes more than one step are started
    // on their way to the disk as the copy goes on: a move's copy, about to be synced.
    ToEndBeforeSync,
};

// The same as copyBytes, but stops where reach says, and size is the size fstat gave
// (which spares the call that finds the end; negative reads on to the very end). step
// starts the copy and is left at the step that did it, for the next file between the
// same two file systems. The holes of a sparse file stay holes in the copy, where the
// file system can tell them; allocated is what the file takes on its volume
// (st_blocks * 512), from the caller's fstat, or negative to have it looked up. progress
// is called back at every step.
int copyBytesUpTo(int in, int out, qint64 size, CopyStep &step,
                  CopyReach reach = CopyReach::UpToSize, qint64 allocated = -1,
                  const CopyProgress &progress = {});

// Makes a new temporary name in folder through create(name), which returns 0 or an
// errno; names already taken are passed over. On success name holds the name made.
int createUniqueName(const QByteArray &folder, const std::function<int(const char *)> &create,
                     QByteArray &name,
                     TemporaryName::Holds holds = TemporaryName::Holds::Unfinished);
// As createUniqueName, for a name made in the folder that the descriptor at holds (whose
// path is folder): create(at, name) makes it, a system call returning -1 with errno,
// called again where a signal cuts it short.
int createUniqueNameAt(int at, const QByteArray &folder,
                       const std::function<int(int, const char *)> &create, QByteArray &name,
                       TemporaryName::Holds holds = TemporaryName::Holds::Unfinished);

// Opens a new file of ours under a temporary name in folder, through no link and readable
// by its owner only (0600), for access (O_WRONLY or O_RDWR). Returns 0 or an errno; on
// success file is open and name holds its name.
int createTemporaryFile(const QByteArray &folder, int access, UniqueFd &file, QByteArray &name);

// fsync of a folder, so that names just put into it survive a crash.
int syncFolder(const QByteArray &folder);

// Whether errno says a file system lacks an operation rather than that it failed.
bool isNotSupported(int errnoValue);
