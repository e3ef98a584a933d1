// The windows in a Wayland session: weston's headless compositor, started here, with no
// X server at all. Skips where weston is missing; a Qt without its Wayland platform plugin
// (qt6-wayland) fails, since the program could not start in such a session.

#include "SecondaryWindowTesting.h"
#include "SorterControls.h"

#include "platform/controls/FolderList.h"
#include "platform/window/MessageBox.h"
#include "ui/SecondaryWindows.h"
#include "ui/main/Sorter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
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

// Whether this Qt has a platform plugin for Wayland clients.
bool hasWaylandPlugin()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
    }

    // The program as a session starts it: it comes up on the compositor and stays up.
    void theProgramStarts()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        program.start(QStringLiteral(ORDWICK_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        const auto ended = qScopeGuard([&] {
            program.terminate();
            if (!program.waitForFinished(5000))
                program.kill();
            program.waitForFinished();
        });
        // A platform that cannot be loaded ends the program at once.
        QVERIFY2(!program.waitForFinished(3000), qPrintable(program.readAll()));
        QCOMPARE(program.state(), QProcess::Running);
    }

    // Each window shows on the compositor: the main window (its folders away from "/"),
    // About, Help and a message box.
    void theWindowsShow()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QTemporaryDir tmp;
        std::unique_ptr<Sorter> sorter(new Sorter);
        sorterControl<FolderList>(sorter.get(), SorterRole::SourceFolders)
            ->setPath(tmp.path().toUtf8());
        sorterControl<FolderList>(sorter.get(), SorterRole::DestinationFolders)
            ->setPath(tmp.path().toUtf8());
        sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(sorter.get()));

        for (const auto &[open, name] : {std::pair(&showAboutWindow, QStringLiteral("About")),
                                         std::pair(&showHelpWindow, QStringLiteral("Help"))}) {
            open();
            QWidget *window = openWindow(name);
            QVERIFY2(window, qPrintable(name));
            const auto closed = qScopeGuard([&] { window->close(); });
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }

        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            QMessageBox *box = shownMessageBox();
            if (!box)
                return;
            shown = true;
            const auto answered = qScopeGuard([&] { box->accept(); });
            QVERIFY(QTest::qWaitForWindowExposed(box));
        });
        MessageBox::show(sorter.get(), QStringLiteral("A message"));
        QVERIFY(shown);
    }
};

int main(int argc, char **argv)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
#ifdef ORDWICK_NO_WAYLAND_UNDER_SANITIZER
    g_skipReason = QStringLiteral("libwayland-client keeps objects to the end under LeakSanitizer");
#else
    if (weston.isEmpty())
        g_skipReason = QStringLiteral("weston is not installed");
#endif
    if (!g_skipReason.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        TestWayland test;
        return QTest::qExec(&test, argc, argv);
    }
    if (!hasWaylandPlugin()) {
        std::fprintf(stderr, "Qt has no Wayland platform plugin: install qt6-wayland\n");
        return 1;
    }
    // A runtime folder and a compositor of its own, so that no session on the machine is
    // touched; the compositor ends with this program, even when it is killed or aborts.
    QTemporaryDir runtime;
    if (!runtime.isValid() ||
        !QFile::setPermissions(runtime.path(),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "no runtime folder for the compositor\n");
        return 1;
    }
    const QString socket =
        QStringLiteral("ordwick-test-%1").arg(QCoreApplication::applicationPid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QProcess compositor;
    compositor.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                              QStringLiteral("--socket=") + socket, QStringLiteral("--idle-time=0"),
                              QStringLiteral("--no-config")});
    bool listening = false;
    for (int i = 0; i < 200 && !listening && compositor.state() != QProcess::NotRunning; ++i) {
        listening = QFileInfo::exists(runtime.filePath(socket));
        if (!listening)
            QThread::msleep(50);
    }
    if (!listening) {
        compositor.kill();
        compositor.waitForFinished();
        std::fprintf(stderr, "weston did not start:\n%s\n", compositor.readAll().constData());
        return 1;
    }
    qputenv("WAYLAND_DISPLAY", socket.toUtf8());
    qputenv("QT_QPA_PLATFORM", "wayland");
    // Nothing may fall back to an X server.
    qunsetenv("DISPLAY");
    int result = 0;
    {
        QApplication app(argc, argv);
        TestWayland test;
        result = QTest::qExec(&test, argc, argv);
    }
    compositor.terminate();
    if (!compositor.waitForFinished(5000))
        compositor.kill();
    compositor.waitForFinished();
    return result;
}

#include "tst_wayland.moc"
