#include "ui/main/Sorter.h"

#include "platform/controls/CheckBox.h"
#include "platform/controls/DriveList.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/LogBox.h"
#include "platform/controls/MountTableWatch.h"
#include "platform/controls/OptionButton.h"
#include "platform/fs/AppInfo.h"
#include "platform/fs/BytePath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PosixFileSystem.h"
#include "platform/window/MessageBox.h"
#include "platform/window/TitleBar.h"
#include "platform/window/Twips.h"
#include "platform/window/WindowDecoration.h"
#include "platform/window/WindowFonts.h"
#include "sift/SiftWorker.h"
#include "ui/Application.h"
#include "ui/SecondaryWindows.h"
#include "ui/main/RunInputFilter.h"
#include "ui/main/SorterLayout.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>

#include <utility>

namespace {

// The bar's range: fine enough for bytes within one file of many.
constexpr int progressSteps = 10000;

} // namespace

Sorter::Sorter(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Sorter"));
    keepTitleOnly(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(applicationIcon());
    setFont(windowFont());

    buildMenus();
    buildControls();
    buildTabOrder();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();

    SiftObserver &observer = *this;
    m_worker = std::make_unique<SiftWorker>(*m_log, observer);
    m_inputFilter = new RunInputFilter(this);
    connectHandlers();
    load();
}

Sorter::~Sorter() = default;

void Sorter::setFileHook(std::function<void(qsizetype index)> hook)
{
    m_fileHook = std::move(hook);
}

QIcon Sorter::applicationIcon()
{
    QIcon icon;
    for (const QString &file :
         {QStringLiteral(":/icons/ordwick-32.png"), QStringLiteral(":/icons/ordwick-16.png")}) {
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

void Sorter::buildMenus()
{
    m_siftMenu = menuBar()->addMenu(tr("&Sift"));
    m_siftMenu->setObjectName(QStringLiteral("mnuSift"));
    m_siftAction = m_siftMenu->addAction(tr("&Sift"));
    m_siftAction->setObjectName(QStringLiteral("mnuSiftSift"));
    m_siftSeparator = m_siftMenu->addSeparator();
    m_siftSeparator->setObjectName(QStringLiteral("mnuSep2"));
    m_exitAction = m_siftMenu->addAction(tr("E&xit"));
    m_exitAction->setObjectName(QStringLiteral("mnuSiftExit"));

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    m_helpAction = m_helpMenu->addAction(tr("&Help"));
    m_helpAction->setObjectName(QStringLiteral("mnuHelpHelp"));
    m_helpSeparator = m_helpMenu->addSeparator();
    m_helpSeparator->setObjectName(QStringLiteral("mnuSep"));
    m_aboutAction = m_helpMenu->addAction(tr("&About"));
    m_aboutAction->setObjectName(QStringLiteral("mnuHelpAbout"));
}

void Sorter::buildControls()
{
    buildClientArea();
    buildSourceControls();
    buildDestinationControls();
    buildProgressControls();
    nameForScreenReaders();
}

void Sorter::place(QWidget *control, const ControlPlace &where)
{
    control->setObjectName(QLatin1String(where.name.data(), where.name.size()));
    const QRect &twips = where.twips;
    control->setGeometry(
        twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), logicalDpiX()));
}

QPalette Sorter::framePalette() const
{
    QPalette frames = palette();
    // Named explicitly, so that the frames do not take the client's colour.
    frames.setColor(QPalette::Window, frames.color(QPalette::Window));
    return frames;
}

void Sorter::buildClientArea()
{
    // The window's colour is the system highlight, seen in the margins around the frames;
    // the frames keep the ordinary window colour.
    const double dpi = logicalDpiX();
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("SorterClient"));
    m_client->setFixedSize(twipsToPixels(SorterLayout::clientTwips.width(), dpi),
                           twipsToPixels(SorterLayout::clientTwips.height(), dpi));
    QPalette clientPalette = framePalette();
    clientPalette.setColor(QPalette::Window, clientPalette.color(QPalette::Highlight));
    m_client->setPalette(clientPalette);
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);
}

QGroupBox *Sorter::addFrame(const ControlPlace &where, const QString &caption)
{
    auto *box = new QGroupBox(caption, m_client);
    place(box, where);
    box->setPalette(framePalette());
    box->setAutoFillBackground(true);
    box->setFont(windowFont(true));
    return box;
}

void Sorter::placeInFrame(QWidget *control, const ControlPlace &where, const QString &toolTip)
{
    place(control, where);
    control->setToolTip(toolTip);
    // Lists do not offer their tooltip to a screen reader on their own.
    control->setAccessibleDescription(toolTip);
    // Inside the bold-captioned frames the controls use the window's regular font.
    control->setFont(windowFont());
}

void Sorter::buildSourceControls()
{
    m_sourceFrame = addFrame(SorterLayout::control("Frame1"), tr("Source"));
    m_sourceFolders = new FolderList(m_sourceFrame);
    placeInFrame(m_sourceFolders, SorterLayout::control("Dir1"), tr("Select a source folder"));
    m_sourceDrives = new DriveList(m_sourceFrame);
    placeInFrame(m_sourceDrives, SorterLayout::control("Drive1"), tr("Select source drive"));
    m_sourceFiles = new FileList(m_sourceFrame);
    placeInFrame(m_sourceFiles, SorterLayout::control("File1"),
                 tr("File list, for visual confirmation of the mask setting"));
    m_maskLabel = new QLabel(tr("Mask"), m_sourceFrame);
    placeInFrame(m_maskLabel, SorterLayout::control("Label1"), QString());
    m_mask = new QLineEdit(QStringLiteral("*.*"), m_sourceFrame);
    placeInFrame(m_mask, SorterLayout::control("Text1"), tr("Enter a mask (example: *.jpg)"));
}

void Sorter::buildDestinationControls()
{
    m_destinationFrame = addFrame(SorterLayout::control("Frame2"), tr("Destination"));
    m_destinationFolders = new FolderList(m_destinationFrame);
    placeInFrame(m_destinationFolders, SorterLayout::control("Dir2"),
                 tr("Select a destination folder"));
    m_destinationDrives = new DriveList(m_destinationFrame);
    placeInFrame(m_destinationDrives, SorterLayout::control("Drive2"),
                 tr("Select destination drive"));
    m_moveChoice = new OptionButton(tr("Move files"), m_destinationFrame);
    placeInFrame(m_moveChoice, SorterLayout::control("Option1"),
                 tr("Move files from source to destination"));
    m_copyChoice = new OptionButton(tr("Copy files"), m_destinationFrame);
    placeInFrame(m_copyChoice, SorterLayout::control("Option2"),
                 tr("Copy files from source to destination"));
    m_moveChoice->setChecked(true);
    m_overwriteChoice = new CheckBox(tr("Overwrite existing files"), m_destinationFrame);
    placeInFrame(m_overwriteChoice, SorterLayout::control("Check1"),
                 tr("Overwrite existing files"));
}

void Sorter::buildProgressControls()
{
    m_progressFrame = addFrame(SorterLayout::control("Frame3"), tr("Progress"));
    m_log = new LogBox(m_progressFrame);
    place(m_log, SorterLayout::control("Text2"));
    m_log->setToolTip(tr("Progress message box"));
    m_progress = new QProgressBar(m_progressFrame);
    placeInFrame(m_progress, SorterLayout::control("ProgressBar1"), tr("Progress Bar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFocusPolicy(Qt::NoFocus);
}

void Sorter::nameForScreenReaders()
{
    // Without these names the lists go nameless, the drive boxes are named after their
    // drive, and the mask, the log and the bar take their frame's caption.
    m_maskLabel->setBuddy(m_mask);
    m_sourceFolders->setAccessibleName(tr("Source folder"));
    m_sourceDrives->setAccessibleName(tr("Source drive"));
    m_sourceDrives->view()->setAccessibleName(tr("Source drives"));
    m_sourceFiles->setAccessibleName(tr("Source files"));
    m_destinationFolders->setAccessibleName(tr("Destination folder"));
    m_destinationDrives->setAccessibleName(tr("Destination drive"));
    m_destinationDrives->view()->setAccessibleName(tr("Destination drives"));
    m_log->setAccessibleName(tr("Run log"));
    m_progress->setAccessibleName(tr("Run progress"));
}

void Sorter::buildTabOrder()
{
    const QList<QWidget *> order = {
        m_sourceFolders,      m_sourceDrives, m_sourceFiles,     m_destinationDrives,
        m_destinationFolders, m_log,          m_overwriteChoice, m_mask,
        m_moveChoice,         m_copyChoice};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Sorter::connectHandlers()
{
    connect(m_sourceDrives, &DriveList::driveChanged, this, &Sorter::onSourceDriveChanged);
    connect(m_sourceFolders, &FolderList::pathChanged, this, &Sorter::onSourceFolderChanged);
    connect(m_destinationDrives, &DriveList::driveChanged, this,
            &Sorter::onDestinationDriveChanged);
    connect(m_destinationFolders, &FolderList::pathChanged, this,
            &Sorter::onDestinationFolderChanged);
    // Typing comes first, then the change it makes.
    connect(m_mask, &QLineEdit::textEdited, this, [this] { m_maskTyped = true; });
    connect(m_mask, &QLineEdit::textChanged, this, &Sorter::onMaskChanged);
    connect(m_mask, &QLineEdit::editingFinished, this, [this] { m_maskBase.reset(); });
    for (FolderList *folders : {m_sourceFolders, m_destinationFolders})
        connect(folders, &FolderList::openRefused, this, &Sorter::reportUntrapped);
    for (DriveList *drives : {m_sourceDrives, m_destinationDrives})
        connect(drives, &DriveList::pickRefused, this, &Sorter::reportUntrapped);
    m_mounts = new MountTableWatch(this);
    connect(m_mounts, &MountTableWatch::changed, this, [this] { noteGone(MountsChanged); });
    connect(m_sourceFolders, &FolderList::folderGone, this, [this] { noteGone(SourceFolderGone); });
    connect(m_sourceFiles, &FileList::folderGone, this, [this] { noteGone(SourceFilesGone); });
    connect(m_destinationFolders, &FolderList::folderGone, this,
            [this] { noteGone(DestinationFolderGone); });
    connect(m_siftAction, &QAction::triggered, this, &Sorter::run);
    connect(m_worker.get(), &SiftWorker::finished, this, &Sorter::endRun);
    if (auto *application = qobject_cast<Application *>(QCoreApplication::instance()))
        connect(application, &Application::quitRequested, this, &Sorter::onQuitRequested);
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_helpAction, &QAction::triggered, this, &showHelpWindow);
    connect(m_aboutAction, &QAction::triggered, this, &showAboutWindow);
}

void Sorter::load()
{
    centerOnScreen(this);
    setWindowTitle(versionCaption());
    m_sourceDrives->setDrive(QByteArrayLiteral("C:"));
    m_destinationDrives->setDrive(QByteArrayLiteral("C:"));
    m_sourceFolders->setPath(QByteArrayLiteral("\\"));
    m_destinationFolders->setPath(QByteArrayLiteral("\\"));
    // The lists read nothing before this point, so started in "/" no change would
    // point the file list at the folder it is in.
    m_sourceFiles->setFileName(folderText(m_sourceFolders->path()));
    m_overwriteChoice->setChecked(false);
}

void Sorter::onSourceDriveChanged()
{
    // A drive whose folder cannot be opened is refused: the message says why, and the
    // drive list goes back to the drive of the folder the lists still show.
    try {
        m_sourceFolders->setPath(m_sourceDrives->drive());
    } catch (const FsError &error) {
        m_sourceDrives->takeBack();
        reportUntrapped(error);
        return;
    }
    try {
        m_sourceFiles->setFileName(folderText(m_sourceFolders->path()));
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
}

void Sorter::onSourceFolderChanged()
{
    m_maskBase.reset();
    // These fail only when the folder or its volume goes away meanwhile. A message says
    // so, and the file list still follows the folder, so that it shows what a run would
    // take.
    try {
        m_sourceDrives->setDrive(m_sourceFolders->path());
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
    try {
        m_sourceFiles->setFileName(folderText(m_sourceFolders->path()));
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
}

void Sorter::onDestinationDriveChanged()
{
    try {
        m_destinationFolders->setPath(m_destinationDrives->drive());
    } catch (const FsError &error) {
        m_destinationDrives->takeBack();
        reportUntrapped(error);
    }
}

void Sorter::onDestinationFolderChanged()
{
    try {
        m_destinationDrives->setDrive(m_destinationFolders->path());
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
}

void Sorter::onMaskChanged()
{
    // The whole text is read at every edit from the state before the edit began, so no
    // step of the typing leaves its mark: on the way to "src/sub", "src/su" is a
    // pattern only while it is the whole text. Relative folders are taken from the source folder.
    // A change the program makes is an edit of its own.
    const bool typed = std::exchange(m_maskTyped, false);
    if (!typed || !m_maskBase)
        m_maskBase = FilePattern(m_sourceFiles->pattern());
    const FilePattern base = *m_maskBase;
    if (!typed)
        m_maskBase.reset();
    const QByteArray source = m_sourceFolders->path();
    try {
        m_sourceFiles->setFileName(nativeName(m_mask->text()), source, base);
        showMaskRefused(false);
    } catch (const FsError &) {
        // Said by the mask's colour, not by a message: the user is still typing. The list
        // stays as the change before left it, folder and pattern, so a Sift now takes
        // what it shows and nothing more.
        showMaskRefused(true);
    }
}

void Sorter::showMaskRefused(bool refused)
{
    QPalette shown = m_mask->palette();
    const QPalette normal = m_sourceFrame->palette();
    shown.setColor(QPalette::Text, refused ? QColor(Qt::red) : normal.color(QPalette::Text));
    m_mask->setPalette(shown);
}

QByteArray Sorter::folderText(const QByteArray &folder)
{
    // Without the closing "/", a folder that has gone would be read as its parent
    // folder and a pattern of its name.
    return BytePath::withSlash(folder);
}

void Sorter::run()
{
    if (m_running)
        return;

    SiftRequest request;
    request.names = m_sourceFiles->names();
    // The run takes the files from the folder the list shows them from, which differs
    // from the source folder list after a mask with a folder part.
    request.sourceFolder = m_sourceFiles->folder();
    request.destinationFolder = m_destinationFolders->path();
    request.overwrite = m_overwriteChoice->isChecked();
    request.move = m_moveChoice->isChecked();
    request.maskText = m_mask->text();

    // The run works on a thread of its own; the window goes on painting and drops every
    // input meanwhile (a message box the run waits on excepted), so nothing the run reads
    // can change under it.
    m_running = true;
    m_inputFilter->start();
    m_worker->start(std::move(request), std::make_unique<PosixFileSystem>(), m_fileHook);
}

void Sorter::endRun()
{
    m_inputFilter->stop();
    m_running = false;
    followGone();
    emit runEnded();
}

void Sorter::onQuitRequested()
{
    // The window closes, and the application's loop ends, which stops the run at the
    // file at hand (SiftWorker). Kept once asked: a quit ends the program.
    m_quitting = true;
}

void Sorter::noteGone(int gone)
{
    m_gone |= gone;
    followGone();
}

void Sorter::followGone()
{
    // A run's lists change only by the run; what went meanwhile is followed after it.
    // Once at a time: a read lets the event loop run, and more may be noted meanwhile.
    if (m_running || m_following)
        return;
    m_following = true;
    const auto followed = qScopeGuard([this] { m_following = false; });
    while (m_gone != 0) {
        int gone = std::exchange(m_gone, 0);
        if (gone & MountsChanged) {
            // A volume that went takes the folders shown on it along.
            const auto onVolume = [](const QByteArray &path, const QByteArray &volume) {
                return path == volume ||
                       path.startsWith(volume.endsWith('/') ? volume : volume + '/');
            };
            if (m_sourceDrives->followMountTable()) {
                gone |= SourceFolderGone;
                if (onVolume(m_sourceFiles->folder(), m_sourceDrives->drive()))
                    gone |= SourceFilesGone;
            }
            if (m_destinationDrives->followMountTable())
                gone |= DestinationFolderGone;
        }
        // Nothing is said: the user did nothing, and the lists show what there is.
        if (gone & SourceFolderGone)
            m_sourceFolders->followGone();
        if (gone & SourceFilesGone)
            m_sourceFiles->followGone();
        if (gone & DestinationFolderGone)
            m_destinationFolders->followGone();
    }
}

QString Sorter::untrappedText(const FsError &error)
{
    return tr("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.message());
}

void Sorter::reportUntrapped(const FsError &error)
{
    MessageBox::show(this, untrappedText(error));
}

void Sorter::showMessage(const QString &text)
{
    MessageBox::show(this, text);
}

void Sorter::runStarted(qsizetype fileCount)
{
    Q_UNUSED(fileCount);
    // The bar stays visible and shows how far the run has come: by bytes where the run
    // copies them, by files where it renames them.
    m_progress->setRange(0, progressSteps);
    m_progress->setValue(0);
}

void Sorter::runProgressed(double done)
{
    m_progress->setValue(qBound(0, int(done * progressSteps), progressSteps));
}

void Sorter::runFinished()
{
    m_progress->setValue(progressSteps);
    // The caret stays at the end of the last entry; the summary below it comes into view.
    m_log->showEnd();
    // Moved files leave the source list, new letter folders appear in the destination.
    try {
        m_sourceFiles->refresh();
        m_destinationFolders->refresh();
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
}

void Sorter::closeEvent(QCloseEvent *event)
{
    // A close request waits for the run, unless the application quits.
    if (m_running && !m_quitting) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
