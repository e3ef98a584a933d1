#include "ui/help/Help.h"

#include "platform/Twips.h"
#include "platform/controls/RichTextView.h"
#include "platform/fs/FsError.h"

#include <QCloseEvent>
#include <QCoreApplication>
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

QFont verdana(bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

} // namespace

Help::Help(QWidget *parent) : QFrame(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    // The window has no icon; an empty image keeps the application's from standing in.
    QPixmap noIcon(16, 16);
    noIcon.fill(Qt::transparent);
    setWindowIcon(QIcon(noIcon));
    // Without a title bar a thin line keeps the window apart from what lies behind it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);

    const double dpi = logicalDpiX();
    setFixedSize(twipsRect(0, 0, 8535, 6675, dpi).size());

    m_frame4 = new QGroupBox(QStringLiteral("Help"), this);
    m_frame4->setObjectName(QStringLiteral("Frame4"));
    m_frame4->setGeometry(twipsRect(120, 120, 8295, 5895, dpi));
    m_frame4->setFont(verdana(true));

    m_richTextBox1 = new RichTextView(m_frame4);
    m_richTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    m_richTextBox1->setGeometry(twipsRect(120, 240, 8055, 5535, dpi));
    // The caption's bold font is the frame's alone.
    m_richTextBox1->setFont(verdana(false));

    // Keeps the default window font. Neither default nor auto-default: Escape does nothing
    // and Enter closes only while the button has the focus.
    m_command1 = new QPushButton(QStringLiteral("Close"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(twipsRect(7320, 6120, 1095, 495, dpi));
    m_command1->setDefault(false);
    m_command1->setAutoDefault(false);
    m_command1->installEventFilter(this);
    connect(m_command1, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(m_richTextBox1, m_command1);
}

void Help::load()
{
    centerOnScreen(this);
    // A missing or unreadable document leaves the view empty, without a message.
    try {
        m_richTextBox1->loadFile(documentPath());
    } catch (const FsError &) {
    }
}

QString Help::documentPath()
{
    QString folder = documentFolderOverride();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Ordwick.RTF");
}

void Help::setDocumentFolder(const QString &folder)
{
    documentFolderOverride() = folder;
}

bool Help::eventFilter(QObject *watched, QEvent *event)
{
    // A push button outside a dialog ignores Enter unless it is a default button.
    if (watched == m_command1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_command1->click();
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
