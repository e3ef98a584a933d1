/*
 * Exercises FolderList against real folders made in a temporary directory. The list shows "/", the
 * ancestors of the open folder, that folder itself and then its subfolders, and each row keeps its
 * path as raw bytes beside the text shown. The tests open folders through setPath(), by key and by
 * double-click, then compare the rows, the path and the count of pathChanged signals. Failures
 * take two routes: setPath() and refresh() throw FsError to their caller, while opening by key
 * reports through openRefused. In both cases the open folder has to stay as it was.
 */
#include "platform/controls/FolderList.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"

#include "ByteNamedTempDir.h"
#include "TestFiles.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row of the list in a form that can be compared. The path is kept apart from the text because
// a name that is not UTF-8 cannot be recovered from what is shown.
struct Entry
{
    QString text;
    QByteArray path;
    int level;
    bool operator==(const Entry &) const = default;
};

QList<Entry> entries(const FolderList &list)
{
    QList<Entry> result;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem *item = list.item(i);
        result.append(Entry{item->text(), item->data(FolderList::PathRole).toByteArray(),
                            item->data(FolderList::LevelRole).toInt()});
    }
    return result;
}

// "/", then each ancestor of folder, then folder itself.
QList<Entry> ancestorEntries(const QByteArray &folder)
{
    // For "/tmp/x" the result is ("/", "/", 0), ("tmp", "/tmp", 1), ("x", "/tmp/x", 2).
    QList<Entry> result{{QStringLiteral("/"), "/", 0}};
    QByteArray path;
    int level = 0;
    for (const QByteArray &component : folder.split('/')) {
        // Splitting at slashes gives an empty first part for the leading slash, which must not
        // become a row.
        if (component.isEmpty())
            continue;
        path += '/' + component;
        result.append(Entry{QString::fromUtf8(component), path, ++level});
    }
    return result;
}

// Finds a row by its path bytes, or returns null when no row has that path. The item belongs to
// the list, so look it up again after the list has opened or reread a folder.
QListWidgetItem *itemWithPath(const FolderList &list, const QByteArray &path)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->data(FolderList::PathRole).toByteArray() == path)
            return list.item(i);
    }
    return nullptr;
}

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
// Lets QCOMPARE print an Entry when a comparison fails. QTest frees the returned text with
// delete[], hence the copy from qstrdup(). Paths that differ only in invalid UTF-8 bytes can look
// the same in the output.
template <> inline char *toString(const Entry &entry)
{
    return qstrdup(QStringLiteral("(%1, %2, %3)")
                       .arg(entry.text, QString::fromUtf8(entry.path))
                       .arg(entry.level)
                       .toUtf8()
                       .constData());
}
} // namespace QTest
QT_END_NAMESPACE

class TestFolderList : public QObject
{
    Q_OBJECT
private slots:
    void startsInTheCurrentFolder()
    {
        FolderList list;
        QCOMPARE(list.path(), currentFolder());
    }

    void showsAncestorsThenSubfolders()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("beta"));
        makeFolder(dir.filePath("Alpha"));
        makeFolder(dir.filePath(".hidden"));
        makeFolder(dir.filePath("\xff"));
        // A relative link target is resolved from the folder that holds the link, so "gamma" leads
        // to "beta" and is expected in the list as a folder.
        QVERIFY(::symlink("beta", dir.filePath("gamma").constData()) == 0);
        QFile file(QFile::decodeName(dir.filePath("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FolderList list;
        list.setPath(dir.path());
        QList<Entry> expected = ancestorEntries(dir.path());
        // The last ancestor entry is the open folder itself, so its subfolders lie one level
        // deeper.
        const int level = expected.last().level + 1;
        // Rows are expected in name order, not in the order of creation. Neither ".hidden" nor the
        // plain file appears among them.
        expected.append(Entry{QStringLiteral("Alpha"), dir.filePath("Alpha"), level});
        expected.append(Entry{QStringLiteral("beta"), dir.filePath("beta"), level});
        expected.append(Entry{QStringLiteral("gamma"), dir.filePath("gamma"), level});
        // The text is a single replacement character, while the path still holds the byte FF that
        // is needed to open the folder.
        expected.append(Entry{QString(QChar::ReplacementCharacter), dir.filePath("\xff"), level});
        QCOMPARE(entries(list), expected);
        // The open folder is the current entry and stands out.
        QCOMPARE(list.currentItem()->data(FolderList::PathRole).toByteArray(), dir.path());
        QVERIFY(list.currentItem()->font().bold());
        QVERIFY(!list.item(0)->font().bold());
    }

    void showsTheOpenFolderWithItsSubfolders_data()
    {
        QTest::addColumn<int>("subfolders");
        QTest::newRow("more than fit") << 30;
        QTest::newRow("a few") << 2;
        QTest::newRow("none") << 0;
    }
    void showsTheOpenFolderWithItsSubfolders()
    {
        QFETCH(int, subfolders);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        // Deep enough for its ancestors alone to fill the list.
        QByteArray open = dir.path();
        for (const char *name : {"one", "two", "three", "four", "five", "six", "seven"}) {
            open += '/' + QByteArray(name);
            makeFolder(open);
        }
        // Starting at 100 keeps the numbers at three digits, so name order and number order agree:
        // sub100 to sub129 for 30 folders.
        for (int i = 0; i < subfolders; ++i)
            makeFolder(open + "/sub" + QByteArray::number(100 + i));
        FolderList list;
        list.resize(281, 141); // as the window places it
        list.show();
        // The viewport has its final size once the window is exposed. The folder is opened after
        // that, so the scrolling under test works with real geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        list.setPath(open);

        // The rows shown whole: the open folder among them, and below it its subfolders,
        // all of them or as many as fit with the open folder at the top.
        QList<int> shown;
        for (int row = 0; row < list.count(); ++row) {
            // Asks for the whole rectangle of the row, so one cut off at an edge does not count as
            // shown.
            if (list.viewport()->rect().contains(list.visualItemRect(list.item(row))))
                shown << row;
        }
        // The subfolders are the last rows and the open folder comes right before them. With 40
        // rows and 30 subfolders it is row 40 - 1 - 30 = 9.
        const int openRow = int(list.count()) - 1 - subfolders;
        // Also makes sure that first() and last() below are not called on an empty list.
        QVERIFY(shown.size() > 2);
        // The shown rows must have no gaps: rows 9 to 15 make 15 - 9 + 1 = 7 entries.
        QCOMPARE(shown.last() - shown.first() + 1, shown.size());
        QVERIFY2(shown.contains(openRow), qPrintable(QString::number(shown.first())));
        // Either the end of the list is in view, or the open folder is the top row and the rest of
        // the space goes to its subfolders.
        QVERIFY2(shown.last() == list.count() - 1 || shown.first() == openRow,
                 qPrintable(QStringLiteral("%1-%2").arg(shown.first()).arg(shown.last())));
    }

    void theRootShowsItselfAndItsFolders()
    {
        FolderList list;
        list.setPath("/");
        QCOMPARE(list.item(0)->text(), QStringLiteral("/"));
        QCOMPARE(list.currentRow(), 0);
        // Relies on the machine having a /tmp folder.
        QListWidgetItem *tmp = itemWithPath(list, "/tmp");
        QVERIFY(tmp);
        QCOMPARE(tmp->data(FolderList::LevelRole).toInt(), 1);
    }

    void resolvesTheTextItIsGiven_data()
    {
        QTest::addColumn<QByteArray>("text");     // relative texts are taken from "@/sub"
        QTest::addColumn<QByteArray>("expected"); // "@" is the temporary folder
        QTest::newRow("backslash opens the root") << QByteArray("\\") << QByteArray("/");
        QTest::newRow("drive text opens the root") << QByteArray("C:") << QByteArray("/");
        QTest::newRow("full path") << QByteArray("@/other") << QByteArray("@/other");
        QTest::newRow("trailing slash") << QByteArray("@/other/") << QByteArray("@/other");
        QTest::newRow("relative") << QByteArray("deeper") << QByteArray("@/sub/deeper");
        QTest::newRow("parent") << QByteArray("..") << QByteArray("@");
        // The doubled slash and the "." drop out, the first ".." leaves "deeper" and the second
        // leaves "sub", which gives "@/other".
        QTest::newRow("dots and slashes")
            << QByteArray("@//sub/./deeper/../../other") << QByteArray("@/other");
    }
    void resolvesTheTextItIsGiven()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("sub"));
        makeFolder(dir.filePath("sub/deeper"));
        makeFolder(dir.filePath("other"));
        FolderList list;
        // Sets the folder that relative texts start from, so it has to come before the text under
        // test.
        list.setPath(dir.filePath("sub"));
        list.setPath(text.replace('@', dir.path()));
        QCOMPARE(list.path(), expected.replace('@', dir.path()));
    }

    void signalsEachChangeOnceAndSynchronously()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("sub"));
        FolderList list;
        list.setPath(dir.path());
        QList<QByteArray> seen;
        // Connected after the first setPath(), so that change is not recorded. The slot asks the
        // list for its path, which shows that the new path is already in place when the signal
        // goes out.
        connect(&list, &FolderList::pathChanged, this, [&] { seen.append(list.path()); });

        list.setPath(dir.filePath("sub"));
        // No event loop has run since setPath(), so the signal must have been emitted from within
        // the call.
        QCOMPARE(seen, QList<QByteArray>{dir.filePath("sub")});
        // This call and the next two name the open folder in other ways, plain, with a slash and
        // as ".", and none of them may signal.
        list.setPath(dir.filePath("sub"));
        list.setPath(dir.filePath("sub/"));
        list.setPath(".");
        QCOMPARE(seen.size(), 1);
        list.setPath("..");
        QCOMPARE(seen, (QList<QByteArray>{dir.filePath("sub"), dir.path()}));
    }

    void failsForAFolderThatCannotBeOpened_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("missing") << QByteArray("missing");
        QTest::newRow("a file") << QByteArray("file");
        // The system reports a path through a plain file differently from a missing one (ENOTDIR,
        // not ENOENT), yet both have to arrive as ErrPathNotFound.
        QTest::newRow("inside a file") << QByteArray("file/inside");
    }
    void failsForAFolderThatCannotBeOpened()
    {
        QFETCH(QByteArray, name);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("sub"));
        QFile file(QFile::decodeName(dir.filePath("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        FolderList list;
        list.setPath(dir.path());
        // Taken before the failing call, to show that a refused folder leaves the rows untouched.
        const QList<Entry> before = entries(list);
        QSignalSpy changes(&list, &FolderList::pathChanged);
        try {
            list.setPath(dir.filePath(name));
            QFAIL("setPath did not fail");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), int(ErrPathNotFound));
            QCOMPARE(error.path(), dir.filePath(name));
        }
        QCOMPARE(list.path(), dir.path());
        QCOMPARE(entries(list), before);
        QCOMPARE(changes.count(), 0);
    }

    void enterOpensTheFolderUnderTheCursor()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        // E9 alone is not valid UTF-8, so opening this row works only if the stored path is used
        // and not the shown text.
        const QByteArray odd = dir.filePath("caf\xe9");
        makeFolder(odd);
        FolderList list;
        list.setPath(dir.path());
        QSignalSpy changes(&list, &FolderList::pathChanged);
        list.setCurrentItem(itemWithPath(list, odd));
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(list.path(), odd);
        QCOMPARE(changes.count(), 1);

        // Climbing back up through an ancestor.
        list.setCurrentItem(itemWithPath(list, dir.path()));
        // Key_Enter is the key on the number pad and Key_Return the main one; both have to open
        // the folder.
        QTest::keyClick(&list, Qt::Key_Enter);
        QCOMPARE(list.path(), dir.path());
        QCOMPARE(changes.count(), 2);
    }

    void doubleClickOpensAFolder()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("sub"));
        FolderList list;
        list.resize(300, 600);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setPath(dir.path());
        QListWidgetItem *sub = itemWithPath(list, dir.filePath("sub"));
        // The clicks go to viewport coordinates, so the row has to be scrolled into view before
        // its rectangle is read.
        list.scrollToItem(sub);
        const QPoint where = list.visualItemRect(sub).center();
        // A real double-click begins with a press on the same entry.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(list.path(), dir.filePath("sub"));
    }

    void typingJumpsToAMatchingEntry()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"apple", "banana", "cherry"})
            makeFolder(dir.filePath(name));
        FolderList list;
        list.setPath(dir.path());
        QTest::keyClicks(&list, QStringLiteral("ch"));
        QCOMPARE(list.currentItem()->text(), QStringLiteral("cherry"));
        // Typing moves the current row but must not open anything.
        QCOMPARE(list.path(), dir.path());
    }

    void openingAVanishedFolderLeavesTheList()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("gone"));
        makeFolder(dir.filePath("kept"));
        FolderList list;
        list.setPath(dir.path());
        QSignalSpy changes(&list, &FolderList::pathChanged);
        QList<int> refused;
        // A key press has no caller that could catch an FsError, so the refusal is observed
        // through this signal.
        connect(&list, &FolderList::openRefused, this,
                [&](const FsError &error) { refused.append(error.number()); });
        // Removed without telling the list, so its row is still there to be opened.
        QVERIFY(::rmdir(dir.filePath("gone").constData()) == 0);
        list.setCurrentItem(itemWithPath(list, dir.filePath("gone")));
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(list.path(), dir.path());
        QCOMPARE(changes.count(), 0);
        // Said, the selection back on the open folder, the vanished entry no longer listed.
        QCOMPARE(refused, QList<int>{ErrPathNotFound});
        QCOMPARE(list.currentItem()->data(FolderList::PathRole).toByteArray(), dir.path());
        QVERIFY(!itemWithPath(list, dir.filePath("gone")));
        QVERIFY(itemWithPath(list, dir.filePath("kept")));
    }

    void openingAFolderStartsANewSearch()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        // The outer "tmp" comes first because the two folders inside it need their parent.
        for (const char *name : {"tmp", "tmp/photos", "tmp/tmx", "zzz"})
            makeFolder(dir.filePath(name));
        FolderList list;
        list.setPath(dir.path());
        QTest::keyClicks(&list, QStringLiteral("tm"));
        QCOMPARE(list.currentItem()->text(), QStringLiteral("tmp"));
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(list.path(), dir.filePath("tmp"));
        // Typed at once after the folder opened: "photos", not "tmphotos".
        QTest::keyClicks(&list, QStringLiteral("photos"));
        QCOMPARE(list.currentItem()->text(), QStringLiteral("photos"));
    }

    void refreshRereadsTheSubfolders()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("old"));
        FolderList list;
        list.setPath(dir.path());
        QSignalSpy changes(&list, &FolderList::pathChanged);
        makeFolder(dir.filePath("new"));
        QVERIFY(::rmdir(dir.filePath("old").constData()) == 0);
        // Until refresh() is called, the list still shows what it read when the folder was opened.
        QVERIFY(!itemWithPath(list, dir.filePath("new")));
        list.refresh();
        QVERIFY(itemWithPath(list, dir.filePath("new")));
        QVERIFY(!itemWithPath(list, dir.filePath("old")));
        QCOMPARE(list.path(), dir.path());
        // Rereading the same folder is not a change of path, so nothing is signalled.
        QCOMPARE(changes.count(), 0);
    }

    void refreshFailsWhenTheFolderIsGone()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(dir.filePath("sub"));
        FolderList list;
        list.setPath(dir.filePath("sub"));
        const QList<Entry> before = entries(list);
        QVERIFY(::rmdir(dir.filePath("sub").constData()) == 0);
        QVERIFY_THROWS_EXCEPTION(FsError, list.refresh());
        // The old rows survive the failure, so refresh() must not give them up before it has read
        // the folder.
        QCOMPARE(entries(list), before);
    }
};

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestFolderList)
#include "tst_folderlist.moc"
