/*
 * Resolves the text in the constructor alone, trying it whole as a folder before splitting it.
 */
#include "platform/fs/FileNameText.h"

#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"

#include <QCoreApplication>

FileNameText::FileNameText(const QByteArray &text, const QByteArray &listedFolder,
                           const IsFolder &isFolder)
    : m_folder(absoluteFolderPath(listedFolder, "/"))
{
    if (text.contains('\0')) {
        throw FsError(
            ErrPathFileAccess, text,
            QCoreApplication::translate("FileNameText", "A file name cannot hold a NUL character"));
    }

    const QByteArray wholeAsFolder = absoluteFolderPath(text, m_folder);
    // Asked first, so an existing folder named "a*" is entered, not taken as a pattern.
    if (!text.isEmpty() && isFolder(wholeAsFolder)) {
        m_folder = wholeAsFolder;
        return;
    }
    const qsizetype slash = text.lastIndexOf('/');
    // For "/a.txt" left(0) would be empty, so the root is given outright.
    if (slash >= 0)
        m_folder = absoluteFolderPath(slash == 0 ? QByteArray("/") : text.left(slash), m_folder);
    // Without a slash, -1 + 1 = 0 takes the whole text.
    const QByteArray namePart = text.mid(slash + 1);
    if (!namePart.isEmpty())
        m_pattern = displayName(namePart);
}
