// A picture of the Help window with a document of the caller's, to hold its look
// beside LibreOffice's rendering of the same document (tests/reference/README.md).
//
// usage: help-shot FOLDER OUT.png [LINES]
//   Shows the Help window with FOLDER/Ordwick.RTF, lets it lay out, scrolls the view
//   down LINES lines (0 at default) and saves the window as OUT.png.

#include "ui/help/Help.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: help-shot FOLDER OUT.png [LINES]\n");
        return 2;
    }
    Help::setDocumentFolder(QString::fromLocal8Bit(argv[1]));
    Help help;
    help.setAttribute(Qt::WA_DeleteOnClose, false);
    help.load();
    help.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (argc > 3) {
        auto *view = help.findChild<QTextEdit *>(QStringLiteral("RichTextBox1"));
        QScrollBar *bar = view->verticalScrollBar();
        bar->setValue(bar->value() + QByteArray(argv[3]).toInt() * bar->singleStep());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (!help.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "help-shot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
