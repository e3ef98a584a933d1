#include "platform/fs/ErrnoTable.h"

#include <QTest>

#include <cerrno>

class TestErrnoTable : public QObject
{
    Q_OBJECT
private slots:
    void mapsErrno_data()
    {
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("number");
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
        const FsError error = errnoError(ENOTDIR, "/dest/A", PathKind::Folder,
                                         QStringLiteral("cannot create folder"));
        QCOMPARE(error.number(), 76);
        QCOMPARE(error.path(), QByteArray("/dest/A"));
        QCOMPARE(error.reason(), QStringLiteral("cannot create folder: ") +
                                     QString::fromLocal8Bit(strerror(ENOTDIR)));
        QVERIFY(error.message().startsWith(QStringLiteral("/dest/A: cannot create folder: ")));
    }

    void reasonWithoutActionIsTheSystemText()
    {
        const FsError error = errnoError(ENOENT, "/a", PathKind::File);
        QCOMPARE(error.reason(), QString::fromLocal8Bit(strerror(ENOENT)));
        QVERIFY(!error.reason().isEmpty());
    }
};

QTEST_MAIN(TestErrnoTable)
#include "tst_errnotable.moc"
