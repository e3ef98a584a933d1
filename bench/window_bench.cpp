// The main window under measurement, on whatever platform QT_QPA_PLATFORM names
// (the benchmarks use offscreen).
//
// usage: window-bench run SOURCE DESTINATION [copy]
//   Opens SOURCE in Dir1 (File1 lists it), then runs Sift into DESTINATION (moving, or
//   copying with "copy") and waits until the window is idle. Prints "<total> <longest stretch>
//   <listing>" in seconds: the whole (listing, run, log, refresh), the longest stretch without a
//   paint of the window from the Sift command until idle while a paint of the progress bar is
//   asked for every 10 ms, and the opening of SOURCE alone.
// usage: window-bench mask FOLDER RUNS [MASK]
//   Opens FOLDER, types MASK ("*.jp" unless given), then times keystrokes that add and
//   remove a final "g" (each filters File1's names again), one warm-up first: from the
//   key until the window is idle again, File1's new rows painted. Prints one time a line.

#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/fs/FsError.h"
#include "platform/window/MessageBox.h"
#include "ui/main/Sorter.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Notes the time of every paint of a widget of one window.
class PaintClock : public QObject
{
public:
    PaintClock(QWidget *window, const QElapsedTimer &clock) : m_window(window), m_clock(clock) {}

    std::vector<qint64> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window)
            paints.push_back(m_clock.nsecsElapsed());
        return false;
    }

private:
    QWidget *m_window;
    const QElapsedTimer &m_clock;
};

template <typename T> T *control(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return found;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

double seconds(qint64 nanoseconds)
{
    return nanoseconds / 1e9;
}

int runSift(Sorter &sorter, const QByteArray &source, const QByteArray &destination, bool copy)
{
    control<FolderList>(sorter, "Dir2")->setPath(destination);
    if (copy)
        control<QRadioButton>(sorter, "Option2")->setChecked(true);
    settle();
    QElapsedTimer clock;
    PaintClock paintClock(&sorter, clock);
    qApp->installEventFilter(&paintClock);
    clock.start();
    control<FolderList>(sorter, "Dir1")->setPath(source);
    settle();
    const qint64 listed = clock.nsecsElapsed();
    // Asks for a paint every 10 ms, as an animation would: a gap between paints is then
    // the window's thread being busy, not the run having nothing new to show.
    QTimer repaint;
    QWidget *bar = control<QWidget>(sorter, "ProgressBar1");
    QObject::connect(&repaint, &QTimer::timeout, bar, [bar] { bar->update(); });
    repaint.start(10);
    QEventLoop untilEnded;
    QObject::connect(&sorter, &Sorter::runEnded, &untilEnded, &QEventLoop::quit);
    control<QAction>(sorter, "mnuSiftSift")->trigger();
    untilEnded.exec();
    settle();
    repaint.stop();
    const qint64 done = clock.nsecsElapsed();
    qApp->removeEventFilter(&paintClock);

    qint64 longest = 0;
    qint64 previous = listed;
    for (qint64 paint : paintClock.paints) {
        if (paint < listed)
            continue;
        longest = std::max(longest, paint - previous);
        previous = paint;
    }
    longest = std::max(longest, done - previous);
    std::printf("%.6f %.6f %.6f\n", seconds(done), seconds(longest), seconds(listed));
    return 0;
}

int timeKeystrokes(Sorter &sorter, const QByteArray &folder, int runs, const QString &typed)
{
    control<FolderList>(sorter, "Dir1")->setPath(folder);
    QWidget *mask = control<QWidget>(sorter, "Text1");
    mask->setFocus();
    QTest::keyClick(mask, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(mask, typed);
    settle();
    QWidget *list = control<FileList>(sorter, "File1")->viewport();
    for (int run = 0; run <= 2 * runs; ++run) {
        QElapsedTimer clock;
        PaintClock paintClock(list->window(), clock);
        list->installEventFilter(&paintClock);
        clock.start();
        if (run % 2 == 0)
            QTest::keyClick(mask, Qt::Key_G);
        else
            QTest::keyClick(mask, Qt::Key_Backspace);
        settle();
        // The list has painted its new rows once the window is idle again.
        const qint64 painted = clock.nsecsElapsed();
        list->removeEventFilter(&paintClock);
        if (paintClock.paints.empty())
            std::fprintf(stderr, "window-bench: File1 did not paint after a key\n");
        if (run > 0)
            std::printf("%.6f\n", seconds(painted));
        if (run < 2)
            std::fprintf(stderr, "File1 lists %lld files\n",
                         static_cast<long long>(control<FileList>(sorter, "File1")->listCount()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    const bool copy = mode == "run" && argc == 5 && QByteArray(argv[4]) == "copy";
    if (!((mode == "run" && (argc == 4 || copy)) || (mode == "mask" && (argc == 4 || argc == 5)))) {
        std::fprintf(stderr, "usage: window-bench run SOURCE DESTINATION [copy]\n"
                             "       window-bench mask FOLDER RUNS [MASK]\n");
        return 2;
    }
    // A message means the run did not do its work; a box waiting for OK would also
    // stall the benchmark for good.
    MessageBox::setAnswer([](const QString &text) {
        std::fprintf(stderr, "window-bench: message: %s\n", qPrintable(text));
        std::_Exit(4);
    });
    QTimer::singleShot(std::chrono::minutes(10), [] {
        std::fprintf(stderr, "window-bench: stalled, giving up\n");
        std::_Exit(3);
    });

    Sorter sorter;
    sorter.show();
    if (!QTest::qWaitForWindowExposed(&sorter))
        return 1;
    settle();
    // The folder lists take absolute paths; a folder given relative is the current one's.
    const auto absolute = [](const char *path) {
        return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absoluteFilePath());
    };
    try {
        if (mode == "run")
            return runSift(sorter, absolute(argv[2]), absolute(argv[3]), copy);
        return timeKeystrokes(sorter, absolute(argv[2]), std::atoi(argv[3]),
                              argc == 5 ? QString::fromUtf8(argv[4]) : QStringLiteral("*.jp"));
    } catch (const FsError &error) {
        std::fprintf(stderr, "window-bench: %s\n", qPrintable(error.message()));
        return 1;
    }
}
