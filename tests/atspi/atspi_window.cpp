// The main window for the accessibility walk, with its folder lists on the folders
// named on the command line, so that the walk knows what they show; the About and
// Help windows open beside it. A message goes to standard error instead of a box.
#include "platform/controls/FolderList.h"
#include "platform/fs/AppInfo.h"
#include "platform/fs/FsError.h"
#include "platform/window/MessageBox.h"
#include "ui/SecondaryWindows.h"
#include "ui/main/Sorter.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(programTitle());
    if (argc != 3) {
        std::fprintf(stderr, "usage: atspi_window SOURCE DESTINATION\n");
        return 2;
    }
    MessageBox::setAnswer(
        [](const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });

    try {
        auto *sorter = new Sorter;
        sorter->findChild<FolderList *>(QStringLiteral("Dir1"))->setPath(argv[1]);
        sorter->findChild<FolderList *>(QStringLiteral("Dir2"))->setPath(argv[2]);
        sorter->show();
    } catch (const FsError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(Sorter::untrappedText(error)));
        return 1;
    }
    showAboutWindow();
    showHelpWindow();
    return app.exec();
}
