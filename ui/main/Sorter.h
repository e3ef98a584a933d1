#pragma once

#include "platform/fs/FilePattern.h"
#include "sift/SiftObserver.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class DriveList;
class FileList;
class FolderList;
class FsError;
class LogBox;
class MountTableWatch;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class RunInputFilter;
class SiftWorker;
struct ControlPlace;

// The main window: source and destination lists, the move/copy and overwrite choices,
// the run log and progress, and the Sift and Help menus.
class Sorter : public QMainWindow, private SiftObserver
{
    Q_OBJECT
public:
    // Builds the window and loads it (load()); throws FsError when a start-up
    // step fails.
    explicit Sorter(QWidget *parent = nullptr);
    // Abandons a run still going: it stops at the file at hand.
    ~Sorter() override;

    static QIcon applicationIcon();
    // The message for a failure no handler expects: its number, the path and why.
    static QString untrappedText(const FsError &error);
    bool isRunning() const { return m_running; }
    // Lets tests act at a chosen point of the runs started after it: called on the run's
    // thread with each file's index before the file is sifted. Empty: none.
    void setFileHook(std::function<void(qsizetype index)> hook);

signals:
    // A run has ended and the window takes input again.
    void runEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildClientArea();
    void buildSourceControls();
    void buildDestinationControls();
    void buildProgressControls();
    void nameForScreenReaders();
    // A bold-captioned frame on the client area, and a control inside one, at their place
    // in the layout table.
    QGroupBox *addFrame(const ControlPlace &where, const QString &caption);
    void placeInFrame(QWidget *control, const ControlPlace &where, const QString &toolTip);
    void place(QWidget *control, const ControlPlace &where);
    // The frames' palette: the ordinary window colour, not the client area's.
    QPalette framePalette() const;
    void buildMenus();
    void buildTabOrder();
    void connectHandlers();

    // Centres the window and sets its starting state: both folders at the top, Overwrite
    // off.
    void load();
    void onSourceDriveChanged();
    void onSourceFolderChanged();
    void onDestinationDriveChanged();
    void onDestinationFolderChanged();
    void onMaskChanged();

    // A folder path as the file list is to take it: naming that folder and nothing else.
    static QByteArray folderText(const QByteArray &folder);
    // Shows whether the file list refused the mask as it is now.
    void showMaskRefused(bool refused);

    // What went while the window showed it, followed once no run is going.
    enum Gone
    {
        MountsChanged = 1,
        SourceFolderGone = 2,
        SourceFilesGone = 4,
        DestinationFolderGone = 8,
    };
    void noteGone(int gone);
    // The lists of what went read it again, and show nothing of it where it cannot be
    // read: a Sift then takes no file that is not there.
    void followGone();

    // Starts the sift of the listed source files into the destination with the chosen
    // options, and returns; endRun follows the run's end.
    void run();
    void endRun();
    // The application is asked to quit: a run going on does not hold the window open.
    void onQuitRequested();
    // A failure no handler expects: say what failed and carry on with the lists as
    // they are.
    void reportUntrapped(const FsError &error);

    // SiftObserver
    void showMessage(const QString &text) override;
    void runStarted(qsizetype fileCount) override;
    void runProgressed(double done) override;
    void runFinished() override;

    QWidget *m_client = nullptr;
    QGroupBox *m_sourceFrame = nullptr;
    FolderList *m_sourceFolders = nullptr;
    DriveList *m_sourceDrives = nullptr;
    FileList *m_sourceFiles = nullptr;
    QLabel *m_maskLabel = nullptr;
    QLineEdit *m_mask = nullptr;
    QGroupBox *m_destinationFrame = nullptr;
    FolderList *m_destinationFolders = nullptr;
    DriveList *m_destinationDrives = nullptr;
    QRadioButton *m_moveChoice = nullptr;
    QRadioButton *m_copyChoice = nullptr;
    QCheckBox *m_overwriteChoice = nullptr;
    QGroupBox *m_progressFrame = nullptr;
    LogBox *m_log = nullptr;
    QProgressBar *m_progress = nullptr;

    QMenu *m_siftMenu = nullptr;
    QAction *m_siftAction = nullptr;
    QAction *m_siftSeparator = nullptr;
    QAction *m_exitAction = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_helpSeparator = nullptr;
    QAction *m_aboutAction = nullptr;

    // The file list's pattern before the mask's edit began: the mask is read from it
    // at each keystroke. Empty between edits.
    std::optional<FilePattern> m_maskBase;
    // The change of the mask under way is the user's typing.
    bool m_maskTyped = false;

    bool m_running = false;
    bool m_quitting = false; // the application is asked to quit
    std::unique_ptr<SiftWorker> m_worker;
    RunInputFilter *m_inputFilter = nullptr;
    std::function<void(qsizetype index)> m_fileHook;

    MountTableWatch *m_mounts = nullptr;
    int m_gone = 0;           // what went and is not followed yet (Gone)
    bool m_following = false; // the lists are being read again
};
