#pragma once

// The main window's controls by their role, each found by its objectName: the one place
// the window tests map a role to a name.

#include "platform/controls/DriveList.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/LogBox.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QWidget>

enum class SorterRole
{
    SourceFolders,
    SourceDrives,
    SourceFiles,
    Mask,
    DestinationFolders,
    DestinationDrives,
    MoveChoice,
    CopyChoice,
    OverwriteChoice,
    RunLog,
    RunProgress,
    SiftCommand,
    ExitCommand,
};

// The objectName of the main window's control in that role.
inline QLatin1String objectNameOf(SorterRole role)
{
    switch (role) {
    case SorterRole::SourceFolders:
        return QLatin1String("Dir1");
    case SorterRole::SourceDrives:
        return QLatin1String("Drive1");
    case SorterRole::SourceFiles:
        return QLatin1String("File1");
    case SorterRole::Mask:
        return QLatin1String("Text1");
    case SorterRole::DestinationFolders:
        return QLatin1String("Dir2");
    case SorterRole::DestinationDrives:
        return QLatin1String("Drive2");
    case SorterRole::MoveChoice:
        return QLatin1String("Option1");
    case SorterRole::CopyChoice:
        return QLatin1String("Option2");
    case SorterRole::OverwriteChoice:
        return QLatin1String("Check1");
    case SorterRole::RunLog:
        return QLatin1String("Text2");
    case SorterRole::RunProgress:
        return QLatin1String("ProgressBar1");
    case SorterRole::SiftCommand:
        return QLatin1String("mnuSiftSift");
    case SorterRole::ExitCommand:
        return QLatin1String("mnuSiftExit");
    }
    return QLatin1String();
}

// The control in that role in the main window; a control missing ends the test program.
template <typename T> T *sorterControl(const QObject *sorter, SorterRole role)
{
    T *found = sorter->findChild<T *>(objectNameOf(role));
    if (!found)
        qFatal("no control %s", objectNameOf(role).data());
    return found;
}

// The main window's controls by role, for a test that holds the window: it says which
// window that is now.
class SorterControls
{
public:
    virtual ~SorterControls() = default;

    FolderList *sourceFolders() const { return find<FolderList>(SorterRole::SourceFolders); }
    DriveList *sourceDrives() const { return find<DriveList>(SorterRole::SourceDrives); }
    FileList *sourceFiles() const { return find<FileList>(SorterRole::SourceFiles); }
    QLineEdit *maskEdit() const { return find<QLineEdit>(SorterRole::Mask); }
    FolderList *destinationFolders() const
    {
        return find<FolderList>(SorterRole::DestinationFolders);
    }
    DriveList *destinationDrives() const { return find<DriveList>(SorterRole::DestinationDrives); }
    QRadioButton *moveChoice() const { return find<QRadioButton>(SorterRole::MoveChoice); }
    QRadioButton *copyChoice() const { return find<QRadioButton>(SorterRole::CopyChoice); }
    QCheckBox *overwriteChoice() const { return find<QCheckBox>(SorterRole::OverwriteChoice); }
    LogBox *runLog() const { return find<LogBox>(SorterRole::RunLog); }
    QProgressBar *runProgress() const { return find<QProgressBar>(SorterRole::RunProgress); }
    QAction *siftCommand() const { return find<QAction>(SorterRole::SiftCommand); }
    QAction *exitCommand() const { return find<QAction>(SorterRole::ExitCommand); }

    // The folder or drive list of a group: 1 the source, 2 the destination.
    FolderList *folders(int group) const
    {
        return group == 1 ? sourceFolders() : destinationFolders();
    }
    DriveList *drives(int group) const { return group == 1 ? sourceDrives() : destinationDrives(); }

protected:
    virtual QObject *sorterWindow() const = 0;

private:
    template <typename T> T *find(SorterRole role) const
    {
        return sorterControl<T>(sorterWindow(), role);
    }
};
