// Writes the shell completions of ordwick-sift into the folder given, one file for each
// shell, named as each shell looks for them.

#include "cli/Completions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: ordwick-sift-completions FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    QDir().mkpath(folder);
    const struct
    {
        const char *name;
        QByteArray script;
    } files[] = {
        {"ordwick-sift", Completions::bash()},
        {"_ordwick-sift", Completions::zsh()},
        {"ordwick-sift.fish", Completions::fish()},
    };
    for (const auto &[name, script] : files) {
        QSaveFile file(folder + u'/' + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size() ||
            !file.commit()) {
            std::fprintf(stderr, "ordwick-sift-completions: %s: %s\n", name,
                         qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
