// ordwick-sift's opt-in choices through the tool itself, on real folders: keeping both
// files (--on-conflict=rename), identical files (--skip-identical, --remove-identical),
// numbered backups (--backup), each run previewed first (-n) and compared line for line,
// journalled (--journal) and taken back (--undo); and the command lines refused.

#include "ByteNamedTempDir.h"
#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// exitCode stays -1 until a process has ended normally, so a driver that is missing, hangs or
// crashes matches none of the statuses the tests expect (0, 1 or 2). err holds either the driver's
// standard error or, when runDriver gives up, its own reason.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A problem in starting or waiting is returned in err rather than checked here. The tests that
// compare err with an empty array straight after the call then print that reason when they fail.
Result runDriver(const QStringList &arguments)
{
    Result result;
    const QString driver = qEnvironmentVariable("ORDWICK_SIFT");
    if (driver.isEmpty()) {
        result.err = "ORDWICK_SIFT does not name the driver";
        return result;
    }
    QProcess process;
    process.start(driver, arguments);
    // The wait, two minutes at most, also returns false when the program could not be started at
    // all. Returning early destroys the QProcess, which kills a driver that is still running.
    if (!process.waitForFinished(120000)) {
        result.err = "the driver did not finish";
        return result;
    }
    // After a crash exitCode() means nothing, so the -1 is left standing and the output gathered
    // so far is still handed back.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Lays out "PATH|CONTENT" files ("FOLDER/" makes a folder) under root.
void layOut(const QByteArray &root, const QByteArrayList &files)
{
    for (const QByteArray &file : files) {
        // Only the first bar divides the entry, so content may hold further bars but a name may
        // not. "A/a (1).txt|older" gives the path "A/a (1).txt" and the content "older"; without a
        // bar the whole entry is a path.
        const qsizetype bar = file.indexOf('|');
        const QByteArray path = bar < 0 ? file : file.left(bar);
        // Makes each folder named before a slash, outermost first, since a parent must exist
        // before its child. "A/a.txt" makes A; "C/" makes C, because its closing slash is found
        // too. Two entries under A share it, hence the test whether it already exists.
        for (qsizetype slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1))
            if (::access((root + '/' + path.left(slash)).constData(), F_OK) != 0)
                makeFolder(root + '/' + path.left(slash));
        if (bar >= 0)
            writeFile(root + '/' + path, file.mid(bar + 1));
    }
}

// What stands under root, in the form layOut takes, sorted: names read as bytes.
QByteArrayList tree(const QByteArray &root, const QByteArray &prefix = QByteArray())
{
    QByteArrayList found;
    DIR *dir = ::opendir((root + '/' + prefix).constData());
    // An unreadable folder becomes an entry of its own, so that a comparison fails and shows it
    // instead of taking it for an empty folder.
    if (!dir)
        return {"<unreadable " + prefix + '>'};
    while (const dirent *entry = ::readdir(dir)) {
        // The name is copied at once, as the entry's storage may be overwritten by the next
        // readdir.
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status;
        // lstat does not follow links, so a link to a folder is not walked into. An entry that has
        // gone since it was listed is left out.
        if (::lstat((root + '/' + prefix + name).constData(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            // A folder has a line of its own besides those of its contents, so an empty one still
            // shows. The closing slash makes the line a ready prefix for the recursive call: "A/"
            // and then "A/apple|a".
            found << prefix + name + '/';
            found << tree(root, prefix + name + '/');
        } else {
            found << prefix + name + '|' + readFile(root + '/' + prefix + name);
        }
    }
    ::closedir(dir);
    // readdir promises no order, so the list is put in byte order. The content takes part in it:
    // ".bashrc (1)|new" comes before ".bashrc|old", because a space sorts below the bar. The
    // outermost call sorts the whole, whatever the inner ones did.
    std::sort(found.begin(), found.end());
    return found;
}

// Brings a row's list into the order tree() gives, so that a row may name its files in any order.
// It works on a copy and leaves the fetched column alone.
QByteArrayList sorted(QByteArrayList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Puts the real folders into an expected line. The rows are built before the temporary folders
// exist, so they can only carry the words SRC and DEST.
QByteArray filledIn(QByteArray text, const ByteNamedTempDir &source,
                    const ByteNamedTempDir &destination)
{
    return text.replace("SRC", source.path()).replace("DEST", destination.path());
}

// The name as the log shows it: each byte that is not UTF-8 as U+FFFD.
const QByteArray shownFf = "\xef\xbf\xbd";

} // namespace

// Qt Test calls each slot once for every row its _data slot adds. A row gets new temporary
// folders, so nothing a run leaves behind reaches the next one. The tests share no members; they
// meet only in the helpers above.
class TestOrdwickSiftChoices : public QObject
{
    Q_OBJECT
private slots:
    // Each row is previewed, then run with a journal, then undone: the preview prints the
    // run's lines after its first and changes nothing; the run leaves the folders as the
    // row says and logs its lines; undo puts back what the row says it can.
    void choices_data()
    {
        // The names and types given here must be those QFETCH uses in choices(), and each row must
        // stream its values in this order. The options go before the two folders on the command
        // line.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArrayList>("sourceBefore");
        QTest::addColumn<QByteArrayList>("destinationBefore");
        QTest::addColumn<QByteArrayList>("sourceAfter");
        QTest::addColumn<QByteArrayList>("destinationAfter");
        QTest::addColumn<QByteArrayList>("logLines"); // before the summary
        QTest::addColumn<bool>("undoRestores");       // both folders as they were

        const QStringList rename{"--on-conflict=rename"};
        // A name beginning with a dot is filed in DEST itself, which the log writes as "DEST/./".
        // Its dot starts the name rather than an extension, so " (1)" goes at the very end.
        QTest::newRow("rename .bashrc: the number after the whole name")
            << rename << QByteArrayList{".bashrc|new"} << QByteArrayList{".bashrc|old"}
            << QByteArrayList() << QByteArrayList{".bashrc (1)|new", ".bashrc|old"}
            << QByteArrayList{"[+] SRC/.bashrc => DEST/./.bashrc (1) (renamed)"} << true;
        // The folder is the name's first letter in upper case, here A. A renamed file is logged
        // with its full new name, where the other outcomes name just the folder.
        QTest::newRow("rename a.tar.gz: the number before both extensions")
            << rename << QByteArrayList{"a.tar.gz|new"} << QByteArrayList{"A/a.tar.gz|old"}
            << QByteArrayList() << QByteArrayList{"A/", "A/a (1).tar.gz|new", "A/a.tar.gz|old"}
            << QByteArrayList{"[+] SRC/a.tar.gz => DEST/A/a (1).tar.gz (renamed)"} << true;
        // The trees hold the raw byte while the log shows U+FFFD for it, so the row spells the
        // same name in two ways: "\xff/\xff (1).txt" on disk and shownFf twice in the log's
        // destination.
        QTest::newRow("rename a name that is not UTF-8")
            << rename << QByteArrayList{"\xff.txt|new"} << QByteArrayList{"\xff/\xff.txt|old"}
            << QByteArrayList()
            << QByteArrayList{"\xff/", "\xff/\xff (1).txt|new", "\xff/\xff.txt|old"}
            << QByteArrayList{"[+] SRC/" + shownFf + ".txt => DEST/" + shownFf + '/' + shownFf +
                              " (1).txt (renamed)"}
            << true;
        // The numbers are tried upwards until one is free: a.txt and "a (1).txt" are taken, so the
        // new file becomes "a (2).txt" and both earlier ones keep their content.
        QTest::newRow("rename where (1) is taken too")
            << rename << QByteArrayList{"a.txt|new"}
            << QByteArrayList{"A/a.txt|old", "A/a (1).txt|older"} << QByteArrayList()
            << QByteArrayList{"A/", "A/a (1).txt|older", "A/a (2).txt|new", "A/a.txt|old"}
            << QByteArrayList{"[+] SRC/a.txt => DEST/A/a (2).txt (renamed)"} << true;
        QTest::newRow("rename, copy")
            << QStringList{"-c", "--on-conflict=rename"} << QByteArrayList{"a.txt|new"}
            << QByteArrayList{"A/a.txt|old"} << QByteArrayList{"a.txt|new"}
            << QByteArrayList{"A/", "A/a (1).txt|new", "A/a.txt|old"}
            << QByteArrayList{"[+] SRC/a.txt => DEST/A/a (1).txt (renamed)"} << true;
        // Two kinds of conflict in one run: a.txt has equal content and is logged as identical,
        // b.txt differs and is skipped as usual. Neither source moves, so undo has nothing to take
        // back and the folders equal their start.
        QTest::newRow("identical, move: the source stays")
            << QStringList{"--skip-identical"} << QByteArrayList{"a.txt|same", "b.txt|new"}
            << QByteArrayList{"A/a.txt|same", "B/b.txt|old"}
            << QByteArrayList{"a.txt|same", "b.txt|new"}
            << QByteArrayList{"A/", "A/a.txt|same", "B/", "B/b.txt|old"}
            << QByteArrayList{"[!] SRC/a.txt exists => DEST/A/ (identical)",
                              "[!] SRC/b.txt exists => DEST/B/ (skipped)"}
            << true;
        QTest::newRow("identical, copy")
            << QStringList{"-c", "--skip-identical"} << QByteArrayList{"a.txt|same"}
            << QByteArrayList{"A/a.txt|same"} << QByteArrayList{"a.txt|same"}
            << QByteArrayList{"A/", "A/a.txt|same"}
            << QByteArrayList{"[!] SRC/a.txt exists => DEST/A/ (identical)"} << true;
        // The deleted sources were never moved, and undo does not bring them back: it still exits
        // 0 with no refusals, and both folders stay as the run left them. Hence false in the last
        // column.
        QTest::newRow("identical, move, removed")
            << QStringList{"--skip-identical", "--remove-identical"}
            << QByteArrayList{"a.txt|same", "\xff|same"}
            << QByteArrayList{"A/a.txt|same", "\xff/\xff|same"} << QByteArrayList()
            << QByteArrayList{"A/", "A/a.txt|same", "\xff/", "\xff/\xff|same"}
            << QByteArrayList{"[!] SRC/a.txt exists => DEST/A/ (identical, source deleted)",
                              "[!] SRC/" + shownFf + " exists => DEST/" + shownFf +
                                  "/ (identical, source deleted)"}
            << false;
        // Equality is also looked for among the numbered names. "new" differs from A/a.txt but
        // equals "A/a (1).txt", so the source is left where it is and no "a (2).txt" appears.
        QTest::newRow("identical at a numbered name")
            << QStringList{"--skip-identical", "--on-conflict=rename"}
            << QByteArrayList{"a.txt|new"} << QByteArrayList{"A/a.txt|old", "A/a (1).txt|new"}
            << QByteArrayList{"a.txt|new"} << QByteArrayList{"A/", "A/a (1).txt|new", "A/a.txt|old"}
            << QByteArrayList{"[!] SRC/a.txt exists => DEST/A/a (1).txt (identical)"} << true;
        // A backup's number follows the whole name, extensions included, unlike a rename's. The
        // log does not mention the backup. Its lines come in the run's own order, .bashrc before
        // a.tar.gz, not in the order of the row.
        QTest::newRow("backup with -o")
            << QStringList{"-o", "--backup"} << QByteArrayList{"a.tar.gz|new", ".bashrc|new"}
            << QByteArrayList{"A/a.tar.gz|old", ".bashrc|old"} << QByteArrayList()
            << QByteArrayList{".bashrc.~1~|old", ".bashrc|new", "A/", "A/a.tar.gz.~1~|old",
                              "A/a.tar.gz|new"}
            << QByteArrayList{"[+] SRC/.bashrc => DEST/./ (overwritten)",
                              "[+] SRC/a.tar.gz => DEST/A/ (overwritten)"}
            << true;
        // The next number is the highest plus one, not the first free one: with .~2~ present and
        // .~1~ missing, the old file becomes .~3~.
        QTest::newRow("backup with -o, copy, one above the highest")
            << QStringList{"-c", "-o", "--backup"} << QByteArrayList{"a.txt|new"}
            << QByteArrayList{"A/a.txt|old", "A/a.txt.~2~|two"} << QByteArrayList{"a.txt|new"}
            << QByteArrayList{"A/", "A/a.txt.~2~|two", "A/a.txt.~3~|old", "A/a.txt|new"}
            << QByteArrayList{"[+] SRC/a.txt => DEST/A/ (overwritten)"} << true;
        // A folder line shows the letter as the file name has it, "DEST/a", though the folder on
        // disk is A. The file .dot goes into DEST itself and so has no folder line. Undo must
        // remove the folders made here to reach the empty start.
        QTest::newRow("journal, move into new folders")
            << QStringList() << QByteArrayList{"apple|a", "\xff|b", ".dot|c"} << QByteArrayList()
            << QByteArrayList()
            << QByteArrayList{".dot|c", "A/", "A/apple|a", "\xff/", "\xff/\xff|b"}
            << QByteArrayList{"[+] SRC/.dot => DEST/./", "[+] Folder => DEST/a",
                              "[+] SRC/apple => DEST/A/", "[+] Folder => DEST/" + shownFf,
                              "[+] SRC/" + shownFf + " => DEST/" + shownFf + '/'}
            << true;
        QTest::newRow("journal, copy")
            << QStringList{"-c"} << QByteArrayList{"apple|a"} << QByteArrayList()
            << QByteArrayList{"apple|a"} << QByteArrayList{"A/", "A/apple|a"}
            << QByteArrayList{"[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/"} << true;
    }
    void choices()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArrayList, sourceBefore);
        QFETCH(QByteArrayList, destinationBefore);
        QFETCH(QByteArrayList, sourceAfter);
        QFETCH(QByteArrayList, destinationAfter);
        QFETCH(QByteArrayList, logLines);
        QFETCH(bool, undoRestores);
        ByteNamedTempDir source;
        ByteNamedTempDir destination;
        // The journal lives in a third folder; inside the source or the destination it would turn
        // up in the trees being compared.
        ByteNamedTempDir other;
        layOut(source.path(), sourceBefore);
        layOut(destination.path(), destinationBefore);
        // The starting state is read from disk rather than taken from the row, because a row may
        // leave out folders that layOut makes: "A/a.txt|old" alone reads back as "A/" and
        // "A/a.txt|old".
        const QByteArrayList sourceStart = tree(source.path());
        const QByteArrayList destinationStart = tree(destination.path());
        const QStringList folders{QFile::decodeName(source.path()),
                                  QFile::decodeName(destination.path())};
        const QString journal = QFile::decodeName(other.filePath("run.journal"));

        // The preview has to come first, while the folders are untouched. It is given the journal
        // too, so that the check below can show that no journal is written.
        const Result preview =
            runDriver(QStringList{"-n", "--journal", journal} + options + folders);
        QCOMPARE(preview.err, QByteArray());
        QCOMPARE(tree(source.path()), sourceStart);
        QCOMPARE(tree(destination.path()), destinationStart);
        QVERIFY(!QFile::exists(journal));

        const Result run = runDriver(QStringList{"--journal", journal} + options + folders);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(tree(source.path()), sorted(sourceAfter));
        QCOMPARE(tree(destination.path()), sorted(destinationAfter));
        // Compared only after the real run, whose output is the measure: the preview must print
        // the same text, summary included, below its one extra line.
        QCOMPARE(preview.out, "Preview: nothing is changed on disk.\n" + run.out);
        QCOMPARE(preview.exitCode, run.exitCode);
        QByteArray expected;
        for (const QByteArray &line : logLines)
            expected += filledIn(line, source, destination) + '\n';
        // The text sought starts with the line break of the empty line before the heading, so the
        // cut keeps the last log line with its own line break, just as expected is built.
        QCOMPARE(run.out.left(run.out.indexOf("\n--[Ordwick Summary]--")), expected);

        const Result undo = runDriver({"--undo", journal});
        QCOMPARE(undo.err, QByteArray());
        QVERIFY2(undo.out.endsWith("; refused: 0\n"), undo.out.constData());
        QCOMPARE(undo.exitCode, 0);
        // Where undo cannot restore, the row's list is compared as it stands, without sorted(). A
        // row with undoRestores false must therefore give its "after" lists in byte order.
        QCOMPARE(tree(destination.path()), undoRestores ? destinationStart : destinationAfter);
        QCOMPARE(tree(source.path()), undoRestores ? sourceStart : sourceAfter);
    }

    // What undo prints as text, as JSON and quiet, after a copy run, with the copy left
    // alone or changed since (refused: exit 1).
    void undoOutput_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArrayList>("lines");
        // The copy is removed before the folder, which can only go once it is empty.
        const QByteArrayList undone{"Removed copy: DEST/A/apple", "Removed folder: DEST/A"};
        // A copy that was altered is left alone, and that keeps its folder in place as well. The
        // kept folder is reported but not counted, so the total is one refusal, not two.
        const QByteArrayList refused{"Refused: DEST/A/apple: it changed since the run",
                                     "Kept: DEST/A: the folder is not empty"};
        QTest::newRow("text") << QStringList() << false << 0
                              << undone + QByteArrayList{"Undone: 2; refused: 0"};
        QTest::newRow("text, refused")
            << QStringList() << true << 1 << refused + QByteArrayList{"Undone: 0; refused: 1"};
        // The JSON form wraps the very lines of the text form, one object each, and turns the
        // closing count into a summary object with numbers.
        QTest::newRow("json") << QStringList{"--json"} << false << 0
                              << QByteArrayList{
                                     "{\"action\":\"undo\",\"line\":\"" + undone[0] + "\"}",
                                     "{\"action\":\"undo\",\"line\":\"" + undone[1] + "\"}",
                                     "{\"action\":\"summary\",\"undone\":2,\"refused\":0}"};
        QTest::newRow("json, refused")
            << QStringList{"--json"} << true << 1
            << QByteArrayList{"{\"action\":\"undo\",\"line\":\"" + refused[0] + "\"}",
                              "{\"action\":\"undo\",\"line\":\"" + refused[1] + "\"}",
                              "{\"action\":\"summary\",\"undone\":0,\"refused\":1}"};
        // Quiet drops the refusals as well as the removals, so the exit status alone tells the two
        // cases apart.
        QTest::newRow("quiet") << QStringList{"-q"} << false << 0 << QByteArrayList();
        QTest::newRow("quiet, refused") << QStringList{"-q"} << true << 1 << QByteArrayList();
    }
    void undoOutput()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, changed);
        QFETCH(int, exitCode);
        QFETCH(QByteArrayList, lines);
        ByteNamedTempDir source;
        ByteNamedTempDir destination;
        ByteNamedTempDir other;
        layOut(source.path(), {"apple|a"});
        const QString journal = QFile::decodeName(other.filePath("run.journal"));
        const Result run = runDriver({"-c", "--journal", journal, QFile::decodeName(source.path()),
                                      QFile::decodeName(destination.path())});
        QCOMPARE(run.exitCode, 0);
        // Writes over the copy between the run and the undo: "a" becomes "changed", which the undo
        // has to notice.
        if (changed)
            writeFile(destination.filePath("A/apple"), "changed");
        const Result undo = runDriver(QStringList{"--undo", journal} + options);
        QByteArray expected;
        for (const QByteArray &line : lines)
            expected += filledIn(line, source, destination) + '\n';
        QCOMPARE(undo.out, expected);
        QCOMPARE(undo.err, QByteArray());
        QCOMPARE(undo.exitCode, exitCode);
        QCOMPARE(tree(source.path()), QByteArrayList{"apple|a"});
        // A refused undo leaves the altered file together with its folder; a successful one leaves
        // the destination empty, as it was before the run.
        const QByteArrayList left =
            changed ? QByteArrayList{"A/", "A/apple|changed"} : QByteArrayList();
        QCOMPARE(tree(destination.path()), left);
    }

    // Choices that contradict each other, or undo given folders: refused before anything
    // is read, nothing changed.
    void refused_data()
    {
        QTest::addColumn<QStringList>("options");
        // A piece the message must contain. It is wrapped in QByteArray in the rows, since Qt Test
        // would store a bare literal as a QString, which does not fit the column.
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("--overwrite with rename")
            << QStringList{"--overwrite", "--on-conflict=rename", "SRC", "DEST"}
            << QByteArray("--overwrite");
        QTest::newRow("--remove-identical alone")
            << QStringList{"--remove-identical", "SRC", "DEST"} << QByteArray("--remove-identical");
        QTest::newRow("--backup without overwrite")
            << QStringList{"--backup", "SRC", "DEST"} << QByteArray("--backup");
        QTest::newRow("--backup with rename")
            << QStringList{"--backup", "--on-conflict=rename", "SRC", "DEST"}
            << QByteArray("--backup");
        // This journal is laid out before the run, so the refusal cannot come from a journal that
        // is missing.
        QTest::newRow("--undo with folders")
            << QStringList{"--undo", "DEST/run.journal", "SRC", "DEST"}
            << QByteArray("extra operand");
        QTest::newRow("--undo with --from")
            << QStringList{"--undo", "DEST/run.journal", "--from", "SRC"}
            << QByteArray("option '--undo' cannot be given with '--from'");
    }
    void refused()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, reason);
        ByteNamedTempDir source;
        ByteNamedTempDir destination;
        layOut(source.path(), {"apple|a"});
        // A/apple stands in the way of the source's apple, so a run that went ahead with
        // overwriting, renaming or a backup would show in the destination's tree.
        layOut(destination.path(), {"A/apple|old", "run.journal|ordwick-journal 1\n"});
        // The words are replaced inside each argument, not just where they are the whole of it:
        // "DEST/run.journal" becomes the full path of the journal.
        options.replaceInStrings(QStringLiteral("SRC"), QFile::decodeName(source.path()));
        options.replaceInStrings(QStringLiteral("DEST"), QFile::decodeName(destination.path()));
        const Result result = runDriver(options);
        // Status 2 marks a command line that was refused, apart from the 1 an undo with refusals
        // gives.
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.startsWith("ordwick-sift: "), result.err.constData());
        QVERIFY2(result.err.contains(reason), result.err.constData());
        QVERIFY(result.err.endsWith("Try 'ordwick-sift --help' for more information.\n"));
        QCOMPARE(tree(source.path()), QByteArrayList{"apple|a"});
        QCOMPARE(tree(destination.path()),
                 (QByteArrayList{"A/", "A/apple|old", "run.journal|ordwick-journal 1\n"}));
    }
};

// Supplies main() with a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrdwickSiftChoices)
#include "tst_ordwicksift_choices.moc"
