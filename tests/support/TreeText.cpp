/*
 * Turns a folder tree into text lines that a test can compare in one step.
 */
#include "TreeText.h"

#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>

QStringList treeOf(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries << QDir(root).relativeFilePath(path) + QLatin1Char('=') +
                       QString::fromUtf8(readFile(path));
    }
    // The iterator promises no order, so sorting makes lists comparable.
    entries.sort();
    return entries;
}
