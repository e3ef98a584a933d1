// ordwick-sift as a Unix tool: its command-line forms, its refusals, its output on
// standard output and error, --json, --progress on a terminal, and the shell completions
// and man page against the options it reads.

#include "ByteNamedTempDir.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// exitCode keeps -1 unless the driver ended by itself, which no test expects. err is also where
// runDriver puts its own reason when there was nothing to run or the wait failed.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Read anew on each call; an unset variable gives an empty string, which runDriver turns into a
// message.
QString driver()
{
    return qEnvironmentVariable("ORDWICK_SIFT");
}

// Runs the driver with arguments in folder; its standard error goes to errorFile if
// given (a terminal, say).
Result runDriver(const QStringList &arguments, const QString &folder = QString(),
                 const QString &errorFile = QString())
{
    Result result;
    if (driver().isEmpty()) {
        result.err = "ORDWICK_SIFT does not name the driver";
        return result;
    }
    QProcess process;
    // An empty folder leaves the driver in the test's own working directory. A test that passes
    // relative names has to give one.
    process.setWorkingDirectory(folder);
    // With the error output sent to a file, QProcess has nothing to read back and err stays empty;
    // the caller must collect the text from the other end.
    if (!errorFile.isEmpty())
        process.setStandardErrorFile(errorFile);
    process.start(driver(), arguments);
    // Also false when the driver could not be started. On the early return QProcess's destructor
    // kills a driver that is still running after the two minutes.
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

// Each argument with SRC, DEST and TMP put for the folders.
QStringList filledIn(QStringList arguments, const QString &source, const QString &destination,
                     const QString &tmp = QString())
{
    // The words are replaced wherever they occur in an argument, so "--from=SRC" and "TMP/journal"
    // work as well as a bare SRC. TMP is left as it is when no folder is given for it.
    arguments.replaceInStrings(QStringLiteral("SRC"), source);
    arguments.replaceInStrings(QStringLiteral("DEST"), destination);
    if (!tmp.isEmpty())
        arguments.replaceInStrings(QStringLiteral("TMP"), tmp);
    return arguments;
}

// Builds the expected output from its lines: a line break between them and one at the end, so an
// empty string in the list stands for an empty line. The folders are filled in after joining, all
// at once.
QByteArray lines(const QStringList &list, const QString &source, const QString &destination)
{
    QString text = list.join(u'\n') + u'\n';
    text.replace(QStringLiteral("SRC"), source).replace(QStringLiteral("DEST"), destination);
    return text.toUtf8();
}

// Names only, one level deep, sorted by name. Hidden entries are asked for, so a stray dot file in
// a folder that should be untouched fails the comparison.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden,
                                  QDir::Name);
}

// The long options a text names: "--copy", "--on-conflict"...
QSet<QString> longOptions(const QString &text)
{
    // The two dashes must not follow a word character or another dash, so text such as "a--b" or a
    // longer row of dashes names no option. Just the name is captured: "--on-conflict=rename"
    // gives "on-conflict".
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--([a-z][a-z-]*)"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : option.globalMatch(text))
        found << match.captured(1);
    return found;
}

// The completion files are looked for in a folder next to the driver's binary, so they are found
// through the same variable as the driver.
QString completionsFolder()
{
    return QFileInfo(driver()).absolutePath() + QStringLiteral("/completions");
}

} // namespace

// The tests share no members: each makes its own temporary folders, runs the driver and judges it
// by its output, its exit status and what is left on disk. Where a slot has a _data partner, Qt
// Test calls it once for each row added there.
class TestOrdwickSiftManners : public QObject
{
    Q_OBJECT
private slots:
    // Ways of asking for one run: each moves (or copies) apple and banana and prints the
    // same log in Unix lines.
    void commandLineForms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("copy");
        QTest::newRow("operands") << QStringList{"SRC", "DEST"} << false;
        QTest::newRow("long options") << QStringList{"--from", "SRC", "--to", "DEST"} << false;
        QTest::newRow("long options with =") << QStringList{"--from=SRC", "--to=DEST"} << false;
        // The destination comes from the option, so the one operand left is the source, though it
        // stands last.
        QTest::newRow("one option, one operand") << QStringList{"--to", "DEST", "SRC"} << false;
        QTest::newRow("options after the operands") << QStringList{"SRC", "DEST", "--copy"} << true;
        QTest::newRow("short copy") << QStringList{"-c", "SRC", "DEST"} << true;
        // apple and banana both hold an "a", so the mask lets both through and the expected log is
        // the same in every row.
        QTest::newRow("short mask joined") << QStringList{"-m*a*", "SRC", "DEST"} << false;
        QTest::newRow("short mask apart") << QStringList{"-m", "*a*", "-c", "SRC", "DEST"} << true;
        // In a bundle the letter that takes a value comes last: c is a switch, and m takes the
        // next argument as its mask.
        QTest::newRow("bundled switches and mask")
            << QStringList{"-cm", "*a*", "SRC", "DEST"} << true;
        QTest::newRow("long mask with =") << QStringList{"--mask=*a*", "SRC", "DEST"} << false;
        // A long option may be cut short as long as just one option begins that way: "--co" is
        // read as --copy and "--ma" as --mask.
        QTest::newRow("a unique prefix")
            << QStringList{"--co", "--ma", "*a*", "SRC", "DEST"} << true;
        // The two options say the same thing and are accepted together; refusesAsGnuToolsDo_data
        // has the pairs that disagree. Nothing here is in the way of a move, so nothing gets
        // overwritten.
        QTest::newRow("overwrite and on-conflict agreeing")
            << QStringList{"-o", "--on-conflict=overwrite", "SRC", "DEST"} << false;
        QTest::newRow("on-conflict skip")
            << QStringList{"--on-conflict", "skip", "SRC", "DEST"} << false;
    }
    void commandLineForms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, copy);
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("src"));
        const QString destination = tmp.filePath(QStringLiteral("dst"));
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(destination));
        writeFile(source + "/apple", "a");
        writeFile(source + "/banana", "b");
        const Result result = runDriver(filledIn(arguments, source, destination));
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        // The whole output is compared, so an extra or missing line fails. The summary counts the
        // files under "copied" or "moved", never both. The folder lines have the small letter of
        // the file name, while the folder itself is A.
        QCOMPARE(result.out,
                 lines({"[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/", "[+] Folder => DEST/b",
                        "[+] SRC/banana => DEST/B/", "", "--[Ordwick Summary]--", "",
                        copy ? " Files copied: 2" : " Files moved: 2", " Folders created: 2"},
                       source, destination));
        // A copy leaves both sources where they were; a move must have emptied the folder.
        QCOMPARE(entries(source), copy ? (QStringList{"apple", "banana"}) : QStringList());
        QCOMPARE(readFile(destination + "/A/apple"), QByteArray("a"));
    }

    // A folder whose name begins with a dash, after "--".
    void operandsAfterTheEndOfOptions()
    {
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("-src")));
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("-dst")));
        writeFile(tmp.filePath(QStringLiteral("-src/kiwi")), "k");
        // The folders are named relative to the working directory, because a full path would begin
        // with a slash. Without the "--" the driver would have to take "-src" for a bundle of
        // short options.
        const Result result = runDriver({"-c", "--", "-src", "-dst"}, tmp.path());
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        // The log repeats the folders as they were typed and does not expand them to full paths.
        QVERIFY2(result.out.startsWith("[+] Folder => -dst/k\n[+] -src/kiwi => -dst/K/\n"),
                 result.out);
        QCOMPARE(readFile(tmp.filePath(QStringLiteral("-dst/K/kiwi"))), QByteArray("k"));
    }

    // Operands and short options' values are taken by their bytes, UTF-8 or not.
    void operandsKeepTheirBytes()
    {
        ByteNamedTempDir workDir;
        const QByteArray work = workDir.path();
        // The folders are made with mkdir itself, which takes the bytes as they are, with no
        // encoding in between.
        QVERIFY(::mkdir((work + "/from\xff").constData(), 0755) == 0);
        QVERIFY(::mkdir((work + "/to\xfe").constData(), 0755) == 0);
        writeFile(work + "/from\xff/apple", "a");
        // The arguments of a process started from Qt are UTF-8; the shell's printf
        // makes the bytes.
        QProcess shell;
        // The operands are relative, so the folder names are passed and shown exactly as printf
        // makes them.
        shell.setWorkingDirectory(QFile::decodeName(work));
        // The word after the script becomes $0, here the driver's path. exec lets the driver take
        // the shell's place, so the status and error output read below are its own. printf takes
        // octal: \375 is 0xfd, \377 is 0xff and \376 is 0xfe. The log's name is joined to the
        // bundle -cl.
        shell.start(QStringLiteral("/bin/sh"),
                    {"-c",
                     "exec \"$0\" -cl\"$(printf 'log\\375')\" \"$(printf 'from\\377')\" "
                     "\"$(printf 'to\\376')\"",
                     driver()});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.readAllStandardError(), QByteArray());
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(readFile(work + "/to\xfe/A/apple"), QByteArray("a"));
        // The run was a copy, so the source must still be there under its original name.
        QCOMPARE(readFile(work + "/from\xff/apple"), QByteArray("a"));
        // Files are opened by the exact bytes, but the log is UTF-8 text, so the 0xfe in the
        // folder's name is written as U+FFFD. Its lines end in CR LF.
        QVERIFY(readFile(work + "/log\xfd").startsWith("[+] Folder => to\xef\xbf\xbd/a\r\n"));
    }

    // A command line that is refused: one line saying why in the words GNU tools use,
    // then where to read more; exit status 2, and nothing read or changed.
    void refusesAsGnuToolsDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The text between "ordwick-sift: " and the line break, compared in full. In it, SRC
        // within single quotes stands for the real source folder.
        QTest::addColumn<QString>("problem");
        const QStringList folders{"SRC", "DEST"};
        QTest::newRow("unknown long option")
            << folders + QStringList{"--bogus"} << "unrecognized option '--bogus'";
        QTest::newRow("unknown long option with a value")
            << folders + QStringList{"--bogus=1"} << "unrecognized option '--bogus'";
        QTest::newRow("unknown short option")
            << folders + QStringList{"-x"} << "invalid option -- 'x'";
        // The c before it is a valid switch; the message names just the letter that is not.
        QTest::newRow("unknown short option in a bundle")
            << folders + QStringList{"-cz"} << "invalid option -- 'z'";
        // Two options begin with "--o", so the prefix is not settled and both are listed.
        QTest::newRow("ambiguous prefix")
            << folders + QStringList{"--o"}
            << "option '--o' is ambiguous; possibilities: '--overwrite' '--on-conflict'";
        // The option has to be the last argument here, since anything after it would be taken as
        // its value.
        QTest::newRow("long option without its value")
            << QStringList{"SRC", "DEST", "--log"} << "option '--log' requires an argument";
        QTest::newRow("short option without its value")
            << QStringList{"SRC", "DEST", "-m"} << "option requires an argument -- 'm'";
        QTest::newRow("a switch given a value")
            << folders + QStringList{"--copy=yes"} << "option '--copy' doesn't allow an argument";
        // The short and the long form count as one option, and the message uses the long name
        // whichever was typed.
        QTest::newRow("short and long of one option")
            << folders + QStringList{"-c", "--copy"} << "option '--copy' is given more than once";
        QTest::newRow("overwrite against on-conflict skip")
            << folders + QStringList{"--overwrite", "--on-conflict=skip"}
            << "option '--overwrite' conflicts with '--on-conflict=skip'";
        // The order of the two makes no difference, and -o is reported under its long name.
        QTest::newRow("short overwrite against on-conflict rename")
            << folders + QStringList{"--on-conflict=rename", "-o"}
            << "option '--overwrite' conflicts with '--on-conflict=rename'";
        QTest::newRow("on-conflict of an unknown kind")
            << folders + QStringList{"--on-conflict=newest"}
            << "invalid argument 'newest' for '--on-conflict' (skip, overwrite or rename)";
        // This SRC is part of the message itself and has no quotes round it, so the test leaves it
        // alone.
        QTest::newRow("no folder") << QStringList{"-c"} << "missing SRC folder";
        QTest::newRow("one folder") << QStringList{"SRC"} << "missing DEST folder after 'SRC'";
        QTest::newRow("a third folder") << folders + QStringList{"more"} << "extra operand 'more'";
        // Both places are filled by the options, so even an operand that repeats the source is one
        // too many.
        QTest::newRow("an operand beside both folder options")
            << QStringList{"--from", "SRC", "--to", "DEST", "SRC"} << "extra operand 'SRC'";
        QTest::newRow("empty operand") << QStringList{"", "DEST"} << "empty SRC folder name";
        QTest::newRow("remove-identical alone")
            << folders + QStringList{"--remove-identical"}
            << "option '--remove-identical' needs '--skip-identical'";
        QTest::newRow("remove-identical in a copy")
            << folders + QStringList{"-c", "--skip-identical", "--remove-identical"}
            << "option '--remove-identical' deletes sources, which '--copy' keeps";
        QTest::newRow("backup without overwrite")
            << folders + QStringList{"--backup"} << "option '--backup' needs '--overwrite'";
        QTest::newRow("json and quiet") << folders + QStringList{"--json", "-q"}
                                        << "options '--json' and '--quiet' exclude each other";
        // The value is present but empty, which is told apart from a value left out.
        QTest::newRow("empty journal name")
            << folders + QStringList{"--journal="} << "option '--journal' needs a file name";
        // No journal is ever written at this path. The operand is refused before the file is
        // looked for, or the message would be about the journal.
        QTest::newRow("undo with folders")
            << QStringList{"--undo", "TMP/journal", "SRC"} << "extra operand 'SRC'";
        QTest::newRow("undo with a run's option")
            << QStringList{"--undo=TMP/journal", "--copy"}
            << "option '--undo' cannot be given with '--copy'";
    }
    void refusesAsGnuToolsDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("src"));
        const QString destination = tmp.filePath(QStringLiteral("dst"));
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(destination));
        // A file that any run would move, so that a command line accepted by mistake shows in the
        // two listings at the end.
        writeFile(source + "/apple", "a");
        const Result result = runDriver(filledIn(arguments, source, destination, tmp.path()));
        // Replaces just the quoted word, so that "missing DEST folder after 'SRC'" gets the real
        // path while "missing SRC folder" keeps its wording.
        problem.replace(QStringLiteral("'SRC'"), u'\'' + source + u'\'');
        // The two lines must be the whole of standard error; anything printed before or after them
        // fails.
        QCOMPARE(result.err, ("ordwick-sift: " + problem +
                              "\nTry 'ordwick-sift --help' for more information.\n")
                                 .toUtf8());
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(entries(source), QStringList{"apple"});
        QCOMPARE(entries(destination), QStringList());
    }

    // Standard output in Unix lines; the --log file in the log's own CR LF, as the window
    // writes it; --quiet prints no log line but writes the log file and the failure line.
    void linesAndQuiet_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("fails");
        QTest::newRow("completed") << false << false;
        QTest::newRow("failed") << false << true;
        QTest::newRow("quiet, completed") << true << false;
        QTest::newRow("quiet, failed") << true << true;
    }
    void linesAndQuiet()
    {
        QFETCH(bool, quiet);
        QFETCH(bool, fails);
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("src"));
        const QString destination = tmp.filePath(QStringLiteral("dst"));
        const QString log = tmp.filePath(QStringLiteral("run.log"));
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(destination));
        // An existing log shows that the run adds to the file instead of starting it afresh.
        writeFile(log, "earlier\r\n");
        writeFile(source + "/apple", "a");
        writeFile(source + "/cherry", "c");
        // A plain file named C stops the folder for cherry from being made. apple comes earlier
        // and is moved in either case.
        if (fails)
            writeFile(destination + "/C", "in the way");
        QStringList arguments{source, destination, "-l", log};
        if (quiet)
            arguments << "-q";
        const Result result = runDriver(arguments);
        // A failed run prints what was done before the failure and no summary; a completed one
        // goes on to the second file and the counts.
        const QString shown = QStringLiteral("[+] Folder => DEST/a\n[+] SRC/apple => DEST/A/\n") +
                              (fails ? QString()
                                     : QStringLiteral("[+] Folder => DEST/c\n[+] SRC/cherry => "
                                                      "DEST/C/\n\n--[Ordwick Summary]--\n\n Files "
                                                      "moved: 2\n Folders created: 2\n"));
        // filledIn works on a list, so the text goes in as a list of one and is taken out again.
        // It is worked out for quiet runs too, because the log file must hold it there as well.
        const QByteArray out = filledIn({shown}, source, destination)[0].toUtf8();
        // Quiet silences standard output alone: the failure line and the log file are checked the
        // same way with and without it.
        QCOMPARE(result.out, quiet ? QByteArray() : out);
        QCOMPARE(result.err, fails ? "ordwick-sift: " + destination.toUtf8() +
                                         "/C: cannot create folder: File exists (error 58)\n"
                                   : QByteArray());
        QCOMPARE(result.exitCode, fails ? 1 : 0);
        // The log file continues the earlier text in CR LF, the summary without a line
        // break after it, as the window leaves it.
        QByteArray saved = out;
        if (!fails)
            saved.chop(1);
        // Two more CR LF stand between the earlier text and the new one, which makes two empty
        // lines. replace changes saved in place, turning each line break into CR LF. After a
        // failure the last line keeps its break, since just the summary ends without one.
        QCOMPARE(readFile(log), "earlier\r\n\r\n\r\n" + saved.replace("\n", "\r\n"));
    }

    // "no files match" is a line of its own and an exit status of its own.
    void noFilesMatch()
    {
        QTemporaryDir tmp;
        writeFile(tmp.filePath(QStringLiteral("notes.txt")), "n");
        const QString log = tmp.filePath(QStringLiteral("run.log"));
        // Source and destination are the same folder, and notes.txt fits neither part of the mask,
        // so the list of files is empty.
        const Result result = runDriver({tmp.path(), tmp.path(), "-m", "*.jpg;*.png", "-l", log});
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, "ordwick-sift: " + tmp.path().toUtf8() +
                                 ": no files match the mask (*.jpg;*.png)\n");
        // A status apart from the 1 of a failure and the 2 of a refused command line, so that a
        // script can tell them apart.
        QCOMPARE(result.exitCode, 3);
        // With nothing to do, the log file asked for is not even created.
        QVERIFY(!QFile::exists(log));
    }

    // --json: one object per action, names that are not UTF-8 (or hold quotes, controls,
    // line breaks) kept exactly, the failure as an object, the summary last.
    void json_data()
    {
        QTest::addColumn<QByteArrayList>("sourceFiles");
        QTest::addColumn<QByteArrayList>("destinationFiles"); // "FOLDER/" makes a folder
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArrayList>("objects");
        QTest::newRow("move, a name that is not UTF-8")
            << QByteArrayList{"\xff\x61.txt", "apple"} << QByteArrayList() << QStringList() << 0
            << QByteArrayList{"{'action':'mkdir','destination':'DEST/A'}",
                              "{'action':'move','source':'SRC/apple','destination':'DEST/A/apple'}",
                              "{'action':'mkdir','destination':'DEST/\\udcff'}",
                              "{'action':'move','source':'SRC/\\udcffa.txt','destination':'DEST/"
                              "\\udcff/\\udcffa.txt'}",
                              "{'action':'summary','outcome':'completed','moved':2,'copied':0,'"
                              "skipped':0,'overwritten':0,'folders':2}"};
        // "replaced" appears only on the object whose file was overwritten. Both folders exist
        // already, so there is no mkdir object and the summary counts no folders.
        QTest::newRow("copy with overwrite, into a folder that exists")
            << QByteArrayList{"Banana", "cherry"} << QByteArrayList{"B/Banana", "C/"}
            << QStringList{"-c", "-o"} << 0
            << QByteArrayList{
                   "{'action':'copy','source':'SRC/Banana','destination':'DEST/B/"
                   "Banana','replaced':true}",
                   "{'action':'copy','source':'SRC/cherry','destination':'DEST/C/cherry'}",
                   "{'action':'summary','outcome':'completed','moved':0,'copied':2,'skipped':0,'"
                   "overwritten':1,'folders':0}"};
        QTest::newRow("skipped") << QByteArrayList{"date"} << QByteArrayList{"D/date"}
                                 << QStringList() << 0
                                 << QByteArrayList{
                                        "{'action':'skip','reason':'exists','source':'SRC/"
                                        "date','destination':'DEST/D/date'}",
                                        "{'action':'summary','outcome':'completed','moved':0,'"
                                        "copied':0,'skipped':1,'overwritten':0,'folders':0}"};
        QTest::newRow("hostile valid and invalid UTF-8")
            << QByteArrayList{"q\"b\\s",  "n\nl\x01",     "\xc3\xa9t\xc3\xa9",
                              "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82"}
            << QByteArrayList() << QStringList{"-c"} << 0
            << QByteArrayList{
                   // In the order the listing gives.
                   "{'action':'mkdir','destination':'DEST/N'}",
                   "{'action':'copy','source':'SRC/n\\nl\\u0001','destination':'DEST/N/"
                   "n\\nl\\u0001'}",
                   "{'action':'mkdir','destination':'DEST/Q'}",
                   "{'action':'copy','source':'SRC/q\\'b\\\\s','destination':'DEST/Q/q\\'b\\\\s'}",
                   "{\"action\":\"mkdir\",\"destination\":\"DEST/\xc3\x89\"}",
                   "{\"action\":\"copy\",\"source\":\"SRC/\xc3\xa9t\xc3\xa9\",\"destination\":"
                   "\"DEST/\xc3\x89/\xc3\xa9t\xc3\xa9\"}",
                   "{'action':'mkdir','destination':'DEST/\\udcc0'}",
                   "{'action':'copy','source':'SRC/\\udcc0\\udcaf','destination':'DEST/\\udcc0/"
                   "\\udcc0\\udcaf'}",
                   "{'action':'mkdir','destination':'DEST/\\udce2'}",
                   "{'action':'copy','source':'SRC/\\udce2\\udc82','destination':'DEST/\\udce2/"
                   "\\udce2\\udc82'}",
                   "{'action':'mkdir','destination':'DEST/\\udced'}",
                   "{'action':'copy','source':'SRC/\\udced\\udca0\\udc80','destination':'DEST/"
                   "\\udced/\\udced\\udca0\\udc80'}",
                   "{'action':'summary','outcome':'completed','moved':0,'copied':6,'skipped':0,'"
                   "overwritten':0,'folders':6}"};
        // The run stops at cherry, whose folder cannot be made because a file named C is there.
        // date gets no object, and the summary still counts apple, which stays moved.
        QTest::newRow("failure")
            << QByteArrayList{"apple", "cherry", "date"} << QByteArrayList{"C"} << QStringList()
            << 1
            << QByteArrayList{
                   "{'action':'mkdir','destination':'DEST/A'}",
                   "{'action':'move','source':'SRC/apple','destination':'DEST/A/apple'}",
                   "{'action':'failure','path':'DEST/C','failure':{'number':58,'reason':'cannot "
                   "create folder: File exists'}}",
                   "{'action':'summary','outcome':'failed','moved':1,'copied':0,'skipped':0,'"
                   "overwritten':0,'folders':1}"};
        // An empty source gives no action at all, yet the summary object is still printed with its
        // own outcome, so a reader finds one in every row.
        QTest::newRow("no files") << QByteArrayList() << QByteArrayList() << QStringList() << 3
                                  << QByteArrayList{
                                         "{'action':'summary','outcome':'no-files','moved':0,'"
                                         "copied':0,'skipped':0,'overwritten':0,'folders':0}"};
    }
    void json()
    {
        QFETCH(QByteArrayList, sourceFiles);
        QFETCH(QByteArrayList, destinationFiles);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArrayList, objects);
        ByteNamedTempDir sourceDir;
        ByteNamedTempDir destinationDir;
        for (const QByteArray &name : sourceFiles)
            writeFile(sourceDir.filePath(name), "new");
        // An entry has one of three forms: "C/" makes just the folder, "B/Banana" makes the folder
        // and then the file, and "C" makes a file at the top. One level is enough for these rows.
        // The contents "old" and "new" differ.
        for (const QByteArray &name : destinationFiles) {
            if (name.endsWith('/')) {
                makeFolder(destinationDir.filePath(name.chopped(1)));
                continue;
            }
            if (name.contains('/'))
                makeFolder(destinationDir.filePath(name.left(name.indexOf('/'))));
            writeFile(destinationDir.filePath(name), "old");
        }
        const QString source = QFile::decodeName(sourceDir.path());
        const QString destination = QFile::decodeName(destinationDir.path());
        const Result result = runDriver(QStringList{"--json", source, destination} + options);
        QByteArray expected;
        // Written with ' for ", as no name in these rows holds a '.
        for (QByteArray object : objects)
            expected += object.replace('\'', '"')
                            .replace("SRC", sourceDir.path())
                            .replace("DEST", destinationDir.path()) +
                        '\n';
        // Each object must be on a line of its own, in this order and spelled exactly so, down to
        // the order of the keys; the output is not parsed as JSON.
        QCOMPARE(result.out, expected);
        QCOMPARE(result.exitCode, exitCode);
        // Standard error keeps its one line for a failure.
        QCOMPARE(result.err.count('\n'), exitCode == 0 ? 0 : 1);
    }

    // A run stopped by SIGINT: its JSON ends with the interrupted object and the summary,
    // which counts the moves the objects told. The run is held where it writes, on a pipe
    // nobody reads until it is full, and signalled there.
    void jsonOfAnInterruptedRun()
    {
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("src"));
        const QString destination = tmp.filePath(QStringLiteral("dst"));
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(destination));
        // The number has to be large enough for the output to fill the pipe long before the files
        // run out. All the names begin with f, so they go into one folder and the run makes a
        // single mkdir object.
        for (int i = 0; i < 4000; ++i)
            writeFile(QStringLiteral("%1/file%2").arg(source).arg(i), "f");
        const QByteArray fifo = QFile::encodeName(tmp.filePath(QStringLiteral("out")));
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
        // The reading end is opened first and without blocking, because opening a fifo normally
        // waits for the other side. O_CLOEXEC keeps this end out of the driver, so that the test
        // holds the only one.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        // A failed check returns from the test at once, so the descriptor is closed by a guard and
        // not by a call at the end.
        const auto closeReader = qScopeGuard([reader] { ::close(reader); });
        // Asks the kernel for the pipe's real size, a Linux call, so the wait below depends on no
        // assumed number.
        const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
        QVERIFY(capacity > 0);

        QProcess process;
        process.setStandardOutputFile(QFile::decodeName(fifo));
        process.start(driver(), {"--json", source, destination});
        QVERIFY(process.waitForStarted());
        int queued = 0;
        // Waits up to a minute, 6000 times 10 ms, until as many bytes are queued as the pipe
        // holds. From then on the driver cannot get past its next write, so the signal arrives in
        // the middle of the run whatever the speed of the machine.
        for (int tries = 0; tries < 6000 && queued < capacity; ++tries) {
            QTest::qWait(10);
            QVERIFY(::ioctl(reader, FIONREAD, &queued) == 0);
        }
        QCOMPARE(queued, capacity);
        QVERIFY(::kill(pid_t(process.processId()), SIGINT) == 0);
        QVERIFY(::fcntl(reader, F_SETFL, 0) == 0); // reads wait for the rest now
        QByteArray out;
        char buffer[65536];
        // Reads until the driver has closed its end, which read reports as 0. This has to come
        // before waitForFinished: with the pipe full and nobody reading, the driver could not
        // finish.
        for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
            out.append(buffer, got);
        QVERIFY(process.waitForFinished());
        // The status shells use for a program ended by a signal, 128 plus its number; SIGINT is 2,
        // so 130.
        QCOMPARE(process.exitCode(), 128 + SIGINT);
        QCOMPARE(process.readAllStandardError(), QByteArray());

        QByteArrayList objects = out.split('\n');
        // The output ends in a line break, so the split leaves an empty last piece. Taking it off
        // also shows that the last object was written whole.
        QCOMPARE(objects.takeLast(), QByteArray());
        const qsizetype moved = out.count("{\"action\":\"move\",");
        // Both ends are excluded: the run must have moved something and must not have reached the
        // last file, or the interruption would not have been tested.
        QVERIFY2(moved > 0 && moved < 4000, out.right(300));
        // The three others are the mkdir, the interrupted object and the summary, so no object is
        // lost or written twice around the signal.
        QCOMPARE(objects.size(), moved + 3); // and the one mkdir
        QCOMPARE(objects[objects.size() - 2],
                 QByteArray("{\"action\":\"interrupted\",\"signal\":\"SIGINT\"}"));
        QCOMPARE(objects.back(),
                 "{\"action\":\"summary\",\"outcome\":\"interrupted\",\"moved\":" +
                     QByteArray::number(moved) +
                     ",\"copied\":0,\"skipped\":0,\"overwritten\":0,\"folders\":1}");
        // What was told must also be what was done: the folder holds as many files as there are
        // move objects, so no move went untold.
        QCOMPARE(QDir(destination + "/F").entryList(QDir::Files).size(), moved);
    }

    // --progress draws on a terminal, and only there; standard output is the same.
    void progressOnATerminal_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::newRow("terminal") << true;
        QTest::newRow("pipe") << false;
    }
    void progressOnATerminal()
    {
        QFETCH(bool, terminal);
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("src"));
        const QString destination = tmp.filePath(QStringLiteral("dst"));
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(destination));
        // Three files of 3000 bytes make 9000 bytes, which divided by 1024 is 8.79, shown below as
        // 8.8 KiB.
        for (const char *name : {"apple", "banana", "cherry"})
            writeFile(source + '/' + name, QByteArray(3000, 'x'));

        // A pseudo-terminal stands in for a real one: the test keeps the master side and the
        // driver writes to the other. O_NOCTTY keeps it from becoming the test's controlling
        // terminal.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        // The other side cannot be opened until both calls have succeeded, so they come before its
        // path is asked for.
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString terminalPath = QString::fromLocal8Bit(::ptsname(master));
        // Only standard error is put on the terminal. Standard output stays a pipe in both rows,
        // so that the same check on it holds for both.
        const Result result = runDriver({"--progress", "-c", source, destination}, QString(),
                                        terminal ? terminalPath : QString());
        QCOMPARE(result.exitCode, 0);
        // A carriage return would mean that the progress line had got into the log.
        QVERIFY2(result.out.startsWith("[+] Folder => ") && !result.out.contains('\r'), result.out);
        if (!terminal) {
            // The option was given here too, but with a pipe for standard error nothing at all may
            // be drawn.
            QCOMPARE(result.err, QByteArray());
            return;
        }
        QByteArray drawn;
        pollfd ready{master, POLLIN, 0};
        // The driver has ended by now, so what it drew is waiting to be read. The loop stops after
        // 100 ms without news, or when read fails, as it does on Linux once the other side is
        // closed and emptied.
        while (::poll(&ready, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            drawn.append(buffer, got);
        }
        // Drawn over in place from the first file, then wiped.
        QVERIFY2(drawn.startsWith("\r0/3 files, 0 bytes of 8.8 KiB\x1b[K"), drawn);
        // A return to the start of the line and an erase to its end come last, so no trace of the
        // progress is left on the screen.
        QVERIFY2(drawn.endsWith("\r\x1b[K"), drawn);
        // A line break would leave the old drawing standing and start a new line below it.
        QVERIFY2(!drawn.contains('\n'), drawn);
    }

    // A preview changes nothing on disk; its first line says it is one, and its other
    // lines are those of the real run on the same folders.
    void previewAgreesWithTheRun()
    {
        // Two folders laid out alike, one for the preview and one for the run, so that neither can
        // affect the other's result.
        QTemporaryDir tmp[2];
        for (const QTemporaryDir &dir : tmp) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("src")));
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("dst/B")));
            for (const char *name : {"apple", "banana", "cherry"})
                writeFile(dir.path() + "/src/" + name, name);
            // banana is in the way already, so the comparison covers a skipped file besides the
            // two that are moved into new folders.
            writeFile(dir.path() + "/dst/B/banana", "old");
        }
        // Relative names, each run in its own working directory, make the two outputs the same
        // text; full paths would differ.
        const QStringList folders{"src", "dst"};
        const Result preview = runDriver(QStringList{"-n"} + folders, tmp[0].path());
        QCOMPARE(entries(tmp[0].filePath(QStringLiteral("src"))),
                 (QStringList{"apple", "banana", "cherry"}));
        QCOMPARE(entries(tmp[0].filePath(QStringLiteral("dst"))), QStringList{"B"});
        const Result run = runDriver(folders, tmp[1].path());
        QCOMPARE(preview.exitCode, run.exitCode);
        QCOMPARE(preview.err, run.err);
        QCOMPARE(preview.out, "Preview: nothing is changed on disk.\n" + run.out);
    }

    // A journal that cannot be read is one failure line; nothing is touched.
    void undoOfAMissingJournal()
    {
        QTemporaryDir tmp;
        const QString journal = tmp.filePath(QStringLiteral("journal"));
        const Result result = runDriver({"--undo", journal});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        // The path is escaped because its dots would otherwise match any character. The system's
        // wording and the error number are left open, but the pattern allows just the one line.
        QVERIFY2(QRegularExpression("^ordwick-sift: " + QRegularExpression::escape(journal) +
                                    ": .* \\(error [0-9]+\\)\n$")
                     .match(QString::fromUtf8(result.err))
                     .hasMatch(),
                 result.err);
    }

    // --help and --version in the GNU form.
    void helpAndVersion()
    {
        const Result help = runDriver({"-h"});
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QByteArray());
        QVERIFY2(help.out.startsWith("Usage: ordwick-sift [OPTION]... SRC DEST\n"), help.out);
        // The width is counted after decoding, in characters, so a letter of several bytes does
        // not count more than once.
        for (const QByteArray &line : help.out.split('\n'))
            QVERIFY2(QString::fromUtf8(line).size() <= 80, line);
        // A few parts that must be there: the list of exit statuses with the 3 that noFilesMatch
        // checks, the address line, and options shown with both their forms.
        for (const char *part : {"\nExit status:\n", "\n 3      no file of SRC matches the mask\n",
                                 "\nReport bugs to: ", "  -n, --dry-run ", "  -q, --quiet "})
            QVERIFY2(help.out.contains(part), part);

        const Result version = runDriver({"-V"});
        QCOMPARE(version.exitCode, 0);
        const QByteArrayList lines = version.out.split('\n');
        // Makes sure the lines indexed below exist before they are read, and shows the whole
        // output if they do not.
        QVERIFY2(lines.size() >= 4, version.out);
        QCOMPARE(lines[0], QByteArray("ordwick-sift (Ordwick) 1.0.0"));
        QVERIFY(lines[1].startsWith("Copyright (C) "));
        QVERIFY(lines[2].startsWith("License: "));
    }

    // The completions and the man page name exactly the options --help lists, so none can
    // drift from what the tool reads.
    void completionsAndManPageKnowEveryOption_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("bash") << completionsFolder() + "/ordwick-sift";
        QTest::newRow("zsh") << completionsFolder() + "/_ordwick-sift";
        QTest::newRow("fish") << completionsFolder() + "/ordwick-sift.fish";
        // The man page is found from the place of the test's source, while the completions lie
        // beside the driver.
        QTest::newRow("man page") << QFINDTESTDATA("../resources/man/ordwick-sift.1");
    }
    void completionsAndManPageKnowEveryOption()
    {
        QFETCH(QString, file);
        const Result help = runDriver({"--help"});
        QCOMPARE(help.exitCode, 0);
        const QSet<QString> options = longOptions(QString::fromUtf8(help.out));
        // Guards the comparison at the end: if the pattern found nothing in the help, two empty
        // sets would agree and the test would pass without checking anything.
        QVERIFY(options.contains(QStringLiteral("on-conflict")));
        QString text = QString::fromUtf8(readFile(file));
        QVERIFY2(!text.startsWith(u'<'), qPrintable(file));       // "<missing>"
        text.replace(QStringLiteral("\\-"), QStringLiteral("-")); // roff's minus
        // The man page also names other programs' options (mv --backup=numbered).
        QSet<QString> named = longOptions(text);
        // fish declares a long option without its dashes, so longOptions cannot see it there, and
        // a second pattern collects the words after -l.
        if (file.endsWith(QStringLiteral(".fish"))) {
            // "complete -c ordwick-sift -s c -l copy ..."
            static const QRegularExpression fishOption(QStringLiteral(" -l ([a-z][a-z-]*)"));
            for (const QRegularExpressionMatch &match : fishOption.globalMatch(text))
                named << match.captured(1);
        }
        // Options the help does not list are dropped for the man page, so there the test finds an
        // option that is missing but not one too many. The completion files are held to both.
        if (file.endsWith(QStringLiteral(".1")))
            named.intersect(options);
        QCOMPARE(named, options);
    }

    // Each shell reads its file without a syntax error; fish, which can be asked from a
    // script, also completes the words of --on-conflict. A shell that is not installed is
    // skipped.
    void shellsReadTheCompletions_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        const QString folder = completionsFolder();
        // With -n the shell parses the file without running it, so a syntax error shows on
        // standard error and in the status, and nothing is completed.
        QTest::newRow("bash") << "bash" << QStringList{"-n", folder + "/ordwick-sift"}
                              << QByteArray();
        QTest::newRow("zsh") << "zsh" << QStringList{"-n", folder + "/_ordwick-sift"}
                             << QByteArray();
        // fish loads the file and then completes the line given to -C, printing one candidate on
        // each line with a tab before its description. The tab in the expected text shows that the
        // word has ended there and that a description follows.
        QTest::newRow("fish")
            << "fish"
            << QStringList{"-c",
                           "source " + folder +
                               "/ordwick-sift.fish; complete -C 'ordwick-sift --on-conflict=r'"}
            << QByteArray("--on-conflict=rename\t");
    }
    void shellsReadTheCompletions()
    {
        QFETCH(QString, shell);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        // QSKIP leaves just this row, so the shells that are installed are still checked.
        if (QStandardPaths::findExecutable(shell).isEmpty())
            QSKIP("the shell is not installed");
        QProcess process;
        process.start(shell, arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().startsWith(expected));
    }

    // Bash completes options, the words of --on-conflict and folders.
    void bashCompletes_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a long option") << "ordwick-sift --ov" << QStringList{"--overwrite"};
        QTest::newRow("options by prefix")
            << "ordwick-sift --j" << QStringList{"--journal", "--json"};
        // The space at the end starts a new, empty word, so all three values are offered.
        QTest::newRow("on-conflict, its own word")
            << "ordwick-sift --on-conflict " << QStringList{"overwrite", "rename", "skip"};
        // Bash breaks words at "=", so a completion function gets the option, the sign and the
        // value as three words.
        QTest::newRow("on-conflict after =")
            << "ordwick-sift --on-conflict = r" << QStringList{"rename"};
        // An operand must be a folder, so the plain file beside it is not offered; after -l both
        // are, since the log may lie inside a folder.
        QTest::newRow("a folder operand") << "ordwick-sift f" << QStringList{"folder"};
        QTest::newRow("a log file") << "ordwick-sift -l f" << QStringList{"file", "folder"};
    }
    // Sets up by hand what bash does on a Tab: the words in COMP_WORDS, an empty one added after a
    // closing space, and COMP_CWORD as the index of the last. "ordwick-sift --on-conflict " makes
    // three words and the index 2. The function's answers in COMPREPLY are sorted, so the expected
    // lists must be in that order.
    void bashCompletes()
    {
        QFETCH(QString, words);
        QFETCH(QStringList, expected);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("folder")));
        writeFile(tmp.filePath(QStringLiteral("file")), "f");
        // The words as bash splits the line, the last one being completed.
        const QString script =
            QStringLiteral(". \"$1\"; COMP_WORDS=(%1); [[ \"%1\" == *' ' ]] && COMP_WORDS+=(''); "
                           "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _ordwick_sift; "
                           "printf '%s\\n' \"${COMPREPLY[@]}\" | sort")
                .arg(words);
        QProcess bash;
        bash.setWorkingDirectory(tmp.path());
        // After the script the first word becomes $0 and the next $1, so "bash" fills a place and
        // the completion file is what the script loads.
        bash.start(QStringLiteral("bash"),
                   {"-c", script, "bash", completionsFolder() + "/ordwick-sift"});
        QVERIFY(bash.waitForFinished());
        QCOMPARE(bash.readAllStandardError(), QByteArray());
        QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 expected);
    }
};

// Runs the test class under a QCoreApplication, with no display. The moc output has to be included
// after the class, which is defined in this source file.
QTEST_GUILESS_MAIN(TestOrdwickSiftManners)
#include "tst_ordwicksift_manners.moc"
