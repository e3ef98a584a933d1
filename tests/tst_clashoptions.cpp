// Keeping both files and leaving out identical ones, through whole runs on real folders;
// every case is previewed first, and the preview must leave the disk as it was and log
// line for line what the real run then logs.
#include "ByteNamedTempDir.h"
#include "FileTree.h"
#include "SiftTesting.h"
#include "TestFiles.h"

#include "platform/fs/NativeName.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/SiftObserver.h"
#include "sift/SiftRun.h"
#include "sift/StringLog.h"

#include <QTest>

#include <unistd.h>

// A folder tree as relative path -> content; folders end in "/" with no content.
using Files = QMap<QByteArray, QByteArray>;

namespace {

// Collects what a run would tell the user, so that settlesClashes can require that nothing was
// said.
class QuietObserver : public SiftObserver
{
public:
    void showMessage(const QString &text) override { messages.append(text); }
    QStringList messages;
};

// Builds the tree under an existing root. The map runs in key order and "B/" is a prefix of
// "B/banana.txt", so a folder is made before what stands in it.
void makeTree(const QByteArray &root, const Files &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The slash alone decides the kind: "B/banana (1).txt/" becomes a folder despite its
        // ending, and "E/empty" with no content becomes an empty file.
        if (it.key().endsWith('/'))
            makeFolder(root + '/' + it.key().chopped(1));
        else
            writeFile(root + '/' + it.key(), it.value());
    }
}

// The reverse of makeTree: reads a folder back in the same form, so that the result compares
// directly with a row's map.
Files snapshot(const QByteArray &root)
{
    Files files;
    const QByteArray prefix = root + '/';
    for (const auto &[path, entry] : snapshotTree({root})) {
        // The prefix ends in a slash, so an entry for the root itself does not match and is left
        // out.
        if (!path.startsWith(prefix))
            continue;
        const QByteArray relative = path.mid(prefix.size());
        files.insert(entry.kind == TreeEntry::Kind::Folder ? relative + '/' : relative,
                     entry.content);
    }
    return files;
}

// Every entry with its inode, so that a preview is seen to have touched nothing.
QList<QByteArray> identities(const QByteArray &root)
{
    QList<QByteArray> found;
    // A file swapped for another with the same bytes still shows here by its inode, which snapshot
    // leaves out.
    for (const auto &[path, entry] : snapshotTree({root}))
        found << path + ' ' + QByteArray::number(qulonglong(entry.inode)) + ' ' + entry.content;
    return found;
}

// Turns a row's lines into the whole log text, joined by CRLF with none after the last. The
// folders are made anew for each row, so rows write SRC and DEST for them; both are replaced
// wherever they occur, so no file name in a row may contain either.
QString expectedLog(const QStringList &lines, const QByteArray &source,
                    const QByteArray &destination)
{
    QString text = lines.join(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("SRC"), displayName(source));
    text.replace(QStringLiteral("DEST"), displayName(destination));
    return text;
}

// What a row asks of the run; the default is a plain move that skips whatever already exists.
struct Choices
{
    bool move = true;
    bool overwrite = false;
    bool rename = false;
    bool identical = false;
    // Set on its own account in the rows, but the source goes only when the run moves and
    // identical is set as well.
    bool removeIdentical = false;
};

// Makes one run with a file system, log and observer of its own, so that a preview hands nothing
// on to the real run except through the disk. Both outcome and messages are overwritten at each
// call.
QString runOnce(const SiftRequest &request, SiftOutcome &outcome, QStringList &messages)
{
    PosixFileSystem fileSystem;
    StringLog log;
    QuietObserver observer;
    SiftRun run(fileSystem, log, observer);
    outcome = run.run(request).outcome;
    messages = observer.messages;
    return log.text();
}

} // namespace

// Lets a test column hold Choices. The macro has to stand at global scope, hence after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(Choices)

class TestClashOptions : public QObject
{
    Q_OBJECT
private slots:
    void settlesClashes_data();
    void settlesClashes();
};

void TestClashOptions::settlesClashes_data()
{
    // Each row below streams its values in the order of these columns, and the types must match
    // them exactly, which is why an empty map is written Files().
    QTest::addColumn<Files>("sourceBefore");
    QTest::addColumn<Files>("destinationBefore");
    // Destination path -> the source name it is a hard link of.
    QTest::addColumn<Files>("links");
    QTest::addColumn<Choices>("choices");
    // The lines come in the order the run logs them, with the summary last. Rows give the summary
    // only the counts above zero.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Files>("sourceAfter");
    QTest::addColumn<Files>("destinationAfter");

    // Both texts are 15 bytes long, so their size cannot tell the new banana from the old one.
    const QByteArray newBanana = "the new banana\n";
    const QByteArray oldBanana = "the old banana\n";
    const Files banana{{"banana.txt", newBanana}};
    // A file goes into the folder named after its first character, so banana.txt meets the old one
    // in B.
    const Files oldB{{"B/", ""}, {"B/banana.txt", oldBanana}};
    Choices move;
    Choices copy;
    copy.move = false;
    // The choices build on one another by copying, so a flag set on an earlier one before the copy
    // carries over.
    Choices keepBoth = move;
    keepBoth.rename = true;
    Choices keepBothCopy = copy;
    keepBothCopy.rename = true;
    Choices identical = move;
    identical.identical = true;
    Choices removing = identical;
    removing.removeIdentical = true;
    // Asks for deletion too, although the run copies, to show that a copy ignores it.
    Choices identicalCopy = copy;
    identicalCopy.identical = true;
    identicalCopy.removeIdentical = true;

    // Without the choices, as every run goes; the preview foresees them too.
    QTest::newRow("no choice: folders made, files placed, one skipped")
        << Files{{"apple.txt", "a"}, {"avocado.txt", "v"}, {"banana.txt", newBanana}} << oldB
        << Files() << move
        << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.txt => DEST/A/",
                       "[+] SRC/avocado.txt => DEST/A/",
                       "[!] SRC/banana.txt exists => DEST/B/ (skipped)"} +
               summary({" Files moved: 2", " Files skipped: 1", " Folders created: 1"})
        << banana
        << Files{{"A/", ""},
                 {"A/apple.txt", "a"},
                 {"A/avocado.txt", "v"},
                 {"B/", ""},
                 {"B/banana.txt", oldBanana}};
    // The one file replaced counts twice in the summary, as copied and as overwritten.
    Choices overwriteCopy = copy;
    overwriteCopy.overwrite = true;
    QTest::newRow("no choice: overwrite, copy")
        << banana << oldB << Files() << overwriteCopy
        << QStringList{"[+] SRC/banana.txt => DEST/B/ (overwritten)"} +
               summary({" Files copied: 1", " Files overwritten: 1"})
        << banana << Files{{"B/", ""}, {"B/banana.txt", newBanana}};
    Choices overwriteMove = move;
    overwriteMove.overwrite = true;
    // B/banana.txt is a hard link of the source, one file under two names. Overwriting it would
    // mean replacing the file with itself, so it is skipped, while the apple beside it still
    // moves.
    QTest::newRow("no choice: overwrite never replaces the source itself")
        << Files{{"apple.txt", "a"}, {"banana.txt", newBanana}} << Files{{"B/", ""}}
        << Files{{"B/banana.txt", "banana.txt"}} << overwriteMove
        << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.txt => DEST/A/",
                       "[!] SRC/banana.txt exists => DEST/B/ (skipped)"} +
               summary({" Files moved: 1", " Files skipped: 1", " Folders created: 1"})
        << banana
        << Files{{"A/", ""}, {"A/apple.txt", "a"}, {"B/", ""}, {"B/banana.txt", newBanana}};

    // Keeping both.
    QTest::newRow("keep both, move")
        << banana << oldB << Files() << keepBoth
        << QStringList{"[+] SRC/banana.txt => DEST/B/banana (1).txt (renamed)"} +
               summary({" Files moved: 1"})
        << Files()
        << Files{{"B/", ""}, {"B/banana.txt", oldBanana}, {"B/banana (1).txt", newBanana}};
    // The number goes up until a name is free: (1) is taken, so the copy becomes (2) and the file
    // under (1) keeps its content.
    QTest::newRow("keep both, copy, the first number taken")
        << banana << Files{{"B/", ""}, {"B/banana.txt", oldBanana}, {"B/banana (1).txt", "one\n"}}
        << Files() << keepBothCopy
        << QStringList{"[+] SRC/banana.txt => DEST/B/banana (2).txt (renamed)"} +
               summary({" Files copied: 1"})
        << banana
        << Files{{"B/", ""},
                 {"B/banana.txt", oldBanana},
                 {"B/banana (1).txt", "one\n"},
                 {"B/banana (2).txt", newBanana}};
    // Any entry under the name counts as taken, so a folder called "banana (1).txt" pushes the
    // file on to (2).
    QTest::newRow("keep both, a folder under the first number")
        << banana << Files{{"B/", ""}, {"B/banana.txt", oldBanana}, {"B/banana (1).txt/", ""}}
        << Files() << keepBoth
        << QStringList{"[+] SRC/banana.txt => DEST/B/banana (2).txt (renamed)"} +
               summary({" Files moved: 1"})
        << Files()
        << Files{{"B/", ""},
                 {"B/banana.txt", oldBanana},
                 {"B/banana (1).txt/", ""},
                 {"B/banana (2).txt", newBanana}};
    // The dot at the start begins no ending, so the number goes last. The first character is also
    // the folder, and "." is the destination itself: the file lands directly in it and no folder
    // is created.
    QTest::newRow("keep both, hidden name")
        << Files{{".bashrc", "new\n"}} << Files{{".bashrc", "old\n"}} << Files() << keepBoth
        << QStringList{"[+] SRC/.bashrc => DEST/./.bashrc (1) (renamed)"} +
               summary({" Files moved: 1"})
        << Files() << Files{{".bashrc", "old\n"}, {".bashrc (1)", "new\n"}};
    // The ending .tar.gz stays whole: the result is "a (1).tar.gz", not "a.tar (1).gz".
    QTest::newRow("keep both, compressed tar archive")
        << Files{{"a.tar.gz", "new\n"}} << Files{{"A/", ""}, {"A/a.tar.gz", "old\n"}} << Files()
        << keepBothCopy
        << QStringList{"[+] SRC/a.tar.gz => DEST/A/a (1).tar.gz (renamed)"} +
               summary({" Files copied: 1"})
        << Files{{"a.tar.gz", "new\n"}}
        << Files{{"A/", ""}, {"A/a.tar.gz", "old\n"}, {"A/a (1).tar.gz", "new\n"}};
    Choices keepBothOverwrite = keepBoth;
    keepBothOverwrite.overwrite = true;
    // With both flags set the old file keeps its name and content, and the summary counts nothing
    // as overwritten.
    QTest::newRow("keep both wins over overwrite")
        << banana << oldB << Files() << keepBothOverwrite
        << QStringList{"[+] SRC/banana.txt => DEST/B/banana (1).txt (renamed)"} +
               summary({" Files moved: 1"})
        << Files()
        << Files{{"B/", ""}, {"B/banana.txt", oldBanana}, {"B/banana (1).txt", newBanana}};
    // A numbered name beside a hard link of the source would only give the same file another name,
    // so the banana is skipped. The blueberry, a different file, is still renamed in the same run.
    QTest::newRow("keep both leaves the source itself alone")
        << Files{{"banana.txt", newBanana}, {"blueberry.txt", "blue\n"}}
        << Files{{"B/", ""}, {"B/blueberry.txt", "old blue\n"}}
        << Files{{"B/banana.txt", "banana.txt"}} << keepBoth
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/ (skipped)",
                       "[+] SRC/blueberry.txt => DEST/B/blueberry (1).txt (renamed)"} +
               summary({" Files moved: 1", " Files skipped: 1"})
        << banana
        << Files{{"B/", ""},
                 {"B/banana.txt", newBanana},
                 {"B/blueberry.txt", "old blue\n"},
                 {"B/blueberry (1).txt", "blue\n"}};
    // On disk the bytes stay exact, and the number goes in before the dot. Only the log shows
    // U+FFFD for each byte that is not UTF-8. The letter b is written \x62 because "\xffb" would
    // read as a single escape.
    QTest::newRow("keep both, names that are not UTF-8")
        << Files{{"\xff\x62.t\xe9xt", "new\n"}}
        << Files{{"\xff/", ""}, {"\xff/\xff\x62.t\xe9xt", "old\n"}} << Files() << keepBoth
        << QStringList{"[+] SRC/\uFFFDb.t\uFFFDxt => DEST/\uFFFD/\uFFFDb (1).t\uFFFDxt (renamed)"} +
               summary({" Files moved: 1"})
        << Files()
        << Files{{"\xff/", ""},
                 {"\xff/\xff\x62.t\xe9xt", "old\n"},
                 {"\xff/\xff\x62 (1).t\xe9xt", "new\n"}};

    // Identical files.
    const Files sameB{{"B/", ""}, {"B/banana.txt", newBanana}};
    // The log says identical in place of skipped, but the summary still counts the file as
    // skipped.
    QTest::newRow("identical, move, source kept")
        << banana << sameB << Files() << identical
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/ (identical)"} +
               summary({" Files skipped: 1"})
        << banana << sameB;
    // The source is gone afterwards although nothing was moved: the count is still one skipped
    // file, and the destination stays as it was.
    QTest::newRow("identical, move, source deleted")
        << banana << sameB << Files() << removing
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/ (identical, source deleted)"} +
               summary({" Files skipped: 1"})
        << Files() << sameB;
    QTest::newRow("identical, copy: a copy deletes nothing")
        << banana << sameB << Files() << identicalCopy
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/ (identical)"} +
               summary({" Files skipped: 1"})
        << banana << sameB;
    // Only a name shared, or the very file: skipped as ever, beside an identical one.
    const Files shared{{"banana.txt", newBanana}, {"blueberry.txt", "blue\n"}, {"bx", "x"}};
    const Files sharedAfter{{"banana.txt", newBanana}, {"blueberry.txt", "blue\n"}};
    // The bananas have 15 bytes each and differ only in content, so equal size is not enough; the
    // blueberries differ in size, 5 bytes against 9. Only bx matches, and it alone loses its
    // source. All three count as skipped.
    QTest::newRow("same size, other bytes; other size: skipped as ever")
        << shared
        << Files{{"B/", ""},
                 {"B/banana.txt", "the odd banana\n"},
                 {"B/blueberry.txt", "old blue\n"},
                 {"B/bx", "x"}}
        << Files() << removing
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/ (skipped)",
                       "[!] SRC/blueberry.txt exists => DEST/B/ (skipped)",
                       "[!] SRC/bx exists => DEST/B/ (identical, source deleted)"} +
               summary({" Files skipped: 3"})
        << sharedAfter
        << Files{{"B/", ""},
                 {"B/banana.txt", "the odd banana\n"},
                 {"B/blueberry.txt", "old blue\n"},
                 {"B/bx", "x"}};
    // The hard link holds the same bytes by its nature, yet is logged as skipped, not identical,
    // and its source stays. That bx is deleted shows that the choice was in force.
    QTest::newRow("identical is the source itself: never deleted")
        << Files{{"banana.txt", newBanana}, {"bx", "x"}} << Files{{"B/", ""}, {"B/bx", "x"}}
        << Files{{"B/banana.txt", "banana.txt"}} << removing
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/ (skipped)",
                       "[!] SRC/bx exists => DEST/B/ (identical, source deleted)"} +
               summary({" Files skipped: 2"})
        << banana << Files{{"B/", ""}, {"B/banana.txt", newBanana}, {"B/bx", "x"}};
    // Identical files are settled before overwriting is considered, so nothing is written and no
    // overwrite is counted.
    Choices identicalOverwrite = removing;
    identicalOverwrite.overwrite = true;
    QTest::newRow("identical wins over overwrite")
        << banana << sameB << Files() << identicalOverwrite
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/ (identical, source deleted)"} +
               summary({" Files skipped: 1"})
        << Files() << sameB;
    Choices both = removing;
    both.rename = true;
    // The search for an identical file goes on through the numbered names: banana.txt differs,
    // banana (1).txt matches, so the source is deleted and no (2) appears. The log then names the
    // matching file in full, not just its folder. The blueberry has no match and gets the first
    // free number.
    QTest::newRow("identical to a numbered one, keeping both")
        << Files{{"banana.txt", newBanana}, {"blueberry.txt", "blue\n"}}
        << Files{{"B/", ""},
                 {"B/banana.txt", oldBanana},
                 {"B/banana (1).txt", newBanana},
                 {"B/blueberry.txt", "old blue\n"}}
        << Files() << both
        << QStringList{"[!] SRC/banana.txt exists => DEST/B/banana (1).txt (identical, source "
                       "deleted)",
                       "[+] SRC/blueberry.txt => DEST/B/blueberry (1).txt (renamed)"} +
               summary({" Files moved: 1", " Files skipped: 1"})
        << Files()
        << Files{{"B/", ""},
                 {"B/banana.txt", oldBanana},
                 {"B/banana (1).txt", newBanana},
                 {"B/blueberry.txt", "old blue\n"},
                 {"B/blueberry (1).txt", "blue\n"}};
    // The folder is named by the first byte, 0xE9, even though that byte alone is no character.
    QTest::newRow("identical, names that are not UTF-8")
        << Files{{"\xe9t\xe9", "same\n"}} << Files{{"\xe9/", ""}, {"\xe9/\xe9t\xe9", "same\n"}}
        << Files() << removing
        << QStringList{"[!] SRC/\uFFFDt\uFFFD exists => DEST/\uFFFD/ (identical, source deleted)"} +
               summary({" Files skipped: 1"})
        << Files() << Files{{"\xe9/", ""}, {"\xe9/\xe9t\xe9", "same\n"}};
    // Two files of no bytes are identical as well, so the empty source is deleted like any other.
    QTest::newRow("identical, empty files")
        << Files{{"empty", ""}} << Files{{"E/", ""}, {"E/empty", ""}} << Files() << removing
        << QStringList{"[!] SRC/empty exists => DEST/E/ (identical, source deleted)"} +
               summary({" Files skipped: 1"})
        << Files() << Files{{"E/", ""}, {"E/empty", ""}};
}

// Runs one row twice over the same folders, first as a preview and then for real. The order
// matters: the preview must find the tree untouched, and the real run changes it.
void TestClashOptions::settlesClashes()
{
    QFETCH(Files, sourceBefore);
    QFETCH(Files, destinationBefore);
    QFETCH(Files, links);
    QFETCH(Choices, choices);
    QFETCH(QStringList, lines);
    QFETCH(Files, sourceAfter);
    QFETCH(Files, destinationAfter);

    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = sourceDir.path();
    const QByteArray destination = destinationDir.path();
    makeTree(source, sourceBefore);
    makeTree(destination, destinationBefore);
    // The links come after both trees, since the source file has to exist first. A hard link
    // cannot cross file systems, so both folders must lie on the same one; if linking fails, the
    // row ends here.
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        QCOMPARE(::link((source + '/' + it.value()).constData(),
                        (destination + '/' + it.key()).constData()),
                 0);

    // The names asked for are the keys of the source map, which come sorted; the expected lines of
    // the rows follow that order.
    SiftRequest request = requestFor(NameList(sourceBefore.keys()), source, destination,
                                     choices.move, choices.overwrite);
    request.renameOnConflict = choices.rename;
    request.skipIdentical = choices.identical;
    request.removeIdentical = choices.removeIdentical;
    const QString expected = expectedLog(lines, source, destination);

    // Taken before the preview, after the links are made, as the state it must leave behind.
    const QList<QByteArray> sourceIds = identities(source);
    const QList<QByteArray> destinationIds = identities(destination);
    SiftOutcome outcome;
    QStringList messages;
    request.dryRun = true;
    const QString preview = runOnce(request, outcome, messages);
    QCOMPARE(outcome, SiftOutcome::Completed);
    QCOMPARE(messages, QStringList());
    // Checked before the log, and before the real run can alter anything.
    QCOMPARE(identities(source), sourceIds);
    QCOMPARE(identities(destination), destinationIds);
    QCOMPARE(preview, expected);

    // The request is otherwise the same, so a difference between the two logs can come only from
    // the preview itself.
    request.dryRun = false;
    const QString real = runOnce(request, outcome, messages);
    QCOMPARE(outcome, SiftOutcome::Completed);
    QCOMPARE(messages, QStringList());
    // Compared as lists, so that a failure points to the first line that differs. The preview
    // already equals the expected text, so this holds the real log to it too.
    QCOMPARE(real.split(QStringLiteral("\r\n")), preview.split(QStringLiteral("\r\n")));
    // Here only paths and contents count; inodes may rightly change once files are copied or
    // moved.
    QCOMPARE(snapshot(source), sourceAfter);
    QCOMPARE(snapshot(destination), destinationAfter);
}

// Gives the test a QCoreApplication but no GUI, so it needs no display.
QTEST_GUILESS_MAIN(TestClashOptions)
#include "tst_clashoptions.moc"
