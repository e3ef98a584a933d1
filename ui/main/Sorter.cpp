#include "ui/main/Sorter.h"

#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WindowDecoration.h"
#include "platform/WindowFonts.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/DriveList.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/LogBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/SiftWorker.h"
#include "ui/SecondaryWindows.h"
#include "ui/main/SorterLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QWindow>

#include <sys/stat.h>

namespace {

// The bar's range: fine enough for bytes within one file of many.
constexpr int progressSteps = 10000;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Whether target belongs to the message box a run is waiting on.
bool inMessageBox(QObject *target)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (target->isWidgetType())
        return static_cast<QWidget *>(target)->window() == modal;
    return target->isWindowType() && target == static_cast<QObject *>(modal->windowHandle());
}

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

    connectHandlers();
    load();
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
    m_siftMenu = menuBar()->addMenu(QStringLiteral("&Sift"));
    m_siftMenu->setObjectName(QStringLiteral("mnuSift"));
    m_siftAction = m_siftMenu->addAction(QStringLiteral("&Sift"));
    m_siftAction->setObjectName(QStringLiteral("mnuSiftSift"));
    m_siftSeparator = m_siftMenu->addSeparator();
    m_siftSeparator->setObjectName(QStringLiteral("mnuSep2"));
    m_exitAction = m_siftMenu->addAction(QStringLiteral("E&xit"));
    m_exitAction->setObjectName(QStringLiteral("mnuSiftExit"));

    m_helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    m_helpAction = m_helpMenu->addAction(QStringLiteral("&Help"));
    m_helpAction->setObjectName(QStringLiteral("mnuHelpHelp"));
    m_helpSeparator = m_helpMenu->addSeparator();
    m_helpSeparator->setObjectName(QStringLiteral("mnuSep"));
    m_aboutAction = m_helpMenu->addAction(QStringLiteral("&About"));
    m_aboutAction->setObjectName(QStringLiteral("mnuHelpAbout"));
}

void Sorter::buildControls()
{
    const double dpi = logicalDpiX();
    auto place = [dpi](QWidget *widget, const ControlPlace &where) {
        widget->setObjectName(QLatin1String(where.name.data(), where.name.size()));
        const QRect &twips = where.twips;
        widget->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), dpi));
    };

    // The window's colour is the system highlight, seen in the margins around the frames;
    // the frames keep the ordinary window colour.
    QPalette framePalette = palette();
    // Named explicitly, so that the frames do not take the client's colour.
    framePalette.setColor(QPalette::Window, framePalette.color(QPalette::Window));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("SorterClient"));
    m_client->setFixedSize(twipsToPixels(SorterLayout::clientTwips.width(), dpi),
                           twipsToPixels(SorterLayout::clientTwips.height(), dpi));
    QPalette clientPalette = framePalette;
    clientPalette.setColor(QPalette::Window, framePalette.color(QPalette::Highlight));
    m_client->setPalette(clientPalette);
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);

    auto frame = [&](const ControlPlace &where, const QString &caption) {
        auto *box = new QGroupBox(caption, m_client);
        place(box, where);
        box->setPalette(framePalette);
        box->setAutoFillBackground(true);
        box->setFont(windowFont(true));
        return box;
    };
    // Inside the bold-captioned frames the controls use the window's regular font.
    auto inFrame = [&](QWidget *widget, const ControlPlace &where, const QString &toolTip) {
        place(widget, where);
        widget->setToolTip(toolTip);
        widget->setFont(windowFont());
    };

    m_sourceFrame = frame(SorterLayout::control("Frame1"), QStringLiteral("Source"));
    m_sourceFolders = new FolderList(m_sourceFrame);
    inFrame(m_sourceFolders, SorterLayout::control("Dir1"),
            QStringLiteral("Select a source folder"));
    m_sourceDrives = new DriveList(m_sourceFrame);
    inFrame(m_sourceDrives, SorterLayout::control("Drive1"), QStringLiteral("Select source drive"));
    m_sourceFiles = new FileList(m_sourceFrame);
    inFrame(m_sourceFiles, SorterLayout::control("File1"),
            QStringLiteral("File list, for visual confirmation of the mask setting"));
    m_maskLabel = new QLabel(QStringLiteral("Mask"), m_sourceFrame);
    inFrame(m_maskLabel, SorterLayout::control("Label1"), QString());
    m_mask = new QLineEdit(QStringLiteral("*.*"), m_sourceFrame);
    inFrame(m_mask, SorterLayout::control("Text1"),
            QStringLiteral("Enter a mask (example: *.jpg)"));

    m_destinationFrame = frame(SorterLayout::control("Frame2"), QStringLiteral("Destination"));
    m_destinationFolders = new FolderList(m_destinationFrame);
    inFrame(m_destinationFolders, SorterLayout::control("Dir2"),
            QStringLiteral("Select a destination folder"));
    m_destinationDrives = new DriveList(m_destinationFrame);
    inFrame(m_destinationDrives, SorterLayout::control("Drive2"),
            QStringLiteral("Select destination drive"));
    m_moveChoice = new OptionButton(QStringLiteral("Move files"), m_destinationFrame);
    inFrame(m_moveChoice, SorterLayout::control("Option1"),
            QStringLiteral("Move files from source to destination"));
    m_copyChoice = new OptionButton(QStringLiteral("Copy files"), m_destinationFrame);
    inFrame(m_copyChoice, SorterLayout::control("Option2"),
            QStringLiteral("Copy files from source to destination"));
    m_moveChoice->setChecked(true);
    m_overwriteChoice =
        new CheckBox(QStringLiteral("Overwrite existing files"), m_destinationFrame);
    inFrame(m_overwriteChoice, SorterLayout::control("Check1"),
            QStringLiteral("Overwrite existing files"));

    m_progressFrame = frame(SorterLayout::control("Frame3"), QStringLiteral("Progress"));
    m_log = new LogBox(m_progressFrame);
    place(m_log, SorterLayout::control("Text2"));
    m_log->setToolTip(QStringLiteral("Progress message box"));
    m_progress = new QProgressBar(m_progressFrame);
    inFrame(m_progress, SorterLayout::control("ProgressBar1"), QStringLiteral("Progress Bar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFocusPolicy(Qt::NoFocus);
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
    connect(m_mask, &QLineEdit::textChanged, this, &Sorter::onMaskChanged);
    connect(m_siftAction, &QAction::triggered, this, &Sorter::run);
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
    m_overwriteChoice->setChecked(false);
}

void Sorter::onSourceDriveChanged()
{
    // A drive that cannot be opened leaves the folder and file lists where they were.
    try {
        m_sourceFolders->setPath(m_sourceDrives->drive());
    } catch (const FsError &) {
    }
    try {
        m_sourceFiles->setFileName(folderText(m_sourceFolders->path()));
    } catch (const FsError &) {
    }
}

void Sorter::onSourceFolderChanged()
{
    // These fail only when the folder or its volume goes away meanwhile. The user hears
    // of it, and the file list still follows the folder, so that it shows what a run
    // would take.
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
    } catch (const FsError &) {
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
    // The file list takes a mask all or nothing, so a rejected one leaves it listing what
    // it listed; nothing is said, the user is still typing.
    try {
        m_sourceFiles->setFileName(maskFromSource(nativeName(m_mask->text())));
    } catch (const FsError &) {
    }
}

QByteArray Sorter::folderText(const QByteArray &folder)
{
    // Without the closing "/", a folder that has gone would be read as its parent
    // folder and a pattern of its name.
    return folder.endsWith('/') ? folder : folder + '/';
}

QByteArray Sorter::maskFromSource(const QByteArray &mask) const
{
    // A relative folder in the mask is taken from the source folder. Taken from where
    // the list got to, it would move with every key: typing "../.." would climb one
    // folder per key, up to "/".
    if (mask.isEmpty() || mask.startsWith('/'))
        return mask;
    const QByteArray fromSource = folderText(m_sourceFolders->path()) + mask;
    struct stat status;
    const bool namesFolder =
        ::stat(fromSource.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    return mask.contains('/') || namesFolder ? fromSource : mask;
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
    qApp->installEventFilter(this);
    const auto runOver = qScopeGuard([this] {
        qApp->removeEventFilter(this);
        m_running = false;
    });
    SiftWorker worker(*m_log, *this);
    QEventLoop untilEnded;
    connect(&worker, &SiftWorker::finished, &untilEnded, &QEventLoop::quit);
    worker.start(std::move(request), std::make_unique<PosixFileSystem>());
    untilEnded.exec();
}

QString Sorter::untrappedText(const FsError &error)
{
    return QStringLiteral("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.message());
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
    // The bar stays visible and shows how far the run has come, by bytes within a file
    // being copied.
    m_runFiles = fileCount;
    m_runIndex = 0;
    m_progress->setRange(0, progressSteps);
    m_progress->setValue(0);
}

void Sorter::fileStarting(qsizetype index)
{
    m_runIndex = index;
    showProgress(0);
}

void Sorter::fileProgress(qint64 copied, qint64 total)
{
    showProgress(total > 0 ? double(copied) / double(total) : 0);
}

void Sorter::showProgress(double withinFile)
{
    if (m_runFiles <= 0)
        return;
    const double done = (double(m_runIndex) + qBound(0.0, withinFile, 1.0)) / double(m_runFiles);
    m_progress->setValue(qMin(progressSteps, int(done * progressSteps)));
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

bool Sorter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_running && isUserInput(event->type()) && !inMessageBox(watched))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void Sorter::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
