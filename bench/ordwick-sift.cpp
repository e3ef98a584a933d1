// The headless driver: lists a folder, sifts it with the same run as the window and
// writes the resulting log text to standard output.

#include "platform/fs/FileListing.h"
#include "platform/fs/FilePattern.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/SiftObserver.h"
#include "sift/SiftRun.h"
#include "sift/StringLog.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char usage[] = "usage: ordwick-sift --from SRC --to DEST [--mask MASK] [--copy] "
                     "[--overwrite] [--log FILE]\n";

struct Arguments
{
    QByteArray from;
    QByteArray to;
    QString mask = QStringLiteral("*.*");
    bool copy = false;
    bool overwrite = false;
    std::optional<QByteArray> logFile;
};

std::optional<Arguments> parseArguments(int argc, char *argv[])
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray option = argv[i];
        if (option == "--copy") {
            arguments.copy = true;
            continue;
        }
        if (option == "--overwrite") {
            arguments.overwrite = true;
            continue;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        const QByteArray value = argv[++i];
        if (option == "--from")
            arguments.from = value;
        else if (option == "--to")
            arguments.to = value;
        else if (option == "--mask")
            arguments.mask = QString::fromUtf8(value);
        else if (option == "--log")
            arguments.logFile = value;
        else
            return std::nullopt;
    }
    // An empty folder would turn into "/" once a name is joined to it.
    if (arguments.from.isEmpty() || arguments.to.isEmpty() ||
        (arguments.logFile && arguments.logFile->isEmpty()))
        return std::nullopt;
    return arguments;
}

// Messages are one line on standard error, whatever a path in them holds.
void printMessage(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
}

QString pathProblem(const QByteArray &path, int errorNumber)
{
    return displayName(path) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return true;
}

// The earlier log text; a missing file is an empty log.
std::optional<QString> readLog(const QByteArray &path, QString *problem)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return QString();
        *problem = pathProblem(path, errno);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *problem = pathProblem(path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    ::close(fd);
    return QString::fromUtf8(bytes);
}

// Replaces the file in one step, so that an interrupted write never leaves half a log.
bool saveLog(const QByteArray &path, const QString &text, QString *problem)
{
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *problem = pathProblem(path, errno);
        return false;
    }
    // The new file keeps the old one's permissions, or gets the usual ones.
    struct stat old;
    mode_t mode = 0666;
    if (::stat(path.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    bool saved = ::fchmod(fd, mode) == 0 && writeAll(fd, text.toUtf8()) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (saved && ::rename(temporary.constData(), path.constData()) != 0) {
        saved = false;
        error = errno;
    }
    if (!saved) {
        *problem = pathProblem(path, error);
        ::unlink(temporary.constData());
    }
    return saved;
}

class MessageKeeper : public SiftObserver
{
public:
    void showMessage(const QString &text) override { message = text; }
    QString message;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const std::optional<Arguments> arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::fputs(usage, stderr);
        return 2;
    }

    QString problem;
    QString initialLog;
    if (arguments->logFile) {
        const std::optional<QString> text = readLog(*arguments->logFile, &problem);
        if (!text) {
            printMessage(problem);
            return 1;
        }
        initialLog = *text;
    }
    StringLog log(initialLog);

    int status = 1;
    bool logChanged = false;
    try {
        SiftRequest request;
        request.names = listFolderFiles(arguments->from, FilePattern(arguments->mask));
        request.sourceFolder = arguments->from;
        request.destinationFolder = arguments->to;
        request.overwrite = arguments->overwrite;
        request.move = !arguments->copy;
        request.maskText = arguments->mask;

        PosixFileSystem fileSystem;
        MessageKeeper observer;
        SiftRun run(fileSystem, log, observer);
        const SiftResult result = run.SiftFiles(request);
        logChanged = result.outcome != SiftOutcome::NoFiles;
        if (result.outcome == SiftOutcome::Completed)
            status = 0;
        else
            problem = observer.message;
    } catch (const FsError &error) {
        problem = error.message();
    }

    const QByteArray output = log.text().toUtf8();
    if (std::fwrite(output.constData(), 1, output.size(), stdout) != std::size_t(output.size()) ||
        std::fflush(stdout) != 0) {
        printMessage(QStringLiteral("standard output: ") +
                     QString::fromLocal8Bit(std::strerror(errno)));
        status = 1;
    }
    if (!problem.isEmpty())
        printMessage(problem);

    if (arguments->logFile && logChanged) {
        QString saveProblem;
        if (!saveLog(*arguments->logFile, log.text(), &saveProblem)) {
            printMessage(saveProblem);
            return 1;
        }
    }
    return status;
}
