#include "ui/help/Help.h"

#include "platform/controls/RichTextView.h"
#include "platform/fs/FsError.h"
#include "platform/window/Twips.h"
#include "platform/window/WindowFonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

QString &documentFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

Help::Help(QWidget *parent) : QFrame(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Help"));
    // The window has no icon; an empty image keeps the application's from being used instead.
    QPixmap noIcon(16, 16);
    noIcon.fill(Qt::transparent);
    setWindowIcon(QIcon(noIcon));
    // Without a title bar a thin line keeps the window apart from what lies behind it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);

    const double dpi = logicalDpiX();
    setFixedSize(twipsRect(0, 0, 8535, 6675, dpi).size());

    m_frame = new QGroupBox(tr("Help"), this);
    m_frame->setObjectName(QStringLiteral("Frame4"));
    m_frame->setGeometry(twipsRect(120, 120, 8295, 5895, dpi));
    m_frame->setFont(windowFont(true));

    m_document = new RichTextView(m_frame);
    m_document->setObjectName(QStringLiteral("RichTextBox1"));
    m_document->setGeometry(twipsRect(120, 240, 8055, 5535, dpi));
    // The caption's bold font is the frame's alone.
    m_document->setFont(windowFont());

    // Keeps the default window font. Neither default nor auto-default: Escape does nothing
    // and Enter closes only while the button has the focus.
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("Command1"));
    m_closeButton->setGeometry(twipsRect(7320, 6120, 1095, 495, dpi));
    m_closeButton->setDefault(false);
    m_closeButton->setAutoDefault(false);
    m_closeButton->installEventFilter(this);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(m_document, m_closeButton);
}

void Help::load()
{
    centerOnScreen(this);
    // A missing or unreadable document leaves the view empty, without a message.
    try {
        m_document->loadFile(documentPath());
    } catch (const FsError &) {
    }
}

QString Help::documentPath()
{
    QString folder = documentFolderOverride();
    if (folder.isEmpty())
        return documentPathFor(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Ordwick.RTF");
}

QString Help::documentPathFor(const QString &programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("Ordwick.RTF"));
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral("../share/ordwick/Ordwick.RTF")));
    return QFileInfo(installed).isFile() ? installed : beside;
}

void Help::setDocumentFolder(const QString &folder)
{
    documentFolderOverride() = folder;
}

bool Help::eventFilter(QObject *watched, QEvent *event)
{
    // A push button outside a dialog ignores Enter unless it is a default button.
    if (watched == m_closeButton && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_closeButton->click();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void Help::closeEvent(QCloseEvent *event)
{
    // Only its Close button closes the window: the window manager's close request
    // (Alt+F4, a taskbar's Close) is refused.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}
