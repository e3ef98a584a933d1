/*
 * Drives the real Sorter window through its own controls and menus and compares what it shows,
 * logs and leaves on disk with what is expected. Each test gets a fresh window from init(), and
 * cleanup() deletes whatever window is left; message texts are collected in m_messages instead of
 * being shown, except where a test asks for the real box. Most tests that sift build a tree in a
 * temporary folder, open it with openFolders(), start the run with sift() or siftHeldAt(), then
 * check the log, the lists and the files. The run works beside the window's event loop, so results
 * that arrive later are awaited with a signal spy or the QTRY macros. Tests of mounted volumes
 * replace the window after mounting and skip themselves where mounting is not possible.
 */
#include "SampleTrees.h"
#include "SorterControls.h"
#include "TestFiles.h"
#include "TreeText.h"

#include "platform/controls/DriveList.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/LogBox.h"
#include "platform/fs/AppInfo.h"
#include "platform/fs/FileListing.h"
#include "platform/window/MessageBox.h"
#include "platform/window/TitleBar.h"
#include "platform/window/Twips.h"
#include "ui/main/Sorter.h"
#include "ui/main/SorterLayout.h"

#include "HungFuseMount.h"
#include "RunningWindowTesting.h"
#include "TmpfsMount.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// The window's lists take and return paths as raw bytes, while the tests build theirs as QString.
// encodeName() gives the bytes that the file system calls use, so the two can be compared
// directly.
QByteArray bytes(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

// Private slots are what Qt Test runs: a slot whose name ends in _data fills the rows for the slot
// of the same name without that ending, and init() and cleanup() surround every row. The accessors
// used throughout, such as sourceFiles() and maskEdit(), come from SorterControls, which reaches
// the window through sorterWindow().
class TestSorter : public QObject, private SorterControls
{
    Q_OBJECT

    QPointer<Sorter> m_sorter;
    // Texts of the message boxes since init() or the last clear(), in order of appearance. Tests
    // that check the size after some setup clear it first, so that only the step under test
    // counts.
    QStringList m_messages;

    // Looks a control up by its object name and type below the current window. A wrong name or
    // type ends the whole test program through qFatal(), so callers may use the result without a
    // null check. The pointer is good only as long as that window lives; look it up again after
    // replacing m_sorter.
    template <typename T> T *control(const char *name)
    {
        T *found = m_sorter->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Reads m_sorter at the time of the call, so the inherited accessors follow a test that
    // deletes the window and makes another. It returns null once the window is gone.
    QObject *sorterWindow() const override { return m_sorter; }
    QAction *action(const char *name) { return control<QAction>(name); }

    // Sifts through the menu and waits for the run's end.
    void sift()
    {
        // The spy must exist before the command is triggered, or an early end would go unrecorded.
        // wait() counts only signals that arrive after it is called, so runEnded has to come
        // through the event loop, not from inside trigger(); this holds for refused and empty runs
        // too, which also end with it.
        QSignalSpy ended(m_sorter.data(), &Sorter::runEnded);
        siftCommand()->trigger();
        // Waits at most a minute. A failed QVERIFY in a helper returns from the helper only: the
        // calling test is marked as failed but goes on with its next line.
        QVERIFY(ended.wait(60000));
    }

    // Sifts through the menu; the run waits before the file at index while whileHeld runs
    // on the window's thread.
    void siftHeldAt(qsizetype index, const std::function<void()> &whileHeld)
    {
        // Starts with no permits, so acquire() in the hook blocks until the window's thread has
        // released one.
        QSemaphore resume;
        bool held = false;
        // The hook has to be called on a thread other than the window's: it blocks there while the
        // window's thread runs the queued call below. Called on the window's own thread, it would
        // wait for itself for ever. It captures locals by reference, which is sound because sift()
        // returns only after the run has ended or the wait has failed.
        m_sorter->setFileHook([&](qsizetype at) {
            if (at != index)
                return;
            // Queued to the test object's thread, the call is delivered by the event loop that
            // sift() spins in while waiting for the end of the run.
            QMetaObject::invokeMethod(
                this,
                [&] {
                    // Releases the run however this block is left. Without it an early exit would
                    // leave the run blocked in acquire() until sift() timed out.
                    const auto goOn = qScopeGuard([&] { resume.release(); });
                    held = true;
                    whileHeld();
                },
                Qt::QueuedConnection);
            // Until this returns, the file at index has not been handled, while those before it
            // have. With index 5 the run has finished files 0 to 4.
            resume.acquire();
        });
        sift();
        // The hook refers to resume and held, which end with this function, so it must not outlive
        // it.
        m_sorter->setFileHook({});
        // Fails if the run never reached index, for instance because the list held too few files;
        // whileHeld and its checks would then have been skipped unnoticed.
        QVERIFY(held);
    }

    // Opens source in Dir1 and destination in Dir2, as a user would.
    void openFolders(const QString &source, const QString &destination)
    {
        // Setting the source path also moves the file list, by way of the window. The check below
        // makes sure that the run will work on the intended folder before a test starts to move
        // files.
        sourceFolders()->setPath(bytes(source));
        destinationFolders()->setPath(bytes(destination));
        QCOMPARE(sourceFiles()->folder(), bytes(source));
    }

private slots:
    // Runs once, before the first init(), so both settings are in place before any window exists.
    void initTestCase()
    {
        // The tests close windows; the test program itself goes on.
        QApplication::setQuitOnLastWindowClosed(false);
        // Before any window asks its volumes on threads: only one thread may leave.
        keepMountsPrivate();
    }

    // Runs before every test function and every data row, but after the _data function, which
    // therefore has no window to look at.
    void init()
    {
        m_messages.clear();
        // With an answer set, the texts land here and the calling code goes on at once, so no test
        // hangs on a modal box. An empty answer brings the real box back, which cleanup() does for
        // good order and one test does on purpose.
        MessageBox::setAnswer([this](const QString &text) { m_messages << text; });
        // The window has no parent. It is deleted by cleanup(), by a test that replaces it, or by
        // itself after closing; the QPointer turns null in that last case too.
        m_sorter = new Sorter;
        m_sorter->show();
        // Geometry, painting and focus are dependable only once the window system has shown the
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_sorter));
    }

    // Runs after a failed or skipped test as well, so the next one starts from a clean state.
    // Deleting is harmless when the window has already gone, as the QPointer then holds null.
    void cleanup()
    {
        delete m_sorter;
        MessageBox::setAnswer({});
    }

    void startsInItsStartingState()
    {
        QCOMPARE(m_sorter->objectName(), QStringLiteral("Sorter"));
        QCOMPARE(m_sorter->windowTitle(), versionCaption());
        QVERIFY(moveChoice()->isChecked());
        QVERIFY(!copyChoice()->isChecked());
        QVERIFY(!overwriteChoice()->isChecked());
        QCOMPARE(maskEdit()->text(), QStringLiteral("*.*"));
        QCOMPARE(runLog()->text(), QString());
        auto *bar = runProgress();
        QVERIFY(bar->isVisible());
        // The idle range of 0 to 100 is also what anEmptyListOnlyShowsTheMessage() relies on to
        // tell that no run began.
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        // Group 1 is the source and group 2 the destination, here and in the tests that fetch a
        // "group" column.
        for (int n : {1, 2}) {
            QCOMPARE(drives(n)->drive(), QByteArrayLiteral("/"));
            QCOMPARE(folders(n)->path(), QByteArrayLiteral("/"));
        }
        QCOMPARE(sourceFiles()->folder(), QByteArrayLiteral("/"));
        QCOMPARE(sourceFiles()->pattern(), QStringLiteral("*.*"));
        // What lies in "/" differs between machines, so the expected names are read from the disk
        // with the same pattern instead of being written down here.
        QCOMPARE(sourceFiles()->names(), listFolderFiles("/", FilePattern(QStringLiteral("*.*"))));
        QVERIFY(m_messages.isEmpty());
    }

    void startedInTheRootListsItsFiles()
    {
        // Nothing changes at start-up then: the lists must still read "/".
        delete m_sorter;
        // The current folder belongs to the whole process, so it is noted here and put back.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral("/")));
        m_sorter = new Sorter;
        // Put back before the window is checked: a failing check returns at once and would
        // otherwise leave the later tests running in "/".
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(sourceFolders()->path(), QByteArrayLiteral("/"));
        // The open folder has a row of its own in the list, so a count above one shows that its
        // subfolders were read as well.
        QVERIFY(sourceFolders()->count() > 1);
        QCOMPARE(sourceFiles()->folder(), QByteArrayLiteral("/"));
        QCOMPARE(sourceFiles()->names(), listFolderFiles("/", FilePattern(QStringLiteral("*.*"))));
    }

    void opensCentredWithItsIcon()
    {
        const QRect screen = m_sorter->screen()->geometry();
        // The frame is compared, not the client area, because centring concerns the window as it
        // is seen.
        const QPoint offset = m_sorter->frameGeometry().center() - screen.center();
        // The frame the window system adds after showing may shift it by its own width.
        const QSize frame = m_sorter->frameGeometry().size() - m_sorter->size();
        // With no added frame the tolerance is one pixel, for the rounding of the two integer
        // centres. If the window system adds 10 pixels to the width, it is 10 / 2 + 1 = 6 pixels
        // sideways.
        QVERIFY2(qAbs(offset.x()) <= frame.width() / 2 + 1 &&
                     qAbs(offset.y()) <= frame.height() / 2 + 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        const QList<QSize> sizes = m_sorter->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
    }

    void isAFixedWindowWithoutButtons()
    {
        // The window manager draws nothing: the window's own title bar has no buttons.
        const Qt::WindowFlags flags = m_sorter->windowFlags();
        // The type is compared for equality because Qt's dialog, tool and popup types contain the
        // Window bit too; a plain bit test would let them pass.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(m_sorter->minimumSize(), m_sorter->maximumSize());
        QCOMPARE(m_sorter->size(), m_sorter->minimumSize());
        // A twip is 1/1440 inch, so at 96 dpi one pixel is 15 twips. The size is computed with the
        // window's own dpi and the check holds on any screen.
        const double dpi = m_sorter->logicalDpiX();
        const QWidget *client = m_sorter->centralWidget();
        const QSize clientSize(twipsToPixels(SorterLayout::clientTwips.width(), dpi),
                               twipsToPixels(SorterLayout::clientTwips.height(), dpi));
        QCOMPARE(client->size(), clientSize);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the added
        // one for the first row below the menu bar.
        QCOMPARE(client->geometry().top(), m_sorter->menuBar()->geometry().bottom() + 1);

        // The title bar and the border lie around the menu bar and the client area, which
        // keep their sizes: the window is that much larger.
        const auto *bar = m_sorter->findChild<TitleBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
        const int border = TitleBar::borderWidth;
        const QRect inside = m_sorter->contentsRect();
        // The order is left, top, right, bottom. Only the top margin is larger, by the height of
        // the title bar, which lies inside the border and above the menu bar.
        QCOMPARE(m_sorter->contentsMargins(),
                 QMargins(border, border + bar->barRect().height(), border, border));
        // The bar starts inside the left and top borders and loses both side borders from the
        // window's width. Its height is what remains between the top border and the contents.
        QCOMPARE(bar->barRect(),
                 QRect(border, border, m_sorter->width() - 2 * border, inside.top() - border));
        // The caption must fit into the bar whatever height the font has on this machine.
        QVERIFY(bar->barRect().height() >= bar->fontMetrics().height());
        QCOMPARE(m_sorter->menuBar()->geometry().topLeft(), inside.topLeft());
        QCOMPARE(m_sorter->menuBar()->width(), inside.width());
        // The client area is measured from the bottom of the contents, so it fits exactly only if
        // the menu bar takes up all the room above it.
        QCOMPARE(client->geometry(), QRect(inside.left(), inside.bottom() + 1 - clientSize.height(),
                                           clientSize.width(), clientSize.height()));
        // From top to bottom the height adds up as inside.top(), which holds the top border and
        // the title bar, then the menu bar, the client area and the bottom border.
        QCOMPARE(m_sorter->size(), clientSize + QSize(2 * border, m_sorter->menuBar()->height() +
                                                                      inside.top() + border));
    }

    void theTitleBarShowsTheCaption()
    {
        const auto *bar = m_sorter->findChild<TitleBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->caption(), versionCaption());
        // Renders only the bar's part of the window into an image. It is called anew after each
        // change of the title.
        const auto captionArea = [&] { return m_sorter->grab(bar->barRect()).toImage(); };
        // The bar's colour on its right, past the caption; the caption's letters differ.
        const auto letters = [](const QImage &area) {
            // Two pixels in from the right edge and halfway down the bar lies plain background,
            // past the border line and the caption.
            const QRgb background = area.pixel(area.width() - 2, area.height() / 2);
            int count = 0;
            for (int y = 0; y < area.height(); ++y) {
                // Only the left half is searched, where the caption is drawn. A comparison adds 1
                // for a differing pixel and 0 otherwise, so the result is a rough measure of how
                // much text there is.
                for (int x = 0; x < area.width() / 2; ++x)
                    count += area.pixel(x, y) != background;
            }
            return count;
        };
        const QImage before = captionArea();
        // A handful of stray pixels must not pass for a caption, so more than 20 are asked for.
        QVERIFY(letters(before) > 20);

        // Nothing in the program changes the caption but its load; the bar follows any.
        m_sorter->setWindowTitle(QStringLiteral("W"));
        QCOMPARE(bar->caption(), QStringLiteral("W"));
        const QImage after = captionArea();
        QVERIFY(after != before);
        QVERIFY(letters(after) > 0);
        // One letter covers fewer pixels than the full caption, which shows that the old text was
        // erased and not painted over.
        QVERIFY(letters(after) < letters(before));
        m_sorter->setWindowTitle(QString());
        // With an empty title there must be no differing pixel at all; this also shows that
        // letters() counts nothing but the caption.
        QCOMPARE(letters(captionArea()), 0);
    }

    void aDragOnTheTitleBarMovesTheWindow()
    {
        auto *bar = m_sorter->findChild<TitleBar *>();
        QVERIFY(bar);
        const QPoint before = m_sorter->pos();
        const QSize size = m_sorter->size();
        dragTitleBar(bar, QPoint(40, 30));
        // The window system may carry out the move later, so the position is polled until it
        // matches.
        QTRY_COMPARE(m_sorter->pos(), before + QPoint(40, 30));
        QCOMPARE(m_sorter->size(), size);
        // Other buttons and double clicks neither move nor resize it.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->barRect().center());
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
            QTest::mouseClick(bar, button, {}, bar->barRect().center());
        // Still the place the drag left it: the double click did not maximize the window and the
        // other clicks did not move it.
        QCOMPARE(m_sorter->pos(), before + QPoint(40, 30));
        QCOMPARE(m_sorter->size(), size);
        // A right click must not open a window menu either.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // Builds one row for each entry of SorterLayout::controls, so a control added to that table is
    // tested as soon as its texts are added here. It runs before init() and uses no window.
    void placesEveryControl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        // What each control shows; its place comes from the layout table the window reads.
        const QHash<QString, std::pair<QString, QString>> texts = {
            {"Frame1", {"Source", ""}},
            {"Dir1", {"", "Select a source folder"}},
            {"Drive1", {"", "Select source drive"}},
            {"File1", {"", "File list, for visual confirmation of the mask setting"}},
            {"Label1", {"Mask", ""}},
            {"Text1", {"*.*", "Enter a mask (example: *.jpg)"}},
            {"Frame2", {"Destination", ""}},
            {"Dir2", {"", "Select a destination folder"}},
            {"Drive2", {"", "Select destination drive"}},
            {"Option1", {"Move files", "Move files from source to destination"}},
            {"Option2", {"Copy files", "Copy files from source to destination"}},
            {"Check1", {"Overwrite existing files", "Overwrite existing files"}},
            {"Frame3", {"Progress", ""}},
            {"Text2", {"", "Progress message box"}},
            {"ProgressBar1", {"", "Progress Bar"}},
        };
        // Equal counts together with the lookup in the loop show that the two tables name the same
        // controls: an extra entry on either side breaks one of the two checks, as long as no name
        // is listed twice.
        QCOMPARE(qsizetype(SorterLayout::controls.size()), texts.size());
        for (const ControlPlace &place : SorterLayout::controls) {
            // The length is passed along because the table's names are views, which need not end
            // in a null character.
            const QString name = QString::fromLatin1(place.name.data(), place.name.size());
            QVERIFY2(texts.contains(name), qPrintable(name));
            const auto &[caption, toolTip] = texts.value(name);
            QTest::newRow(qPrintable(name))
                << name << QString::fromLatin1(place.container.data(), place.container.size())
                << place.twips << caption << toolTip;
        }
    }
    void placesEveryControl()
    {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        // Any widget type will do here; the type matters only further down, where the caption is
        // read.
        QWidget *widget = m_sorter->findChild<QWidget *>(name);
        QVERIFY(widget);
        // An empty container name in the layout table means that the control sits directly on the
        // client area.
        QWidget *expectedParent = container.isEmpty() ? m_sorter->centralWidget()
                                                      : m_sorter->findChild<QWidget *>(container);
        QCOMPARE(widget->parentWidget(), expectedParent);
        const double dpi = m_sorter->logicalDpiX();
        // geometry() is relative to the parent, and so are the twips in the table; that is why the
        // parent is checked first.
        QCOMPARE(widget->geometry(),
                 twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), dpi));
        QCOMPARE(widget->toolTip(), toolTip);
        // Stays empty for widgets of other kinds, such as the lists, the log box and the progress
        // bar, and their rows expect an empty caption. The QAbstractButton branch takes in both
        // the options and the check box.
        QString shown;
        if (auto *box = qobject_cast<QGroupBox *>(widget))
            shown = box->title();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            shown = edit->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        QCOMPARE(shown, caption);
    }

    // Compares with fixed pixel numbers. The other geometry tests compute their expectations with
    // the same twips functions and layout table as the window, so an error in those would pass
    // there and show up only here.
    void sizesInPixelsAt96Dpi()
    {
        // The numbers below hold for 15 twips to the pixel only.
        if (m_sorter->logicalDpiX() != 96)
            QSKIP("the screen is not at 96 dpi");
        QCOMPARE(m_sorter->centralWidget()->size(), QSize(601, 608));
        QCOMPARE(control<QWidget>("Frame3")->geometry(), QRect(8, 408, 585, 193));
        QCOMPARE(runLog()->geometry(), QRect(8, 16, 569, 137));
        QCOMPARE(maskEdit()->geometry(), QRect(464, 160, 105, 19));
    }

    void usesTheWindowFonts()
    {
        // font() gives back the font that was asked for, not the one the system found for it, so
        // the test passes on machines that lack these fonts.
        QCOMPARE(m_sorter->font().family(), QStringLiteral("Verdana"));
        // At 96 dpi, 8.25 points are 8.25 * 96 / 72 = 11 pixels.
        QCOMPARE(m_sorter->font().pointSizeF(), 8.25);
        QCOMPARE(m_sorter->font().styleHint(), QFont::SansSerif);
        // The frames are bold, and in Qt a child takes over its parent's font unless it has one of
        // its own. The loop after this one therefore checks that the controls inside them are set
        // back to regular.
        for (const char *frame : {"Frame1", "Frame2", "Frame3"}) {
            QCOMPARE(control<QWidget>(frame)->font().family(), QStringLiteral("Verdana"));
            QVERIFY(control<QWidget>(frame)->font().bold());
        }
        for (const char *name : {"Dir1", "Drive1", "File1", "Label1", "Text1", "Dir2", "Drive2",
                                 "Option1", "Option2", "Check1"}) {
            const QFont font = control<QWidget>(name)->font();
            QCOMPARE(font.family(), QStringLiteral("Verdana"));
            QCOMPARE(font.pointSizeF(), 8.25);
            QVERIFY2(!font.bold(), name);
        }
        const QFont log = runLog()->font();
        QCOMPARE(log.family(), QStringLiteral("Terminal"));
        QCOMPARE(log.pointSizeF(), 6.0);
        QVERIFY(log.bold());
    }

    void hasItsMenus()
    {
        const QList<QAction *> bar = m_sorter->menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->menu(), control<QMenu>("mnuSift"));
        QCOMPARE(bar[0]->text(), QStringLiteral("&Sift"));
        QCOMPARE(bar[1]->menu(), control<QMenu>("mnuHelp"));
        QCOMPARE(bar[1]->text(), QStringLiteral("&Help"));

        // An entry becomes "name=text" and a separator "name=-", so names, texts and order are
        // compared in one step.
        QStringList sift;
        for (QAction *entry : control<QMenu>("mnuSift")->actions())
            sift << entry->objectName() + QLatin1Char('=') +
                        (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        QCOMPARE(sift, QStringList({"mnuSiftSift=&Sift", "mnuSep2=-", "mnuSiftExit=E&xit"}));
        QStringList help;
        for (QAction *entry : control<QMenu>("mnuHelp")->actions())
            help << entry->objectName() + QLatin1Char('=') +
                        (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        QCOMPARE(help, QStringList({"mnuHelpHelp=&Help", "mnuSep=-", "mnuHelpAbout=&About"}));
        // Searches all levels below the window, not just the two menus. The ampersands above give
        // access keys, which are not shortcuts and do not show up in shortcut().
        for (QAction *entry : m_sorter->findChildren<QAction *>()) {
            QVERIFY2(entry->shortcut().isEmpty(), qPrintable(entry->objectName()));
            QVERIFY(!entry->isCheckable());
        }
    }

    void tabsThroughTheControlsInOrder()
    {
        // Key focus exists only in the active window; without this focusWidget() could be null.
        QApplication::setActiveWindow(m_sorter);
        QVERIFY(QTest::qWaitForWindowActive(m_sorter));
        sourceFolders()->setFocus();
        QStringList visited;
        // There are nine stops and ten rounds, so the last name shows that Tab wraps round to the
        // first control.
        for (int i = 0; i < 10; ++i) {
            // Noted before the Tab is sent, so the list begins with the control that was given the
            // focus above.
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            visited << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // Option2 is missing on purpose: exclusive radio buttons share one Tab stop, which is the
        // checked one, and Option1 is checked at the start.
        QCOMPARE(visited, QStringList({"Dir1", "Drive1", "File1", "Drive2", "Dir2", "Text2",
                                       "Check1", "Text1", "Option1", "Dir1"}));
        // These can never be a stop, neither by Tab nor by a click.
        for (const char *name : {"Frame1", "Frame2", "Frame3", "Label1", "ProgressBar1"})
            QCOMPARE(control<QWidget>(name)->focusPolicy(), Qt::NoFocus);
    }

    void sourceFolderChangeMovesTheFileList()
    {
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/one.txt"));
        placeFile(tmp.filePath("src/two.jpg"));
        sourceFolders()->setPath(bytes(tmp.filePath("src")));
        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("src")));
        QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"one.txt", "two.jpg"}));
        QCOMPARE(sourceDrives()->drive(), QByteArrayLiteral("/"));
        // The destination group is left alone.
        QCOMPARE(destinationFolders()->path(), QByteArrayLiteral("/"));
        QVERIFY(m_messages.isEmpty());
    }

    void destinationChangeLeavesTheSourceAlone()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("dst");
        // Taken before the change, since the contents of "/" are not known in advance.
        const QList<QByteArray> listed = sourceFiles()->names();
        destinationFolders()->setPath(bytes(tmp.filePath("dst")));
        QCOMPARE(destinationFolders()->path(), bytes(tmp.filePath("dst")));
        QCOMPARE(destinationDrives()->drive(), QByteArrayLiteral("/"));
        QCOMPARE(sourceFolders()->path(), QByteArrayLiteral("/"));
        QCOMPARE(sourceFiles()->folder(), QByteArrayLiteral("/"));
        QCOMPARE(sourceFiles()->names(), listed);
    }

    void pickingADriveOpensIt_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("source") << 1;
        QTest::newRow("destination") << 2;
    }
    void pickingADriveOpensIt()
    {
        QFETCH(int, group);
        QTemporaryDir stick;
        placeFile(stick.filePath("photo.jpg"));
        // The drive list is handed a made-up set of volumes, with an ordinary temporary folder as
        // the mount point, so no real device is needed.
        const QList<Volume> volumes = {{"/", QString()}, {bytes(stick.path()), "STICK"}};
        drives(group)->setVolumes(volumes);
        // Changing the index acts as the user's pick: the drive opens and the folder list of its
        // group follows.
        drives(group)->setCurrentIndex(1);
        QCOMPARE(drives(group)->drive(), bytes(stick.path()));
        QCOMPARE(folders(group)->path(), bytes(stick.path()));
        // Only the source group has a file list.
        if (group == 1)
            QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"photo.jpg"}));
        // 3 - group is the other group: 1 gives 2 and 2 gives 1. Its folder list must not have
        // moved.
        QCOMPARE(folders(3 - group)->path(), QByteArrayLiteral("/"));
        QVERIFY(m_messages.isEmpty());
    }

    void aDriveThatCannotBeOpenedIsRefused_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("source") << 1;
        QTest::newRow("destination") << 2;
    }
    void aDriveThatCannotBeOpenedIsRefused()
    {
        QFETCH(int, group);
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/kept.txt"));
        folders(group)->setPath(bytes(tmp.filePath("src")));
        // This folder is never created, so opening it must fail.
        const QByteArray gone = bytes(tmp.filePath("unplugged"));
        drives(group)->setVolumes({{"/", QString()}, {gone, "GONE"}});
        drives(group)->setCurrentIndex(1);

        // The message says why, and every list stays as it was, the drive list included.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '68':")),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(QString::fromUtf8(gone)));
        // The drive list had already moved to index 1 when opening failed, so it has to be set
        // back; folder and file lists must not have followed it at all.
        QCOMPARE(drives(group)->drive(), QByteArrayLiteral("/"));
        QCOMPARE(drives(group)->currentIndex(), 0);
        QCOMPARE(folders(group)->path(), bytes(tmp.filePath("src")));
        if (group == 1) {
            QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("src")));
            QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"kept.txt"}));
        }
    }

    void aVolumeUnmountedWhileTheListIsOpenIsRefused_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("source") << 1;
        QTest::newRow("destination") << 2;
    }
    void aVolumeUnmountedWhileTheListIsOpenIsRefused()
    {
        QFETCH(int, group);
        // The process id keeps test programs that run at the same time from using the same mount
        // point.
        const QByteArray at =
            "/mnt/ordwick-card-" + QByteArray::number(QCoreApplication::applicationPid());
        // Declared before the mount on purpose. Locals are destroyed in reverse order, so the
        // folder is removed after the mount object is gone; a folder that still has something
        // mounted on it cannot be removed.
        const auto removeFolder = qScopeGuard([&] { QDir().rmdir(QString::fromUtf8(at)); });
        TmpfsMount card(at);
        // Mounting needs rights that some machines and containers do not give, and that says
        // nothing about the window.
        if (!card.isMounted())
            QSKIP("cannot mount a tmpfs in a mount namespace of our own");
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/kept.txt"));
        QDir(tmp.path()).mkpath("dst");
        // A window started now lists the card.
        delete m_sorter;
        // The mount came after init(), whose window read the volumes without it.
        m_sorter = new Sorter;
        m_sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sorter));
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));
        // Index 0 is the root volume. If the card were not listed, its path could at best match
        // that one, so only a higher index will do.
        const int index = int(volumeIndexForPath(drives(group)->volumes(), card.path()));
        QVERIFY(index > 0);
        // Readiness is found out in the background. Waiting for Ready makes sure that the refusal
        // further down comes from the pick itself, not from an earlier answer that the card was
        // not ready.
        QTRY_COMPARE(drives(group)->readiness(card.path()), DriveList::Readiness::Ready);
        const QByteArray before = drives(group)->drive();

        // The order is that of a user: the list opens with the card in it, the card goes away, the
        // entry is picked, the list closes. The window has to ask the volume again at the pick and
        // may not rely on what it knew when the list opened.
        drives(group)->showPopup();
        QVERIFY(card.unmount());
        drives(group)->setCurrentIndex(index);
        drives(group)->hidePopup();

        // Refused as a detached volume is: the message, and every list as it was.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '68':")),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(QString::fromUtf8(card.path())));
        QCOMPARE(drives(group)->drive(), before);
        // Both groups are checked in either row, so a refusal in one may not disturb the other.
        QCOMPARE(sourceFolders()->path(), bytes(tmp.filePath("src")));
        QCOMPARE(destinationFolders()->path(), bytes(tmp.filePath("dst")));
        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("src")));
        QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"kept.txt"}));
    }

    void aFolderOffEveryDriveIsReported_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("source") << 1;
        QTest::newRow("destination") << 2;
    }
    void aFolderOffEveryDriveIsReported()
    {
        QFETCH(int, group);
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("volume");
        placeFile(tmp.filePath("elsewhere/found.txt"));
        // The only volume on offer will be a sibling of the folder that is opened later, so that
        // folder lies on none of the listed volumes.
        const QByteArray volume = bytes(tmp.filePath("volume"));
        // Only a volume that does not hold the folder opened next, picked by the user.
        drives(group)->setVolumes({{volume, "V"}});
        drives(group)->setCurrentIndex(0);
        QCOMPARE(folders(group)->path(), volume);
        // Leaves out anything reported while the volume was set up; exactly one message is
        // expected from the next step.
        m_messages.clear();

        folders(group)->setPath(bytes(tmp.filePath("elsewhere")));

        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '68':")),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(tmp.filePath("elsewhere")));
        // Unlike a refused drive, the folder itself does open: the folder and file lists move on,
        // and only the drive list stays where it was because it has nothing to show for the new
        // path.
        QCOMPARE(drives(group)->drive(), volume);
        QCOMPARE(folders(group)->path(), bytes(tmp.filePath("elsewhere")));
        if (group == 1)
            QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"found.txt"}));
        QVERIFY(m_sorter->isVisible());
    }

    void theListFollowsEveryTypedCharacter()
    {
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/a.jpg"));
        placeFile(tmp.filePath("src/b.jpeg"));
        placeFile(tmp.filePath("src/c.j"));
        placeFile(tmp.filePath("src/d.txt"));
        placeFile(tmp.filePath("src/noext"));
        const QByteArray folder = bytes(tmp.filePath("src"));
        sourceFolders()->setPath(folder);

        // One list of names for each text the mask went through, at the same index as in masks.
        QList<QList<QByteArray>> seen;
        QStringList masks;
        // Slots run in the order in which they were connected. This one comes after those the
        // window connected while it was built, so the names it reads already belong to the new
        // text.
        connect(maskEdit(), &QLineEdit::textChanged, this, [&](const QString &text) {
            masks << text;
            seen << sourceFiles()->names();
        });
        maskEdit()->setFocus();
        // With "*.*" selected the first key replaces it, so the first text seen is "*" alone.
        maskEdit()->selectAll();
        QTest::keyClicks(maskEdit(), QStringLiteral("*.jpg"));

        QCOMPARE(masks, QStringList({"*", "*.", "*.j", "*.jp", "*.jpg"}));
        // Compares every step with a direct listing: "*.j" for instance shows c.j only, neither
        // a.jpg nor b.jpeg.
        for (qsizetype i = 0; i < masks.size(); ++i)
            QCOMPARE(seen[i], listFolderFiles(folder, FilePattern(masks[i])));
        QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"a.jpg"}));
        QCOMPARE(sourceFolders()->path(), folder);

        // A mask typed before the folder changes stays in force.
        placeFile(tmp.filePath("other/e.jpg"));
        placeFile(tmp.filePath("other/f.txt"));
        sourceFolders()->setPath(bytes(tmp.filePath("other")));
        QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"e.jpg"}));
        QVERIFY(m_messages.isEmpty());
    }

    void aRejectedMaskLeavesTheList()
    {
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/a.jpg"));
        placeFile(tmp.filePath("src/b.txt"));
        sourceFolders()->setPath(bytes(tmp.filePath("src")));
        maskEdit()->setText(QStringLiteral("*.jpg"));
        // Selects a row first, so that the rejected mask arrives while the list has a current
        // entry.
        sourceFiles()->setCurrentIndex(sourceFiles()->model()->index(0, 0));
        const QList<QByteArray> before = sourceFiles()->names();

        // Set in one go, the text goes straight from a good mask to one whose folder does not
        // exist, without the steps in between that typing would cause.
        maskEdit()->setText(tmp.filePath("missing") + QStringLiteral("/*.txt"));

        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("src")));
        // The list keeps its last accepted pattern, although the edit now holds a different text.
        QCOMPARE(sourceFiles()->pattern(), QStringLiteral("*.jpg"));
        QCOMPARE(sourceFiles()->names(), before);
        QVERIFY(m_messages.isEmpty());
    }

    void aPathTypedKeyByKeyListsWhatItNames_data()
    {
        QTest::addColumn<QString>("typed"); // "@" is the temporary folder
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("refused");
        // Sifting puts a file into a folder named after its first letter in upper case, so s.jpg
        // lands as "S/s.jpg".
        QTest::addColumn<QStringList>("sifted"); // where each listed file lands
        // On the way, "@/src/su" lists the file "su" of src; the folder sub is what exists.
        QTest::newRow("a folder") << "@/src/sub"
                                  << "@/src/sub"
                                  << "*.*" << false << QStringList({"S/s.jpg", "T/t.txt"});
        // The text splits at its last slash: the part before it becomes the folder, the part after
        // it the pattern, so t.txt is left out.
        QTest::newRow("a folder and a pattern") << "@/src/sub/*.jpg"
                                                << "@/src/sub"
                                                << "*.jpg" << false << QStringList({"S/s.jpg"});
        // On the way, "@/src/sub/s.jpg" lists that one file; then the closing "/" makes it a
        // folder that is not there: refused, the list is what that last accepted text made it.
        QTest::newRow("a file as a folder") << "@/src/sub/s.jpg/"
                                            << "@/src/sub"
                                            << "s.jpg" << true << QStringList({"S/s.jpg"});
    }
    void aPathTypedKeyByKeyListsWhatItNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QFETCH(bool, refused);
        QFETCH(QStringList, sifted);
        QTemporaryDir tmp;
        placeFile(tmp.filePath("dir1/one.txt"));
        // Its name is the beginning of "sub", so the path is a valid file one key before it
        // becomes the folder.
        placeFile(tmp.filePath("src/su"));
        placeFile(tmp.filePath("src/sub/s.jpg"));
        placeFile(tmp.filePath("src/sub/t.txt"));
        QDir(tmp.path()).mkpath("dst");
        openFolders(tmp.filePath("dir1"), tmp.filePath("dst"));
        // The colour at rest depends on the machine's palette, so it is read here rather than
        // assumed. A refused mask is recognized by any other colour.
        const QColor normalText = maskEdit()->palette().color(QPalette::Text);
        QApplication::setActiveWindow(m_sorter);
        QVERIFY(QTest::qWaitForWindowActive(m_sorter));
        maskEdit()->setFocus();
        maskEdit()->selectAll();

        // replace() changes typed itself and returns it. The keys are sent one at a time, so the
        // list is updated for every beginning of the path.
        QTest::keyClicks(maskEdit(), typed.replace(QLatin1Char('@'), tmp.path()));

        QCOMPARE(sourceFiles()->folder(), bytes(folder.replace(QLatin1Char('@'), tmp.path())));
        QCOMPARE(sourceFiles()->pattern(), pattern);
        QCOMPARE(sourceFiles()->names(),
                 listFolderFiles(sourceFiles()->folder(), FilePattern(sourceFiles()->pattern())));
        // Must hold in both directions: coloured when the last text was refused, normal when it
        // was accepted.
        QCOMPARE(maskEdit()->palette().color(QPalette::Text) != normalText, refused);
        // A folder named in the mask moves the file list only; Dir1 stays on the folder that was
        // opened there.
        QCOMPARE(sourceFolders()->path(), bytes(tmp.filePath("dir1")));

        // Runs in Move mode, the default, so a file listed by mistake would be missing from its
        // folder afterwards.
        sift();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QStringList landed = treeOf(tmp.filePath("dst"));
        // An entry of treeOf() has the path before the equals sign. Only that part matters here,
        // so the rest is cut off.
        for (QString &entry : landed)
            entry = entry.section(QLatin1Char('='), 0, 0);
        QCOMPARE(landed, sifted);
        // Nothing the typing passed on the way was touched.
        QVERIFY(QFile::exists(tmp.filePath("src/su")));
        QVERIFY(QFile::exists(tmp.filePath("dir1/one.txt")));

        // Typed back to a plain pattern, the list is the source folder's again.
        maskEdit()->selectAll();
        QTest::keyClicks(maskEdit(), QStringLiteral("*.*"));
        // A pattern without a folder part refers to Dir1 again. This works although the typed path
        // has just been sifted, and it clears the refusal colour.
        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("dir1")));
        QCOMPARE(maskEdit()->palette().color(QPalette::Text), normalText);
    }

    void aRefusedKeystrokeLeavesTheListAsTheOneBefore_data()
    {
        QTest::addColumn<QString>("typed"); // "@" is the temporary folder
        QTest::addColumn<QString>("refusedKeys");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("sifted");
        // The six photos of the source folder, each under its own letter. The other seven files
        // must not turn up in the destination.
        const QStringList jpegs = {"A/a1.jpg", "B/b1.jpg", "C/c1.jpg",
                                   "D/d1.jpg", "E/e1.jpg", "F/f1.jpg"};
        QTest::newRow("a closing slash") << "*.jpg"
                                         << "/"
                                         << "@/src"
                                         << "*.jpg" << jpegs;
        QTest::newRow("a folder that is not there") << "*.jpg"
                                                    << "/x"
                                                    << "@/src"
                                                    << "*.jpg" << jpegs;
        // The list shows a folder named in the mask, not the one in Dir1. A refused key must leave
        // it there and not fall back to Dir1.
        QTest::newRow("after a folder part") << "@/shown/*.txt"
                                             << "/"
                                             << "@/shown"
                                             << "*.txt" << QStringList({"S/shown.txt"});
    }
    void aRefusedKeystrokeLeavesTheListAsTheOneBefore()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusedKeys);
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QFETCH(QStringList, sifted);
        QTemporaryDir tmp;
        // 13 files, 6 of them photos.
        for (const char *name : {"a1.jpg", "b1.jpg", "c1.jpg", "d1.jpg", "e1.jpg", "f1.jpg",
                                 "a2.txt", "b2.txt", "c2.png", "d2.png", "e2", "f2.doc", "g2.doc"})
            placeFile(tmp.filePath("src/") + QString::fromLatin1(name));
        placeFile(tmp.filePath("shown/shown.txt"));
        placeFile(tmp.filePath("shown/other.jpg"));
        QDir(tmp.path()).mkpath("dst");
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));
        // Copy mode leaves the source folder as it is; what lands in the destination is enough to
        // tell which files were listed.
        copyChoice()->setChecked(true);
        const QColor normalText = maskEdit()->palette().color(QPalette::Text);
        QApplication::setActiveWindow(m_sorter);
        QVERIFY(QTest::qWaitForWindowActive(m_sorter));
        maskEdit()->setFocus();
        maskEdit()->selectAll();
        QTest::keyClicks(maskEdit(), typed.replace(QLatin1Char('@'), tmp.path()));
        // Taken while the mask is still accepted, which the next line confirms. This is the state
        // the refused keys have to preserve.
        const QList<QByteArray> listed = sourceFiles()->names();
        QCOMPARE(maskEdit()->palette().color(QPalette::Text), normalText);

        // Each key makes a text no list can show: the mask turns red, the list stays.
        QTest::keyClicks(maskEdit(), refusedKeys);

        QVERIFY(maskEdit()->palette().color(QPalette::Text) != normalText);
        QCOMPARE(sourceFiles()->folder(), bytes(folder.replace(QLatin1Char('@'), tmp.path())));
        QCOMPARE(sourceFiles()->pattern(), pattern);
        QCOMPARE(sourceFiles()->names(), listed);
        // A refused mask does not block sifting: the run takes the files the list still shows,
        // without a message.
        sift();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QStringList landed = treeOf(tmp.filePath("dst"));
        for (QString &entry : landed)
            entry = entry.section(QLatin1Char('='), 0, 0);
        QCOMPARE(landed, sifted);
    }

    void aFolderThatCannotBeOpenedIsReported()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("src/gone");
        QDir(tmp.path()).mkpath("src/kept");
        placeFile(tmp.filePath("src/a.txt"));
        sourceFolders()->setPath(bytes(tmp.filePath("src")));
        // Removed behind the window's back. The list was read earlier and still offers the entry,
        // which is what lets the user open a folder that no longer exists.
        QVERIFY(QDir(tmp.filePath("src")).rmdir("gone"));
        const QByteArray goneEntry = bytes(tmp.filePath("src/gone"));
        // Rows are found by the full path stored with them, because the displayed text is only
        // part of it.
        for (int row = 0; row < sourceFolders()->count(); ++row) {
            if (sourceFolders()->item(row)->data(FolderList::PathRole).toByteArray() == goneEntry)
                sourceFolders()->setCurrentRow(row);
        }
        // Guards the test itself: had no row matched, the Return key below would open some other
        // folder and the failure would be misleading.
        QCOMPARE(sourceFolders()->currentItem()->data(FolderList::PathRole).toByteArray(),
                 goneEntry);

        QTest::keyClick(sourceFolders(), Qt::Key_Return);

        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '76':")),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(tmp.filePath("src/gone")));
        QCOMPARE(sourceFolders()->path(), bytes(tmp.filePath("src")));
        // The selection is back on the open folder, and the list read again.
        QCOMPARE(sourceFolders()->currentItem()->data(FolderList::PathRole).toByteArray(),
                 bytes(tmp.filePath("src")));
        // The vanished folder is no longer offered while its sibling still is, so the list was
        // really read again and not just emptied.
        QVERIFY(sourceFolders()->findItems(QStringLiteral("gone"), Qt::MatchExactly).isEmpty());
        QVERIFY(!sourceFolders()->findItems(QStringLiteral("kept"), Qt::MatchExactly).isEmpty());
        QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"a.txt"}));
    }

    void aVolumeThatDoesNotAnswerHoldsUpNothing()
    {
        // Serves as a mounted volume whose file system never replies, so a plain call on it would
        // block the caller.
        HungFuseMount hung("/mnt/ordwick-hung-" +
                           QByteArray::number(QCoreApplication::applicationPid()));
        if (!hung.isMounted())
            QSKIP("cannot mount a FUSE file system in a mount namespace of our own");
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/apple.txt"), "apple");
        QDir(tmp.path()).mkpath("dst");

        // A window started now comes up and shows the volume as not ready.
        delete m_sorter;
        m_sorter = new Sorter;
        m_sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sorter));
        const int index = int(volumeIndexForPath(sourceDrives()->volumes(), hung.path()));
        QVERIFY(index > 0);
        QCOMPARE(sourceDrives()->volumes()[index].mountPoint, hung.path());
        // The window has to give up waiting on its own, so NotReady comes some time after it is
        // shown. That it was shown at all means that the probing did not block it.
        QTRY_COMPARE(sourceDrives()->readiness(hung.path()), DriveList::Readiness::NotReady);
        QCOMPARE(sourceDrives()->itemText(index), QString::fromUtf8(hung.path()) + " (not ready)");
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));
        const QList<QByteArray> listed = sourceFiles()->names();

        // Picked, it is refused with 68 and nothing changes.
        sourceDrives()->setCurrentIndex(index);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '68':")),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(QString::fromUtf8(hung.path())));
        QCOMPARE(sourceDrives()->drive(), QByteArrayLiteral("/"));
        QCOMPARE(sourceDrives()->currentIndex(), 0);
        QCOMPARE(sourceFolders()->path(), bytes(tmp.filePath("src")));
        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("src")));
        QCOMPARE(sourceFiles()->names(), listed);

        // Opened from its parent folder, it is refused within about a second; the list
        // stays on that folder.
        m_messages.clear();
        // Listing the parent folder must work although one of its entries does not answer.
        destinationFolders()->setPath("/mnt");
        for (int row = 0; row < destinationFolders()->count(); ++row) {
            if (destinationFolders()->item(row)->data(FolderList::PathRole).toByteArray() ==
                hung.path())
                destinationFolders()->setCurrentRow(row);
        }
        QCOMPARE(destinationFolders()->currentItem()->data(FolderList::PathRole).toByteArray(),
                 hung.path());
        // Meanwhile the window paints: asked to repaint halfway through the wait, it does.
        PaintCounter paints;
        m_sorter->installEventFilter(&paints);
        // Fires only if the event loop runs while the volume is being opened. If the wait blocked
        // the window's thread, the repaint would come after the refusal and no paint would be
        // counted.
        QTimer::singleShot(300, m_sorter, [this] { m_sorter->update(); });
        QElapsedTimer refusal;
        refusal.start();
        // Returns once the attempt has been given up, since its message is expected right after
        // it.
        QTest::keyClick(destinationFolders(), Qt::Key_Return);
        qInfo("opening the volume was refused after %lld ms", refusal.elapsed());
        // The filter is a local object, so it is taken off before it goes out of scope; from here
        // on the count stands still.
        m_sorter->removeEventFilter(&paints);
        QVERIFY(paints.count > 0);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Run-time error '68':")),
                 qPrintable(m_messages[0]));
        QCOMPARE(destinationFolders()->path(), QByteArrayLiteral("/mnt"));
        QCOMPARE(destinationDrives()->drive(), QByteArrayLiteral("/"));

        // A mask naming a folder on it is refused, and the list stays.
        m_messages.clear();
        maskEdit()->setText(QString::fromUtf8(hung.path()) + QStringLiteral("/*.jpg"));
        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("src")));
        QCOMPARE(sourceFiles()->names(), listed);
        // A refused mask gives no message box, unlike a refused drive or folder.
        QVERIFY(m_messages.isEmpty());
        // Brings back a plain pattern, so the run below works on the source folder with everything
        // in it.
        maskEdit()->setText(QStringLiteral("*.*"));

        // The other volumes work on: a run in the temporary folders.
        destinationFolders()->setPath(bytes(tmp.filePath("dst")));
        // Calls to the hung volume are still pending at this point, and the run must not have to
        // wait for them.
        sift();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(readFile(tmp.filePath("dst/A/apple.txt")), QByteArrayLiteral("apple"));
        QVERIFY(m_sorter->isVisible());

        // The calls still waiting answer once the mount ends; their late answers change
        // nothing.
        hung.end();
        // Gives the late answers time to come in and be handled before the state is compared once
        // more.
        QTest::qWait(300);
        QCOMPARE(sourceFolders()->path(), bytes(tmp.filePath("src")));
        QCOMPARE(destinationFolders()->path(), bytes(tmp.filePath("dst")));
        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("src")));
        QCOMPARE(sourceDrives()->drive(), QByteArrayLiteral("/"));
        QVERIFY(m_messages.isEmpty());
    }

    void siftsTheFolderTheListShows()
    {
        QTemporaryDir tmp;
        placeFile(tmp.filePath("dir1/same.txt"), "from dir1");
        placeFile(tmp.filePath("shown/same.txt"), "from shown");
        placeFile(tmp.filePath("shown/skip.jpg"));
        QDir(tmp.path()).mkpath("dst");
        openFolders(tmp.filePath("dir1"), tmp.filePath("dst"));

        // From here Dir1 and the file list name different folders. Both hold a same.txt, and the
        // contents tell which one was taken.
        maskEdit()->setText(tmp.filePath("shown") + QStringLiteral("/*.txt"));
        QCOMPARE(sourceFiles()->folder(), bytes(tmp.filePath("shown")));
        QCOMPARE(sourceFolders()->path(), bytes(tmp.filePath("dir1")));
        sift();

        QVERIFY(m_messages.isEmpty());
        QCOMPARE(readFile(tmp.filePath("dst/S/same.txt")), QByteArrayLiteral("from shown"));
        QCOMPARE(readFile(tmp.filePath("dir1/same.txt")), QByteArrayLiteral("from dir1"));
        QVERIFY(QFile::exists(tmp.filePath("shown/skip.jpg")));
        QVERIFY(runLog()->text().contains(tmp.filePath("shown/same.txt")));
        // The file was moved and the list read again; skip.jpg is still there but does not match
        // the mask.
        QVERIFY(sourceFiles()->names().isEmpty());
    }

    void siftsThroughTheMenu()
    {
        QTemporaryDir tmp;
        const QString src = tmp.filePath("PICS");
        const QString dst = tmp.filePath("SORTED");
        placeFile(src + "/apple.jpg", "apple");
        placeFile(src + "/avocado.jpg", "avocado");
        placeFile(src + "/banana.jpg", "new banana");
        // Puts the file in its letter folder beforehand: with overwriting off banana.jpg must be
        // skipped, and B needs no creating.
        placeFile(dst + "/B/banana.jpg", "old banana");
        openFolders(src, dst);

        sift();

        QVERIFY(m_messages.isEmpty());
        // The counts follow from the setup: apple and avocado are moved, banana is skipped, and A
        // is the one new folder. Its log line gives the letter in lower case although the folder
        // on disk is A, as the checks below show.
        const QString log =
            QStringList({
                            "[+] Folder => " + dst + "/a",
                            "[+] " + src + "/apple.jpg => " + dst + "/A/",
                            "[+] " + src + "/avocado.jpg => " + dst + "/A/",
                            "[!] " + src + "/banana.jpg exists => " + dst + "/B/ (skipped)",
                            "",
                            "--[Ordwick Summary]--",
                            "",
                            " Files moved: 2",
                            " Files skipped: 1",
                            " Folders created: 1",
                        })
                .join("\r\n");
        QCOMPARE(runLog()->text(), log);
        QCOMPARE(readFile(dst + "/A/apple.jpg"), QByteArrayLiteral("apple"));
        QCOMPARE(readFile(dst + "/A/avocado.jpg"), QByteArrayLiteral("avocado"));
        QCOMPARE(readFile(dst + "/B/banana.jpg"), QByteArrayLiteral("old banana"));
        // A skipped file stays in the source even in Move mode.
        QCOMPARE(readFile(src + "/banana.jpg"), QByteArrayLiteral("new banana"));
        // The lists show what the run left behind.
        QCOMPARE(sourceFiles()->names(), QList<QByteArray>({"banana.jpg"}));
        QVERIFY(!destinationFolders()->findItems(QStringLiteral("A"), Qt::MatchEndsWith).isEmpty());
        // The bar reached its end.
        auto *bar = runProgress();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        // A second run in Copy mode with overwrite on, after one empty line.
        copyChoice()->setChecked(true);
        // The source list now holds banana.jpg alone, left over from the first run, so the second
        // has one file to handle.
        overwriteChoice()->setChecked(true);
        sift();
        QVERIFY(m_messages.isEmpty());
        // The log is added to and not cleared: the first CR LF ends the old last line and the
        // second makes the empty one. Counts of zero have no line in the summary, so skipped files
        // and folders are not mentioned this time.
        QCOMPARE(runLog()->text(),
                 log + "\r\n\r\n[+] " + src + "/banana.jpg => " + dst +
                     "/B/ (overwritten)\r\n\r\n--[Ordwick Summary]--\r\n\r\n Files copied: 1\r\n"
                     " Files overwritten: 1");
        QCOMPARE(readFile(dst + "/B/banana.jpg"), QByteArrayLiteral("new banana"));
        QCOMPARE(readFile(src + "/banana.jpg"), QByteArrayLiteral("new banana"));
    }

    void theSummaryComesIntoViewAfterARun()
    {
        QTemporaryDir tmp;
        // Forty entries are more than the box can show at once, so it has to scroll. The numbers
        // are padded to two digits, f00 to f39, to give the names equal length.
        for (int i = 0; i < 40; ++i)
            placeFile(tmp.filePath(QStringLiteral("src/f%1.txt").arg(i, 2, 10, QChar(u'0'))));
        QDir(tmp.path()).mkpath("dst");
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));

        sift();

        LogBox *log = runLog();
        const QString text = log->text();
        // The caret stays at the end of the last entry; below it the summary shows.
        QCOMPARE(log->caret(), text.indexOf(QStringLiteral("\r\n\r\n--[Ordwick Summary]--")));
        QScrollBar *bar = log->verticalScrollBar();
        // Without something to scroll, the comparison after it would hold trivially as 0 equals 0.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        // The end of the last entry must not have been scrolled out at the top while the summary
        // came into view.
        QVERIFY(log->caretRect().top() >= 0);
    }

    void sortsAsTheDriverDoes_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("move, keep") << QStringLiteral("*.*") << false << false;
        QTest::newRow("move, overwrite") << QStringLiteral("*.*") << false << true;
        QTest::newRow("copy, overwrite") << QStringLiteral("*.*") << true << true;
        QTest::newRow("copy a mask") << QStringLiteral("*.jpg") << true << false;
    }
    void sortsAsTheDriverDoes()
    {
        QFETCH(QString, mask);
        QFETCH(bool, copy);
        QFETCH(bool, overwrite);
        // The command line program is given from outside through the environment; without it there
        // is nothing to compare with.
        const QString driver = qEnvironmentVariable("ORDWICK_SIFT");
        if (driver.isEmpty())
            QSKIP("ORDWICK_SIFT does not name the driver");
        QTemporaryDir windowRoot;
        QTemporaryDir driverRoot;
        // Two equal trees, one for each program, since both runs change files.
        makeSampleTree(windowRoot.path());
        makeSampleTree(driverRoot.path());

        openFolders(windowRoot.filePath("src"), windowRoot.filePath("dst"));
        maskEdit()->setText(mask);
        (copy ? copyChoice() : moveChoice())->setChecked(true);
        overwriteChoice()->setChecked(overwrite);
        sift();
        QVERIFY(m_messages.isEmpty());

        // Moving and keeping existing files are the driver's defaults, so options are added only
        // for the two cases that differ.
        QStringList arguments = {"--from", driverRoot.filePath("src"),
                                 "--to",   driverRoot.filePath("dst"),
                                 "--mask", mask};
        if (copy)
            arguments << "--copy";
        if (overwrite)
            arguments << "--overwrite";
        QProcess process;
        process.start(driver, arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        // The driver writes Unix lines, ending in a line feed; the window's log ends at its
        // summary's last line, in CR LF.
        const QByteArray out = process.readAllStandardOutput();
        // Checked before one character is chopped off, so that the cut removes the final line feed
        // and no text.
        QVERIFY(out.endsWith('\n'));
        // After the line ends are converted and the root folder exchanged, two equal runs must
        // give exactly the same text.
        const QString driverLog = QString::fromUtf8(out.chopped(1))
                                      .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                                      .replace(driverRoot.path(), windowRoot.path());

        QCOMPARE(runLog()->text(), driverLog);
        // Equal logs are not enough: the files left behind must agree too, in the source as well
        // as in the destination.
        QCOMPARE(treeOf(windowRoot.path()), treeOf(driverRoot.path()));
    }

    void anEmptyListOnlyShowsTheMessage()
    {
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/a.txt"));
        QDir(tmp.path()).mkpath("dst");
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));
        maskEdit()->setText(QStringLiteral("*.none"));
        QVERIFY(sourceFiles()->names().isEmpty());

        // Run twice to show that the message comes again each time and that the first attempt left
        // nothing behind.
        sift();
        sift();

        const QString message =
            QStringLiteral("No files match the mask (*.none) in selected folder!");
        QCOMPARE(m_messages, QStringList({message, message}));
        QCOMPARE(runLog()->text(), QString());
        QCOMPARE(QDir(tmp.filePath("dst")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        // Still the idle maximum from the start, so the bar was never set up for a run.
        QCOMPARE(runProgress()->maximum(), 100);
    }

    void theSystemsFoldersAreRefused_data()
    {
        // "TMP" is a temporary folder holding "empty" and a link "usr-link" to /usr.
        QTest::addColumn<QString>("source");
        // An empty text is not opened as a path; the test then keeps the "/" with which the window
        // starts.
        QTest::addColumn<QString>("destination"); // empty: "/", as the window starts
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("refused");
        QTest::newRow("into the root, as the window starts")
            << "TMP/empty" << QString() << true << "/";
        QTest::newRow("from a link to /usr") << "TMP/usr-link"
                                             << "TMP/empty" << false << "TMP/usr-link";
    }
    // The source lists no file, checked before Sift: even the run as it was could have
    // moved nothing.
    void theSystemsFoldersAreRefused()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, move);
        QFETCH(QString, refused);
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("empty");
        // The link lies in a harmless place and points into the system, so a check of the path's
        // text alone would not notice it.
        QVERIFY(QFile::link(QStringLiteral("/usr"), tmp.filePath(QStringLiteral("usr-link"))));
        source.replace(QStringLiteral("TMP"), tmp.path());
        destination.replace(QStringLiteral("TMP"), tmp.path());
        refused.replace(QStringLiteral("TMP"), tmp.path());
        // The first row depends on this starting state, as it sets no destination of its own.
        QCOMPARE(destinationFolders()->path(), QByteArrayLiteral("/"));
        sourceFolders()->setPath(bytes(source));
        if (!destination.isEmpty())
            destinationFolders()->setPath(bytes(destination));
        // Matches no file, which gives the precondition checked three lines below. The refusal
        // also has to come before the message about an empty list, or that one would appear
        // instead.
        maskEdit()->setText(QStringLiteral("ordwick-no-such-file-*"));
        (move ? moveChoice() : copyChoice())->setChecked(true);
        QCOMPARE(sourceFiles()->folder(), bytes(source));
        QVERIFY(sourceFiles()->names().isEmpty());
        m_messages.clear();

        sift();

        QCOMPARE(m_messages.size(), 1);
        // The message names the path as it was chosen: for the link that is the link itself, not
        // /usr.
        QVERIFY2(m_messages[0].startsWith(refused + QStringLiteral(" is ")),
                 qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(QStringLiteral("a folder of the operating system")),
                 qPrintable(m_messages[0]));
        QCOMPARE(runLog()->text(), QString());
        // No letter folder was created on the way to the refusal.
        QCOMPARE(QDir(tmp.filePath("empty")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void aFailureStopsTheRunWithOneMessage()
    {
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/apple.txt"));
        placeFile(tmp.filePath("src/berry.txt"));
        placeFile(tmp.filePath("src/cherry.txt"));
        // A file exists where the letter folder B must go.
        placeFile(tmp.filePath("dst/B"));
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));

        // apple is moved, berry fails because its folder cannot be created, and cherry is never
        // reached.
        sift();

        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Error ")), qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(supportEmail()));
        // What was done before the failure stays done; the run does not roll back.
        QVERIFY(QFile::exists(tmp.filePath("dst/A/apple.txt")));
        QVERIFY(QFile::exists(tmp.filePath("src/cherry.txt")));
        QVERIFY(!runLog()->text().contains(QStringLiteral("Summary")));
        QVERIFY(runLog()->text().endsWith(QStringLiteral("\r\n")));
        QVERIFY(!m_sorter->isRunning());
        // The bar stays where the run stopped: at the second of three files.
        auto *bar = runProgress();
        // One file of three was finished, and the move stays within one volume, so the bar counts
        // files and stands at a third, rounded down.
        QCOMPARE(bar->value(), bar->maximum() / 3);
    }

    void accessKeysReachSift()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("empty");
        // An empty folder is enough: the message about it proves that the command was reached, and
        // no file is at stake.
        openFolders(tmp.filePath("empty"), tmp.filePath("empty"));
        QApplication::setActiveWindow(m_sorter);
        QVERIFY(QTest::qWaitForWindowActive(m_sorter));
        sourceFolders()->setFocus();

        // Alt and the underlined letter open the menu in the menu bar. Inside the open menu the
        // letter alone is enough, which is why the next key carries no modifier.
        QTest::keyClick(m_sorter, Qt::Key_S, Qt::AltModifier);
        QMenu *menu = control<QMenu>("mnuSift");
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_S);

        // Polled, because sift() is not used here and nothing else waits for the command to
        // finish.
        QTRY_COMPARE(m_messages,
                     QStringList({"No files match the mask (*.*) in selected folder!"}));
    }

    void exitClosesTheWindow()
    {
        // The program ends with its last window: nothing but the closing keeps it going.
        QVERIFY(m_sorter->testAttribute(Qt::WA_QuitOnClose));
        exitCommand()->trigger();
        QVERIFY(!m_sorter->isVisible());
        // The window deletes itself after closing, through the event loop, so the pointer turns
        // null a little later than the window disappears.
        QTRY_VERIFY(m_sorter.isNull());
        // Any other window still visible would keep the program running after Exit.
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }

    void helpMenuOpensItsWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("Help") << QStringLiteral("mnuHelpHelp") << QStringLiteral("Help");
        QTest::newRow("About") << QStringLiteral("mnuHelpAbout") << QStringLiteral("About");
    }
    void helpMenuOpensItsWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        action(qPrintable(entry))->trigger();
        // A QPointer, because closing may either delete the window or only hide it; the last check
        // accepts both.
        QPointer<QWidget> opened;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == window && top->isVisible())
                opened = top;
        }
        QVERIFY(opened);
        // Exit leaves the secondary window open: the program goes on until it closes.
        exitCommand()->trigger();
        // The help window must not be a child of the main window, or it would be deleted along
        // with it here.
        QTRY_VERIFY(m_sorter.isNull());
        QVERIFY(opened->isVisible());
        opened->close();
        QTRY_VERIFY(opened.isNull() || !opened->isVisible());
    }

    void aCloseRequestDoesWhatExitDoes()
    {
        // close() returns true when the window accepts the request. With no run going on it must,
        // in contrast to the next test.
        QVERIFY(m_sorter->close());
        QTRY_VERIFY(m_sorter.isNull());
    }

    void aRunCannotBeClosedOrInterrupted()
    {
        QTemporaryDir tmp;
        for (int i = 0; i < 50; ++i)
            placeFile(tmp.filePath(QStringLiteral("src/f%1.txt").arg(i)));
        QDir(tmp.path()).mkpath("dst");
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));

        // Starts as true so that the check fails if the held block never runs.
        bool closed = true;
        // Ten files are done and forty are left, so the run is well under way when the requests
        // come.
        siftHeldAt(10, [&] {
            QVERIFY(m_sorter->isRunning());
            closed = m_sorter->close();
            // A second Sift while one runs starts nothing.
            siftCommand()->trigger();
        });

        QVERIFY(!closed);
        QVERIFY(m_sorter->isVisible());
        QVERIFY(!m_sorter->isRunning());
        // One summary shows that the second Sift neither ran alongside nor was kept for later. The
        // fifty files below show that the refused close did not cut the run short.
        QCOMPARE(runLog()->text().count(QStringLiteral("--[Ordwick Summary]--")), 1);
        QCOMPARE(QDir(tmp.filePath("dst/F")).entryList(QDir::Files).size(), 50);
    }

    void paintsButTakesNoInputDuringARun()
    {
        QTemporaryDir tmp;
        for (int i = 0; i < 20; ++i)
            placeFile(tmp.filePath(QStringLiteral("src/f%1.txt").arg(i, 2, 10, QChar(u'0'))));
        QDir(tmp.path()).mkpath("dst");
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));
        QApplication::setActiveWindow(m_sorter);
        maskEdit()->setFocus();

        QString shownMidway;
        // A value no bar can have, so a block that was left early is noticed below.
        int barMidway = -1;
        siftHeldAt(5, [&] {
            // The run waits before its sixth file; the window meanwhile gets a key, a click
            // and a wheel turn, all dropped, and goes on painting.
            verifyRunningWindowPaintsAndRefusesInput(m_sorter);
            // f04 is the last of the five finished files. Its entry reaches the log box through
            // the event loop, so it may show a moment after the run has stopped.
            QTRY_VERIFY(runLog()->text().contains(tmp.filePath("src/f04.txt")));
            shownMidway = runLog()->text();
            auto *bar = runProgress();
            // Five of twenty files are a quarter.
            QTRY_COMPARE(bar->value(), bar->maximum() / 4);
            barMidway = bar->value();
        });
        // The mask still has its starting text, so the key did not reach it and was not delivered
        // after the run either.
        QCOMPARE(maskEdit()->text(), QStringLiteral("*.*"));
        QVERIFY(moveChoice()->isChecked());
        // The log box showed the entries of the first files while the run went on, and the
        // bar a quarter of the way.
        QVERIFY(!shownMidway.contains(tmp.filePath("src/f05.txt")));
        QVERIFY(!shownMidway.contains(QStringLiteral("Summary")));
        auto *bar = runProgress();
        QCOMPARE(barMidway, bar->maximum() / 4);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void theBarWeighsTheBytesWhereTheRunCopiesThem_data()
    {
        QTest::addColumn<bool>("toCard");
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("byBytes");
        // Copying and moving to another device both have to write every byte, so the bytes are
        // what takes time. A move within a volume only renames, and there a large file counts as
        // much as a small one.
        QTest::newRow("copy") << false << false << true;
        QTest::newRow("move to another device") << true << true << true;
        QTest::newRow("move within a volume") << false << true << false;
    }
    void theBarWeighsTheBytesWhereTheRunCopiesThem()
    {
        QFETCH(bool, toCard);
        QFETCH(bool, move);
        QFETCH(bool, byBytes);
        const QByteArray at =
            "/mnt/ordwick-progress-" + QByteArray::number(QCoreApplication::applicationPid());
        const auto removeFolder = qScopeGuard([&] { QDir().rmdir(QString::fromUtf8(at)); });
        // Empty in the rows that stay on one volume. It is declared after removeFolder, so the
        // card is unmounted before its folder is removed.
        std::optional<TmpfsMount> card;
        if (toCard) {
            card.emplace(at);
            if (!card->isMounted())
                QSKIP("cannot mount a tmpfs in a mount namespace of our own");
            // A window started now lists the card.
            delete m_sorter;
            // Needed only for the card, which the window from init() does not know about.
            m_sorter = new Sorter;
            m_sorter->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_sorter));
        }
        QTemporaryDir tmp;
        const QString source = tmp.filePath("src");
        // The card's own folder, as its drive opens it.
        const QString destination = toCard ? QString::fromUtf8(at) : tmp.filePath("dst");
        // One big file first, nine of a byte after it: by bytes the run is nearly done
        // after the first file, by files a tenth of the way.
        placeFile(source + QStringLiteral("/a.bin"), QByteArray(4 << 20, 'a'));
        for (int i = 1; i <= 9; ++i)
            placeFile(source + QStringLiteral("/b%1.txt").arg(i));
        QDir().mkpath(destination);
        openFolders(source, destination);
        (move ? moveChoice() : copyChoice())->setChecked(true);
        // Makes sure that the share of the first file is what the numbers assume: 1 of 10 files.
        QCOMPARE(sourceFiles()->names().size(), 10);

        auto *bar = runProgress();
        // Stays -1 if the held block gives up early; the comparison after the run then fails in
        // either mode.
        int barAfterTheBigFile = -1;
        // Index 1 is the first small file, so the run stops when a.bin is done and nothing else.
        // That is 4194304 of 4194313 bytes, more than 99 percent, but only a tenth of the files.
        siftHeldAt(1, [&] {
            if (byBytes)
                QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= bar->maximum() * 99 / 100, 10000);
            else
                QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum() / 10, 10000);
            barAfterTheBigFile = bar->value();
        });
        // Checked again here because a failed check inside the block leaves only the block, not
        // the test.
        if (byBytes)
            QVERIFY2(barAfterTheBigFile >= bar->maximum() * 99 / 100,
                     qPrintable(QString::number(barAfterTheBigFile)));
        else
            QCOMPARE(barAfterTheBigFile, bar->maximum() / 10);
        // The run completed: the bar is at its end.
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(QFileInfo(destination + QStringLiteral("/A/a.bin")).size(), qint64(4 << 20));
        QCOMPARE(QDir(destination + QStringLiteral("/B")).entryList(QDir::Files).size(), 9);
    }

    void aMessageBoxTakesItsOkDuringARun()
    {
        // The real box this time: the run waits for it, and its OK button takes a click
        // while everything else is refused.
        MessageBox::setAnswer({});
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/apple.txt"));
        placeFile(tmp.filePath("src/berry.txt"));
        // Takes the place of the letter folder B, so that the second file fails and the box comes
        // up.
        placeFile(tmp.filePath("dst/B"));
        openFolders(tmp.filePath("src"), tmp.filePath("dst"));

        QString shown;
        bool runningMeanwhile = false;
        QTimer answer;
        // sift() does not return while the box is open, so the click has to come from a timer,
        // which also fires in the event loop the box runs in. It looks for the box again and again
        // because the moment of its appearance is not known.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped before the click, so that a further tick cannot click a second time.
            answer.stop();
            shown = box->text();
            // Read while the box is still open: the run counts as going on until it has been
            // answered.
            runningMeanwhile = m_sorter->isRunning();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        answer.start(20);
        sift();

        QVERIFY2(shown.startsWith(QStringLiteral("Error ")), qPrintable(shown));
        QVERIFY(runningMeanwhile);
        QVERIFY(!m_sorter->isRunning());
        QVERIFY(QFile::exists(tmp.filePath("dst/A/apple.txt")));
        QVERIFY(runLog()->text().endsWith(QStringLiteral("\r\n")));
    }

    void optionsTakeAClickAnywhereOnThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Copy files") << QStringLiteral("Option2");
        QTest::newRow("Overwrite existing files") << QStringLiteral("Check1");
    }
    void optionsTakeAClickAnywhereOnThem()
    {
        QFETCH(QString, name);
        auto *button = control<QAbstractButton>(qPrintable(name));
        // Both controls start unchecked, so a checked state afterwards can only come from the
        // click.
        QVERIFY(!button->isChecked());
        // Far right of the control, past its text.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(button->width() - 2, button->height() - 2));
        QVERIFY(button->isChecked());
        // The two options exclude each other, so choosing Copy must clear Move. The check box has
        // no counterpart.
        if (name == QLatin1String("Option2"))
            QVERIFY(!moveChoice()->isChecked());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots of TestSorter.
// The moc output is included below because a class with Q_OBJECT that is defined in a .cpp file
// has no header from which it would be built.
QTEST_MAIN(TestSorter)
#include "tst_sorter.moc"
