// The journal's lines hold every name byte for byte on one line, read back as written;
// a line that is not one of the journal's reads as none. Backups take the next free
// number, as "mv --backup=numbered" does.
#include "ByteNamedTempDir.h"
#include "TestFiles.h"

#include "platform/fs/NumberedBackup.h"
#include "sift/JournalRecord.h"

#include <QTest>

#include <sys/stat.h>

// Turns journal records into lines and back, feeds the parser lines it must refuse, and makes and
// undoes numbered backups on real files in a fresh temporary folder. The table-driven tests come
// in pairs: a slot ending in _data adds rows, and Qt Test runs the slot of the same name once per
// row, which fetches the columns by name. JournalRecord::Kind is declared as a metatype so that it
// can be such a column. In the backup tests a callback receives a name before it is taken, which
// lets a test record the attempts or step in between.
Q_DECLARE_METATYPE(JournalRecord::Kind)

class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void escapesEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << QByteArray("/home/a/Apple.jpg")
                               << QByteArray("/home/a/Apple.jpg");
        // A space parts the fields of a line and a percent sign starts an escape, so neither may
        // stand raw: 0x20 becomes %20 and 0x25 becomes %25.
        QTest::newRow("space and percent") << QByteArray("/a/b c%d") << QByteArray("/a/b%20c%25d");
        QTest::newRow("line breaks") << QByteArray("/a/x\ny\rz") << QByteArray("/a/x%0Ay%0Dz");
        QTest::newRow("not UTF-8") << QByteArray("/a/\xff\xfe") << QByteArray("/a/%FF%FE");
        // Valid UTF-8 gets no special treatment: the two bytes of one letter become two escapes.
        QTest::newRow("UTF-8") << QByteArray("/a/\xc3\xa9") << QByteArray("/a/%C3%A9");
        QByteArray all;
        // Zero is left out because a path cannot hold it. The counter is an int, since an unsigned
        // char would wrap before reaching 256.
        for (int byte = 1; byte < 256; ++byte)
            all += char(byte);
        // An empty text lays down no spelling, so this row checks just the separators and the way
        // back.
        QTest::newRow("every byte") << QByteArray("/" + all) << QByteArray();
    }
    void escapesEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        const QByteArray escaped = JournalRecord::escaped(bytes);
        if (!text.isEmpty())
            QCOMPARE(escaped, text);
        QVERIFY(!escaped.contains(' ') && !escaped.contains('\n') && !escaped.contains('\r'));
        // The rows' bytes start with a slash, so the fallback cannot equal them and a refused
        // unescape fails here.
        QCOMPARE(JournalRecord::unescaped(escaped).value_or("<none>"), bytes);
    }

    void readsBackEveryRecord_data()
    {
        QTest::addColumn<JournalRecord::Kind>("kind");
        QTest::addColumn<QByteArray>("word");
        const JournalRecord::Kind kinds[] = {
            JournalRecord::Kind::FolderIntent, JournalRecord::Kind::FolderMade,
            JournalRecord::Kind::PlaceIntent,  JournalRecord::Kind::Placed,
            JournalRecord::Kind::KeepIntent,   JournalRecord::Kind::Kept,
            JournalRecord::Kind::Skipped};
        for (const JournalRecord::Kind kind : kinds) {
            // These two kinds need a word the parser knows; an unknown one is refused, as the last
            // two rows of refusesWhatIsNoRecord_data show.
            const QByteArray word = kind == JournalRecord::Kind::PlaceIntent ? "move-over"
                                    : kind == JournalRecord::Kind::Kept      ? "renamed"
                                                                             : "";
            QTest::addRow("kind %d", int(kind)) << kind << word;
        }
    }
    void readsBackEveryRecord()
    {
        QFETCH(JournalRecord::Kind, kind);
        QFETCH(QByteArray, word);
        JournalRecord record;
        record.kind = kind;
        record.word = word;
        record.path = "/src/\xff na\nme";
        record.second = "/dest/%/\xff na\nme";
        FileStamp stamp;
        stamp.device = 2049;
        stamp.inode = 1234567890123ULL;
        stamp.size = 77;
        // The nanoseconds are the highest that fit below a full second; one more is refused in the
        // table further down.
        stamp.modified = {1'700'000'000, 999'999'999};
        record.stamp = stamp;
        const QByteArray line = record.line();
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        // The parser takes a line without its final LF, so that one byte is cut off first.
        const std::optional<JournalRecord> back = JournalRecord::parse(line.chopped(1));
        QVERIFY(back);
        // Kinds differ in the fields they write, so the lines are compared whole instead of field
        // by field.
        QCOMPARE(back->line(), line);
        QCOMPARE(back->path, record.path);
    }

    void refusesWhatIsNoRecord_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown word") << QByteArray("moved /a /b");
        QTest::newRow("a field short") << QByteArray("skipped /a");
        QTest::newRow("a field more") << QByteArray("skipped /a /b /c");
        QTest::newRow("relative path") << QByteArray("skipped a /b");
        QTest::newRow("bad escape") << QByteArray("skipped /a%G0 /b");
        QTest::newRow("cut escape") << QByteArray("skipped /a%4 /b");
        // Escapes are upper-case only, so a byte has no second spelling.
        QTest::newRow("lower-case escape") << QByteArray("skipped /a%2f /b");
        QTest::newRow("raw byte") << QByteArray("skipped /a\xff /b");
        QTest::newRow("bad stamp") << QByteArray("placed /a 1:2:3");
        QTest::newRow("nanoseconds too many") << QByteArray("placed /a 1:2:3:4.1000000000");
        // A dash stands for a missing stamp, which a "placed" line may not have.
        QTest::newRow("no stamp where one must be") << QByteArray("placed /a -");
        QTest::newRow("unknown mode") << QByteArray("place-intent rename /a /b 1:2:3:4.5 -");
        QTest::newRow("unknown way of keeping") << QByteArray("kept /a /b copy");
    }
    void refusesWhatIsNoRecord()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!JournalRecord::parse(line));
    }

    void numbersBackupsAsMvDoes_data()
    {
        QTest::addColumn<QByteArrayList>("standing");
        QTest::addColumn<QByteArray>("backup");
        QTest::newRow("none yet") << QByteArrayList{} << QByteArray("a.txt.~1~");
        // The number follows the highest one and fills no gap: with 1 and 3 standing, the next is
        // 4, not 2.
        QTest::newRow("after the highest")
            << QByteArrayList{"a.txt.~1~", "a.txt.~3~"} << QByteArray("a.txt.~4~");
        // Were one of these counted, the backup would get a higher number, such as 8 after the 7
        // of b.txt.
        QTest::newRow("other names' backups and look-alikes count not")
            << QByteArrayList{"b.txt.~7~", "a.txt.~x~", "a.txt~5~", "a.txt.~~", "xa.txt.~9~"}
            << QByteArray("a.txt.~1~");
        QTest::newRow("past nine") << QByteArrayList{"a.txt.~9~"} << QByteArray("a.txt.~10~");
    }
    void numbersBackupsAsMvDoes()
    {
        QFETCH(QByteArrayList, standing);
        QFETCH(QByteArray, backup);
        ByteNamedTempDir dir;
        const QByteArray folder = dir.path() + '/';
        writeFile(folder + "a.txt", "old");
        for (const QByteArray &name : standing)
            writeFile(folder + name, "earlier");
        QByteArrayList tried;
        const NumberedBackup::Kept kept =
            NumberedBackup::keep(folder, "a.txt", [&](const QByteArray &path) { tried << path; });
        QCOMPARE(kept.path, folder + backup);
        // One attempt is enough here, since no name appears between the search and the link.
        QCOMPARE(tried, QByteArrayList{folder + backup});
        // The backup is a second hard link to the same file, so the temporary folder must be on a
        // file system that has them.
        QCOMPARE(kept.how, NumberedBackup::How::Link);
        QCOMPARE(readFile(folder + backup), QByteArray("old"));
        QCOMPARE(readFile(folder + "a.txt"), QByteArray("old"));
        for (const QByteArray &name : standing)
            QCOMPARE(readFile(folder + name), QByteArray("earlier"));
        // Taken back, the second name goes and the file stays.
        NumberedBackup::takeBack(folder + "a.txt", kept);
        QVERIFY(::access((folder + backup).constData(), F_OK) != 0);
        QCOMPARE(readFile(folder + "a.txt"), QByteArray("old"));
    }

    // A folder is no file an overwrite replaces: nothing is kept, nothing renamed.
    void keepsNoFolder()
    {
        ByteNamedTempDir dir;
        const QByteArray folder = dir.path() + '/';
        makeFolder(folder + "a");
        // QFAIL leaves just the lambda, but it still marks the test as failed.
        const NumberedBackup::Kept kept =
            NumberedBackup::keep(folder, "a", [](const QByteArray &) { QFAIL("tried a name"); });
        QCOMPARE(kept.how, NumberedBackup::How::None);
        struct stat status;
        QVERIFY(::lstat((folder + "a").constData(), &status) == 0 && S_ISDIR(status.st_mode));
    }

    // A name taken after the highest was looked for is passed over, never replaced.
    void passesOverANameTakenMeanwhile()
    {
        ByteNamedTempDir dir;
        const QByteArray folder = dir.path() + '/';
        writeFile(folder + "a", "old");
        QByteArrayList tried;
        const NumberedBackup::Kept kept =
            NumberedBackup::keep(folder, "a", [&](const QByteArray &path) {
                // The first call comes with ~1~ chosen but not yet taken. Creating that file now
                // makes the link fail, so keep must go on to ~2~.
                if (tried.isEmpty())
                    writeFile(folder + "a.~1~", "someone's");
                tried << path;
            });
        // The extra parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        QCOMPARE(tried, (QByteArrayList{folder + "a.~1~", folder + "a.~2~"}));
        QCOMPARE(kept.path, folder + "a.~2~");
        QCOMPARE(readFile(folder + "a.~1~"), QByteArray("someone's"));
        QCOMPARE(readFile(folder + "a.~2~"), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
