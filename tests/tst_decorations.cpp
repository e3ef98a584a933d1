// The main window and a message box under a real window manager: Xvfb with openbox,
// started here. Skips where either is missing. Leaves a screenshot, decorations.png, beside
// the test program for a person to look at.

#include "platform/MessageBox.h"
#include "platform/controls/FolderList.h"
#include "ui/main/Sorter.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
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
QProcess *g_server = nullptr;
QProcess *g_manager = nullptr;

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

    void titleAndBorderWithoutButtons()
    {
        QTemporaryDir tmp;
        Sorter sorter;
        // Nothing here runs a sift; the folders are set away from "/" all the same.
        sorter.findChild<FolderList *>(QStringLiteral("Dir1"))->setPath(tmp.path().toUtf8());
        sorter.findChild<FolderList *>(QStringLiteral("Dir2"))->setPath(tmp.path().toUtf8());
        sorter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sorter));
        QVERIFY(framed(sorter.winId()));

        QString boxHints;
        QTimer::singleShot(0, this, [&] {
            QMessageBox *box = nullptr;
            QTRY_VERIFY(box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QVERIFY(framed(box->winId()));
            boxHints = windowProperty(box->winId(), "_MOTIF_WM_HINTS");
            QProcess::execute(
                QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/decorations.png")});
            box->accept();
        });
        MessageBox::show(&sorter, QStringLiteral("A message"));

        // Functions: move only. Decorations: border and title, no menu, no buttons.
        const QString titleOnly = QStringLiteral("0x3, 0x4, 0xa, 0x0, 0x0");
        QCOMPARE(windowProperty(sorter.winId(), "_MOTIF_WM_HINTS"), titleOnly);
        QCOMPARE(boxHints, titleOnly);
        // The window manager gave the window a title bar and a thin border.
        const QStringList extents =
            windowProperty(sorter.winId(), "_NET_FRAME_EXTENTS").split(u',');
        QCOMPARE(extents.size(), 4);
        QVERIFY(extents[2].trimmed().toInt() > extents[0].trimmed().toInt());
        QVERIFY(extents[0].trimmed().toInt() <= 4);
    }
};

int main(int argc, char **argv)
{
    // A display of its own, so that nothing else on the machine is touched.
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
#ifdef ORDWICK_NO_X11_UNDER_SANITIZER
    g_skipReason = QStringLiteral("libxkbcommon-x11 reads past a buffer under AddressSanitizer");
#else
    if (server.isEmpty() || manager.isEmpty() || xprop.isEmpty())
        g_skipReason = QStringLiteral("Xvfb, openbox or xprop is not installed");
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
    g_server = &xvfb;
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
    g_manager = &openbox;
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
