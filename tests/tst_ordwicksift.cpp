/*
 * Runs the command-line driver as a separate process on temporary folders and compares its
 * standard output, its error text, its exit code and the files it leaves behind. The program's
 * path comes from the environment variable ORDWICK_SIFT, without which the tests that need it
 * fail. Expected texts are written with SRC, DEST or TMP for folders whose names are known only at
 * run time. Most tests go through one helper that waits for the run to end, while the shared log
 * test starts two processes itself so that they overlap. The exit codes expected are 0 for a
 * finished run, 1 for a failed or refused one, 2 for bad arguments and 3 when no file matches.
 */
#include "ByteNamedTempDir.h"
#include "SiftTesting.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one run of the driver left: its exit code and the raw bytes of its two output streams.
struct Result
{
    // Stays -1 when the driver is not named, does not finish in time or crashes, so none of these
    // can pass for an exit code the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the driver, or program (given the driver among its arguments) in folder.
Result runDriver(const QStringList &arguments, const QString &program = QString(),
                 const QString &folder = QString())
{
    Result result;
    const QString driver = qEnvironmentVariable("ORDWICK_SIFT");
    if (driver.isEmpty()) {
        // Put where the driver's own error text would be, so a test that compares err shows this
        // reason instead of a bare mismatch.
        result.err = "ORDWICK_SIFT does not name the driver";
        return result;
    }
    QProcess process;
    // An empty folder leaves the process in the test's own working directory.
    process.setWorkingDirectory(folder);
    process.start(program.isEmpty() ? driver : program, arguments);
    // Waits up to two minutes. The wait also returns false when the program could not be started,
    // so a wrong path ends here too. A process still running is killed when the QProcess goes out
    // of scope.
    if (!process.waitForFinished(120000)) {
        result.err = "the driver did not finish";
        return result;
    }
    // After a crash exitCode() means nothing, so the -1 is kept.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Lines joined by CR LF, SRC and DEST standing for the folders.
QByteArray logText(const QStringList &lines, const QString &source, const QString &destination)
{
    // Joining puts no line break after the last line. A list that ends with an empty QString()
    // therefore gives text ending in CR LF, which is how the tests write the log of a run that
    // stopped halfway: {"x", ""} becomes "x\r\n".
    QString text = lines.join(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("SRC"), source).replace(QStringLiteral("DEST"), destination);
    return text.toUtf8();
}

// Log text as standard output shows it: Unix lines, and a line feed at the end.
QByteArray unixText(QByteArray text)
{
    text.replace("\r\n", "\n");
    // Empty text stays empty, so a run that shows nothing is not expected to print a blank line.
    // Text that already ends in a line feed gets no second one: "a\r\nb" and "a\r\nb\r\n" both
    // become "a\nb\n".
    if (!text.isEmpty() && !text.endsWith('\n'))
        text.append('\n');
    return text;
}

} // namespace

class TestOrdwickSift : public QObject
{
    Q_OBJECT
private slots:
    void sifts_data()
    {
        QTest::addColumn<QStringList>("sourceFiles");
        QTest::addColumn<QStringList>("destinationFiles");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("err");

        // Used by two rows. Of these names notes.txt is outside the mask *.jpg, and none of them
        // matches *.png.
        const QStringList fruit{"apple.jpg", "avocado.jpg", "banana.jpg", "notes.txt"};
        // B is there beforehand with a banana.jpg in it, so that file is skipped and just one
        // folder is made. The folder line shows the letter as the file name has it, "a", while the
        // file lines show the folder in upper case, "A".
        QTest::newRow("moves two, skips one, creates one folder")
            << fruit << QStringList{"B/banana.jpg"} << QStringList{"--mask", "*.jpg"} << 0
            << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/",
                           "[+] SRC/avocado.jpg => DEST/A/",
                           "[!] SRC/banana.jpg exists => DEST/B/ (skipped)"} +
                   summary({" Files moved: 2", " Files skipped: 1", " Folders created: 1"})
            << QByteArray();
        // The files are handled in order of name without regard to case: apple, Banana, README. An
        // overwritten file counts as copied too, hence 3 copied with 1 overwritten.
        QTest::newRow("copy with overwrite, every name by default")
            << QStringList{"Banana.jpg", "apple.jpg", "README"} << QStringList{"B/Banana.jpg"}
            << QStringList{"--copy", "--overwrite"} << 0
            << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/",
                           "[+] SRC/Banana.jpg => DEST/B/ (overwritten)", "[+] Folder => DEST/R",
                           "[+] SRC/README => DEST/R/"} +
                   summary({" Files copied: 3", " Files overwritten: 1", " Folders created: 2"})
            << QByteArray();
        // The first character of .profile is a dot, and "DEST/./" is the destination itself. No
        // folder has to be made for it, so three files need just two new folders.
        QTest::newRow("hidden files and marks")
            << QStringList{".profile", "_x", "1999.txt"} << QStringList() << QStringList() << 0
            << QStringList{"[+] SRC/.profile => DEST/./", "[+] Folder => DEST/1",
                           "[+] SRC/1999.txt => DEST/1/", "[+] Folder => DEST/_",
                           "[+] SRC/_x => DEST/_/"} +
                   summary({" Files moved: 3", " Folders created: 2"})
            << QByteArray();
        QTest::newRow("no file matches")
            << fruit << QStringList() << QStringList{"--mask", "*.png"} << 3 << QStringList()
            << QByteArray("ordwick-sift: SRC: no files match the mask (*.png)\n");
        // The mask named here is the default one. Although it is written *.*, it also takes names
        // without a dot, as README in the copy row shows.
        QTest::newRow("empty source folder")
            << QStringList() << QStringList() << QStringList() << 3 << QStringList()
            << QByteArray("ordwick-sift: SRC: no files match the mask (*.*)\n");
        // A plain file named C stands where the folder for cherry must go. The run stops there:
        // the two earlier files stay in the log, date and elder do not appear, and there is no
        // summary. The empty last entry stands for the line break after the last line written.
        QTest::newRow("failure on the third of five files")
            << QStringList{"apple", "banana", "cherry", "date", "elder"} << QStringList{"C"}
            << QStringList() << 1
            << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/",
                           "[+] Folder => DEST/b", "[+] SRC/banana => DEST/B/", QString()}
            << QByteArray("ordwick-sift: DEST/C: cannot create folder: File exists (error 58)\n");
    }
    void sifts()
    {
        QFETCH(QStringList, sourceFiles);
        QFETCH(QStringList, destinationFiles);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, err);

        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        const QString source = sourceDir.path();
        const QString destination = destinationDir.path();
        for (const QString &name : sourceFiles)
            writeFile(source + '/' + name, name.toUtf8());
        for (const QString &name : destinationFiles) {
            // For "B/banana.jpg" this makes the folder B. For a bare name such as "C" the path is
            // ".", so nothing new is made and C becomes a plain file.
            QDir(destination).mkpath(QFileInfo(name).path());
            writeFile(destination + '/' + name, "old");
        }

        const Result result =
            runDriver(QStringList{"--from", source, "--to", destination} + options);
        // Compared before the rest because the first mismatch ends the test: when a run fails
        // unexpectedly, the report then shows the driver's own message and not just a wrong exit
        // code.
        QCOMPARE(result.err, QString::fromUtf8(err)
                                 .replace(QStringLiteral("SRC"), source)
                                 .replace(QStringLiteral("DEST"), destination)
                                 .toUtf8());
        QCOMPARE(result.out, unixText(logText(lines, source, destination)));
        QCOMPARE(result.exitCode, exitCode);
    }

    void nameThatIsNotUtf8()
    {
        // Removed by their bytes, whatever names the run leaves, also when it fails.
        ByteNamedTempDir sourceDir;
        ByteNamedTempDir destinationDir;
        const QString source = QFile::decodeName(sourceDir.path());
        const QString destination = QFile::decodeName(destinationDir.path());
        // The letter a is written as \x61 because a hex escape takes in every hex digit that
        // follows, so "\xffa" would be read as one escape.
        const QByteArray name = "\xff\x61.txt";
        const QByteArray path = sourceDir.filePath(name);
        // The folder is expected under the single byte 0xff, the first byte of the name, which has
        // no upper case form to change to.
        const QByteArray placed = destinationDir.filePath("\xff/" + name);
        FILE *file = std::fopen(path.constData(), "w");
        QVERIFY(file);
        std::fclose(file);

        const Result result = runDriver({"--from", source, "--to", destination});
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        // The log is UTF-8 text and cannot hold the lone byte, so U+FFFD is shown in its place.
        // The names on disk keep their bytes, which the checks below look up with access().
        QCOMPARE(result.out,
                 unixText(logText(QStringList{"[+] Folder => DEST/\uFFFD",
                                              "[+] SRC/\uFFFDa.txt => DEST/\uFFFD/"} +
                                      summary({" Files moved: 1", " Folders created: 1"}),
                                  source, destination)));
        QVERIFY(::access(placed.constData(), F_OK) == 0);
        QVERIFY(::access(path.constData(), F_OK) != 0);
    }

    // Folders are taken by their bytes from the command line, UTF-8 or not.
    void folderThatIsNotUtf8()
    {
        ByteNamedTempDir workDir;
        const QByteArray work = workDir.path();
        const QByteArray source = work + "/from\xff";
        const QByteArray placed = work + "/to/A/apple";
        // Made with the system call, which takes the name as bytes.
        QVERIFY(::mkdir(source.constData(), 0755) == 0);
        QVERIFY(::mkdir((work + "/to").constData(), 0755) == 0);
        FILE *file = std::fopen((source + "/apple").constData(), "w");
        QVERIFY(file);
        std::fclose(file);

        // The arguments of a process started from Qt are UTF-8; the shell's printf
        // makes the byte.
        const Result result =
            runDriver({QStringLiteral("-c"),
                       QStringLiteral("exec \"$0\" --from \"$(printf 'from\\377')\" "
                                      "--to to --copy"),
                       qEnvironmentVariable("ORDWICK_SIFT")},
                      QStringLiteral("/bin/sh"), QFile::decodeName(work));
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        // The folders were given relative to the working directory, and the log shows them as
        // given. The three bytes after "from" are U+FFFD in UTF-8. Just the start of the output is
        // compared, since the summary follows.
        QVERIFY2(result.out.startsWith("[+] Folder => to/a\n[+] from\xef\xbf\xbd/apple => to/A/"),
                 result.out);
        QVERIFY(::access(placed.constData(), F_OK) == 0);
        // With --copy the source file stays where it was.
        QVERIFY(::access((source + "/apple").constData(), F_OK) == 0);
    }

    void sourceThatCannotBeListed()
    {
        QTemporaryDir destinationDir;
        // A name inside a fresh temporary folder, so it cannot exist.
        const QString missing = destinationDir.path() + QStringLiteral("/no such folder");
        const Result result = runDriver({"--from", missing, "--to", destinationDir.path()});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        // The system's reason after the folder name is left open. What is fixed is the start of
        // the message and, below, that it is a single line with its line feed.
        QVERIFY2(
            result.err.startsWith(("ordwick-sift: " + missing + QStringLiteral(": ")).toUtf8()),
            result.err);
        QVERIFY(result.err.endsWith('\n'));
        QCOMPARE(result.err.count('\n'), 1);
    }

    void rejectsBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        // SRC and DEST in this column are words of the driver's own messages and are compared as
        // they stand. In the arguments column they stand for the temporary folders.
        QTest::newRow("none") << QStringList() << "missing SRC folder";
        QTest::newRow("no destination") << QStringList{"--from", "SRC"} << "missing DEST folder";
        QTest::newRow("no source") << QStringList{"--to", "DEST"} << "missing SRC folder";
        QTest::newRow("unknown option") << QStringList{"--from", "SRC", "--to", "DEST", "--fast"}
                                        << "unrecognized option '--fast'";
        QTest::newRow("unknown option, not ASCII")
            << QStringList{"--from", "SRC", "--to", "DEST", QString::fromUtf8("--f\u00e9st")}
            << QString::fromUtf8("unrecognized option '--f\u00e9st'");
        // The option is the last argument, so nothing is left to serve as its value. An empty
        // value, as in the rows for an empty source and an empty log file, is a different mistake
        // with its own message.
        QTest::newRow("option without its value")
            << QStringList{"--from", "SRC", "--to"} << "option '--to' requires an argument";
        QTest::newRow("mask without its value")
            << QStringList{"--from", "SRC", "--to", "DEST", "--mask"}
            << "option '--mask' requires an argument";
        QTest::newRow("empty source")
            << QStringList{"--from", "", "--to", "DEST"} << "empty SRC folder name";
        QTest::newRow("empty log file") << QStringList{"--from", "SRC", "--to", "DEST", "--log", ""}
                                        << "option '--log' needs a file name";
        QTest::newRow("stray word")
            << QStringList{"--from", "SRC", "--to", "DEST", "now"} << "extra operand 'now'";
        QTest::newRow("a folder given twice")
            << QStringList{"--from", "SRC", "--to", "DEST", "--to", "SRC"}
            << "option '--to' is given more than once";
        // Repeating a switch is refused as well, although the second one would ask for nothing
        // new.
        QTest::newRow("a switch given twice")
            << QStringList{"--copy", "--from", "SRC", "--to", "DEST", "--copy"}
            << "option '--copy' is given more than once";
        // The repeat is reported before any help is shown: the exit code must be 2 and standard
        // output empty.
        QTest::newRow("help given twice")
            << QStringList{"--help", "--help"} << "option '--help' is given more than once";
    }
    void rejectsBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        // A file that a run would move, so that it still being there at the end shows that no
        // sifting began.
        writeFile(sourceDir.path() + "/apple", "a");
        // Replaced in the arguments alone. Doing the same to problem would break the rows whose
        // message contains SRC or DEST.
        arguments.replaceInStrings(QStringLiteral("SRC"), sourceDir.path());
        arguments.replaceInStrings(QStringLiteral("DEST"), destinationDir.path());
        const Result result = runDriver(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, "ordwick-sift: " + problem.toUtf8() +
                                 "\nTry 'ordwick-sift --help' for more information.\n");
        // Nothing was sifted.
        QVERIFY(QFile::exists(sourceDir.path() + "/apple"));
        QCOMPARE(QDir(destinationDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // Takes one log file through four runs: one that finds nothing, one that succeeds, one that
    // fails halfway and one that finishes what the failed run left. Each run depends on the files
    // and the log of those before it, so the order of the steps matters.
    void logChainsRuns()
    {
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        QTemporaryDir logDir;
        const QString source = sourceDir.path();
        const QString destination = destinationDir.path();
        const QString logFile = logDir.path() + "/run.log";
        const QStringList common{"--from", source, "--to", destination, "--log", logFile};

        // Nothing listed: the message, and the log file is not made.
        const Result none = runDriver(common);
        QCOMPARE(none.exitCode, 3);
        QCOMPARE(none.out, QByteArray());
        QVERIFY(!QFile::exists(logFile));

        writeFile(source + "/kiwi", "k");
        const Result first = runDriver(common);
        // The text has no line break at its end, and the file is expected to hold exactly that.
        // Standard output has one line feed more, which unixText adds.
        const QByteArray firstLog =
            logText(QStringList{"[+] Folder => DEST/k", "[+] SRC/kiwi => DEST/K/"} +
                        summary({" Files moved: 1", " Folders created: 1"}),
                    source, destination);
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.out, unixText(firstLog));
        QCOMPARE(readFile(logFile), firstLog);

        // A file where the letter folder M must go makes the second run fail after lime.
        writeFile(source + "/lime", "l");
        writeFile(source + "/mango", "m");
        // Handled after lime, so by then the second run has a move to its credit that the log must
        // keep.
        writeFile(destination + "/M", "in the way");
        const Result second = runDriver(common);
        const QByteArray secondText = logText(
            {"[+] Folder => DEST/l", "[+] SRC/lime => DEST/L/", QString()}, source, destination);
        // Two line breaks come between runs. Since the first run's text ends without one, they
        // show as a single empty line.
        const QByteArray secondLog = firstLog + "\r\n\r\n" + secondText;
        QCOMPARE(second.err, "ordwick-sift: " + destination.toUtf8() +
                                 "/M: cannot create folder: File exists (error 58)\n");
        QCOMPARE(second.exitCode, 1);
        // Standard output shows this run's lines, not the earlier text of the file.
        QCOMPARE(second.out, unixText(secondText));
        // The failed run saved its part of the log as well, although it ended with exit code 1.
        QCOMPARE(readFile(logFile), secondLog);

        // After the failed run, two empty lines separate it from the next one.
        QVERIFY(QFile::remove(destination + "/M"));
        // Lime was moved by the second run, so mango is the one file left to move.
        const Result third = runDriver(common);
        const QByteArray thirdText =
            logText(QStringList{"[+] Folder => DEST/m", "[+] SRC/mango => DEST/M/"} +
                        summary({" Files moved: 1", " Folders created: 1"}),
                    source, destination);
        const QByteArray thirdLog = secondLog + "\r\n\r\n" + thirdText;
        // The failed run's text ends with its own CR LF and the separator adds two more, which
        // makes three in a row, that is two empty lines.
        QVERIFY(thirdLog.contains("/L/\r\n\r\n\r\n[+] Folder => "));
        QCOMPARE(third.err, QByteArray());
        QCOMPARE(third.exitCode, 0);
        QCOMPARE(third.out, unixText(thirdText));
        QCOMPARE(readFile(logFile), thirdLog);
        // Beside it only the lock that runs sharing it take turns under.
        QCOMPARE(
            QDir(logDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            (QStringList{".run.log.ordwick-lock", "run.log"}));
    }

    void logThatCannotBeReadStopsBeforeSifting()
    {
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        writeFile(sourceDir.path() + "/apple", "a");
        // A folder stands where the log file should be.
        const Result result = runDriver({"--from", sourceDir.path(), "--to", destinationDir.path(),
                                         "--log", destinationDir.path()});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, "ordwick-sift: " + destinationDir.path().toUtf8() +
                                 ": cannot read file: Is a directory (error 75)\n");
        // The file still being in the source shows that the log file is read before the first
        // move.
        QVERIFY(QFile::exists(sourceDir.path() + "/apple"));
    }

    // Two runs saving one log file: each run's text stands whole after the earlier text,
    // one run after the other. Held: the test holds the lock the saves take until both
    // runs have sifted, so both began with the same file; else the two simply run at once.
    void sharedLogKeepsEveryRun_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QByteArray>("earlier");
        // When true, the runs are given a symbolic link to the log. The test locks the name that
        // belongs to the real file, so the runs must find that lock from the link.
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<int>("files");
        QTest::newRow("held, after earlier text")
            << true << QByteArray("typed by hand") << false << 3;
        QTest::newRow("held, no log yet") << true << QByteArray() << false << 3;
        QTest::newRow("held, through a link") << true << QByteArray("kept\r\n") << true << 3;
        // Nothing holds the runs back here. The many files make each run and its log long, which
        // gives the two more chance to overlap.
        QTest::newRow("at once, 2,000 files each")
            << false << QByteArray("earlier") << false << 2000;
    }
    void sharedLogKeepsEveryRun()
    {
        QFETCH(bool, held);
        QFETCH(QByteArray, earlier);
        QFETCH(bool, throughLink);
        QFETCH(int, files);
        // Looked up here because runDriver waits for its process to end, and this test needs two
        // at the same time.
        const QString driver = qEnvironmentVariable("ORDWICK_SIFT");
        QVERIFY2(!driver.isEmpty(), "ORDWICK_SIFT does not name the driver");
        QTemporaryDir logDir;
        const QString realLog = logDir.path() + "/run.log";
        const QString logFile = throughLink ? logDir.path() + "/link.log" : realLog;
        if (throughLink)
            QVERIFY(QFile::link(realLog, logFile));
        if (!earlier.isEmpty())
            writeFile(realLog, earlier);

        // Held by the test as a run holds it while it saves.
        int lock = -1;
        // Lets go of the lock when a check ends the test early. The ordinary release sets lock to
        // -1, so the descriptor is not closed twice.
        const auto releaseLock = qScopeGuard([&] {
            if (lock >= 0)
                ::close(lock);
        });
        if (held) {
            const QByteArray lockPath = QFile::encodeName(logDir.path()) + "/.run.log.ordwick-lock";
            // The lock belongs to the open file, and a child that inherited the descriptor would
            // keep it locked after the test closes its own. O_CLOEXEC prevents that once the
            // driver starts.
            lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(lock >= 0);
            QVERIFY(::flock(lock, LOCK_EX) == 0);
        }

        QTemporaryDir folders[2][2];
        // Declared after the folders, so the processes are destroyed first and are gone before
        // their folders are removed.
        QProcess runs[2];
        for (int run = 0; run < 2; ++run) {
            // Every name begins with "run", as in "run0 file2", so all files of one run go into a
            // single folder and the summary says one folder created, however many files there are.
            for (int i = 0; i < files; ++i)
                writeFile(
                    QStringLiteral("%1/run%2 file%3").arg(folders[run][0].path()).arg(run).arg(i),
                    "f");
            // start() does not wait for the process to end, so the second run begins while the
            // first may still be at work.
            runs[run].start(driver, {"--from", folders[run][0].path(), "--to",
                                     folders[run][1].path(), "--log", logFile});
        }
        QByteArray out[2];
        if (held) {
            // Both have sifted and shown their summary, and wait to save.
            for (int run = 0; run < 2; ++run) {
                // Output arrives in pieces, so it is gathered until the last summary line is
                // there. The loop also ends when no more output comes within a minute, and the
                // check after it then fails.
                while (!out[run].contains(" Folders created: 1") &&
                       runs[run].waitForReadyRead(60000))
                    out[run] += runs[run].readAllStandardOutput();
                QVERIFY2(out[run].contains(" Folders created: 1"), out[run].right(200));
            }
            // Still running 200 ms later although the summary is out: the run is waiting for the
            // lock. The second run is then checked without a further wait.
            QVERIFY(!runs[0].waitForFinished(200));
            QVERIFY(runs[1].state() == QProcess::Running);
            ::close(std::exchange(lock, -1));
        }
        QByteArray blocks[2];
        for (int run = 0; run < 2; ++run) {
            QVERIFY(runs[run].waitForFinished(120000));
            // Added to what was read above, since the held rows have already taken the first part
            // out of the process.
            out[run] += runs[run].readAllStandardOutput();
            QCOMPARE(runs[run].readAllStandardError(), QByteArray());
            QCOMPARE(runs[run].exitCode(), 0);
            // Each run shows its own text, in Unix lines: back in CR LF, it is the text the
            // run saved.
            QVERIFY(out[run].endsWith('\n'));
            // Undoes what standard output did to the text: "a\nb\n" loses its last line feed and
            // becomes "a\r\nb".
            blocks[run] = out[run].chopped(1).replace("\n", "\r\n");
            QVERIFY(blocks[run].endsWith(
                QStringLiteral(" Files moved: %1\r\n Folders created: 1").arg(files).toUtf8()));
        }

        // The earlier text, then one run's text whole, then the other's.
        const auto joined = [&](const QByteArray &first, const QByteArray &second) {
            // The separator goes after the earlier text just as between two runs, but a log that
            // was missing or empty starts directly with the first run.
            return (earlier.isEmpty() ? QByteArray() : earlier + "\r\n\r\n") + first + "\r\n\r\n" +
                   second;
        };
        const QByteArray saved = readFile(realLog);
        // Which run gets the lock first is not settled, so either order is right. A block split or
        // mixed with the other matches neither. The report is cut to 300 characters, as the log
        // may have thousands of lines.
        QVERIFY2(saved == joined(blocks[0], blocks[1]) || saved == joined(blocks[1], blocks[0]),
                 saved.left(300));
        // Saving must write through the link to the real file and not put a plain file in the
        // link's place.
        QVERIFY(QFileInfo(logFile).isSymLink() == throughLink);
        // Listed in order of name, as entryList returns them, so link.log has to go in between the
        // two. Any further file left beside the log, such as a temporary one, makes the comparison
        // fail.
        QStringList beside{".run.log.ordwick-lock", "run.log"};
        if (throughLink)
            beside.insert(1, "link.log");
        QCOMPARE(
            QDir(logDir.path())
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System,
                           QDir::Name),
            beside);
    }

    // What a script or a person asks the tool about itself, on standard output.
    void tellsAboutItself_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("help") << QStringList{"--help"};
        // Help wins over a complete and valid order to sift: the file in the source must still be
        // there afterwards.
        QTest::newRow("help among other options")
            << QStringList{"--from", "SRC", "--to", "DEST", "--help"};
        QTest::newRow("version") << QStringList{"--version"};
    }
    void tellsAboutItself()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        writeFile(sourceDir.path() + "/apple", "a");
        arguments.replaceInStrings(QStringLiteral("SRC"), sourceDir.path());
        arguments.replaceInStrings(QStringLiteral("DEST"), destinationDir.path());
        const Result result = runDriver(arguments);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray());
        if (arguments.contains(QStringLiteral("--version"))) {
            QVERIFY2(result.out.startsWith("ordwick-sift (Ordwick) 1.0.0\nCopyright (C) "),
                     result.out);
        } else {
            QVERIFY2(result.out.startsWith("Usage: ordwick-sift [OPTION]... SRC DEST\n"),
                     result.out);
            // Looks for each option with its value name anywhere in the help, so the wording and
            // layout around them are free to change.
            for (const char *option : {"--from=SRC", "--to=DEST", "--mask=MASK", "--copy",
                                       "--overwrite", "--log=FILE", "--help", "--version"})
                QVERIFY2(result.out.contains(option), option);
        }
        // Nothing was sifted.
        QVERIFY(QFile::exists(sourceDir.path() + "/apple"));
    }

    void logStartsWithTheFileText()
    {
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        QTemporaryDir logDir;
        const QString logFile = logDir.path() + "/notes.log";
        // Ends in a two-byte UTF-8 letter and has no line break, so the test also shows that such
        // text is kept unchanged and still set apart from the run's.
        writeFile(logFile, "typed by hand \xc3\xa9");
        writeFile(sourceDir.path() + "/zebra", "z");
        const Result result = runDriver({"--from", sourceDir.path(), "--to", destinationDir.path(),
                                         "--log", logFile, "--copy"});
        const QByteArray text =
            logText(QStringList{"[+] Folder => DEST/z", "[+] SRC/zebra => DEST/Z/"} +
                        summary({" Files copied: 1", " Folders created: 1"}),
                    sourceDir.path(), destinationDir.path());
        const QByteArray expected = "typed by hand \xc3\xa9\r\n\r\n" + text;
        QCOMPARE(result.exitCode, 0);
        // The earlier text of the file is saved again but not shown.
        QCOMPARE(result.out, unixText(text));
        QCOMPARE(readFile(logFile), expected);
    }

    void refusesTheSystemsFolders_data()
    {
        // "TMP" stands for a temporary folder, holding "empty" and a link "usr-link" to
        // /usr. Every source lists nothing the mask would take, so not even the run as it
        // was could have placed a file.
        QTest::addColumn<QStringList>("arguments");
        // The folder as the message must name it: the way it was given, with ".." and links left
        // in, even though it is judged by where it leads.
        QTest::addColumn<QString>("refused");
        const QStringList none{"--mask", "ordwick-no-such-file-*"};
        QTest::newRow("into the root")
            << QStringList{"--from", "TMP/empty", "--to", "/"} + none << "/";
        QTest::newRow("into /etc through ..")
            << QStringList{"--from", "TMP/empty", "--to", "/tmp/../etc"} + none << "/tmp/../etc";
        // Copying takes nothing away from the source, yet a system folder is refused as the source
        // all the same.
        QTest::newRow("from the root, copying")
            << QStringList{"--from", "/", "--to", "TMP/empty", "--copy"} + none << "/";
        QTest::newRow("from a link to /usr, copying")
            << QStringList{"--from", "TMP/usr-link", "--to", "TMP/empty", "--copy"} + none
            << "TMP/usr-link";
    }
    void refusesTheSystemsFolders()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refused);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("empty")));
        QVERIFY(QFile::link(QStringLiteral("/usr"), tmp.filePath(QStringLiteral("usr-link"))));
        // The replacement heeds case, so "/tmp/../etc" in the arguments is left alone.
        arguments.replaceInStrings(QStringLiteral("TMP"), tmp.path());
        refused.replace(QStringLiteral("TMP"), tmp.path());
        const QString log = tmp.filePath(QStringLiteral("run.log"));
        const Result result = runDriver(arguments + QStringList{"--log", log});
        // The mask matches nothing, which by itself would give 3. Getting 1 shows that the folders
        // are refused before the files are looked at.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        // One line saying why.
        QVERIFY2(result.err.startsWith("ordwick-sift: " + refused.toUtf8() + " is "), result.err);
        QVERIFY2(result.err.contains("a folder of the operating system"), result.err);
        QVERIFY2(result.err.endsWith('\n') && result.err.count('\n') == 1, result.err);
        // A refused run leaves no log file either, although one was asked for.
        QVERIFY(!QFile::exists(log));
        QCOMPARE(QDir(tmp.filePath(QStringLiteral("empty")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

// Sets up a QCoreApplication without a GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestOrdwickSift)
#include "tst_ordwicksift.moc"
