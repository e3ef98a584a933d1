// The headless driver: lists a folder, sifts it with the same run as the window and
// writes the log to standard output as it goes.

#include "UndoCommand.h"
#include "platform/AppInfo.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FilePattern.h"
#include "platform/fs/FsError.h"
#include "platform/fs/LogFile.h"
#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/VisibleName.h"
#include "sift/SiftObserver.h"
#include "sift/SiftRun.h"
#include "sift/StreamLog.h"
#include "sift/SystemFolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const char programName[] = "ordwick-sift";
// The two empty lines a run's log begins with after earlier text.
const QByteArrayView runJoint = "\r\n\r\n";
const char usage[] = "usage: ordwick-sift --from SRC --to DEST [--mask MASK] [--copy] "
                     "[--overwrite] [--log FILE]\n";

// Exit statuses.
enum Status
{
    Sifted = 0,
    Failed = 1,
    BadArguments = 2
};

struct Arguments
{
    QByteArray from;
    QByteArray to;
    QString mask = QStringLiteral("*.*");
    bool copy = false;
    bool overwrite = false;
    std::optional<QByteArray> logFile;
    QByteArray journal, undo;
    bool backup = false;
    bool help = false;
    bool version = false;
};

void writeOut(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, bytes.size(), stream);
}

// Messages are one line each on standard error, whatever a path in them holds.
void printMessage(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    writeOut(stderr, text.toUtf8() + '\n');
}

// The line a script reads beside the message: "ordwick-sift: PATH: reason".
void printFailure(const FsError &error)
{
    QString line = QString::fromLatin1(programName) + QStringLiteral(": ");
    if (!error.path().isEmpty())
        line += visibleName(error.path()) + QStringLiteral(": ");
    writeOut(stderr, (line + visibleText(error.reason())).toUtf8() + '\n');
}

QCommandLineParser &describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "OrdwickSift",
        "Sorts the files of SRC into folders of DEST named after the upper-cased first "
        "character of each name, as Ordwick does, and prints the log."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {QStringLiteral("from"),
         QCoreApplication::translate("OrdwickSift", "The folder whose files are sifted."),
         QStringLiteral("SRC")},
        {QStringLiteral("to"),
         QCoreApplication::translate("OrdwickSift", "The folder that receives the letter folders."),
         QStringLiteral("DEST")},
        {QStringLiteral("mask"),
         QCoreApplication::translate(
             "OrdwickSift", "Which files: patterns with * and ?, separated by ; (default *.*)."),
         QStringLiteral("MASK")},
        {QStringLiteral("copy"),
         QCoreApplication::translate("OrdwickSift", "Copy the files instead of moving them.")},
        {QStringLiteral("overwrite"),
         QCoreApplication::translate("OrdwickSift",
                                     "Replace a file of the same name in the letter folder.")},
        {QStringLiteral("log"),
         QCoreApplication::translate(
             "OrdwickSift", "Continue the log in FILE and save it back there in one step."),
         QStringLiteral("FILE")},
        {QStringLiteral("journal"),
         QCoreApplication::translate("OrdwickSift", "Record every change in FILE, for --undo."),
         QStringLiteral("FILE")},
        {QStringLiteral("undo"),
         QCoreApplication::translate("OrdwickSift", "Take back the run that wrote journal FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("backup"),
         QCoreApplication::translate("OrdwickSift", "Keep each replaced file as NAME.~N~.")},
        {QStringLiteral("help"),
         QCoreApplication::translate("OrdwickSift", "Show this help and exit.")},
        {QStringLiteral("version"),
         QCoreApplication::translate("OrdwickSift", "Show the version and exit.")},
    });
    return parser;
}

// Each argument's bytes, one character for each byte, so that a folder name that is
// not UTF-8 keeps its bytes through the parser.
QStringList argumentList(int argc, char *argv[])
{
    QStringList list{QString::fromLatin1(programName)};
    for (int i = 1; i < argc; ++i)
        list << QString::fromLatin1(argv[i]);
    return list;
}

// Text the parser made from such arguments, back to what they said.
QString fromArgumentText(const QString &text)
{
    return QString::fromUtf8(text.toLatin1());
}

// Arguments, or the reason they are refused.
std::optional<Arguments> parseArguments(QCommandLineParser &parser, int argc, char *argv[],
                                        QString *problem)
{
    if (!parser.parse(argumentList(argc, argv))) {
        *problem = fromArgumentText(parser.errorText());
        return std::nullopt;
    }
    const QStringList given = parser.optionNames();
    for (const QString &name : given) {
        if (given.count(name) > 1) {
            *problem =
                QCoreApplication::translate("OrdwickSift", "Option '%1' is given more than once.")
                    .arg(name);
            return std::nullopt;
        }
    }
    if (!parser.positionalArguments().isEmpty()) {
        *problem = QCoreApplication::translate("OrdwickSift", "Unexpected argument '%1'.")
                       .arg(fromArgumentText(parser.positionalArguments().first()));
        return std::nullopt;
    }

    Arguments arguments;
    arguments.help = parser.isSet(QStringLiteral("help"));
    arguments.version = parser.isSet(QStringLiteral("version"));
    arguments.undo = parser.value(QStringLiteral("undo")).toLatin1();
    if (arguments.help || arguments.version || !arguments.undo.isEmpty())
        return arguments;
    arguments.journal = parser.value(QStringLiteral("journal")).toLatin1();
    arguments.backup = parser.isSet(QStringLiteral("backup"));
    arguments.from = parser.value(QStringLiteral("from")).toLatin1();
    arguments.to = parser.value(QStringLiteral("to")).toLatin1();
    if (parser.isSet(QStringLiteral("mask")))
        arguments.mask = fromArgumentText(parser.value(QStringLiteral("mask")));
    arguments.copy = parser.isSet(QStringLiteral("copy"));
    arguments.overwrite = parser.isSet(QStringLiteral("overwrite"));
    if (parser.isSet(QStringLiteral("log")))
        arguments.logFile = parser.value(QStringLiteral("log")).toLatin1();
    // An empty folder would turn into "/" once a name is joined to it.
    for (const auto &[name, value] : {std::pair{"from", arguments.from}, {"to", arguments.to}}) {
        if (value.isEmpty()) {
            *problem =
                parser.isSet(QString::fromLatin1(name))
                    ? QCoreApplication::translate("OrdwickSift", "Option '%1' needs a folder.")
                          .arg(name)
                    : QCoreApplication::translate("OrdwickSift", "Option '%1' is missing.")
                          .arg(name);
            return std::nullopt;
        }
    }
    if (arguments.logFile && arguments.logFile->isEmpty()) {
        *problem = QCoreApplication::translate("OrdwickSift", "Option 'log' needs a file.");
        return std::nullopt;
    }
    return arguments;
}

// The signal that asked the run to stop, 0 while none has. Lock-free, so a handler may
// set it; the run looks at it before each file.
std::atomic<int> interruption{0};
static_assert(std::atomic<int>::is_always_lock_free);

void noteInterruption(int signalNumber)
{
    // The first one counts: a later one finds the run ending already, and it goes on ending.
    int none = 0;
    interruption.compare_exchange_strong(none, signalNumber, std::memory_order_relaxed);
}

// From here on SIGINT, SIGTERM and SIGHUP end the run cleanly instead of the program at
// once. Calls they cut short are restarted (the file layer also retries them), so
// standard output and the log file see no EINTR.
void catchInterruptions()
{
    const int caught[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action = {};
    action.sa_handler = noteInterruption;
    // One handler at a time: the first signal is the one noted.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : caught)
        sigaddset(&action.sa_mask, signalNumber);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : caught)
        ::sigaction(signalNumber, &action, nullptr);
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
    QCommandLineParser parser;
    QString argumentProblem;
    const std::optional<Arguments> arguments =
        parseArguments(describeOptions(parser), argc, argv, &argumentProblem);
    int qtArgumentCount = 1;
    char qtProgramName[] = "ordwick-sift";
    char *qtArguments[] = {qtProgramName, nullptr};
    QCoreApplication application(qtArgumentCount, qtArguments);
    if (!arguments) {
        printMessage(QString::fromLatin1(programName) + QStringLiteral(": ") + argumentProblem);
        std::fputs(usage, stderr);
        return BadArguments;
    }
    if (arguments->help) {
        writeOut(stdout, parser.helpText().toUtf8());
        return Sifted;
    }
    if (!arguments->undo.isEmpty())
        return runUndoCommand(arguments->undo);
    if (arguments->version) {
        writeOut(stdout, QStringLiteral("%1 %2.%3.%4\n")
                             .arg(QString::fromLatin1(programName))
                             .arg(ORDWICK_VERSION_MAJOR)
                             .arg(ORDWICK_VERSION_MINOR)
                             .arg(ORDWICK_VERSION_PATCH)
                             .toUtf8());
        return Sifted;
    }

    // A folder of the operating system is refused before anything is opened or listed.
    for (const QByteArray *folder : {&arguments->from, &arguments->to}) {
        if (const QString refusal = SystemFolders::refusal(*folder); !refusal.isEmpty()) {
            printMessage(QString::fromLatin1(programName) + QStringLiteral(": ") + refusal);
            return Failed;
        }
    }

    // The log file is opened first, so that one that cannot be read stops the run
    // before anything is sifted; the file for this run's text is made only once there
    // are files, and only after the listing, which must not see it.
    std::optional<LogFile> logFile;
    SiftRequest request;
    try {
        if (arguments->logFile)
            logFile.emplace(*arguments->logFile);
        request.names = listFolderFiles(arguments->from, FilePattern(arguments->mask));
        // Until now a signal had nothing to leave half done.
        catchInterruptions();
        if (logFile && !request.names.isEmpty())
            logFile->begin();
    } catch (const FsError &error) {
        printFailure(error);
        return Failed;
    }

    // The log goes to standard output and, while it can, beside the log file, which
    // gets it at the end; a log file that fails is reported then and left as it was.
    std::optional<FsError> logFileFailure;
    const auto writeLog = [&](QByteArrayView bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        if (!logFile || logFileFailure || request.names.isEmpty())
            return;
        try {
            logFile->write(bytes);
        } catch (const FsError &error) {
            logFileFailure = error;
            logFile.reset();
        }
    };

    // The earlier text keeps its bytes; its length is counted as the text it reads as.
    qsizetype earlierLength = 0;
    if (logFile) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        try {
            logFile->copyEarlier([&](QByteArrayView piece) {
                earlierLength += QString(decoder(piece)).size();
                std::fwrite(piece.data(), 1, piece.size(), stdout);
            });
        } catch (const FsError &error) {
            printFailure(error);
            return Failed;
        }
        earlierLength += QString(decoder(QByteArrayView())).size();
    }
    StreamLog log(writeLog, earlierLength);

    int status = Failed;
    QString problem;
    std::optional<FsError> failure;
    try {
        request.sourceFolder = arguments->from;
        request.destinationFolder = arguments->to;
        request.overwrite = arguments->overwrite;
        request.move = !arguments->copy;
        request.maskText = arguments->mask;
        request.journalPath = arguments->journal;
        request.backup = arguments->backup;

        PosixFileSystem fileSystem;
        MessageKeeper observer;
        SiftRun sift(fileSystem, log, observer);
        sift.watchInterruption(&interruption);
        const SiftResult result = sift.run(request);
        if (result.outcome == SiftOutcome::Completed)
            status = Sifted;
        else if (result.outcome == SiftOutcome::Interrupted)
            status = 128 + result.interruption; // as a shell tells a program a signal ended
        problem = observer.message;
        failure = result.failure;
    } catch (const FsError &error) {
        failure = error;
    }
    log.flush();

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printMessage(QCoreApplication::translate("OrdwickSift", "standard output: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
        status = Failed;
    }
    if (!problem.isEmpty())
        printMessage(problem);
    if (failure)
        printFailure(*failure);

    if (logFile && !logFileFailure && !request.names.isEmpty()) {
        try {
            logFile->commit(runJoint);
        } catch (const FsError &error) {
            logFileFailure = error;
        }
    }
    if (logFileFailure) {
        printFailure(*logFileFailure);
        return Failed;
    }
    return status;
}
