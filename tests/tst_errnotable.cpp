/*
 * Checks how a system errno and the kind of path it struck become a numbered error, and how that
 * error composes its text. One table drives both the bare number lookup and the full error object,
 * so the two have to agree. The other tests take single errors apart into path, action, detail,
 * system text and notes, and compare the message with those parts. The paths are plain data here:
 * no test opens or creates them.
 */
#include "platform/fs/ErrnoTable.h"

#include <QTest>

#include <cerrno>

class TestErrnoTable : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the test of the same name, then runs that test once for each row.
    void mapsErrno_data()
    {
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("number");
        // ENOENT is the one errno here whose number depends on the path kind: 53 for a file, 76
        // for a folder. ENOTDIR gives 76 for both.
        QTest::newRow("missing file") << ENOENT << false << 53;
        QTest::newRow("missing folder") << ENOENT << true << 76;
        QTest::newRow("file where a folder must be") << ENOTDIR << false << 76;
        QTest::newRow("not a folder, folder path") << ENOTDIR << true << 76;
        QTest::newRow("exists") << EEXIST << false << 58;
        QTest::newRow("folder exists") << EEXIST << true << 58;
        QTest::newRow("no space") << ENOSPC << false << 61;
        QTest::newRow("quota") << EDQUOT << false << 61;
        QTest::newRow("file too big") << EFBIG << false << 61;
        QTest::newRow("access") << EACCES << false << 70;
        QTest::newRow("not permitted") << EPERM << false << 70;
        QTest::newRow("read-only file system") << EROFS << true << 70;
        QTest::newRow("busy") << EBUSY << false << 70;
        QTest::newRow("text busy") << ETXTBSY << false << 70;
        QTest::newRow("i/o") << EIO << false << 57;
        QTest::newRow("no device") << ENODEV << false << 68;
        QTest::newRow("no such device or address") << ENXIO << false << 68;
        QTest::newRow("no medium") << ENOMEDIUM << true << 68;
        QTest::newRow("stale handle") << ESTALE << false << 68;
        QTest::newRow("mount gone") << ENOTCONN << false << 68;
        QTest::newRow("call cut off as its mount went") << ECONNABORTED << false << 68;
        QTest::newRow("name too long") << ENAMETOOLONG << false << 75;
        QTest::newRow("link loop") << ELOOP << false << 75;
        QTest::newRow("is a folder") << EISDIR << false << 75;
        QTest::newRow("invalid") << EINVAL << false << 75;
        QTest::newRow("anything else") << EMFILE << false << 75;
        QTest::newRow("folder not empty") << ENOTEMPTY << true << 75;
    }
    void mapsErrno()
    {
        QFETCH(int, errnoValue);
        QFETCH(bool, folder);
        QFETCH(int, number);
        const PathKind kind = folder ? PathKind::Folder : PathKind::File;
        QCOMPARE(errorNumberForErrno(errnoValue, kind), number);
        QCOMPARE(errnoError(errnoValue, "/x", kind).number(), number);
    }

    void errorNamesPathAndReason()
    {
        // The optional fourth argument is the action that failed. It goes before the system's text
        // in the reason, joined by a colon and a space.
        const FsError error = errnoError(ENOTDIR, "/dest/A", PathKind::Folder,
                                         QStringLiteral("cannot create folder"));
        QCOMPARE(error.number(), 76);
        QCOMPARE(error.path(), QByteArray("/dest/A"));
        // The system text is asked for at run time because its wording depends on the C library
        // and the locale.
        QCOMPARE(error.reason(), QStringLiteral("cannot create folder: ") +
                                     QString::fromLocal8Bit(strerror(ENOTDIR)));
        QVERIFY(error.message().startsWith(QStringLiteral("/dest/A: cannot create folder: ")));
    }

    void reasonWithoutActionIsTheSystemText()
    {
        const FsError error = errnoError(ENOENT, "/a", PathKind::File);
        QCOMPARE(error.reason(), QString::fromLocal8Bit(strerror(ENOENT)));
        // Without this check the comparison above would also pass if both texts were empty.
        QVERIFY(!error.reason().isEmpty());
    }

    // A failure told under another path (the folder's given name for its descriptor's),
    // or with what it left, is the same failure: its number, its parts and the errno a
    // retry asks stay, and the text is composed anew from them.
    void errorKeepsItsPartsUnderAnotherPath()
    {
        const FsError error =
            errnoError(ENOENT, "/proc/self/fd/7/", PathKind::Folder,
                       QStringLiteral("cannot move to /tmp/A/"), QStringLiteral("a detail"))
                .withPath("/tmp/A/")
                .withNotes({QStringLiteral("a file is kept as /tmp/A/.x")});
        // withPath is given no path kind, so 76 must come from the ENOENT and Folder the error was
        // made with.
        QCOMPARE(error.number(), 76);
        QCOMPARE(error.systemError(), ENOENT);
        QCOMPARE(error.path(), QByteArray("/tmp/A/"));
        QCOMPARE(error.operation(), QStringLiteral("cannot move to /tmp/A/"));
        QCOMPARE(error.detail(), QStringLiteral("a detail"));
        // Path, action, detail and system text are joined by ": " in that order, and the note
        // follows after "; ".
        QCOMPARE(error.message(), QStringLiteral("/tmp/A/: cannot move to /tmp/A/: a detail: ") +
                                      QString::fromLocal8Bit(strerror(ENOENT)) +
                                      QStringLiteral("; a file is kept as /tmp/A/.x"));
        QCOMPARE(QString::fromStdString(error.what()), error.message());
    }

    // A failure in our own words may stand for an errno without showing the system's text.
    void ownDetailHidesTheSystemText()
    {
        // This constructor takes the number as given and the errno last. EACCES stays readable
        // through systemError, but the message ends with the given words.
        const FsError error(70, "/a", QStringLiteral("not allowed"), EACCES);
        QCOMPARE(error.systemError(), EACCES);
        QCOMPARE(error.message(), QStringLiteral("/a: not allowed"));
    }
};

QTEST_MAIN(TestErrnoTable)
#include "tst_errnotable.moc"
