// The main window and a message box under a real window manager: Xvfb with openbox,
// started here. Skips where either is missing. Leaves a screenshot, decorations.png, beside
// the test program for a person to look at.
//
// What openbox shows for a fixed-size window asking for a title and a border only: a title
// bar with the caption, a thin border, no resize handles, and no maximise (no action, and a
// double click on the title does nothing). It always keeps, whatever the hints say, the
// minimise and close buttons and the window menu (the icon at the left of the title, a right
// click on the title, Alt+Space): its Motif function hints may remove only moving and
// resizing, and the buttons go only with the whole title bar. Where minimise sits between
// the title and the maximise button, openbox draws a maximise button that does nothing in
// its place. Only a window type of toolbar or menu drops minimise there, and that would
// take the main window out of taskbars and window switching on other desktops and stop a
// message box being the dialog of its window, so neither window claims it.

#include "platform/MessageBox.h"
#include "platform/controls/FolderList.h"
#include "ui/main/Sorter.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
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

// A property of an X window as xprop prints it, after the "=".
QString windowProperty(WId window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)});
    xprop.waitForFinished();
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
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

// What the window manager made of a window, and what a double click on its title did.
struct Frame
{
    bool framed = false;
    QString motifHints;
    QStringList actions;
    QList<int> extents; // left, right, top, bottom
    QSize sizeBefore;
    QSize sizeAfter;
    bool maximised = false;
};

Frame frameOf(QWidget *window)
{
    Frame frame;
    const WId id = window->winId();
    frame.framed = framed(id);
    if (!frame.framed)
        return frame;
    frame.motifHints = windowProperty(id, "_MOTIF_WM_HINTS");
    frame.actions = listProperty(id, "_NET_WM_ALLOWED_ACTIONS");
    for (const QString &extent : listProperty(id, "_NET_FRAME_EXTENTS"))
        frame.extents.append(extent.toInt());
    if (frame.extents.size() != 4)
        return frame;
    // A double click on the title maximises any window openbox lets be maximised.
    frame.sizeBefore = window->size();
    const QPoint client = window->mapToGlobal(QPoint(0, 0));
    const QPoint title(client.x() + window->width() / 2, client.y() - frame.extents[2] / 2);
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                       QString::number(title.x()), QString::number(title.y()),
                       QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                       QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTest::qWait(500);
    frame.sizeAfter = window->size();
    frame.maximised = windowProperty(id, "_NET_WM_STATE").contains(QLatin1String("MAXIMIZED"));
    return frame;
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

} // namespace

class TestDecorations : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
    }

    // A window that may be resized is maximised by a double click on its title, so the
    // double clicks below reach the title bar.
    void doubleClickMaximisesResizableWindow()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Resizable"));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Frame frame = frameOf(&window);
        QVERIFY(frame.framed);
        QCOMPARE(frame.extents.size(), 4);
        QVERIFY(frame.maximised);
        QVERIFY(frame.sizeAfter != frame.sizeBefore);
    }

    void titleAndBorderOnly_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("main window") << false;
        QTest::newRow("message box") << true;
    }

    void titleAndBorderOnly()
    {
        QFETCH(bool, messageBox);
        QTemporaryDir tmp;
        Sorter sorter;
        // Nothing here runs a sift; the folders are set away from "/" all the same.
        sorter.findChild<FolderList *>(QStringLiteral("Dir1"))->setPath(tmp.path().toUtf8());
        sorter.findChild<FolderList *>(QStringLiteral("Dir2"))->setPath(tmp.path().toUtf8());
        sorter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sorter));
        QVERIFY(framed(sorter.winId()));

        Frame frame;
        if (!messageBox) {
            frame = frameOf(&sorter);
        } else {
            bool shown = false;
            QTimer::singleShot(0, this, [&] {
                QMessageBox *box = shownMessageBox();
                if (!box)
                    return;
                shown = true;
                frame = frameOf(box);
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QCoreApplication::applicationDirPath() + QStringLiteral("/decorations.png"));
                box->accept();
            });
            MessageBox::show(&sorter, QStringLiteral("A message"));
            QVERIFY(shown);
        }
        QVERIFY(frame.framed);

        // Functions: move only. Decorations: border and title, no menu, no buttons.
        QCOMPARE(frame.motifHints, QStringLiteral("0x3, 0x4, 0xa, 0x0, 0x0"));
        // A title bar and a thin border.
        QCOMPARE(frame.extents.size(), 4);
        QVERIFY(frame.extents[2] > frame.extents[0]);
        QVERIFY(frame.extents[0] <= 4);
        QCOMPARE(frame.extents[1], frame.extents[0]);
        QCOMPARE(frame.extents[3], frame.extents[0]);
        // Moved, never resized nor maximised, by any means openbox offers.
        QVERIFY(frame.actions.contains(QLatin1String("_NET_WM_ACTION_MOVE")));
        QVERIFY(!frame.actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")));
        QVERIFY(!frame.actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ")));
        QVERIFY(!frame.actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_VERT")));
        QVERIFY(!frame.maximised);
        QCOMPARE(frame.sizeAfter, frame.sizeBefore);
        // Openbox keeps close on every window with a title bar; a close asked for during a
        // run is refused by the window itself.
        QVERIFY(frame.actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")));
        QEXPECT_FAIL("", "openbox offers minimise to every normal window and dialog", Continue);
        QVERIFY(!frame.actions.contains(QLatin1String("_NET_WM_ACTION_MINIMIZE")));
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
    xvfb.start(server,
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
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
        TestDecorations test;
        result = QTest::qExec(&test, argc, argv);
    }
    openbox.terminate();
    openbox.waitForFinished();
    xvfb.terminate();
    xvfb.waitForFinished();
    return result;
}

#include "tst_decorations.moc"
