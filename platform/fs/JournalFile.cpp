#include "platform/fs/JournalFile.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

JournalFile::JournalFile(const QByteArray &path) : m_path(path)
{
    m_fd.reset(retryOnInterrupt([&] {
        return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    }));
    if (!m_fd.isOpen())
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot make the journal"));
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : path.left(slash);
    if (const int error = syncFolder(folder); error != 0)
        throw errnoError(error, folder, PathKind::Folder);
}

void JournalFile::append(const QByteArray &line)
{
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t written = retryOnInterrupt([&] {
            return ::write(m_fd.get(), line.constData() + done, size_t(line.size() - done));
        });
        if (written < 0)
            throw errnoError(
                errno, m_path, PathKind::File,
                QCoreApplication::translate("JournalFile", "cannot write the journal"));
        done += written;
    }
    if (retryOnInterrupt([&] { return ::fdatasync(m_fd.get()); }) != 0)
        throw errnoError(errno, m_path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot write the journal"));
}
