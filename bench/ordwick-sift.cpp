// The headless driver: lists a folder, sifts it with the same run as the window and
// writes the resulting log text to standard output.

#include "platform/fs/FileContent.h"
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
#include <cstring>
#include <optional>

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

class MessageKeeper : public SiftObserver
{
public:
    void showMessage(const QString &text) override { message = text; }
    QString message;
};

} // namespace

int main(int argc, char *argv[])
{
    // Read before Qt sees them, and Qt sees none: it would take a folder such as
    // "-qmljsdebugger=..." for its own option and drop it.
    const std::optional<Arguments> arguments = parseArguments(argc, argv);
    int qtArgumentCount = argc > 0 ? 1 : 0;
    QCoreApplication application(qtArgumentCount, argv);
    if (!arguments) {
        std::fputs(usage, stderr);
        return 2;
    }

    QString initialLog;
    if (arguments->logFile) {
        try {
            initialLog = QString::fromUtf8(readRegularFile(*arguments->logFile));
        } catch (const FsError &error) {
            // A log file that does not exist yet is an empty log.
            if (error.number() != ErrFileNotFound) {
                printMessage(error.message());
                return 1;
            }
        }
    }
    StringLog log(initialLog);

    QString problem;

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
        SiftRun sift(fileSystem, log, observer);
        const SiftResult result = sift.run(request);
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
        try {
            replaceFileContent(*arguments->logFile, log.text().toUtf8());
        } catch (const FsError &error) {
            printMessage(error.message());
            return 1;
        }
    }
    return status;
}
