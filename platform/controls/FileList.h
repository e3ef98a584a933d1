#pragma once

#include "platform/fs/FilePattern.h"

#include <QByteArray>
#include <QListView>

class FileListModel;

// The file list: the files of one folder that match a pattern.
class FileList : public QListView
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    QByteArray folder() const;
    QString pattern() const;

    // The name of the selected entry, or empty.
    QByteArray fileName() const;
    // A folder path moves the list there; a text with wildcards becomes the pattern;
    // "folder/pattern" does both. All or nothing: throws FsError and changes nothing
    // when the text is rejected.
    void setFileName(const QByteArray &text);

    qsizetype listCount() const;
    QByteArray list(qsizetype index) const;
    QList<QByteArray> names() const;
    void refresh();

private:
    FileListModel *m_model;
    QByteArray m_folder;
    FilePattern m_pattern;
};
