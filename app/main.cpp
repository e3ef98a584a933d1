#include "platform/fs/AppInfo.h"
#include "platform/fs/FsError.h"
#include "platform/fs/QuitOnSignal.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Translations.h"
#include "ui/Application.h"
#include "ui/main/Sorter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // Before any window is made, so every caption is in the desktop's language.
    Translations translations;
    translations.load(QLocale::system());
    QApplication::setApplicationName(programTitle());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(ORDWICK_VERSION_MAJOR)
                                            .arg(ORDWICK_VERSION_MINOR)
                                            .arg(ORDWICK_VERSION_PATCH));
    QApplication::setWindowIcon(Sorter::applicationIcon());
    // Lets a Wayland desktop match the window to its entry in the menu, name and icon.
    QApplication::setDesktopFileName(QStringLiteral("io.github.ordwick.Ordwick"));

    Sorter *sorter = nullptr;
    try {
        sorter = new Sorter;
    } catch (const FsError &error) {
        // The window could not reach its starting state: say why and end.
        MessageBox::show(nullptr, Sorter::untrappedText(error));
        return 1;
    }
    // The end of the session stops a run at the file at hand rather than mid-move.
    QuitOnSignal quitOnSignal;
    sorter->show();
    return app.exec();
}
