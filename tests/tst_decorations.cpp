// The main window and a message box under a real window manager: Xvfb with openbox,
// started here. Skips where either is missing. Leaves a screenshot, decorations.png, beside
// the test program for a person to look at.
//
// Openbox keeps minimise, close and the window menu on any window it gives a title bar,
// whatever the window's hints say. So both windows ask it for no frame at all and draw
// their own title bar and thin border (TitleBar); these tests show openbox adds nothing,
// the caption shows in the window's own bar, nothing there opens a menu or maximises, and
// a drag on it moves the window. Openbox still offers, for every normal window and dialog,
// minimise and its window menu through its own keys (Alt+Space); only a desktop, dock or
// splash window goes without, and the windows stay normal and dialog so that they keep
// their place in taskbars and window switching.

#include "SorterControls.h"

#include "platform/controls/FolderList.h"
#include "platform/window/MessageBox.h"
#include "platform/window/TitleBar.h"
#include "ui/SecondaryWindows.h"
#include "ui/main/Sorter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>

namespace {

QString g_skipReason;

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

// A property of an X window as xprop prints it, after the "=".
QString windowProperty(WId window, const char *name)
{
    const QString out =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)});
    const qsizetype equals = out.indexOf(u'=');
    return equals < 0 ? QString() : out.mid(equals + 1).trimmed();
}

QStringList listProperty(WId window, const char *name)
{
    QStringList items = windowProperty(window, name).split(u',', Qt::SkipEmptyParts);
    for (QString &item : items)
        item = item.trimmed();
    return items;
}

// Waits until the window manager has framed window.
bool framed(WId window)
{
    for (int i = 0; i < 100; ++i) {
        if (!windowProperty(window, "_NET_FRAME_EXTENTS").isEmpty())
            return true;
        QTest::qWait(50);
    }
    return false;
}

// The windows mapped on the screen, the window manager's menus among them.
QStringList mappedWindows()
{
    QStringList windows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--maxdepth"), QStringLiteral("1"), QString()})
                              .split(u'\n', Qt::SkipEmptyParts);
    windows.sort();
    return windows;
}

// The windows mapped now and not in before, once things have settled.
QStringList newWindows(const QStringList &before)
{
    QTest::qWait(400);
    QStringList added;
    for (const QString &window : mappedWindows()) {
        if (!before.contains(window))
            added << window;
    }
    return added;
}

// Moves the pointer to at, on the screen, and lets the window see it there. (xdotool's
// --sync waits for a move, and a pointer already there never moves.)
void pointAt(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(100);
}

void click(QPoint at, int button, int times = 1)
{
    pointAt(at);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
             QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

// Closes a window manager's menu if one opened, so that it takes no later input.
void closeMenus(const QStringList &opened)
{
    if (opened.isEmpty())
        return;
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTest::qWait(300);
}

bool isMaximised(WId window)
{
    return windowProperty(window, "_NET_WM_STATE").contains(QLatin1String("MAXIMIZED"));
}

// The letters of a caption: the pixels of the bar that differ from its colour on the far
// right, which no caption reaches.
int captionPixels(const QImage &bar)
{
    const QRgb background = bar.pixel(bar.width() - 2, bar.height() / 2);
    int count = 0;
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 0; x < bar.width(); ++x)
            count += bar.pixel(x, y) != background;
    }
    return count;
}

QImage onScreen(QRect global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QMessageBox *shownMessageBox()
{
    for (int i = 0; i < 100; ++i) {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible())
            return box;
        QTest::qWait(50);
    }
    return nullptr;
}

// Everything asked of a window that draws its own title bar, under openbox.
void verifyOwnTitleBarOnly(QWidget *window, bool dialog)
{
    const WId id = window->winId();
    QVERIFY(framed(id));
    QTRY_VERIFY(window->isActiveWindow());
    auto *bar = window->findChild<TitleBar *>();
    QVERIFY(bar);

    // Openbox draws nothing: no title, no border, no buttons of its own.
    QCOMPARE(listProperty(id, "_NET_FRAME_EXTENTS"), QStringList({"0", "0", "0", "0"}));
    const QStringList motif = listProperty(id, "_MOTIF_WM_HINTS");
    QCOMPARE(motif.size(), 5);
    QVERIFY(motif[0].toUInt(nullptr, 16) & 0x2); // the decorations are named ...
    QCOMPARE(motif[2], QStringLiteral("0x0"));   // ... and there are none
    // Still a normal window or the dialog of its window, kept in taskbars and switching.
    const QStringList types = listProperty(id, "_NET_WM_WINDOW_TYPE");
    QVERIFY2(types.contains(dialog ? QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")
                                   : QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL")),
             qPrintable(types.join(u' ')));
    QVERIFY(!windowProperty(id, "_NET_WM_STATE").contains(QLatin1String("SKIP")));
    if (dialog) {
        const QString owner =
            run(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(id), QStringLiteral("WM_TRANSIENT_FOR")});
        QVERIFY2(owner.endsWith(QStringLiteral("0x") +
                                QString::number(window->parentWidget()->winId(), 16)),
                 qPrintable(owner));
    }
    // Moved and closed, never resized nor maximised.
    const QStringList actions = listProperty(id, "_NET_WM_ALLOWED_ACTIONS");
    QVERIFY(actions.contains(QLatin1String("_NET_WM_ACTION_MOVE")));
    QVERIFY(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")));
    QVERIFY(!actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")));
    QVERIFY(!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    QVERIFY(!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_VERT")));

    // The window's own bar shows its caption: on the screen stands what the bar paints,
    // letters on a colour of the bar's own, apart from the body below it.
    QCOMPARE(bar->caption(), window->windowTitle());
    QVERIFY(windowProperty(id, "_NET_WM_NAME").contains(bar->caption()));
    const QRect barOnScreen(window->mapToGlobal(bar->barRect().topLeft()), bar->barRect().size());
    const auto painted = [&] {
        return bar->grab(bar->barRect()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The bar repaints as the window becomes active.
    QTRY_COMPARE(onScreen(barOnScreen), painted());
    const QImage shown = onScreen(barOnScreen);
    QVERIFY(captionPixels(shown) > 10 * bar->caption().size());
    const QImage body =
        onScreen(QRect(window->mapToGlobal(window->contentsRect().topLeft()), QSize(4, 4)));
    QVERIFY(body.pixel(1, 1) != shown.pixel(shown.width() - 2, shown.height() / 2));
    // A thin border around the whole window, one pixel of the bar's border colour on each
    // side, the window's own colours inside it.
    const QRect whole(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QImage edges = onScreen(whole);
    const QRgb border = bar->palette().color(QPalette::Dark).rgb();
    const int w = whole.width();
    const int h = whole.height();
    const QList<std::pair<QPoint, QPoint>> edgeAndInside = {
        {QPoint(0, h / 2), QPoint(1, h / 2)},
        {QPoint(w - 1, h / 2), QPoint(w - 2, h / 2)},
        {QPoint(w / 2, 0), QPoint(w / 2, 1)},
        {QPoint(w / 2, h - 1), QPoint(w / 2, h - 2)},
    };
    for (const auto &[edge, inside] : edgeAndInside) {
        QCOMPARE(edges.pixel(edge), border);
        QVERIFY(edges.pixel(inside) != border);
    }

    // A right, a middle and a double click on the bar open no menu and change nothing.
    const QPoint onBar = window->mapToGlobal(bar->barRect().center());
    const QPoint placed = window->pos();
    const QSize size = window->size();
    const QStringList before = mappedWindows();
    for (int button : {3, 2}) {
        click(onBar, button);
        const QStringList opened = newWindows(before);
        closeMenus(opened);
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(u' ')));
    }
    click(onBar, 1, 2);
    QVERIFY(newWindows(before).isEmpty());
    QVERIFY(!isMaximised(id));
    QCOMPARE(window->size(), size);
    QCOMPARE(window->pos(), placed);

    // A drag on the bar moves the window by the drag, at its size.
    const QPoint by(60, 40);
    pointAt(onBar);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTest::qWait(200);
    for (int step = 1; step <= 4; ++step) {
        pointAt(onBar + by * step / 4);
        QTest::qWait(50);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE(window->pos(), placed + by);
    QCOMPARE(window->size(), size);
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QVERIFY(newWindows(before).isEmpty());

    // Openbox's own key for its window menu.
    QTRY_VERIFY(window->isActiveWindow());
    xdotool({QStringLiteral("key"), QStringLiteral("alt+space")});
    const QStringList opened = newWindows(before);
    closeMenus(opened);
    QEXPECT_FAIL("",
                 "openbox opens its window menu on Alt+Space for every normal window and "
                 "dialog, whatever it draws",
                 Continue);
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(u' ')));
    QVERIFY(!isMaximised(id));
    QCOMPARE(window->size(), size);
}

// A window stands within the screen's available area: centred there (a message box over
// its window instead) where it fits, from the area's top or left edge where it does not, so
// that its own title bar can always be reached.
void verifyOnScreen(const QWidget *window, bool centred)
{
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QString where = QStringLiteral("%1 at %2,%3 %4x%5 on %6,%7 %8x%9")
                              .arg(window->objectName())
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(available.x())
                              .arg(available.y())
                              .arg(available.width())
                              .arg(available.height());
    QVERIFY2(available.contains(frame.topLeft()), qPrintable(where));
    const auto placed = [&](int start, int length, int areaStart, int areaLength) {
        if (length > areaLength)
            return start == areaStart;
        if (!centred)
            return start + length <= areaStart + areaLength;
        return qAbs(2 * start + length - (2 * areaStart + areaLength)) <= 2;
    };
    QVERIFY2(placed(frame.x(), frame.width(), available.x(), available.width()), qPrintable(where));
    QVERIFY2(placed(frame.y(), frame.height(), available.y(), available.height()),
             qPrintable(where));
}

QWidget *topLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class TestDecorations : public QObject
{
    Q_OBJECT

    // A main window whose folders are away from "/", though nothing here runs a sift.
    static Sorter *newSorter(const QTemporaryDir &tmp)
    {
        auto *sorter = new Sorter;
        sorterControl<FolderList>(sorter, SorterRole::SourceFolders)->setPath(tmp.path().toUtf8());
        sorterControl<FolderList>(sorter, SorterRole::DestinationFolders)
            ->setPath(tmp.path().toUtf8());
        return sorter;
    }

private slots:
    void init()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
    }

    // What the checks below would see of a window openbox frames: a right click on its
    // title opens a menu, a double click maximises it.
    void aFramedWindowShowsWhatTheChecksLookFor()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Resizable"));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(framed(window.winId()));
        const QStringList extents = listProperty(window.winId(), "_NET_FRAME_EXTENTS");
        QCOMPARE(extents.size(), 4);
        QVERIFY(extents[2].toInt() > 0);
        const QPoint title =
            window.mapToGlobal(QPoint(window.width() / 2, 0)) - QPoint(0, extents[2].toInt() / 2);
        const QStringList before = mappedWindows();
        click(title, 3);
        const QStringList opened = newWindows(before);
        closeMenus(opened);
        QCOMPARE(opened.size(), 1);
        QVERIFY(newWindows(before).isEmpty());
        const QSize size = window.size();
        click(title, 1, 2);
        QTRY_VERIFY(isMaximised(window.winId()));
        QTRY_VERIFY(window.size() != size);
    }

    void drawsItsOwnTitleBarOnly_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("main window") << false;
        QTest::newRow("message box") << true;
    }

    void drawsItsOwnTitleBarOnly()
    {
        QFETCH(bool, messageBox);
        QTemporaryDir tmp;
        std::unique_ptr<Sorter> sorter(newSorter(tmp));
        sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(sorter.get()));
        QVERIFY(framed(sorter->winId()));
        if (!messageBox) {
            // Centred whole, its own title bar included, and openbox adds nothing to it.
            const QPoint offset = sorter->frameGeometry().center() -
                                  QGuiApplication::primaryScreen()->geometry().center();
            QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                     qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
            QCOMPARE(sorter->frameGeometry(), sorter->geometry());
            verifyOwnTitleBarOnly(sorter.get(), false);
            return;
        }
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            QMessageBox *box = shownMessageBox();
            if (!box)
                return;
            shown = true;
            const auto answered = qScopeGuard([&] {
                // Both windows, each with its own title bar, for a person to look at.
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QCoreApplication::applicationDirPath() + QStringLiteral("/decorations.png"));
                box->accept();
            });
            verifyOwnTitleBarOnly(box, true);
        });
        MessageBox::show(sorter.get(), QStringLiteral("A message"));
        QVERIFY(shown);
    }

    // While its title bar is dragged the window stays the active one, and its bar says so.
    void staysActiveWhileDragged()
    {
        QTemporaryDir tmp;
        std::unique_ptr<Sorter> sorter(newSorter(tmp));
        sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(sorter.get()));
        QVERIFY(framed(sorter->winId()));
        QTRY_VERIFY(sorter->isActiveWindow());
        auto *bar = sorter->findChild<TitleBar *>();
        QVERIFY(bar);
        const QRgb active = bar->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        // As the bar paints itself now: the screen's image may lag behind.
        const auto barColour = [&] {
            const QRect corner(bar->barRect().topRight() + QPoint(-3, 3), QSize(1, 1));
            return bar->grab(corner).toImage().pixel(0, 0);
        };
        QTRY_COMPARE(barColour(), active);
        const QPoint onBar = sorter->mapToGlobal(bar->barRect().center());
        const QPoint placed = sorter->pos();
        // Let go however the case ends, so that no later case starts mid-drag.
        auto released = qScopeGuard([] {
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        });

        pointAt(onBar);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(200);
        QList<QRgb> seen;
        for (int step = 1; step <= 4; ++step) {
            pointAt(onBar + QPoint(15, 10) * step);
            QTest::qWait(150);
            seen << barColour();
        }
        released.dismiss();
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_COMPARE(sorter->pos(), placed + QPoint(60, 40));
        QCOMPARE(seen, QList<QRgb>(4, active));

        // Once the move is over, another window taking the focus greys the bar as before.
        QTRY_VERIFY(sorter->isActiveWindow());
        QWidget other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QTRY_COMPARE(barColour(), bar->palette().color(QPalette::Active, QPalette::Mid).rgb());
    }

    // Every window on the screen this test runs on; on the scaled screens below too.
    void windowsStayOnTheScreen()
    {
        const QByteArray asked = qgetenv("ORDWICK_TEST_SCREEN");
        if (!asked.isEmpty()) {
            // The screen in device pixels is the one asked for: the scale is in force.
            const QScreen *screen = QGuiApplication::primaryScreen();
            const QSize device = screen->geometry().size() * screen->devicePixelRatio();
            QCOMPARE(QStringLiteral("%1x%2").arg(device.width()).arg(device.height()),
                     QString::fromLatin1(asked));
        }
        QTemporaryDir tmp;
        std::unique_ptr<Sorter> sorter(newSorter(tmp));
        sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(sorter.get()));
        QVERIFY(framed(sorter->winId()));
        verifyOnScreen(sorter.get(), true);

        // A message box over its window; over one moved almost off the screen, too.
        const QRect available = sorter->screen()->availableGeometry();
        for (const QPoint &at : {sorter->pos(), available.bottomRight() - QPoint(80, 60),
                                 available.topLeft() - QPoint(sorter->width() - 80, 0)}) {
            sorter->move(at);
            QTRY_COMPARE(sorter->pos(), at);
            bool shown = false;
            QTimer::singleShot(0, this, [&] {
                QMessageBox *box = shownMessageBox();
                if (!box)
                    return;
                shown = true;
                const auto answered = qScopeGuard([&] { box->accept(); });
                QVERIFY(framed(box->winId()));
                verifyOnScreen(box, false);
            });
            MessageBox::show(sorter.get(), QStringLiteral("A message"));
            QVERIFY(shown);
        }

        for (const auto &[open, name] : {std::pair(&showAboutWindow, QStringLiteral("About")),
                                         std::pair(&showHelpWindow, QStringLiteral("Help"))}) {
            open();
            QWidget *window = topLevel(name);
            QVERIFY2(window, qPrintable(name));
            const auto closed = qScopeGuard([&] { window->close(); });
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(framed(window->winId()));
            verifyOnScreen(window, true);
        }
    }

    // The screens where the main window ran off the top: each on a display of its own,
    // scaled as a desktop scales it, in a run of this program of its own.
    void windowsStayOnScaledScreens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("scale");
        QTest::newRow("1366x768 at 1.25") << "1366x768"
                                          << "1.25";
        QTest::newRow("1920x1080 at 2") << "1920x1080"
                                        << "2";
    }
    void windowsStayOnScaledScreens()
    {
        QFETCH(QString, screen);
        QFETCH(QString, scale);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORDWICK_TEST_SCREEN"), screen);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        QProcess scaled;
        scaled.setProcessEnvironment(environment);
        scaled.setProcessChannelMode(QProcess::MergedChannels);
        scaled.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("windowsStayOnTheScreen")});
        QVERIFY(scaled.waitForFinished(60000));
        const QString output = QString::fromUtf8(scaled.readAll());
        QVERIFY2(scaled.exitStatus() == QProcess::NormalExit && scaled.exitCode() == 0,
                 qPrintable(output));
        QVERIFY2(
            output.contains(QLatin1String("PASS   : TestDecorations::windowsStayOnTheScreen()")),
            qPrintable(output));
    }

    // The window manager's close key still asks the window to close, which it does as
    // Exit does.
    void theCloseKeyClosesTheMainWindow()
    {
        QTemporaryDir tmp;
        QPointer<Sorter> sorter = newSorter(tmp);
        const auto gone = qScopeGuard([&] { delete sorter; });
        sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(sorter));
        QVERIFY(framed(sorter->winId()));
        QTRY_VERIFY(sorter->isActiveWindow());
        xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        QTRY_VERIFY(sorter.isNull());
    }
};

int main(int argc, char **argv)
{
    // A display of its own, so that nothing else on the machine is touched.
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
#ifdef ORDWICK_NO_X11_UNDER_SANITIZER
    g_skipReason = QStringLiteral("libxkbcommon-x11 reads past a buffer under AddressSanitizer");
#else
    if (server.isEmpty() || manager.isEmpty() || xprop.isEmpty() || xdotool.isEmpty())
        g_skipReason = QStringLiteral("Xvfb, openbox, xprop or xdotool is not installed");
#endif
    if (!g_skipReason.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        TestDecorations test;
        return QTest::qExec(&test, argc, argv);
    }
    // Both end with this program, even when it is killed or aborts.
    const auto endWithUs = [] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); };
    QProcess xvfb;
    xvfb.setChildProcessModifier(endWithUs);
    // The server picks a free display and names it on its output once it is ready.
    // A screen of the size a scaled case asks for, else an ordinary one.
    QString screen = qEnvironmentVariable("ORDWICK_TEST_SCREEN", QStringLiteral("1280x1024"));
    xvfb.start(server,
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), screen + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
    QByteArray number;
    while (!number.endsWith('\n') && xvfb.waitForReadyRead(10000))
        number += xvfb.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QProcess openbox;
    openbox.setChildProcessModifier(endWithUs);
    openbox.start(manager, {});
    for (int i = 0; i < 100; ++i) {
        QProcess check;
        check.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        check.waitForFinished();
        if (check.readAllStandardOutput().contains("window id"))
            break;
        QThread::msleep(50);
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        // Openbox answers the check above before it maps every window asked for meanwhile:
        // the first window shown may never appear, so one is shown until one does.
        bool mapping = false;
        for (int attempt = 0; attempt < 20 && !mapping; ++attempt) {
            QWidget probe;
            probe.resize(50, 50);
            probe.show();
            mapping = QTest::qWaitForWindowExposed(&probe, 500);
        }
        if (mapping) {
            TestDecorations test;
            result = QTest::qExec(&test, argc, argv);
        } else {
            std::fprintf(stderr, "openbox maps no window\n");
            result = 1;
        }
    }
    openbox.terminate();
    openbox.waitForFinished();
    xvfb.terminate();
    xvfb.waitForFinished();
    return result;
}

#include "tst_decorations.moc"
