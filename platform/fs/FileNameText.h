#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// How the file list reads a text given as its file name. A path naming a folder
// moves the list there and keeps the pattern. Otherwise the text splits at its last
// '/' into a folder part, relative ones taken from the listed folder, and a name
// part: with wildcards it is the new pattern, a plain name is a pattern matching
// that name alone, and an empty one keeps the pattern. Whether the folder can be
// read is the listing's business, not this one's.
class FileNameText
{
public:
    using IsFolder = std::function<bool(const QByteArray &path)>;

    // Throws FsError for a text that no file name can hold.
    FileNameText(const QByteArray &text, const QByteArray &listedFolder, const IsFolder &isFolder);

    // Absolute and tidied as absoluteFolderPath makes it.
    QByteArray folder() const { return m_folder; }
    // The new pattern's text, or nothing when the list keeps its pattern.
    std::optional<QString> pattern() const { return m_pattern; }

private:
    QByteArray m_folder;
    std::optional<QString> m_pattern;
};
