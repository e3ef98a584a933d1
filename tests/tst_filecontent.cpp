/*
 * Checks reading a whole regular file and replacing a file's content through FileRewrite. Each
 * test works in its own temporary folder and compares failures by error number. The rewrite tests
 * also list the folder afterwards, hidden names included, so a working file left behind would
 * show.
 */
#include "TestFiles.h"

#include "platform/fs/FileContent.h"
#include "platform/fs/FileRewrite.h"
#include "platform/fs/FsError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray pathIn(const QTemporaryDir &dir, const char *name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

// The file written anew with content alone, as the command-line tool saves a log.
void rewrite(const QByteArray &path, const QByteArray &content)
{
    // The steps must run in this order. If one of them throws, the local object is destroyed on
    // the way out, and failedSaveLeavesNothingBehind expects no extra file after that.
    FileRewrite file(path);
    file.begin();
    file.write(content);
    file.commit();
}

} // namespace

class TestFileContent : public QObject
{
    Q_OBJECT
private slots:
    void readsOnlyRegularFiles_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << QByteArray("missing") << int(ErrFileNotFound);
        QTest::newRow("folder") << QByteArray("folder") << int(ErrPathFileAccess);
        // A pipe with no writer would block a plain read for ever.
        QTest::newRow("pipe") << QByteArray("pipe") << int(ErrPathFileAccess);
        QTest::newRow("file in place of a folder")
            << QByteArray("under file") << int(ErrPathNotFound);
    }
    void readsOnlyRegularFiles()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, number);
        QTemporaryDir dir;
        QByteArray path = pathIn(dir, "thing");
        // "missing" matches none of the branches, so nothing is created and the path leads
        // nowhere.
        if (kind == "folder")
            QVERIFY(::mkdir(path.constData(), 0755) == 0);
        else if (kind == "pipe")
            QVERIFY(::mkfifo(path.constData(), 0644) == 0);
        else if (kind == "under file") {
            // The path becomes "thing/inside" where "thing" is a regular file, so it fails as a
            // path not found, not as a missing file.
            rewrite(path, "x");
            path += "/inside";
        }
        QCOMPARE(failureNumber([&] { readRegularFile(path); }), number);
    }

    void rewritesInOneStep()
    {
        QTemporaryDir dir;
        const QByteArray path = pathIn(dir, "log.txt");
        rewrite(path, "first");
        // 0604 is an unlikely default mode, so finding it after the second rewrite shows that the
        // mode was carried over.
        QVERIFY(::chmod(path.constData(), 0604) == 0);
        const QByteArray large(300000, 'x');
        rewrite(path, large);

        QCOMPARE(readRegularFile(path), large);
        struct stat status;
        QVERIFY(::stat(path.constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0604));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"log.txt"});
    }

    void failedSaveLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QByteArray path = pathIn(dir, "log.txt");
        QVERIFY(::mkdir(path.constData(), 0755) == 0); // a folder where the file must go
        // The folder already at the path must survive as the only entry.
        QCOMPARE(failureNumber([&] { rewrite(path, "text"); }), int(ErrPathFileAccess));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"log.txt"});
    }
};

// Nothing here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestFileContent)
#include "tst_filecontent.moc"
