// The real main window under hostile input: masks of every awkward character typed
// and pasted, folders that vanish while listed, volumes that go away or stop answering
// in a run. Every Sift goes through the menu and is checked against the files on disk.
#include "ByteNamedTempDir.h"
#include "FaultFsMount.h"
#include "ReliabilityRun.h"
#include "RunningWindowTesting.h"
#include "SiftTesting.h"
#include "SorterControls.h"
#include "TmpfsMount.h"

#include "platform/controls/DriveList.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/LogBox.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FilePattern.h"
#include "platform/fs/VisibleName.h"
#include "platform/fs/Volume.h"
#include "platform/window/MessageBox.h"
#include "sift/SiftWorker.h"
#include "ui/main/Sorter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <cerrno>

namespace {

const QByteArray all("<all>");
const QByteArray any("<any>");

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool isAtOrUnder(const QByteArray &path, const QByteArray &folder)
{
    return path == folder || path.startsWith(folder + '/');
}

// The names a file list must show for folder and pattern: its regular files and links
// to them, read here without the program's listing.
QList<QByteArray> regularFilesOf(const QByteArray &folder, const QString &pattern)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    const FilePattern matcher(pattern);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        struct stat status;
        if (name != "." && name != ".." && ::stat(joined(folder, name).constData(), &status) == 0 &&
            S_ISREG(status.st_mode) && matcher.matches(name))
            names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

QList<QByteArray> sorted(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// A folder, or the one that exists there already.
void keepFolder(const QByteArray &path)
{
    QVERIFY2(::mkdir(path.constData(), 0755) == 0 || errno == EEXIST, path.constData());
}

// Source files whose names hold every character a mask treats specially, and the
// entries a file list must leave out. Made again, it puts back what runs moved away.
void makeHostileSource(const QByteArray &src)
{
    keepFolder(src);
    for (const char *name : {"plain.txt",
                             "a*b.txt",
                             "q?.txt",
                             "[x].txt",
                             "{y}.txt",
                             "back\\slash.txt",
                             "semi;colon.txt",
                             ".hidden",
                             "~",
                             "\\",
                             "$HOME",
                             "100%.txt",
                             "a&b|c.txt",
                             "<angle>.txt",
                             "\"quoted\".txt",
                             "'single'.txt",
                             "`tick`.txt",
                             "with space.txt",
                             "-rf",
                             "\x01"
                             "ctl.txt",
                             "\xff\xfe.txt",
                             "\xc3\x9cn\xc3\xaf"
                             "code.txt"})
        writeFile(joined(src, name), QByteArray("content of ") + name);
    keepFolder(src + "/sub");
    writeFile(src + "/sub/inner.txt", "inner");
    ::mkfifo((src + "/fifo").constData(), 0644);
    ::symlink("plain.txt", (src + "/link-file").constData());
    ::symlink("sub", (src + "/link-dir").constData());
    ::symlink("nowhere", (src + "/dangling").constData());
    ::symlink("loop", (src + "/loop").constData());
}

// root/deep/a/src is the source, so that "../.." stays inside the test's folder.
struct HostileTree
{
    ByteNamedTempDir tmp;
    QByteArray root = tmp.path();
    QByteArray deep = root + "/deep";
    QByteArray a = deep + "/a";
    QByteArray src = a + "/src";
    QByteArray other = a + "/other";
    QByteArray dst = deep + "/dst";

    HostileTree()
    {
        makeFolder(deep);
        makeFolder(a);
        makeHostileSource(src);
        makeFolder(other);
        writeFile(other + "/Other.txt", "other");
        writeFile(other + "/other.jpg", "other jpg");
        writeFile(a + "/mid.txt", "mid");
        writeFile(deep + "/top.txt", "top");
        makeFolder(dst);
        makeFolder(dst + "/P");
        writeFile(dst + "/P/plain.txt", "old plain");
        writeFile(dst + "/readme.txt", "readme");
    }
};

// Whether a shown text holds nothing that breaks, moves or rewrites a line.
bool isOneLine(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // Nor may anything turn the text after it around.
        const bool turns = u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                           (u >= 0x2066 && u <= 0x2069) || u == 0x061C;
        return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || turns;
    });
}

} // namespace

class TestHostileWindow : public QObject, private SorterControls
{
    Q_OBJECT

    QPointer<Sorter> m_sorter;
    QStringList m_messages;
    int m_masksTried = 0;

    template <typename T> T *control(const char *name) const
    {
        T *found = m_sorter->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QObject *sorterWindow() const override { return m_sorter; }

    void openWindow()
    {
        m_sorter = new Sorter;
        m_sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sorter));
    }

    void chooseMode(bool move, bool overwrite)
    {
        (move ? moveChoice() : copyChoice())->setChecked(true);
        overwriteChoice()->setChecked(overwrite);
    }

    // What Sift will be asked to do, read from the controls as the user sees them.
    SiftRequest windowRequest() const
    {
        SiftRequest request;
        request.names = sourceFiles()->names();
        request.sourceFolder = sourceFiles()->folder();
        request.destinationFolder = destinationFolders()->path();
        request.move = moveChoice()->isChecked();
        request.overwrite = overwriteChoice()->isChecked();
        request.maskText = maskEdit()->text();
        return request;
    }

    // Sift through the menu; the record holds this run's part of the log and the
    // messages it showed.
    void siftThroughMenu(RunRecord *record)
    {
        const QString before = runLog()->text();
        m_messages.clear();
        QSignalSpy ended(m_sorter.data(), &Sorter::runEnded);
        siftCommand()->trigger();
        QVERIFY(ended.wait(120000));
        QVERIFY(!m_sorter->isRunning());
        QString log = runLog()->text();
        QVERIFY2(log.startsWith(before), "a run changed the log it found");
        log.remove(0, before.size());
        if (!before.isEmpty() && !log.isEmpty()) {
            QVERIFY(log.startsWith(QStringLiteral("\r\n\r\n")));
            log.remove(0, 4);
        }
        record->log = log;
        record->messages = m_messages;
        if (log.contains(QStringLiteral("\r\n--[Ordwick Summary]--\r\n")))
            record->outcome = SiftOutcome::Completed;
        else if (m_messages.size() == 1 &&
                 m_messages[0].startsWith(QStringLiteral("No files match the mask (")))
            record->outcome = SiftOutcome::NoFiles;
        else
            record->outcome = SiftOutcome::Failed;
    }

    // Sifts what the window shows and checks the disk and what the run reported.
    void siftAndCheck(const QList<QByteArray> &roots)
    {
        SiftInvariant invariant(windowRequest(), roots);
        RunRecord record;
        siftThroughMenu(&record);
        if (QTest::currentTestFailed())
            return;
        VERIFY_KEPT(invariant.afterRun(record));
    }

    // Empty when File1 shows just the regular files of a folder it can read that match
    // its pattern, each once. Outside the test's own folder other programs come and go,
    // so there only what still exists is checked.
    QString listProblems(const QByteArray &root) const
    {
        const QByteArray folder = sourceFiles()->folder();
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            return QStringLiteral("the list shows a folder it cannot read: ") +
                   QString::fromLatin1(printable(folder));
        ::closedir(dir);
        const QList<QByteArray> shown = sorted(sourceFiles()->names());
        for (qsizetype i = 1; i < shown.size(); ++i) {
            if (shown[i] == shown[i - 1])
                return QStringLiteral("listed twice: ") + QString::fromLatin1(printable(shown[i]));
        }
        if (isAtOrUnder(folder, root)) {
            const QList<QByteArray> wanted = regularFilesOf(folder, sourceFiles()->pattern());
            if (shown != wanted)
                return QStringLiteral("%1 with \"%2\" lists %3 names, not %4")
                    .arg(QString::fromLatin1(printable(folder)), sourceFiles()->pattern())
                    .arg(shown.size())
                    .arg(wanted.size());
            return QString();
        }
        for (const QByteArray &name : shown) {
            struct stat status;
            if (::stat(joined(folder, name).constData(), &status) == 0 && !S_ISREG(status.st_mode))
                return QStringLiteral("not a regular file: ") +
                       QString::fromLatin1(printable(joined(folder, name)));
        }
        return QString();
    }

    // Replaces the mask, typed key by key or pasted whole, checking the list after
    // every change the text box reports.
    void enterMask(const QString &mask, bool typed, const QByteArray &root)
    {
        QStringList problems;
        const auto watch = connect(maskEdit(), &QLineEdit::textChanged, this, [&] {
            ++m_masksTried;
            const QString problem = listProblems(root);
            if (!problem.isEmpty() && problems.size() < 5)
                problems << maskEdit()->text().left(40) + QStringLiteral(": ") + problem;
        });
        maskEdit()->setFocus();
        maskEdit()->selectAll();
        if (typed) {
            typeText(maskEdit(), mask);
        } else {
            QApplication::clipboard()->setText(mask);
            QTest::keySequence(maskEdit(), QKeySequence::Paste);
        }
        disconnect(watch);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    }

    // Key by key; characters without a key of their own come as the text of an
    // unnamed key, as an input method sends them.
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
                QTest::keyClick(widget, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    // Opens a folder list's entry for path with Enter, as the user does; false when
    // the list shows no such entry.
    static bool hasEntry(const FolderList *list, const QByteArray &path)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(FolderList::PathRole).toByteArray() == path)
                return true;
        }
        return false;
    }

    static bool openEntry(FolderList *list, const QByteArray &path)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(FolderList::PathRole).toByteArray() == path) {
                list->setCurrentRow(i);
                QTest::keyClick(list, Qt::Key_Return);
                return true;
            }
        }
        return false;
    }

    struct ListState
    {
        QByteArray folder;
        QString pattern;
        QList<QByteArray> names;
        bool operator==(const ListState &) const = default;
    };
    ListState listState() const
    {
        return {sourceFiles()->folder(), sourceFiles()->pattern(), sourceFiles()->names()};
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        m_messages.clear();
        MessageBox::setAnswer([this](const QString &text) { m_messages << text; });
    }

    void cleanup()
    {
        delete m_sorter;
        MessageBox::setAnswer({});
    }

    void cleanupTestCase() { qInfo("%d masks tried", m_masksTried); }

    void hostileMask_data();
    void hostileMask();
    void randomMasks();
    void hostileFolderNames_data();
    void hostileFolderNames();
    void vanishedFolder_data();
    void vanishedFolder();
    void vanishedDuringARun_data();
    void vanishedDuringARun();
    void detachedVolume_data();
    void detachedVolume();
    void goneWhileShown_data();
    void goneWhileShown();
    void pulledWhileTheDriveListIsOpen_data();
    void pulledWhileTheDriveListIsOpen();
    void stalledDestination_data();
    void stalledDestination();
    void destinationGoneForGood_data();
    void destinationGoneForGood();
    void folderTimeSetBack_data();
    void folderTimeSetBack();
};

// Each mask is typed key by key and pasted whole. listed is the folder File1 must end
// in (relative to the test's folder unless absolute) and names what it must show
// there ("<all>": every regular file). A mask the list rejects leaves it as it was:
// pasted over "*.*" that is all of src; typed, it is the last text the list took.
void TestHostileWindow::hostileMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QByteArray>("listed");
    QTest::addColumn<QByteArrayList>("names");

    const QByteArray src("deep/a/src");
    const auto both = [&](const char *tag, const QString &mask, const QByteArray &listed,
                          const QByteArrayList &names) {
        QTest::addRow("typed %s", tag) << mask << true << listed << names;
        QTest::addRow("pasted %s", tag) << mask << false << listed << names;
    };
    const auto pasted = [&](const char *tag, const QString &mask, const QByteArray &listed,
                            const QByteArrayList &names) {
        QTest::addRow("pasted %s", tag) << mask << false << listed << names;
    };
    const auto typed = [&](const char *tag, const QString &mask, const QByteArray &listed,
                           const QByteArrayList &names) {
        QTest::addRow("typed %s", tag) << mask << true << listed << names;
    };
    const QByteArrayList none;

    both("*", "*", src, {all});
    both("?", "?", src, {"~", "\\"});
    both("[", "[", src, none);
    both("]", "]", src, none);
    both("{", "{", src, none);
    both("}", "}", src, none);
    both("backslash", "\\", src, {"\\"});
    both(";", ";", src, none);
    both(";;*", ";;*", src, {all});
    both("*;*", "*;*", src, {all});
    both("semi;colon.txt", "semi;colon.txt", src, none);
    both(".", ".", src, {all});
    both("..", "..", "deep/a", {"mid.txt"});
    both("~", "~", src, {"~"});
    both("$", "$", src, none);
    both("$HOME", "$HOME", src, {"$HOME"});
    both("%", "%", src, none);
    both("&", "&", src, none);
    both("|", "|", src, none);
    both("<", "<", src, none);
    both(">", ">", src, none);
    both("double quote", "\"", src, none);
    both("single quote", "'", src, none);
    both("backtick", "`", src, none);
    both("space", " ", src, none);
    both("spaces around *", "  *  ", src, {all});
    both("*[*", "*[*", src, {"[x].txt"});
    both("*]*", "*]*", src, {"[x].txt"});
    both("*{*", "*{*", src, {"{y}.txt"});
    both("*}*", "*}*", src, {"{y}.txt"});
    both("*\\*", "*\\*", src, {"back\\slash.txt", "\\"});
    both("*$*", "*$*", src, {"$HOME"});
    both("*%*", "*%*", src, {"100%.txt"});
    both("*&*", "*&*", src, {"a&b|c.txt"});
    both("*|*", "*|*", src, {"a&b|c.txt"});
    both("*<*", "*<*", src, {"<angle>.txt"});
    both("*>*", "*>*", src, {"<angle>.txt"});
    both("*\"*", "*\"*", src, {"\"quoted\".txt"});
    both("*'*", "*'*", src, {"'single'.txt"});
    both("*`*", "*`*", src, {"`tick`.txt"});
    both("* *", "* *", src, {"with space.txt"});
    both("*~*", "*~*", src, {"~"});
    both("a*b.txt", "a*b.txt", src, {"a*b.txt"});
    both("q?.txt", "q?.txt", src, {"q?.txt"});
    both("[x].txt", "[x].txt", src, {"[x].txt"});
    // The last "/" makes "* ? [ ] { } \\ " a folder part, which names no folder: the mask
    // is refused, and the list shows what the text before it left: pasted, the list as it
    // was; typed, the pattern "* ? [ ] { } \\ ", which no name matches.
    typed("every special character", "* ? [ ] { } \\ / ; . .. ~ $ % & | < > \" ' `", src, none);
    pasted("every special character", "* ? [ ] { } \\ / ; . .. ~ $ % & | < > \" ' `", src, {all});
    both("leading -", "-rf", src, {"-rf"});
    both("leading --", "--help", src, none);
    both("-*", "-*", src, {"-rf"});
    both("hidden", ".h*", src, {".hidden"});
    both("letter case", "PLAIN.TXT", src, {"plain.txt"});
    both("beyond ASCII, other case", "\u00fcN\u00cf*", src,
         {"\xc3\x9cn\xc3\xaf"
          "code.txt"});
    both("subfolder", "sub/*", src + "/sub", {"inner.txt"});
    // Typed, "su" is the pattern only while it is the whole text: "sub" names the folder.
    both("subfolder alone", "sub", src + "/sub", {"inner.txt"});
    both("link to a folder", "link-dir/*.txt", src + "/link-dir", {"inner.txt"});
    both("link to a file", "link-*", src, {"link-file"});
    both("fifo", "fifo", src, none);
    both("dangling link", "dangling", src, none);
    both("../..", "../..", "deep", {"top.txt"});
    both("../../dst: the destination itself", "../../dst", "deep/dst", {"readme.txt"});
    both("a letter folder of the destination", "../../dst/P/*", "deep/dst/P", {"plain.txt"});
    both("./././*.txt", "./././*.txt", src,
         {"plain.txt", "a*b.txt", "q?.txt", "[x].txt", "{y}.txt", "back\\slash.txt",
          "semi;colon.txt", "100%.txt", "a&b|c.txt", "<angle>.txt", "\"quoted\".txt",
          "'single'.txt", "`tick`.txt", "with space.txt",
          "\x01"
          "ctl.txt",
          "\xff\xfe.txt",
          "\xc3\x9cn\xc3\xaf"
          "code.txt"});
    both("/ alone", "/", "/", {all});
    both("another folder by its whole path", "%ROOT%/deep/a/other/*.txt", "deep/a/other",
         {"Other.txt"});
    // Refused masks leave the list as the text before them left it: pasted, as it was
    // before the paste; typed, as the last key the list took left it ("nosuch" and
    // "loop" name no regular file, "plain.txt" one).
    typed("a folder that is not there, then a pattern", "nosuch/*.txt", src, none);
    pasted("a folder that is not there, then a pattern", "nosuch/*.txt", src, {all});
    typed("a folder that is not there, whole", "nosuch/", src, none);
    pasted("a folder that is not there, whole", "nosuch/", src, {all});
    typed("a file as a folder", "plain.txt/*", src, {"plain.txt"});
    pasted("a file as a folder", "plain.txt/*", src, {all});
    pasted("a fifo as a folder", "fifo/x", src, {all});
    pasted("a dangling link as a folder", "dangling/*", src, {all});
    typed("a link to itself as a folder", "loop/*", src, none);
    pasted("a link to itself as a folder", "loop/*", src, {all});
    pasted("a folder part too long", QString(300, QLatin1Char('d')) + QStringLiteral("/*"), src,
           {all});
    pasted("a path too long", QStringLiteral("sub/").repeated(1100) + QStringLiteral("*"), src,
           {all});
    // Each key lays the whole line out again: 10,000 keys take seconds, so the long
    // run alone types them all.
    typed("a long mask", QString(longRun() ? 10000 : 1000, QLatin1Char('a')), src, none);
    pasted("10,000 characters", QString(10000, QLatin1Char('a')), src, none);
    pasted("10,000 wildcards", QStringLiteral("*?").repeated(5000), src, none);
    pasted("10,000 stars", QString(10000, QLatin1Char('*')), src, {all});
    pasted("5,000 alternatives", QStringLiteral("x;").repeated(4999) + QStringLiteral("*.txt"), src,
           {"plain.txt", "a*b.txt", "q?.txt", "[x].txt", "{y}.txt", "back\\slash.txt",
            "semi;colon.txt", "100%.txt", "a&b|c.txt", "<angle>.txt", "\"quoted\".txt",
            "'single'.txt", "`tick`.txt", "with space.txt",
            "\x01"
            "ctl.txt",
            "\xff\xfe.txt",
            "\xc3\x9cn\xc3\xaf"
            "code.txt"});
    // Typing drops control characters; a paste keeps them.
    typed("a control character", QStringLiteral("\x01*"), src, {all});
    pasted("a control character", QStringLiteral("\x01*"), src,
           {"\x01"
            "ctl.txt"});
    pasted("a tab", QStringLiteral("*\t*"), src, none);
    pasted("a line break", QStringLiteral("plain.txt\n"), src, {"plain.txt"});
    // Names that are not UTF-8 show U+FFFD; a mask can only say that.
    both("the replacement character", QStringLiteral("\ufffd*"), src, {"\xff\xfe.txt"});
    // Encoded as "?", it lists more than its text shows; only the general promises hold.
    pasted("a lone surrogate", QString(QChar(0xdcff)) + QStringLiteral("*"), src, {any});
}

void TestHostileWindow::hostileMask()
{
    QFETCH(QString, mask);
    QFETCH(bool, typed);
    QFETCH(QByteArray, listed);
    QFETCH(QByteArrayList, names);
    HostileTree tree;
    QVERIFY(tree.tmp.isValid());
    mask.replace(QStringLiteral("%ROOT%"), QString::fromUtf8(tree.root));
    const QByteArray listedFolder = listed.startsWith('/') ? listed : joined(tree.root, listed);

    openWindow();
    sourceFolders()->setPath(tree.src);
    destinationFolders()->setPath(tree.dst);
    QCOMPARE(sourceFiles()->folder(), tree.src);
    // Typed runs move without overwriting, pasted ones copy over what is there.
    chooseMode(typed, !typed);

    enterMask(mask, typed, tree.root);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sourceFiles()->folder(), listedFolder);
    const QByteArrayList wanted =
        names == QByteArrayList{all} ? regularFilesOf(listedFolder, QStringLiteral("*")) : names;
    if (names != QByteArrayList{any})
        QCOMPARE(sorted(sourceFiles()->names()), sorted(wanted));
    QCOMPARE(sourceFolders()->path(), tree.src);

    // The machine's own folders are listed, never sifted.
    if (!isAtOrUnder(sourceFiles()->folder(), tree.root))
        return;
    siftAndCheck({tree.root});
    if (QTest::currentTestFailed())
        return;
    // And the window goes on: a second run sees what the first left.
    siftAndCheck({tree.root});
}

// Masks drawn at random from the awkward characters and path pieces, typed and pasted
// into one window in turn; each Sift is checked.
void TestHostileWindow::randomMasks()
{
    HostileTree tree;
    QVERIFY(tree.tmp.isValid());
    openWindow();
    sourceFolders()->setPath(tree.src);
    destinationFolders()->setPath(tree.dst);
    const QStringList pieces = {
        "*", "?", "[", "]",   "{",   "}",    "\\",     "/",    ";",   ".",         "..",    "~",
        "$", "%", "&", "|",   "<",   ">",    "\"",     "'",    "`",   " ",         "-",     "a",
        "P", "t", "x", "../", "sub", "\x01", "\ufffd", ".txt", "*.*", "../../dst", "\u00fc"};
    QRandomGenerator random(20261218);
    const int count = longRun() ? 2000 : 12;
    int sifted = 0;
    QStringList problems;
    const auto watch = connect(maskEdit(), &QLineEdit::textChanged, this, [&] {
        ++m_masksTried;
        const QString problem = listProblems(tree.root);
        if (!problem.isEmpty() && problems.size() < 5)
            problems << maskEdit()->text().left(40) + QStringLiteral(": ") + problem;
    });
    const auto unwatch = qScopeGuard([&] { disconnect(watch); });
    const auto piece = [&] { return pieces[random.bounded(int(pieces.size()))]; };
    for (int i = 0; i < count; ++i) {
        m_messages.clear();
        // Files moved away come back now and then, so that there is something to sift.
        if (i % 20 == 0)
            makeHostileSource(tree.src);
        // Back to the source first, so that relative masks start from it.
        sourceFolders()->setPath(tree.a);
        sourceFolders()->setPath(tree.src);
        chooseMode(random.bounded(2) == 0, random.bounded(2) == 0);
        maskEdit()->setFocus();
        // A few edits anywhere in the text: typing, deleting, pasting, replacing it all.
        for (int edits = 1 + random.bounded(5); edits > 0; --edits) {
            maskEdit()->setCursorPosition(random.bounded(int(maskEdit()->text().size()) + 1));
            switch (random.bounded(4)) {
            case 0:
                typeText(maskEdit(), piece() + piece());
                break;
            case 1:
                for (int keys = 1 + random.bounded(3); keys > 0; --keys)
                    QTest::keyClick(maskEdit(), Qt::Key_Backspace);
                break;
            case 2:
                QApplication::clipboard()->setText(piece() + piece() + piece());
                QTest::keySequence(maskEdit(), QKeySequence::Paste);
                break;
            default:
                maskEdit()->selectAll();
                typeText(maskEdit(), piece());
                break;
            }
        }
        const QString mask = maskEdit()->text();
        QVERIFY2(problems.isEmpty(), qPrintable(mask + '\n' + problems.join(QLatin1Char('\n'))));
        QVERIFY2(m_messages.isEmpty(),
                 qPrintable(mask + '\n' + m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(sourceFolders()->path(), tree.src);
        if (!isAtOrUnder(sourceFiles()->folder(), tree.root))
            continue;
        siftAndCheck({tree.root});
        if (QTest::currentTestFailed()) {
            qWarning("mask %d: \"%s\"", i, qPrintable(mask));
            return;
        }
        ++sifted;
    }
    qInfo("%d of %d masks sifted", sifted, count);
}

void TestHostileWindow::hostileFolderNames_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name : {"*", "*.*", "?", "[x]", "a;b", "-rf", " spaced ", "\\", "~", "x..",
                             "new\nline", "\xff\xfe", "$HOME", "a/b", "cr\rlf\r\n", "\x1b[2J",
                             "next\xc2\x85line", "para\xe2\x80\xa9graph", "looks\\x{0A}escaped"})
        QTest::addRow("%s", printable(name).constData()) << QByteArray(name);
    // Marks that would turn the text after them around.
    for (const char *name : {"invoice\xe2\x80\xae"
                             "gpj.exe",
                             "\xe2\x81\xa7"
                             "isolated\xe2\x81\xa9"})
        QTest::addRow("%s", printable(name).constData()) << QByteArray(name);
}

// Source and destination folders with awkward names, opened in the folder lists with
// Enter as the user does; "a/b" is a folder b inside a folder a.
void TestHostileWindow::hostileFolderNames()
{
    QFETCH(QByteArray, name);
    ByteNamedTempDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray root = tmp.path();
    const QByteArray parent = root + "/from";
    const QByteArray src = parent + '/' + name;
    const QByteArray dst = root + "/to/" + name;
    for (const QByteArray &path : {parent, root + "/to"})
        makeFolder(path);
    for (const QByteArray &folder : {src, dst}) {
        if (name.contains('/'))
            makeFolder(folder.left(folder.lastIndexOf('/')));
        makeFolder(folder);
    }
    writeFile(src + "/apple.txt", "apple");
    writeFile(src + "/" + name.mid(name.lastIndexOf('/') + 1) + ".txt", "named after the folder");
    makeFolder(dst + "/A");
    writeFile(dst + "/A/apple.txt", "old apple");

    openWindow();
    sourceFolders()->setPath(name.contains('/') ? src.left(src.lastIndexOf('/')) : parent);
    destinationFolders()->setPath(name.contains('/') ? dst.left(dst.lastIndexOf('/'))
                                                     : root + "/to");
    QVERIFY(openEntry(sourceFolders(), src));
    QVERIFY(openEntry(destinationFolders(), dst));
    QCOMPARE(sourceFolders()->path(), src);
    QCOMPARE(destinationFolders()->path(), dst);
    QCOMPARE(sourceFiles()->folder(), src);
    QCOMPARE(sourceFiles()->names().size(), 2);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    // Each entry of the three lists is one line, the name shown with its escapes.
    const QString shown = visibleName(name.mid(name.lastIndexOf('/') + 1));
    for (FolderList *list : {sourceFolders(), destinationFolders()}) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        QVERIFY2(texts.contains(shown), qPrintable(texts.join(u'|')));
        for (const QString &text : texts)
            QVERIFY2(isOneLine(text), qPrintable(text));
    }
    QStringList files;
    for (int row = 0; row < sourceFiles()->model()->rowCount(); ++row)
        files << sourceFiles()->model()->index(row, 0).data().toString();
    QVERIFY2(files.contains(shown + QStringLiteral(".txt")), qPrintable(files.join(u'|')));
    for (const QString &text : files)
        QVERIFY2(isOneLine(text), qPrintable(text));

    chooseMode(true, true);
    siftAndCheck({root});
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(sourceFiles()->names(), QByteArrayList());
}

namespace {

enum class Vanish
{
    Removed,
    Renamed,
    ReplacedByFile
};

// root/src and root/other with files, root/dst with B/banana.txt, root/fresh for later.
struct VanishTree
{
    ByteNamedTempDir tmp;
    QByteArray root = tmp.path();
    QByteArray src = root + "/src";
    QByteArray other = root + "/other";
    QByteArray dst = root + "/dst";
    QByteArray fresh = root + "/fresh";
    QByteArray freshDst = root + "/fresh-dst";

    VanishTree()
    {
        for (const QByteArray &folder : {src, other, dst, fresh, freshDst})
            makeFolder(folder);
        writeFile(src + "/apple.txt", "apple");
        writeFile(src + "/banana.txt", "new banana");
        makeFolder(src + "/sub");
        writeFile(other + "/cherry.txt", "cherry");
        writeFile(other + "/date.txt", "date");
        makeFolder(dst + "/B");
        writeFile(dst + "/B/banana.txt", "old banana");
        writeFile(fresh + "/fig.txt", "fig");
        writeFile(fresh + "/grape.txt", "grape");
    }

    // Takes folder away as another program would. Removed: its entries go somewhere
    // safe first, so only the folder is gone.
    void vanish(const QByteArray &folder, Vanish how) const
    {
        const QByteArray aside = folder + "-aside";
        QCOMPARE(::rename(folder.constData(), aside.constData()), 0);
        if (how == Vanish::Renamed)
            return;
        makeFolder(aside + "-kept");
        DIR *dir = ::opendir(aside.constData());
        QVERIFY(dir);
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                QCOMPARE(::rename(joined(aside, name).constData(),
                                  joined(aside + "-kept", name).constData()),
                         0);
        }
        ::closedir(dir);
        QCOMPARE(::rmdir(aside.constData()), 0);
        if (how == Vanish::ReplacedByFile)
            writeFile(folder, "a file where the folder was");
    }
};

} // namespace

void TestHostileWindow::vanishedFolder_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("move");
    for (const char *what : {"source", "listed", "destination"}) {
        QTest::addRow("%s removed", what)
            << QString::fromLatin1(what) << int(Vanish::Removed) << true;
        QTest::addRow("%s renamed", what)
            << QString::fromLatin1(what) << int(Vanish::Renamed) << false;
        QTest::addRow("%s replaced by a file", what)
            << QString::fromLatin1(what) << int(Vanish::ReplacedByFile) << true;
    }
}

// The folder goes after the window listed it; then a mask keystroke, Sift, a folder
// change, and a run elsewhere, which must all behave.
void TestHostileWindow::vanishedFolder()
{
    QFETCH(QString, what);
    QFETCH(int, how);
    QFETCH(bool, move);
    VanishTree tree;
    QVERIFY(tree.tmp.isValid());
    openWindow();
    sourceFolders()->setPath(tree.src);
    destinationFolders()->setPath(tree.dst);
    chooseMode(move, false);
    if (what == QLatin1String("listed")) {
        enterMask(QStringLiteral("../other/*.txt"), true, tree.root);
        QCOMPARE(sourceFiles()->folder(), tree.other);
    }
    const QByteArray gone = what == QLatin1String("source")   ? tree.src
                            : what == QLatin1String("listed") ? tree.other
                                                              : tree.dst;
    tree.vanish(gone, Vanish(how));
    if (QTest::currentTestFailed())
        return;

    // A keystroke: the list cannot read its folder, so it keeps what it showed; a mask
    // naming the folder that went is refused, and the list stays as the mask before it
    // left it, on the folder that went: never on the source folder's files, which the
    // mask did not ask for.
    const ListState before = listState();
    maskEdit()->setFocus();
    maskEdit()->end(false);
    QTest::keyClick(maskEdit(), Qt::Key_X);
    QTest::keyClick(maskEdit(), Qt::Key_Backspace);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    if (what != QLatin1String("destination"))
        QVERIFY(listState() == before);

    // Sift on what the window still shows.
    siftAndCheck({tree.root});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_messages.size(), 1);
    // A file gone is 53; a folder gone, or a file where it was, is 76.
    const bool fileGone =
        what != QLatin1String("destination") && Vanish(how) != Vanish::ReplacedByFile;
    const QString number = fileGone ? QStringLiteral("Error 53.") : QStringLiteral("Error 76.");
    QVERIFY2(m_messages[0].startsWith(number), qPrintable(m_messages[0]));

    // The folder list follows the folder that went: its subfolders leave the list, and
    // the path stays.
    m_messages.clear();
    const int group = what == QLatin1String("destination") ? 2 : 1;
    const QByteArray shown = folders(group)->path();
    if (gone == shown) {
        const QByteArray staleChild = group == 1 ? tree.src + "/sub" : tree.dst + "/B";
        QTRY_VERIFY_WITH_TIMEOUT(!hasEntry(folders(group), staleChild), 10000);
        QCOMPARE(folders(group)->path(), shown);
    }

    // A drive that cannot be opened is refused with a message; every list stays.
    m_messages.clear();
    const ListState beforePick = listState();
    drives(group)->setVolumes({{"/", QString()}, {tree.root + "/unplugged", "GONE"}});
    drives(group)->setCurrentIndex(1);
    QCOMPARE(drives(group)->drive(), QByteArrayLiteral("/"));
    QCOMPARE(folders(group)->path(), shown);
    QVERIFY(listState() == beforePick);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '68':")),
             qPrintable(m_messages[0]));
    m_messages.clear();

    // On to a folder that is there.
    folders(group)->setPath(tree.root);
    QCOMPARE(drives(group)->drive(), QByteArrayLiteral("/"));
    if (group == 1)
        QCOMPARE(sourceFiles()->folder(), tree.root);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));

    // The window goes on working with folders that are there.
    maskEdit()->selectAll();
    QTest::keyClicks(maskEdit(), QStringLiteral("*.*"));
    sourceFolders()->setPath(tree.fresh);
    destinationFolders()->setPath(tree.freshDst);
    QCOMPARE(sourceFiles()->folder(), tree.fresh);
    QCOMPARE(sorted(sourceFiles()->names()), QByteArrayList({"fig.txt", "grape.txt"}));
    siftAndCheck({tree.root});
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QVERIFY(QFile::exists(QString::fromUtf8(tree.freshDst + "/F/fig.txt")));
}

void TestHostileWindow::vanishedDuringARun_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("source") << QStringLiteral("source");
    QTest::newRow("destination") << QStringLiteral("destination");
}

// The folder is renamed away as the run reaches its last file, and put back before the
// check. The last file, banana.txt, is a clash that Copy without overwrite only skips:
// without its source the run still ends, and the lists' refresh cannot read it;
// without its destination the run fails there.
void TestHostileWindow::vanishedDuringARun()
{
    QFETCH(QString, what);
    VanishTree tree;
    QVERIFY(tree.tmp.isValid());
    openWindow();
    sourceFolders()->setPath(tree.src);
    destinationFolders()->setPath(tree.dst);
    chooseMode(false, false);
    QCOMPARE(sourceFiles()->names(), QByteArrayList({"apple.txt", "banana.txt"}));
    const QByteArray gone = what == QLatin1String("source") ? tree.src : tree.dst;
    const QByteArray renamed = gone + "-renamed";
    bool vanished = false;
    m_sorter->setFileHook([&](qsizetype index) {
        if (index == 1 && !vanished)
            vanished = ::rename(gone.constData(), renamed.constData()) == 0;
    });
    const auto noHook = qScopeGuard([this] {
        if (m_sorter)
            m_sorter->setFileHook({});
    });

    SiftInvariant invariant(windowRequest(), {tree.root});
    RunRecord record;
    siftThroughMenu(&record);
    QVERIFY(vanished);
    QCOMPARE(::rename(renamed.constData(), gone.constData()), 0);
    if (what == QLatin1String("source")) {
        // The run is over when its lists are refreshed; that failure is the window's to
        // report, naming the folder.
        QCOMPARE(record.outcome, SiftOutcome::Completed);
        QCOMPARE(record.messages.size(), 1);
        QVERIFY2(record.messages[0].startsWith(QStringLiteral("Run-time error '76':")) &&
                     record.messages[0].contains(QString::fromUtf8(gone)),
                 qPrintable(record.messages[0]));
        record.messages.clear();
    } else {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
    }
    VERIFY_KEPT(invariant.afterRun(record));
    QVERIFY(QFile::exists(QString::fromUtf8(tree.dst + "/A/apple.txt")));

    // The window goes on.
    sourceFolders()->setPath(tree.fresh);
    siftAndCheck({tree.root});
}

void TestHostileWindow::detachedVolume_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("mountPointRemoved");
    QTest::newRow("source, mount point left") << QStringLiteral("source") << false;
    QTest::newRow("source, mount point removed") << QStringLiteral("source") << true;
    QTest::newRow("destination, mount point left") << QStringLiteral("destination") << false;
    QTest::newRow("destination, mount point removed") << QStringLiteral("destination") << true;
}

// A volume mounted where removable media go, used as source or destination, is
// detached while the window lists it.
void TestHostileWindow::detachedVolume()
{
    QFETCH(QString, where);
    QFETCH(bool, mountPointRemoved);
    VanishTree tree;
    QVERIFY(tree.tmp.isValid());
    QTemporaryDir mountPoint(QStringLiteral("/mnt/ordwick-hostile-XXXXXX"));
    if (!mountPoint.isValid())
        QSKIP("cannot make a mount point under /mnt");
    const QByteArray volume = QFile::encodeName(mountPoint.path());
    TmpfsMount mount(volume, "size=8m");
    REQUIRE_MOUNTED(mount);
    const bool source = where == QLatin1String("source");
    if (source) {
        writeFile(volume + "/kiwi.txt", "kiwi");
        writeFile(volume + "/banana.txt", "stick banana");
    }

    // Opening a folder on another volume selects that drive, which opens at its root.
    openWindow();
    const int group = source ? 1 : 2;
    const qsizetype volumeIndex = volumeIndexForPath(drives(group)->volumes(), volume);
    QVERIFY(volumeIndex > 0);
    QCOMPARE(drives(group)->volumes()[volumeIndex].mountPoint, volume);
    sourceFolders()->setPath(source ? volume : tree.src);
    destinationFolders()->setPath(source ? tree.dst : volume);
    QCOMPARE(drives(group)->drive(), volume);
    QCOMPARE(folders(group)->path(), volume);
    if (source)
        QCOMPARE(sourceFiles()->names(), QByteArrayList({"banana.txt", "kiwi.txt"}));
    QVERIFY(m_messages.isEmpty());

    QCOMPARE(::umount2(volume.constData(), MNT_DETACH), 0);
    if (mountPointRemoved)
        QCOMPARE(::rmdir(volume.constData()), 0);

    // Sift on what the window still shows.
    chooseMode(true, false);
    siftAndCheck({tree.root, volume});
    if (QTest::currentTestFailed())
        return;
    if (source || mountPointRemoved) {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(source ? QStringLiteral("Error 53.")
                                                 : QStringLiteral("Error 76.")),
                 qPrintable(m_messages[0]));
    }

    // A keystroke in the mask: the list reads its folder again if there is one, else
    // keeps what it showed; nothing is said either way.
    if (source) {
        m_messages.clear();
        const ListState before = listState();
        maskEdit()->setFocus();
        maskEdit()->end(false);
        QTest::keyClick(maskEdit(), Qt::Key_X);
        QTest::keyClick(maskEdit(), Qt::Key_Backspace);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        if (mountPointRemoved)
            QVERIFY(listState() == before);
        else
            QCOMPARE(sourceFiles()->names(), QByteArrayList());
        QCOMPARE(sourceFiles()->folder(), volume);
    }

    m_messages.clear();
    if (!mountPointRemoved) {
        // The volume's former place is a plain folder of the root volume now. Opened
        // again, it shows that volume as its drive, and the list the volumes mounted now.
        QVERIFY(openEntry(folders(group), "/mnt"));
        QCOMPARE(drives(group)->drive(), QByteArrayLiteral("/"));
        QCOMPARE(folders(group)->path(), QByteArrayLiteral("/"));
        folders(group)->setPath(volume);
        QCOMPARE(folders(group)->path(), volume);
        QCOMPARE(drives(group)->drive(), QByteArrayLiteral("/"));
        QCOMPARE(drives(group)->volumes(), mountedVolumes());
        QCOMPARE(drives(group)->currentText(), QStringLiteral("/"));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    } else {
        // The other group's drive list follows the mount table: the volume is no longer
        // offered there, and the drive, folder and file lists stay. (A pick of a volume
        // gone before its list caught up is refused: pulledWhileTheDriveListIsOpen.)
        const int other = 3 - group;
        const QByteArray driveBefore = drives(other)->drive();
        const QByteArray folderBefore = folders(other)->path();
        QTRY_COMPARE_WITH_TIMEOUT(drives(other)->volumes(), mountedVolumes(), 10000);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        // Opening that list again shows the volumes mounted now; nothing else changes.
        drives(other)->showPopup();
        drives(other)->hidePopup();
        QCOMPARE(drives(other)->volumes(), mountedVolumes());
        QCOMPARE(drives(other)->drive(), driveBefore);
        QCOMPARE(folders(other)->path(), folderBefore);
        // The group that was on the volume shows it as gone until the user picks another.
        drives(group)->showPopup();
        drives(group)->hidePopup();
        QCOMPARE(drives(group)->drive(), volume);
        QVERIFY(drives(group)->currentText().endsWith(QStringLiteral(" (gone)")));
        QCOMPARE(folders(group)->path(), volume);
        // The group that was on the volume goes back to the root drive.
        drives(group)->setCurrentIndex(0);
        QCOMPARE(folders(group)->path(), QByteArrayLiteral("/"));
        QCOMPARE(drives(group)->volumes(), mountedVolumes());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    }

    // The window goes on with folders that are there.
    sourceFolders()->setPath(tree.fresh);
    destinationFolders()->setPath(tree.freshDst);
    QCOMPARE(sourceFiles()->folder(), tree.fresh);
    siftAndCheck({tree.root});
    QVERIFY(QFile::exists(QString::fromUtf8(tree.freshDst + "/G/grape.txt")));
}

void TestHostileWindow::goneWhileShown_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("how");
    for (const char *what : {"source", "listed", "destination"}) {
        for (const char *how : {"removed", "renamed"})
            QTest::addRow("%s %s", what, how)
                << QString::fromLatin1(what) << QString::fromLatin1(how);
    }
    for (const char *what : {"source", "destination"}) {
        for (const char *how : {"unmounted", "unmounted, mount point removed"})
            QTest::addRow("%s %s", what, how)
                << QString::fromLatin1(what) << QString::fromLatin1(how);
    }
}

// The folder shown, or the volume it lies on, goes while the window only shows it:
// the lists follow without a word, and a Sift then takes nothing that is not there. A
// file or folder that comes or goes inside a folder shown changes nothing.
void TestHostileWindow::goneWhileShown()
{
    QFETCH(QString, what);
    QFETCH(QString, how);
    VanishTree tree;
    QVERIFY(tree.tmp.isValid());
    const bool onVolume = how.startsWith(QLatin1String("unmounted"));
    QTemporaryDir mountPoint(QStringLiteral("/mnt/ordwick-gone-XXXXXX"));
    if (onVolume && !mountPoint.isValid())
        QSKIP("cannot make a mount point under /mnt");
    const QByteArray volume = QFile::encodeName(mountPoint.path());
    std::optional<TmpfsMount> mount;
    if (onVolume) {
        mount.emplace(volume, "size=8m");
        REQUIRE_MOUNTED(*mount);
        writeFile(volume + "/kiwi.txt", "kiwi");
        makeFolder(volume + "/sub");
    }
    const bool source = what != QLatin1String("destination");
    const QByteArray src = onVolume && source ? volume : tree.src;
    const QByteArray dst = onVolume && !source ? volume : tree.dst;

    openWindow();
    sourceFolders()->setPath(src);
    destinationFolders()->setPath(dst);
    chooseMode(true, false);
    if (what == QLatin1String("listed")) {
        enterMask(QStringLiteral("../other/*.txt"), true, tree.root);
        QCOMPARE(sourceFiles()->folder(), tree.other);
    }
    const int group = source ? 1 : 2;
    const QByteArray shownFolder = folders(group)->path();
    const QByteArray listed = sourceFiles()->folder();
    const QByteArray gone = onVolume                          ? volume
                            : what == QLatin1String("listed") ? tree.other
                                                              : shownFolder;
    const QByteArray child = onVolume ? volume + "/sub"
                             : source ? tree.src + "/sub"
                                      : tree.dst + "/B";
    QVERIFY(what == QLatin1String("listed") || hasEntry(folders(group), child));
    QVERIFY(!source || !sourceFiles()->names().isEmpty());
    QVERIFY(m_messages.isEmpty());

    // What comes and goes inside the folders shown is left for the user to see later.
    const ListState listBefore = listState();
    const int folderRows = folders(group)->count();
    writeFile(listed + "/new.txt", "new");
    makeFolder(shownFolder + "/new-folder");
    QTest::qWait(300);
    QVERIFY(listState() == listBefore);
    QCOMPARE(folders(group)->count(), folderRows);

    if (onVolume) {
        QCOMPARE(::umount2(volume.constData(), MNT_DETACH), 0);
        if (how.endsWith(QLatin1String("removed")))
            QCOMPARE(::rmdir(volume.constData()), 0);
    } else {
        tree.vanish(gone, how == QLatin1String("removed") ? Vanish::Removed : Vanish::Renamed);
        if (QTest::currentTestFailed())
            return;
    }

    // The lists follow: no file of what went is listed, no subfolder of it offered, the
    // folders stay where the user left them, and the drive of a volume shows it gone.
    if (source)
        QTRY_VERIFY_WITH_TIMEOUT(sourceFiles()->names().isEmpty(), 10000);
    if (gone == shownFolder)
        QTRY_VERIFY_WITH_TIMEOUT(!hasEntry(folders(group), child), 10000);
    if (onVolume)
        QTRY_VERIFY_WITH_TIMEOUT(drives(group)->currentText().endsWith(QStringLiteral(" (gone)")),
                                 10000);
    QCOMPARE(folders(group)->path(), shownFolder);
    QCOMPARE(sourceFiles()->folder(), listed);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));

    // A Sift: with no source files it only says so; into a destination that went it
    // fails as before, creating its first letter folder; into a volume's former mount
    // point it places in the plain folder the user still has open.
    SiftInvariant invariant(windowRequest(), {tree.root});
    RunRecord record;
    siftThroughMenu(&record);
    VERIFY_KEPT(invariant.afterRun(record));
    if (source)
        QCOMPARE(record.outcome, SiftOutcome::NoFiles);

    // The window goes on with folders that are there, the gone drive's group on the
    // root drive first.
    m_messages.clear();
    if (onVolume)
        drives(group)->setCurrentIndex(0);
    sourceFolders()->setPath(tree.fresh);
    destinationFolders()->setPath(tree.freshDst);
    maskEdit()->selectAll();
    QTest::keyClicks(maskEdit(), QStringLiteral("*.*"));
    QCOMPARE(sourceFiles()->folder(), tree.fresh);
    QCOMPARE(sorted(sourceFiles()->names()), QByteArrayList({"fig.txt", "grape.txt"}));
    QCOMPARE(destinationFolders()->path(), tree.freshDst);
    siftAndCheck({tree.root});
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QVERIFY(QFile::exists(QString::fromUtf8(tree.freshDst + "/G/grape.txt")));
}

void TestHostileWindow::pulledWhileTheDriveListIsOpen_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("source") << QStringLiteral("source");
    QTest::newRow("destination") << QStringLiteral("destination");
}

// A card mounted where removable media go is pulled while its group's drive list is
// open, and then picked there: its mount point is left behind, a plain empty folder of
// "/".
void TestHostileWindow::pulledWhileTheDriveListIsOpen()
{
    QFETCH(QString, where);
    VanishTree tree;
    QVERIFY(tree.tmp.isValid());
    QTemporaryDir mountPoint(QStringLiteral("/mnt/ordwick-hostile-XXXXXX"));
    if (!mountPoint.isValid())
        QSKIP("cannot make a mount point under /mnt");
    const QByteArray volume = QFile::encodeName(mountPoint.path());
    TmpfsMount mount(volume, "size=8m");
    REQUIRE_MOUNTED(mount);
    writeFile(volume + "/kiwi.txt", "kiwi");
    openWindow();
    sourceFolders()->setPath(tree.src);
    destinationFolders()->setPath(tree.dst);
    const int group = where == QLatin1String("source") ? 1 : 2;
    const int index = int(volumeIndexForPath(drives(group)->volumes(), volume));
    QVERIFY(index > 0);
    QTRY_COMPARE(drives(group)->readiness(volume), DriveList::Readiness::Ready);
    const QByteArray driveBefore = drives(group)->drive();
    const ListState before = listState();

    drives(group)->showPopup();
    QVERIFY(mount.unmount());
    drives(group)->setCurrentIndex(index);
    drives(group)->hidePopup();

    // Refused as a detached volume is; every list stays, so a Sift stays in the test's
    // folders (it is never tried where the lists moved).
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '68':")),
             qPrintable(m_messages[0]));
    QCOMPARE(drives(group)->drive(), driveBefore);
    QCOMPARE(sourceFolders()->path(), tree.src);
    QCOMPARE(destinationFolders()->path(), tree.dst);
    QVERIFY(listState() == before);
    m_messages.clear();
    chooseMode(true, false);
    siftAndCheck({tree.root});
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QVERIFY(QFile::exists(QString::fromUtf8(tree.dst + "/A/apple.txt")));
}

void TestHostileWindow::stalledDestination_data()
{
    addSiftModeColumns(false);
    QTest::addColumn<bool>("inTheCopy");
    for (const SiftMode &mode : siftModes) {
        QTest::addRow("%s, before a file", mode.name) << mode.move << mode.overwrite << false;
        QTest::addRow("%s, in the copy", mode.name) << mode.move << mode.overwrite << true;
    }
}

// The destination, on a FUSE file system, stops answering in the middle of a run, as a
// network share does whose server goes away, and comes back a while later. It stops
// as the run comes to cherry.txt, or in the middle of copying its 3 MiB (its third
// write: each file before it takes one).
void TestHostileWindow::stalledDestination()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(bool, inTheCopy);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray root = QFile::encodeName(tmp.path());
    const QByteArray stall = root + "/stall";
    QByteArrayList options{"--stall-while", stall};
    if (inTheCopy)
        options << "--fault"
                << "write:*:stall:6";
    FaultFsMount mount(root + "/backing", root + "/volume", options);
    REQUIRE_FAULTFS(mount);
    // The window goes before the mount, so nothing of it holds the volume.
    const auto closeWindow = qScopeGuard([this] { delete m_sorter; });
    const QByteArray src = root + "/src";
    const QByteArray dst = mount.path() + "/dst";
    makeFolder(src);
    makeFolder(dst);
    // A clash after the stall, that overwrite decides.
    makeFolder(dst + "/D");
    writeFile(dst + "/D/date.txt", "old date");
    const QByteArrayList names{"apple.txt",  "avocado.txt", "banana.txt",
                               "cherry.txt", "date.txt",    "fig.txt"};
    for (const QByteArray &name : names)
        writeFile(src + '/' + name, "content of " + name);
    writeFile(src + "/cherry.txt", QByteArray(3 << 20, 'c'));
    const qsizetype stalledAt = 3;
    // Across devices the bar weighs bytes: cherry.txt's share is nearly all of it.
    qint64 bytesBefore = 0;
    qint64 bytesInAll = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qint64 size = QFileInfo(QString::fromUtf8(src + '/' + names[i])).size();
        bytesBefore += i < stalledAt ? size : 0;
        bytesInAll += size;
    }
    const qint64 bytesOfCherry = 3 << 20;
    // Moving, banana.txt is left unfinished in a batch of its own (its letter folder is
    // new) until the run comes to cherry.txt's new letter folder, which makes the batch
    // finish; stalled before that, it waits. Stalled in cherry.txt's copy, it is done.
    const qsizetype shownUpTo = move && !inTheCopy ? stalledAt - 1 : stalledAt;

    openWindow();
    sourceFolders()->setPath(src);
    destinationFolders()->setPath(dst);
    chooseMode(move, overwrite);
    QCOMPARE(sourceFiles()->names(), names);

    if (!inTheCopy) {
        m_sorter->setFileHook([&](qsizetype index) {
            if (index == stalledAt)
                ::close(::open(stall.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        });
    }
    const auto noHook = qScopeGuard([this] {
        if (m_sorter)
            m_sorter->setFileHook({});
    });

    // Once the file system holds a call (it names it in the stall file), the window is
    // looked at; then the volume comes back.
    bool checked = false;
    QString shownWhileStalled;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        const QByteArray held = readFile(stall);
        if (held.isEmpty() || held == "<missing>")
            return;
        poll.stop();
        const auto comeBack = qScopeGuard([&] { ::unlink(stall.constData()); });
        qInfo("the volume stopped answering in %s", held.trimmed().constData());
        QVERIFY(m_sorter->isRunning());
        verifyRunningWindowPaintsAndRefusesInput(m_sorter);
        if (QTest::currentTestFailed())
            return;
        // A close request waits for the run, as during any run.
        QVERIFY(!m_sorter->close());
        QVERIFY(m_sorter->isVisible());
        // A while later it still paints, and no message has been shown.
        QTest::qWait(1500);
        QVERIFY(m_sorter->isRunning());
        verifyRunningWindowPaintsAndRefusesInput(m_sorter);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        // The log shows every file done before it, and nothing of the rest. Moving, the
        // files of the last batch wait with it, their sources still there, for the sync of
        // their letter folder that only the volume can answer: done is a move whose
        // source is gone.
        QTRY_VERIFY(runLog()->text().contains(QString::fromUtf8(src + '/' + names[shownUpTo - 1])));
        shownWhileStalled = runLog()->text();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const bool shown = shownWhileStalled.contains(QString::fromUtf8(src + '/' + names[i]));
            QVERIFY2(shown == (i < shownUpTo), names[i].constData());
            if (move)
                QVERIFY2(::access((src + '/' + names[i]).constData(), F_OK) == (shown ? -1 : 0),
                         names[i].constData());
        }
        // The bar is within cherry.txt's share of the bytes (within a file it moves
        // on as each chunk of the copy returns; the first is still being written).
        const auto *bar = runProgress();
        const int atCherry = int(bar->maximum() * bytesBefore / bytesInAll);
        const int afterCherry = int(bar->maximum() * (bytesBefore + bytesOfCherry) / bytesInAll);
        QTRY_VERIFY2(bar->value() >= atCherry && bar->value() < afterCherry,
                     qPrintable(QString::number(bar->value())));
        checked = true;
    });
    poll.start(20);

    // Should the window freeze with the volume, the watchdog brings the volume back, so
    // the case fails instead of hanging.
    std::mutex watch;
    std::condition_variable runOver;
    bool over = false;
    bool rescued = false;
    std::thread watchdog([&] {
        std::unique_lock lock(watch);
        if (!runOver.wait_for(lock, std::chrono::minutes(1), [&] { return over; })) {
            rescued = ::unlink(stall.constData()) == 0;
            runOver.wait(lock, [&] { return over; });
        }
    });
    // Ends the watchdog; whether it had to bring the volume back.
    const auto endWatchdog = [&] {
        bool wasRescued;
        {
            const std::lock_guard lock(watch);
            over = true;
            wasRescued = rescued;
        }
        runOver.notify_one();
        if (watchdog.joinable())
            watchdog.join();
        return wasRescued;
    };
    const auto watchdogEnded = qScopeGuard(endWatchdog);

    SiftInvariant invariant(windowRequest());
    RunRecord record;
    siftThroughMenu(&record);
    poll.stop();
    QVERIFY2(!endWatchdog(), "the window froze while the volume did not answer");
    QVERIFY(checked);
    QVERIFY(runLog()->text().startsWith(shownWhileStalled));

    // Back, the volume takes the rest of the run: every file kept, the log exact.
    QCOMPARE(record.outcome, SiftOutcome::Completed);
    VERIFY_KEPT(invariant.afterRun(record));
}

void TestHostileWindow::destinationGoneForGood_data()
{
    addSiftModeColumns();
}

// The destination stops answering in the middle of a copy and never comes back: its
// daemon ends. The run stops there with one numbered failure; every file exists
// whole in its letter folder, as the backing folder shows, or at the source.
void TestHostileWindow::destinationGoneForGood()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray root = QFile::encodeName(tmp.path());
    const QByteArray stall = root + "/stall";
    const QByteArray backing = root + "/backing";
    FaultFsMount mount(backing, root + "/volume",
                       {"--stall-while", stall, "--fault", "write:*:stall:3"});
    REQUIRE_FAULTFS(mount);
    const auto closeWindow = qScopeGuard([this] { delete m_sorter; });
    const QByteArray src = root + "/src";
    makeFolder(src);
    makeFolder(mount.path() + "/dst");
    const QByteArrayList names{"apple.txt", "banana.txt", "cherry.txt", "date.txt"};
    QHash<QByteArray, QByteArray> contents;
    for (const QByteArray &name : names)
        contents[name] = "content of " + name;
    contents["banana.txt"] = QByteArray(3 << 20, 'b');
    for (const QByteArray &name : names)
        writeFile(src + '/' + name, contents[name]);

    openWindow();
    sourceFolders()->setPath(src);
    destinationFolders()->setPath(mount.path() + "/dst");
    chooseMode(move, overwrite);
    QCOMPARE(sourceFiles()->names(), names);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        const QByteArray held = readFile(stall);
        if (held.isEmpty() || held == "<missing>")
            return;
        poll.stop();
        mount.killDaemon();
    });
    poll.start(20);
    RunRecord record;
    siftThroughMenu(&record);
    poll.stop();

    QCOMPARE(record.outcome, SiftOutcome::Failed);
    QCOMPARE(record.messages.size(), 1);
    qInfo("%s", qPrintable(record.messages[0]));
    // The volume is unavailable: 68.
    QCOMPARE(record.messages[0], failureMessage(68));
    QVERIFY(record.log.contains(QString::fromUtf8(src + "/apple.txt")));
    QVERIFY(!record.log.contains(QString::fromUtf8(src + "/banana.txt")));
    for (const QByteArray &name : names) {
        const QByteArray placed = backing + "/dst/" + name.left(1).toUpper() + '/' + name;
        const bool atSource = readFile(src + '/' + name) == contents[name];
        const bool inLetterFolder = readFile(placed) == contents[name];
        QVERIFY2(atSource || inLetterFolder, name.constData());
        QCOMPARE(atSource, !move || name != "apple.txt");
        QCOMPARE(inLetterFolder, name == "apple.txt");
    }
    // Of the copy the volume lost mid-way, only its unfinished temporary file can be left,
    // which nobody could remove from a volume gone.
    const QStringList left = QDir(QString::fromUtf8(backing + "/dst/B"))
                                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(u' ')));
    for (const QString &name : left)
        QVERIFY2(name.endsWith(QStringLiteral(".part")) &&
                     SiftInvariant::isTemporaryName(QFile::encodeName(name)),
                 qPrintable(name));
}

void TestHostileWindow::folderTimeSetBack_data()
{
    QTest::addColumn<QByteArray>("change");
    for (const char *change : {"a file arrived", "a file removed", "a file renamed"})
        QTest::addRow("%s", change) << QByteArray(change);
}

// The source folder changes after the window listed it, and its modification time is
// then set back, as tar, rsync -a and touch -d leave it; a new mask must still list
// what the folder holds, and Sift take just that.
void TestHostileWindow::folderTimeSetBack()
{
    QFETCH(QByteArray, change);
    ByteNamedTempDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray root = tmp.path();
    const QByteArray src = root + "/src";
    const QByteArray dst = root + "/dst";
    makeFolder(src);
    makeFolder(dst);
    writeFile(src + "/apple.txt", "apple");
    writeFile(src + "/banana.txt", "banana");
    // Its times must be older than any step of a coarse clock, or it is read anyway.
    while (!folderStamp(src).settled)
        QThread::msleep(100);
    struct stat status;
    QVERIFY(::stat(src.constData(), &status) == 0);
    const timespec times[2] = {status.st_atim, status.st_mtim};

    openWindow();
    sourceFolders()->setPath(src);
    destinationFolders()->setPath(dst);
    QCOMPARE(sourceFiles()->names(), (QByteArrayList{"apple.txt", "banana.txt"}));
    if (change == "a file arrived")
        writeFile(src + "/cherry.txt", "cherry");
    else if (change == "a file removed")
        QCOMPARE(::unlink((src + "/banana.txt").constData()), 0);
    else
        QCOMPARE(::rename((src + "/banana.txt").constData(), (src + "/blueberry.txt").constData()),
                 0);
    QVERIFY(::utimensat(AT_FDCWD, src.constData(), times, 0) == 0);

    enterMask(QStringLiteral("*.txt"), false, root);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sorted(sourceFiles()->names()), sorted(regularFilesOf(src, QStringLiteral("*.txt"))));
    chooseMode(true, false);
    siftAndCheck({root});
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(sourceFiles()->names(), QByteArrayList());
}

QTEST_MAIN(TestHostileWindow)
#include "tst_hostilewindow.moc"
