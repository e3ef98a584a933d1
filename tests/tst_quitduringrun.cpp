// The application quits in the middle of a run, as when the session ends: the program
// ends, the run stopping at the file at hand. Each case runs the program in a process of
// its own, started as app/main.cpp starts it, so that a program that never ends fails the
// case after a while instead of holding up the suite.

#include "SorterControls.h"

#include "platform/controls/FolderList.h"
#include "platform/controls/LogBox.h"
#include "platform/fs/QuitOnSignal.h"
#include "ui/Application.h"
#include "ui/main/Sorter.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

constexpr char childOption[] = "--quit-during-run";

void placeFile(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

// How the application is asked to quit: SIGTERM, as the session's end sends it, or its
// quit(), as the session manager calls it.
void quit(const QString &how)
{
    if (how == QLatin1String("SIGTERM"))
        ::kill(::getpid(), SIGTERM);
    else
        QCoreApplication::quit();
}

// The program on the folders root/src and root/dst. At "message" the quit comes once the
// run waits on its message; at "file" once the run reaches its second file, which waits
// until the run is asked to stop (or for ten seconds). What the log shows as the
// application's loop ends is written out.
int runChild(const QString &when, const QString &how, const QString &root)
{
    QuitOnSignal quitOnSignal;
    auto *sorter = new Sorter;
    sorter->show();
    sorterControl<FolderList>(sorter, SorterRole::SourceFolders)
        ->setPath(QFile::encodeName(root + "/src"));
    sorterControl<FolderList>(sorter, SorterRole::DestinationFolders)
        ->setPath(QFile::encodeName(root + "/dst"));
    if (when == QLatin1String("file")) {
        sorter->setFileHook([how](qsizetype index) {
            if (index != 1)
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [how] { quit(how); }, Qt::QueuedConnection);
            const QDeadlineTimer patience(std::chrono::seconds(10));
            while (!QThread::currentThread()->isInterruptionRequested() && !patience.hasExpired())
                QThread::msleep(1);
        });
    }
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&watch, how] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch.stop();
        std::printf("message: %s\n", qPrintable(box->text().section(u'\n', 0, 0)));
        quit(how);
    });
    if (when == QLatin1String("message"))
        watch.start(10);
    // After the window's own end of the loop: the run has ended by then.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [sorter] {
        std::printf("log:\n%s",
                    qPrintable(sorterControl<LogBox>(sorter, SorterRole::RunLog)->text()));
    });
    QTimer::singleShot(0, sorter, [sorter] {
        sorterControl<QAction>(sorter, SorterRole::SiftCommand)->trigger();
    });
    const QPointer<Sorter> window = sorter;
    const int status = QApplication::exec();
    // Only now, the run over: what the log showed came from the end of the loop alone.
    delete window;
    return status;
}

} // namespace

class TestQuitDuringRun : public QObject
{
    Q_OBJECT
private slots:
    void quittingDuringARunEndsTheProgram_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("how");
        QTest::newRow("SIGTERM while the run waits on its message") << "message"
                                                                    << "SIGTERM";
        QTest::newRow("quit() while the run waits on its message") << "message"
                                                                   << "quit";
        QTest::newRow("SIGTERM mid-run") << "file"
                                         << "SIGTERM";
        QTest::newRow("quit() mid-run") << "file"
                                        << "quit";
    }
    void quittingDuringARunEndsTheProgram()
    {
        QFETCH(QString, when);
        QFETCH(QString, how);
        QTemporaryDir tmp;
        const QStringList names = {"apple.txt", "berry.txt", "cherry.txt", "damson.txt"};
        for (const QString &name : names)
            placeFile(tmp.filePath("src/" + name));
        // At "message" a file exists where the letter folder B must go: the run fails
        // there and waits on its message.
        if (when == QLatin1String("message"))
            placeFile(tmp.filePath("dst/B"));
        else
            QVERIFY(QDir(tmp.path()).mkpath("dst"));

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(childOption), when, how, tmp.path()});
        QVERIFY(program.waitForStarted());
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            QFAIL(qPrintable("the program had not ended 30 s after the quit: " +
                             QString::fromUtf8(program.readAllStandardOutput())));
        }
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), how == QLatin1String("SIGTERM") ? 128 + SIGTERM : 0);

        // Moved so far, no further: the first file, and at "file" the second, at hand.
        QVERIFY(QFile::exists(tmp.filePath("dst/A/apple.txt")));
        const qsizetype moved = when == QLatin1String("file") ? 2 : 1;
        for (qsizetype i = 1; i < names.size(); ++i)
            QCOMPARE(QFile::exists(tmp.filePath("src/" + names[i])), i >= moved);
        if (when == QLatin1String("message")) {
            QVERIFY2(output.startsWith(QStringLiteral("message: Error ")), qPrintable(output));
        } else {
            QVERIFY2(output.startsWith(QStringLiteral("log:\n")), qPrintable(output));
            QVERIFY2(
                output.endsWith(QStringLiteral("/B/\r\n[!] Interrupted (application quit)\r\n")),
                qPrintable(output));
        }
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], childOption) == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestQuitDuringRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitduringrun.moc"
