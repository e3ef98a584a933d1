// The Help window under measurement with a document of the caller's, on whatever
// platform QT_QPA_PLATFORM names.
//
// usage: help-bench FOLDER [SECONDS]
//   Shows the Help window with FOLDER/Ordwick.RTF and keeps the event loop busy with a
//   zero-length timer for SECONDS (3 at default). Prints, in seconds: the time to load
//   the window (reading included), the longest stretch without a timer tick from the
//   show on, the time until Ctrl+End in the view (laying out the document to its end)
//   is answered, and the time until a click on Close posted as the window is shown
//   again is answered.

#include "platform/rtf/RtfMetafile.h"
#include "ui/help/Help.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: help-bench FOLDER [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? QByteArray(argv[2]).toDouble() : 3.0;
    Help::setDocumentFolder(QString::fromLocal8Bit(argv[1]));
    // The picture converter as the build placed it, beside the program in app/.
    RtfMetafile::setConverter(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../app/ordwick-picture"));

    QElapsedTimer clock;
    clock.start();
    auto *help = new Help;
    help->setAttribute(Qt::WA_DeleteOnClose, false);
    help->load();
    const double loaded = clock.nsecsElapsed() / 1e9;

    // The event loop ticking from the moment the window is shown, while the
    // document lays out.
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.restart();
    help->show();
    tick.start(0);
    while (clock.nsecsElapsed() < qint64(seconds * 1e9))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    tick.stop();

    auto *view = help->findChild<QTextEdit *>(QStringLiteral("RichTextBox1"));
    clock.restart();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double end = clock.nsecsElapsed() / 1e9;

    // Shown afresh: a click on Close posted at once is answered when the window hides.
    delete help;
    help = new Help;
    help->setAttribute(Qt::WA_DeleteOnClose, false);
    help->load();
    help->show();
    clock.restart();
    auto *close = help->findChild<QPushButton *>(QStringLiteral("Command1"));
    QTimer::singleShot(0, close, [close] { close->click(); });
    while (help->isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double closed = clock.nsecsElapsed() / 1e9;

    std::printf("%.3f %.3f %.3f %.3f\n", loaded, longest / 1e9, end, closed);
    delete help;
    return 0;
}
