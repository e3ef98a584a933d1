/*
 * Builds a frameless window of fixed size with four centred labels, closed by a left click. The
 * constructor lays it out but leaves the version label empty; load fills that label and centres
 * the window, so it has to run before the window is shown. Mouse events on the labels come through
 * the event filter, those on the bare frame through the window's own handlers. Both end in
 * handleMouse, which remembers the press in m_pressed until the release.
 */
#include "ui/about/About.h"

#include "platform/fs/AppInfo.h"
#include "platform/window/Twips.h"
#include "platform/window/WindowFonts.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

About::About(QWidget *parent) : QFrame(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    // Without a title bar a thin line keeps the window apart from what lies behind it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);

    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/about-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/about-16.png"), QSize(16, 16));
    setWindowIcon(icon);
    setWindowTitle(programTitle());

    const double dpi = logicalDpiX();
    // A twip is 1/1440 inch: at 96 dpi, 15 twips make a pixel, so 5895 by 1545 becomes 393 by 103
    // pixels.
    setFixedSize(twipsRect(0, 0, 5895, 1545, dpi).size());

    m_versionLabel = addLabel(QStringLiteral("Label1"), QRect(120, 120, 5775, 375),
                              windowFont(true, 14.25), QString());
    addLabel(QStringLiteral("Label5"), QRect(0, 600, 5895, 255), windowFont(), webAddress());
    addLabel(QStringLiteral("Label6"), QRect(120, 840, 5895, 255), windowFont(), supportEmail());
    addLabel(QStringLiteral("Label4"), QRect(120, 1320, 5655, 255), windowFont(), creditsLine());
}

QString About::creditsLine()
{
    return tr("Written by the Ordwick developers");
}

void About::load()
{
    centerOnScreen(this);
    m_versionLabel->setText(versionCaption());
}

QLabel *About::addLabel(const QString &name, const QRect &twips, const QFont &font,
                        const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(
        twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), logicalDpiX()));
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Plain text: an address shown here opens nothing.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setOpenExternalLinks(false);
    label->setFocusPolicy(Qt::NoFocus);
    label->installEventFilter(this);
    return label;
}

bool About::handleMouse(QObject *target, QEvent *event)
{
    // The cast holds because the callers pass only mouse events.
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = target;
        return true;
    }
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The position is therefore checked too: a press dragged off the label before the release
    // closes nothing.
    const bool click = m_pressed == target &&
                       static_cast<QWidget *>(target)->rect().contains(mouse->position().toPoint());
    m_pressed = nullptr;
    if (click)
        close();
    return true;
}

bool About::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        return handleMouse(watched, event);
    return QFrame::eventFilter(watched, event);
}

void About::mousePressEvent(QMouseEvent *event)
{
    if (!handleMouse(this, event))
        QFrame::mousePressEvent(event);
}

void About::mouseReleaseEvent(QMouseEvent *event)
{
    if (!handleMouse(this, event))
        QFrame::mouseReleaseEvent(event);
}

void About::closeEvent(QCloseEvent *event)
{
    // Only a click on it closes the window: the window manager's close request
    // (Alt+F4, a taskbar's Close) is refused.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // A close() from handleMouse is not spontaneous, so it gets here, and WA_DeleteOnClose then
    // deletes the window.
    QFrame::closeEvent(event);
}
