#include "SiftTesting.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result runDriver(const QStringList &arguments)
{
    Result result;
    const QString program = qEnvironmentVariable("ORDWICK_SIFT");
    if (program.isEmpty()) {
        result.err = "ORDWICK_SIFT does not name the driver";
        return result;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        result.err = "the driver did not finish";
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Lines joined by CR LF, SRC and DEST standing for the folders.
QByteArray logText(const QStringList &lines, const QString &source, const QString &destination)
{
    QString text = lines.join(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("SRC"), source).replace(QStringLiteral("DEST"), destination);
    return text.toUtf8();
}

// The message on standard error, one line.
QByteArray failureLine(int number)
{
    return failureMessage(number).toUtf8() + '\n';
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

        const QStringList fruit{"apple.jpg", "avocado.jpg", "banana.jpg", "notes.txt"};
        QTest::newRow("moves two, skips one, creates one folder")
            << fruit << QStringList{"B/banana.jpg"} << QStringList{"--mask", "*.jpg"} << 0
            << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/",
                           "[+] SRC/avocado.jpg => DEST/A/",
                           "[!] SRC/banana.jpg exists => DEST/B/ (skipped)"} +
                   summary({" Files moved: 2", " Files skipped: 1", " Folders created: 1"})
            << QByteArray();
        QTest::newRow("copy with overwrite, every name by default")
            << QStringList{"Banana.jpg", "apple.jpg", "README"} << QStringList{"B/Banana.jpg"}
            << QStringList{"--copy", "--overwrite"} << 0
            << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/",
                           "[+] SRC/Banana.jpg => DEST/B/ (overwritten)", "[+] Folder => DEST/R",
                           "[+] SRC/README => DEST/R/"} +
                   summary({" Files copied: 3", " Files overwritten: 1", " Folders created: 2"})
            << QByteArray();
        QTest::newRow("hidden files and marks")
            << QStringList{".profile", "_x", "1999.txt"} << QStringList() << QStringList() << 0
            << QStringList{"[+] SRC/.profile => DEST/./", "[+] Folder => DEST/1",
                           "[+] SRC/1999.txt => DEST/1/", "[+] Folder => DEST/_",
                           "[+] SRC/_x => DEST/_/"} +
                   summary({" Files moved: 3", " Folders created: 2"})
            << QByteArray();
        QTest::newRow("no file matches")
            << fruit << QStringList() << QStringList{"--mask", "*.png"} << 1 << QStringList()
            << QByteArray("No files match the mask (*.png) in selected folder!\n");
        QTest::newRow("empty source folder")
            << QStringList() << QStringList() << QStringList() << 1 << QStringList()
            << QByteArray("No files match the mask (*.*) in selected folder!\n");
        QTest::newRow("failure on the third of five files")
            << QStringList{"apple", "banana", "cherry", "date", "elder"} << QStringList{"C"}
            << QStringList() << 1
            << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/",
                           "[+] Folder => DEST/b", "[+] SRC/banana => DEST/B/", QString()}
            << failureLine(58);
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
            QDir(destination).mkpath(QFileInfo(name).path());
            writeFile(destination + '/' + name, "old");
        }

        const Result result =
            runDriver(QStringList{"--from", source, "--to", destination} + options);
        QCOMPARE(result.err, err);
        QCOMPARE(result.out, logText(lines, source, destination));
        QCOMPARE(result.exitCode, exitCode);
    }

    void nameThatIsNotUtf8()
    {
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        const QByteArray name = "\xff\x61.txt";
        const QByteArray path = QFile::encodeName(sourceDir.path()) + '/' + name;
        const QByteArray placed = QFile::encodeName(destinationDir.path()) + "/\xff/" + name;
        // Qt's own folder removal would not see the name; remove it by its bytes.
        const auto cleanUp = qScopeGuard([&] {
            ::unlink(path.constData());
            ::unlink(placed.constData());
            ::rmdir((QFile::encodeName(destinationDir.path()) + "/\xff").constData());
        });
        FILE *file = std::fopen(path.constData(), "w");
        QVERIFY(file);
        std::fclose(file);

        const Result result =
            runDriver({"--from", sourceDir.path(), "--to", destinationDir.path()});
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, logText(QStringList{"[+] Folder => DEST/\uFFFD",
                                                 "[+] SRC/\uFFFDa.txt => DEST/\uFFFD/"} +
                                         summary({" Files moved: 1", " Folders created: 1"}),
                                     sourceDir.path(), destinationDir.path()));
        QVERIFY(::access(placed.constData(), F_OK) == 0);
        QVERIFY(::access(path.constData(), F_OK) != 0);
    }

    void sourceThatCannotBeListed()
    {
        QTemporaryDir destinationDir;
        const QString missing = destinationDir.path() + QStringLiteral("/no such folder");
        const Result result = runDriver({"--from", missing, "--to", destinationDir.path()});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.startsWith((missing + QStringLiteral(": ")).toUtf8()), result.err);
        QVERIFY(result.err.endsWith('\n'));
        QCOMPARE(result.err.count('\n'), 1);
    }

    void rejectsBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("no destination") << QStringList{"--from", "SRC"};
        QTest::newRow("no source") << QStringList{"--to", "DEST"};
        QTest::newRow("unknown option") << QStringList{"--from", "SRC", "--to", "DEST", "--fast"};
        QTest::newRow("option without its value") << QStringList{"--from", "SRC", "--to"};
        QTest::newRow("mask without its value")
            << QStringList{"--from", "SRC", "--to", "DEST", "--mask"};
        QTest::newRow("empty source") << QStringList{"--from", "", "--to", "DEST"};
        QTest::newRow("stray word") << QStringList{"--from", "SRC", "--to", "DEST", "now"};
    }
    void rejectsBadArguments()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        writeFile(sourceDir.path() + "/apple", "a");
        arguments.replaceInStrings(QStringLiteral("SRC"), sourceDir.path());
        arguments.replaceInStrings(QStringLiteral("DEST"), destinationDir.path());
        const Result result = runDriver(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.startsWith("usage: ordwick-sift --from SRC --to DEST"), result.err);
        // Nothing was sifted.
        QVERIFY(QFile::exists(sourceDir.path() + "/apple"));
        QCOMPARE(QDir(destinationDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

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
        QCOMPARE(none.exitCode, 1);
        QCOMPARE(none.out, QByteArray());
        QVERIFY(!QFile::exists(logFile));

        writeFile(source + "/kiwi", "k");
        const Result first = runDriver(common);
        const QByteArray firstLog =
            logText(QStringList{"[+] Folder => DEST/k", "[+] SRC/kiwi => DEST/K/"} +
                        summary({" Files moved: 1", " Folders created: 1"}),
                    source, destination);
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.out, firstLog);
        QCOMPARE(readFile(logFile), firstLog);

        // A file where the letter folder M must go makes the second run fail after lime.
        writeFile(source + "/lime", "l");
        writeFile(source + "/mango", "m");
        writeFile(destination + "/M", "in the way");
        const Result second = runDriver(common);
        const QByteArray secondLog =
            firstLog + "\r\n\r\n" +
            logText({"[+] Folder => DEST/l", "[+] SRC/lime => DEST/L/", QString()}, source,
                    destination);
        QCOMPARE(second.err, failureLine(58));
        QCOMPARE(second.exitCode, 1);
        QCOMPARE(second.out, secondLog);
        QCOMPARE(readFile(logFile), secondLog);

        // After the failed run, two empty lines separate it from the next one.
        QVERIFY(QFile::remove(destination + "/M"));
        const Result third = runDriver(common);
        const QByteArray thirdLog =
            secondLog + "\r\n\r\n" +
            logText(QStringList{"[+] Folder => DEST/m", "[+] SRC/mango => DEST/M/"} +
                        summary({" Files moved: 1", " Folders created: 1"}),
                    source, destination);
        QVERIFY(thirdLog.contains("/L/\r\n\r\n\r\n[+] Folder => "));
        QCOMPARE(third.err, QByteArray());
        QCOMPARE(third.exitCode, 0);
        QCOMPARE(third.out, thirdLog);
        QCOMPARE(readFile(logFile), thirdLog);
        QCOMPARE(
            QDir(logDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList{"run.log"});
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
        QVERIFY2(result.err.startsWith((destinationDir.path() + QStringLiteral(": ")).toUtf8()),
                 result.err);
        QVERIFY(QFile::exists(sourceDir.path() + "/apple"));
    }

    void logStartsWithTheFileText()
    {
        QTemporaryDir sourceDir;
        QTemporaryDir destinationDir;
        QTemporaryDir logDir;
        const QString logFile = logDir.path() + "/notes.log";
        writeFile(logFile, "typed by hand \xc3\xa9");
        writeFile(sourceDir.path() + "/zebra", "z");
        const Result result = runDriver({"--from", sourceDir.path(), "--to", destinationDir.path(),
                                         "--log", logFile, "--copy"});
        const QByteArray expected =
            "typed by hand \xc3\xa9\r\n\r\n" +
            logText(QStringList{"[+] Folder => DEST/z", "[+] SRC/zebra => DEST/Z/"} +
                        summary({" Files copied: 1", " Folders created: 1"}),
                    sourceDir.path(), destinationDir.path());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, expected);
        QCOMPARE(readFile(logFile), expected);
    }
};

QTEST_GUILESS_MAIN(TestOrdwickSift)
#include "tst_ordwicksift.moc"
