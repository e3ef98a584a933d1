#pragma once

#include "sift/SiftObserver.h"

#include <QElapsedTimer>
#include <QMainWindow>

class DriveList;
class FileList;
class FolderList;
class FsError;
class LogBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;

// The main window: source and destination lists, the move/copy and overwrite choices,
// the run log and progress, and the Sift and Help menus.
class Sorter : public QMainWindow, private SiftObserver
{
    Q_OBJECT
public:
    // Builds the window and runs its load handler; throws FsError when a start-up
    // step fails.
    explicit Sorter(QWidget *parent = nullptr);

    static QIcon applicationIcon();
    // The message for a failure no handler expects: its number, the path and why.
    static QString untrappedText(const FsError &error);
    bool isRunning() const { return m_running; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void buildTabOrder();
    void connectHandlers();

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void Drive2_Change();
    void Dir2_Change();
    void Text1_Change();
    void mnuSiftSift_Click();
    void mnuSiftExit_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();

    // A folder path as the file list is to take it: naming that folder and nothing else.
    static QByteArray folderText(const QByteArray &folder);
    // The mask as the file list is to take it: a relative folder part made absolute
    // from the source folder.
    QByteArray maskFromSource(const QByteArray &mask) const;

    void SiftFiles();
    void unloadSorter();
    void showAbout();
    // A failure no handler expects: say what failed and carry on with the lists as
    // they are.
    void reportUntrapped(const FsError &error);

    // SiftObserver
    void showMessage(const QString &text) override;
    void runStarted(qsizetype fileCount) override;
    void fileStarting(qsizetype index) override;
    void runFinished() override;
    // Lets the window paint during a run while user input is dropped.
    void keepPainting();

    QWidget *m_client = nullptr;
    QGroupBox *Frame1 = nullptr;
    FolderList *Dir1 = nullptr;
    DriveList *Drive1 = nullptr;
    FileList *File1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    FolderList *Dir2 = nullptr;
    DriveList *Drive2 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    LogBox *Text2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    QMenu *mnuSift = nullptr;
    QAction *mnuSiftSift = nullptr;
    QAction *mnuSep2 = nullptr;
    QAction *mnuSiftExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpHelp = nullptr;
    QAction *mnuSep = nullptr;
    QAction *mnuHelpAbout = nullptr;

    bool m_running = false;
    bool m_dropInput = false;
    QElapsedTimer m_sincePaint;
};
