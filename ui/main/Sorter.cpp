#include "ui/main/Sorter.h"

#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/controls/DriveList.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/LogBox.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/SiftRun.h"
#include "ui/SecondaryWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {

// How long a run may go without letting the window paint.
constexpr qint64 paintIntervalMs = 30;

QFont windowFont(bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    return font;
}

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

} // namespace

Sorter::Sorter(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Sorter"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(applicationIcon());
    setFont(windowFont());

    buildMenus();
    buildControls();
    buildTabOrder();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();

    connectHandlers();
    Form_Load();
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
    mnuSift = menuBar()->addMenu(QStringLiteral("&Sift"));
    mnuSift->setObjectName(QStringLiteral("mnuSift"));
    mnuSiftSift = mnuSift->addAction(QStringLiteral("&Sift"));
    mnuSiftSift->setObjectName(QStringLiteral("mnuSiftSift"));
    mnuSep2 = mnuSift->addSeparator();
    mnuSep2->setObjectName(QStringLiteral("mnuSep2"));
    mnuSiftExit = mnuSift->addAction(QStringLiteral("E&xit"));
    mnuSiftExit->setObjectName(QStringLiteral("mnuSiftExit"));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpHelp = mnuHelp->addAction(QStringLiteral("&Help"));
    mnuHelpHelp->setObjectName(QStringLiteral("mnuHelpHelp"));
    mnuSep = mnuHelp->addSeparator();
    mnuSep->setObjectName(QStringLiteral("mnuSep"));
    mnuHelpAbout = mnuHelp->addAction(QStringLiteral("&About"));
    mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));
}

void Sorter::buildControls()
{
    const double dpi = logicalDpiX();
    auto place = [dpi](QWidget *widget, const char *name, double left, double top, double width,
                       double height) {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(twipsRect(left, top, width, height, dpi));
    };

    // The window's colour is the system highlight, seen in the margins around the frames;
    // the frames keep the ordinary window colour.
    QPalette framePalette = palette();
    // Named explicitly, so that the frames do not take the client's colour.
    framePalette.setColor(QPalette::Window, framePalette.color(QPalette::Window));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("SorterClient"));
    m_client->setFixedSize(twipsToPixels(9015, dpi), twipsToPixels(9120, dpi));
    QPalette clientPalette = framePalette;
    clientPalette.setColor(QPalette::Window, framePalette.color(QPalette::Highlight));
    m_client->setPalette(clientPalette);
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);

    auto frame = [&](const char *name, const QString &caption, double top) {
        auto *box = new QGroupBox(caption, m_client);
        place(box, name, 120, top, 8775, 2895);
        box->setPalette(framePalette);
        box->setAutoFillBackground(true);
        box->setFont(windowFont(true));
        return box;
    };
    // Inside the bold-captioned frames the controls use the window's regular font.
    auto inFrame = [&](QWidget *widget, const char *name, double left, double top, double width,
                       double height, const QString &toolTip) {
        place(widget, name, left, top, width, height);
        widget->setToolTip(toolTip);
        widget->setFont(windowFont());
    };

    Frame1 = frame("Frame1", QStringLiteral("Source"), 120);
    Dir1 = new FolderList(Frame1);
    inFrame(Dir1, "Dir1", 120, 240, 4215, 2115, QStringLiteral("Select a source folder"));
    Drive1 = new DriveList(Frame1);
    inFrame(Drive1, "Drive1", 120, 2400, 4215, 315, QStringLiteral("Select source drive"));
    File1 = new FileList(Frame1);
    inFrame(File1, "File1", 4440, 240, 4215, 2040,
            QStringLiteral("File list, for visual confirmation of the mask setting"));
    Label1 = new QLabel(QStringLiteral("Mask"), Frame1);
    inFrame(Label1, "Label1", 6480, 2400, 495, 255, QString());
    Text1 = new QLineEdit(QStringLiteral("*.*"), Frame1);
    inFrame(Text1, "Text1", 6960, 2400, 1575, 285, QStringLiteral("Enter a mask (example: *.jpg)"));

    Frame2 = frame("Frame2", QStringLiteral("Destination"), 3120);
    Dir2 = new FolderList(Frame2);
    inFrame(Dir2, "Dir2", 120, 240, 4215, 2115, QStringLiteral("Select a destination folder"));
    Drive2 = new DriveList(Frame2);
    inFrame(Drive2, "Drive2", 120, 2400, 4215, 315, QStringLiteral("Select destination drive"));
    Option1 = new QRadioButton(QStringLiteral("Move files"), Frame2);
    inFrame(Option1, "Option1", 5400, 600, 2415, 375,
            QStringLiteral("Move files from source to destination"));
    Option2 = new QRadioButton(QStringLiteral("Copy files"), Frame2);
    inFrame(Option2, "Option2", 5400, 1080, 2415, 255,
            QStringLiteral("Copy files from source to destination"));
    Option1->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral("Overwrite existing files"), Frame2);
    inFrame(Check1, "Check1", 5400, 1800, 2415, 375, QStringLiteral("Overwrite existing files"));

    Frame3 = frame("Frame3", QStringLiteral("Progress"), 6120);
    Text2 = new LogBox(Frame3);
    place(Text2, "Text2", 120, 240, 8535, 2055);
    Text2->setToolTip(QStringLiteral("Progress message box"));
    ProgressBar1 = new QProgressBar(Frame3);
    inFrame(ProgressBar1, "ProgressBar1", 120, 2400, 8535, 255, QStringLiteral("Progress Bar"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFocusPolicy(Qt::NoFocus);
}

void Sorter::buildTabOrder()
{
    const QList<QWidget *> order = {Dir1,  Drive1, File1, Drive2,  Dir2,
                                    Text2, Check1, Text1, Option1, Option2};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Sorter::connectHandlers()
{
    connect(Drive1, &DriveList::driveChanged, this, &Sorter::Drive1_Change);
    connect(Dir1, &FolderList::pathChanged, this, &Sorter::Dir1_Change);
    connect(Drive2, &DriveList::driveChanged, this, &Sorter::Drive2_Change);
    connect(Dir2, &FolderList::pathChanged, this, &Sorter::Dir2_Change);
    connect(Text1, &QLineEdit::textChanged, this, &Sorter::Text1_Change);
    connect(mnuSiftSift, &QAction::triggered, this, &Sorter::mnuSiftSift_Click);
    connect(mnuSiftExit, &QAction::triggered, this, &Sorter::mnuSiftExit_Click);
    connect(mnuHelpHelp, &QAction::triggered, this, &Sorter::mnuHelpHelp_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &Sorter::mnuHelpAbout_Click);
}

void Sorter::Form_Load()
{
    centerOnScreen(this);
    setWindowTitle(versionCaption());
    Drive1->setDrive(QByteArrayLiteral("C:"));
    Drive2->setDrive(QByteArrayLiteral("C:"));
    Dir1->setPath(QByteArrayLiteral("\\"));
    Dir2->setPath(QByteArrayLiteral("\\"));
    Check1->setChecked(false);
}

void Sorter::Drive1_Change()
{
    // A drive that cannot be opened leaves the folder and file lists where they were.
    try {
        Dir1->setPath(Drive1->drive());
    } catch (const FsError &) {
    }
    try {
        File1->setFileName(folderText(Dir1->path()));
    } catch (const FsError &) {
    }
}

void Sorter::Dir1_Change()
{
    // These fail only when the folder or its volume goes away meanwhile. The user hears
    // of it, and the file list still follows the folder, so that it shows what a run
    // would take.
    try {
        Drive1->setDrive(Dir1->path());
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
    try {
        File1->setFileName(folderText(Dir1->path()));
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
}

void Sorter::Drive2_Change()
{
    try {
        Dir2->setPath(Drive2->drive());
    } catch (const FsError &) {
    }
}

void Sorter::Dir2_Change()
{
    try {
        Drive2->setDrive(Dir2->path());
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
}

void Sorter::Text1_Change()
{
    // The file list takes a mask all or nothing, so a rejected one leaves it listing what
    // it listed; nothing is said, the user is still typing.
    try {
        File1->setFileName(maskFromSource(nativeName(Text1->text())));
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
    const QByteArray fromSource = folderText(Dir1->path()) + mask;
    struct stat status;
    const bool namesFolder =
        ::stat(fromSource.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    return mask.contains('/') || namesFolder ? fromSource : mask;
}

void Sorter::mnuSiftSift_Click()
{
    SiftFiles();
}

void Sorter::mnuSiftExit_Click()
{
    unloadSorter();
}

void Sorter::mnuHelpHelp_Click()
{
    showHelpWindow();
}

void Sorter::mnuHelpAbout_Click()
{
    showAbout();
}

void Sorter::unloadSorter()
{
    close();
}

void Sorter::showAbout()
{
    showAboutWindow();
}

void Sorter::SiftFiles()
{
    if (m_running)
        return;

    SiftRequest request;
    request.names = File1->names();
    // The run takes the files from the folder the list shows them from, which differs
    // from Dir1 after a mask with a folder part.
    request.sourceFolder = File1->folder();
    request.destinationFolder = Dir2->path();
    request.overwrite = Check1->isChecked();
    request.move = Option1->isChecked();
    request.maskText = Text1->text();

    m_running = true;
    const auto runOver = qScopeGuard([this] { m_running = false; });
    PosixFileSystem fileSystem;
    SiftRun run(fileSystem, *Text2, *this);
    run.SiftFiles(request);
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
    // The bar stays visible and shows how far the run has come.
    ProgressBar1->setRange(0, static_cast<int>(qMin<qsizetype>(fileCount, INT_MAX)));
    ProgressBar1->setValue(0);
    m_sincePaint.start();
    keepPainting();
}

void Sorter::fileStarting(qsizetype index)
{
    ProgressBar1->setValue(static_cast<int>(qMin<qsizetype>(index, INT_MAX)));
    if (m_sincePaint.elapsed() >= paintIntervalMs)
        keepPainting();
}

void Sorter::runFinished()
{
    // Moved files leave the source list, new letter folders appear in the destination.
    try {
        File1->refresh();
        Dir2->refresh();
    } catch (const FsError &error) {
        reportUntrapped(error);
    }
}

void Sorter::keepPainting()
{
    // Input that arrives meanwhile is dropped, not kept for after the run: the window
    // takes none while a run lasts.
    m_dropInput = true;
    qApp->installEventFilter(this);
    const auto inputBack = qScopeGuard([this] {
        qApp->removeEventFilter(this);
        m_dropInput = false;
    });
    QCoreApplication::processEvents();
    m_sincePaint.start();
}

bool Sorter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dropInput && isUserInput(event->type()))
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
