/*
 * Checks that what a person reads goes through Qt's translation, while the log stays as written. A
 * translator that puts brackets around each text is installed before every test and removed after
 * it, so windows and messages have to be made inside a test to come out marked. The tests gather
 * texts from widgets, from an observer that keeps a run's messages, or from the reason of a caught
 * FsError, and then look for the brackets. Runs work on real files in temporary folders.
 */
#include "platform/controls/DriveList.h"
#include "platform/controls/FolderList.h"
#include "platform/fs/AppInfo.h"
#include "platform/fs/FileContent.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FsError.h"
#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/Volume.h"
#include "platform/fs/VolumeCall.h"
#include "platform/window/MessageBox.h"
#include "sift/SiftObserver.h"
#include "sift/SiftRun.h"
#include "sift/StringLog.h"
#include "ui/about/About.h"
#include "ui/help/Help.h"
#include "ui/main/Sorter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Sets every text that goes through a translation in brackets, so a text that does not
// shows plainly.
class MarkingTranslator : public QTranslator
{
public:
    // A translator without a loaded file counts as empty by default, and installTranslator()
    // returns false for an empty one, which would fail the check in init().
    bool isEmpty() const override { return false; }
    // Placeholders pass through untouched, so values filled in afterwards land inside the
    // brackets: "mask (%1)" becomes "[mask (%1)]" and then "[mask (*.jpg)]".
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QStringLiteral("[") + QString::fromUtf8(sourceText) + QStringLiteral("]");
    }
};

// Both ends are needed: a translated piece with plain text joined to it, such as "[a] b", does not
// count as marked.
bool isMarked(const QString &text)
{
    return text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
}

// Every text a person reads or hears of widget and its children, "objectName: text".
QStringList shownTexts(QWidget *window)
{
    QStringList texts;
    // Empty texts are left out, or every unset tooltip would later be reported as untranslated.
    const auto add = [&texts](const QObject *object, const QString &text) {
        if (!text.isEmpty())
            texts << object->objectName() + QStringLiteral(": ") + text;
    };
    // findChildren() searches all levels below the window but leaves out the window itself, hence
    // the prepend.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (widget->isWindow())
            add(widget, widget->windowTitle());
        add(widget, widget->toolTip());
        add(widget, widget->accessibleName());
        add(widget, widget->accessibleDescription());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button, button->text());
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            add(frame, frame->title());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label, label->text());
    }
    // Menu entries keep their text in actions, which are not widgets, so the loop above does not
    // meet them.
    for (QAction *action : window->findChildren<QAction *>())
        add(action, action->text());
    return texts;
}

QStringList unmarked(const QStringList &texts)
{
    QStringList result;
    for (const QString &text : texts) {
        // Takes everything after the first ": ", so a text with a colon of its own stays whole:
        // "Label1: [a: b]" is tested as "[a: b]".
        if (!isMarked(text.section(QStringLiteral(": "), 1)))
            result << text;
    }
    return result;
}

// The reason step fails with.
QString reasonOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const FsError &error) {
        return error.reason();
    }
    // A step that unexpectedly succeeds gives a text no test expects, so the comparison fails and
    // shows what happened. Exceptions other than FsError are not caught here.
    return QStringLiteral("<no failure>");
}

class MessageKeeper : public SiftObserver
{
public:
    void showMessage(const QString &text) override { messages << text; }
    QStringList messages;
};

} // namespace

class TestTranslatable : public QObject
{
    Q_OBJECT

    MarkingTranslator m_translator;

    // A run from source into destination, all files of source.
    SiftResult sift(const QString &source, const QString &destination, const QString &mask,
                    StringLog &log, MessageKeeper &observer)
    {
        SiftRequest request;
        // Names are listed afresh on each call and are not filtered by the mask, which goes into
        // the request separately. An empty source gives a request without names.
        for (const QString &name : QDir(source).entryList(QDir::Files))
            request.names << QFile::encodeName(name);
        request.sourceFolder = QFile::encodeName(source);
        request.destinationFolder = QFile::encodeName(destination);
        // Copying leaves the source files in place, so a later run in the same test finds them
        // again.
        request.move = false;
        request.maskText = mask;
        PosixFileSystem fileSystem;
        return SiftRun(fileSystem, log, observer).run(request);
    }

private slots:
    void initTestCase()
    {
        // Windows come and go during the tests, and closing the last one must not ask the
        // application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        MessageBox::setAnswer(
            [](const QString &text) { qWarning("message: %s", qPrintable(text)); });
    }

    void init() { QVERIFY(QCoreApplication::installTranslator(&m_translator)); }
    // Runs after a failed test too, so the marking never carries over. Where a test has already
    // removed the translator, this second removal merely returns false.
    void cleanup() { QCoreApplication::removeTranslator(&m_translator); }

    void mainWindowTextsGoThroughTranslation()
    {
        QPointer<Sorter> sorter = new Sorter;
        QStringList texts = shownTexts(sorter);
        // The mask box holds a value, not a caption.
        texts.removeAll(QStringLiteral("Text1: *.*"));
        // Guards the next check, which an empty list would pass.
        QVERIFY(texts.size() > 30);
        QVERIFY2(unmarked(texts).isEmpty(), qPrintable(unmarked(texts).join(u'\n')));
        delete sorter;
    }

    void folderEntriesSayWhereTheyStandThroughTranslation()
    {
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("open/below")));
        FolderList list;
        list.setPath(QFile::encodeName(scratch.filePath(QStringLiteral("open"))));
        QCOMPARE(list.item(0)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("[containing folder]"));
        // The rows above the open folder depend on how deep the temporary folder lies, so the last
        // two entries are counted from the end: "open" itself, then its one subfolder "below".
        QCOMPARE(list.item(list.count() - 2)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("[open folder]"));
        QCOMPARE(list.item(list.count() - 1)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("[subfolder]"));
    }

    void aboutAndHelpTextsGoThroughTranslation()
    {
        auto *about = new About;
        about->load();
        QStringList texts = shownTexts(about);
        // The program's name, web address and support address stay as they are.
        for (const QString &kept :
             {QStringLiteral("About: ") + programTitle(), QStringLiteral("Label5: ") + webAddress(),
              QStringLiteral("Label6: ") + supportEmail()})
            QVERIFY2(texts.removeOne(kept), qPrintable(kept));
        // The caption's first character is replaced by a bracket, so the text is found only if
        // that character was a bracket already. An untranslated "Abc" would be sought as "[bc" and
        // missed.
        QVERIFY(texts.contains(QStringLiteral("Label1: [") + versionCaption().mid(1)));
        QVERIFY2(unmarked(texts).isEmpty(), qPrintable(unmarked(texts).join(u'\n')));
        delete about;

        auto *help = new Help;
        texts = shownTexts(help);
        QCOMPARE(texts.size(), 3); // its title, its frame's caption, the Close button
        QVERIFY2(unmarked(texts).isEmpty(), qPrintable(unmarked(texts).join(u'\n')));
        delete help;
    }

    // Three runs share one log and one observer: the first finds no files, the second copies one,
    // and the third fails. Their order matters, as the third needs the file made for the second.
    void messagesGoThroughTranslationAndLogLinesDoNot()
    {
        QTemporaryDir scratch;
        const QString source = scratch.filePath(QStringLiteral("source"));
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("destination"))));
        StringLog log;
        MessageKeeper observer;

        sift(source, scratch.filePath(QStringLiteral("destination")), QStringLiteral("*.jpg"), log,
             observer);
        QCOMPARE(observer.messages, QStringList{QStringLiteral(
                                        "[No files match the mask (*.jpg) in selected folder!]")});

        QFile file(source + QStringLiteral("/apple.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Drops the first run's message, so the checks below see only what the later runs report.
        observer.messages.clear();
        QCOMPARE(sift(source, scratch.filePath(QStringLiteral("destination")),
                      QStringLiteral("*.*"), log, observer)
                     .outcome,
                 SiftOutcome::Completed);
        QVERIFY(observer.messages.isEmpty());
        // The "[+]" belongs to the log line itself and is not the translator's mark. The file goes
        // into folder A after its first letter, and both paths are filled in by one arg() call, so
        // a percent sign in the first cannot be taken for a placeholder.
        const QString placed =
            QStringLiteral("[+] %1/apple.jpg => %2/destination/A/\r\n").arg(source, scratch.path());
        QVERIFY2(log.text().contains(placed), qPrintable(log.text()));
        // Matching the very end of the log also shows that no closing bracket follows the summary.
        // The one folder created is A, since the destination stood before the run.
        QVERIFY2(log.text().endsWith(QStringLiteral("\r\n--[Ordwick Summary]--\r\n\r\n"
                                                    " Files copied: 1\r\n"
                                                    " Folders created: 1")),
                 qPrintable(log.text()));

        // A destination that is a file fails the run.
        QFile blocker(scratch.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        sift(source, blocker.fileName(), QStringLiteral("*.*"), log, observer);
        QCOMPARE(observer.messages.size(), 1);
        QVERIFY2(observer.messages.first().startsWith(QStringLiteral("[Error 76.  Please help")),
                 qPrintable(observer.messages.first()));

        QVERIFY(isMarked(Sorter::untrappedText(FsError(ErrPathNotFound, "/gone", QString()))));
    }

    // The reasons a failure gives, which messages show after the path.
    void failureReasonsGoThroughTranslation()
    {
        QTemporaryDir scratch;
        const QByteArray missing = QFile::encodeName(scratch.filePath(QStringLiteral("missing")));
        const QString unread = reasonOf([&] { readRegularFile(missing); });
        QVERIFY2(unread.startsWith(QStringLiteral("[cannot read file]: ")), qPrintable(unread));
        // The parent folder is missing as well, so creating "below" has to fail instead of making
        // both levels.
        const QString uncreated =
            reasonOf([&] { PosixFileSystem().createFolder(missing + "/below"); });
        QVERIFY2(uncreated.startsWith(QStringLiteral("[cannot create folder]: ")),
                 qPrintable(uncreated));
    }

    // What the drive lists show of a volume, and why one cannot be opened or listed.
    void driveTextsAndVolumeReasonsGoThroughTranslation()
    {
        QTemporaryDir scratch;
        const QByteArray stick = QFile::encodeName(scratch.filePath(QStringLiteral("stick")));
        QVERIFY(QDir().mkpath(QString::fromUtf8(stick)));
        DriveList drives;
        drives.setVolumes({{"/", {}}, {"/nonexistent/card", {}}, {stick, {}}});
        // The text changes some time after setVolumes() returns, so this retries while events are
        // processed instead of comparing once.
        QTRY_COMPARE(drives.itemText(1), QStringLiteral("[/nonexistent/card (not ready)]"));
        // The chosen drive is then taken out of the list, and it must stay on show, marked as
        // gone, instead of giving way to another.
        drives.setDrive(stick);
        drives.setVolumes({{"/", {}}});
        QCOMPARE(drives.currentText(), QStringLiteral("[%1 (gone)]").arg(QString::fromUtf8(stick)));
        drives.setVolumes({{stick, {}}});
        QCOMPARE(reasonOf([&] { drives.setDrive("/elsewhere"); }),
                 QStringLiteral("[Device unavailable: no such drive]"));

        const QByteArray missing = QFile::encodeName(scratch.filePath(QStringLiteral("missing")));
        // The middle of this reason is left open, so the test checks both ends and that no
        // placeholder was left unfilled.
        const QString unreadable = reasonOf([&] { requireReadableFolder(missing); });
        QVERIFY2(unreadable.startsWith(QStringLiteral("[Device unavailable: ")) &&
                     unreadable.endsWith(QLatin1Char(']')) && !unreadable.contains(u'%'),
                 qPrintable(unreadable));
        QFile file(scratch.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(reasonOf([&] { requireReadableFolder(QFile::encodeName(file.fileName())); }),
                 QStringLiteral("[Device unavailable: not a folder]"));

        // The length of 4 is given because the bytes hold a zero: without it the array would stop
        // after "/a" and name an ordinary path.
        QCOMPARE(reasonOf([&] { readFolderFiles(stick + QByteArray("/a\0b", 4)); }),
                 QStringLiteral("[Bad file name]"));

        // A volume that stays silent past its patience; the late answer is dropped.
        QCOMPARE(reasonOf([&] {
                     // Sleeping half a second beyond the patience makes the call give up first.
                     // The function captures nothing, so it cannot touch this test's locals when
                     // it finishes late.
                     callVolume<bool>(stick, [](Heartbeat &) {
                         std::this_thread::sleep_for(
                             std::chrono::milliseconds(volumePatienceMs + 500));
                         return true;
                     });
                 }),
                 QStringLiteral("[Device unavailable: the volume does not answer]"));
    }

    // Without a translation the messages read as written, whatever the mask holds.
    void messagesKeepTheMaskAsTyped()
    {
        // Undoes what init() installed, so the plain source text is compared.
        QCoreApplication::removeTranslator(&m_translator);
        QTemporaryDir scratch;
        StringLog log;
        MessageKeeper observer;
        // The mask itself contains "%1" and "%2", which a further arg() call on the finished
        // message would replace. The folder is empty, so the run ends with the message that quotes
        // the mask.
        sift(scratch.path(), scratch.path(), QStringLiteral("%1 %2 *.x"), log, observer);
        QCOMPARE(observer.messages,
                 QStringList{QStringLiteral("No files match the mask (%1 %2 *.x) in selected "
                                            "folder!")});
    }
};

QTEST_MAIN(TestTranslatable)
#include "tst_translatable.moc"
