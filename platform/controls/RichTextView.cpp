#include "platform/controls/RichTextView.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QScrollBar>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole content of a regular file. Anything else (a folder, a pipe that would block,
// a device) is refused rather than read.
QByteArray readRegularFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw errnoError(errno, path, PathKind::File);
    struct stat status;
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode))
        error = EINVAL;
    if (error) {
        ::close(fd);
        throw errnoError(error, path, PathKind::File);
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            throw errnoError(error, path, PathKind::File);
        }
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    ::close(fd);
    return content;
}

} // namespace

RichTextView::RichTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void RichTextView::loadFile(const QString &path)
{
    const QByteArray content = readRegularFile(QFile::encodeName(path));
    document()->clear();
    RtfReader::read(content, document());
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}
