/*
 * Draws a window's caption and border and moves the window by mouse. The widget is laid over the
 * whole window, but its mask cuts out the contents, so it paints and takes clicks only on the bar
 * and border. As an event filter on the window it follows size, title and activation; during a
 * window manager's move it also filters the native handle, to notice when the move is over. Where
 * the window manager takes no move, a drag runs through m_grip: set at the press, read at each
 * move, cleared at the release.
 */
#include "platform/window/TitleBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// Room left and right of the caption, and above and below it in the bar.
constexpr int captionPadding = 6;
// The total for top and bottom together, whereas captionPadding counts once on each side.
constexpr int barPadding = 8;

// To a screen reader the bar is the window's caption as a label; it is no control.
class TitleBarAccessible : public QAccessibleWidget
{
public:
    explicit TitleBarAccessible(QWidget *bar) : QAccessibleWidget(bar, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override
    {
        // Read from the window at each query, so there is no copy to keep in step with the title.
        if (kind == QAccessible::Name)
            return static_cast<const TitleBar *>(widget())->caption();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *titleBarAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TitleBar") && object && object->isWidgetType())
        return new TitleBarAccessible(static_cast<QWidget *>(object));
    // Null tells Qt to go on to its other factories, so all other widgets keep their usual
    // interfaces.
    return nullptr;
}

bool isMouseEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

TitleBar::TitleBar(QWidget *window) : QWidget(window)
{
    // A static's initialiser runs once, so the factory is installed a single time however many
    // bars are made.
    static const bool accessible = (QAccessible::installFactory(titleBarAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("TitleBar"));
    setFocusPolicy(Qt::NoFocus);
    // A right click shows no menu, here nor in the window behind.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Resize, title and activation events go to the window, not to this child, so they have to be
    // filtered there.
    window->installEventFilter(this);
    fitWindow();
}

QString TitleBar::caption() const
{
    return window()->windowTitle();
}

QRect TitleBar::barRect() const
{
    // In a window 300 pixels wide the bar starts at 1 and is 298 wide, leaving one pixel of border
    // on either side.
    return QRect(borderWidth, borderWidth, width() - 2 * borderWidth, barHeight());
}

QSize TitleBar::sizeHint() const
{
    const int captionWidth = QFontMetrics(captionFont()).horizontalAdvance(caption());
    // A caption of 100 pixels asks for 100 + 12 + 2 = 114.
    return QSize(captionWidth + 2 * captionPadding + 2 * borderWidth,
                 barHeight() + 2 * borderWidth);
}

bool TitleBar::isFor(const QObject *target, const QEvent *event)
{
    if (!isMouseEvent(event->type()))
        return false;
    if (qobject_cast<const TitleBar *>(target))
        return true;
    const auto *window = qobject_cast<const QWindow *>(target);
    if (!window)
        return false;
    // A native window does not lead back to its widget, so the top-level widget holding this
    // handle is searched for.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window)
            continue;
        const auto *bar = widget->findChild<TitleBar *>(QString(), Qt::FindDirectChildrenOnly);
        // The cast holds because isMouseEvent() has let through only types that Qt delivers as
        // QMouseEvent.
        const QPoint at = static_cast<const QMouseEvent *>(event)->position().toPoint();
        return bar && (bar->m_grip || bar->barRect().contains(bar->mapFrom(widget, at)));
    }
    return false;
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    // Any pointer event on the native window means the pointer is back. The event itself is passed
    // on, so the window still gets it.
    if (m_systemMove && watched == window()->windowHandle() &&
        (isMouseEvent(event->type()) || event->type() == QEvent::Enter)) {
        endSystemMove();
        return false;
    }
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize:
            fitWindow();
            break;
        case QEvent::WindowTitleChange: {
            update();
            // Repainting alone would leave a screen reader with the old name.
            QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&nameChanged);
            break;
        }
        case QEvent::ActivationChange:
            // Losing activation leaves m_systemMove set, so the bar keeps its active colours
            // through the move; only regaining it ends the move here.
            if (window()->isActiveWindow())
                endSystemMove();
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBar::changeEvent(QEvent *event)
{
    // The font comes from the window, often set after the bar was made.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitWindow();
    QWidget::changeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow() || m_systemMove;
    const QPalette colours = palette();
    const QRect bar = barRect();
    // Colours come from the Active group in both states, so the choice of role alone makes the bar
    // look active or not.
    painter.fillRect(bar,
                     colours.color(QPalette::Active, active ? QPalette::Highlight : QPalette::Mid));
    painter.setPen(
        colours.color(QPalette::Active, active ? QPalette::HighlightedText : QPalette::WindowText));
    painter.setFont(captionFont());
    const QRect text = bar.adjusted(captionPadding, 0, -captionPadding, 0);
    painter.drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(captionFont()).elidedText(caption(), Qt::ElideRight, text.width()));
    painter.setPen(colours.color(QPalette::Active, QPalette::Dark));
    // A one pixel pen paints one column and row beyond the rectangle given: for a width of 300 the
    // rectangle must be 299 wide to end on pixel 299.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // Every press is taken here, so none reaches the window behind.
    event->accept();
    if (event->button() != Qt::LeftButton || !barRect().contains(event->position().toPoint()))
        return;
    QWindow *handle = window()->windowHandle();
    // The window manager moves the window where it can; elsewhere it follows the pointer.
    const bool wasActive = window()->isActiveWindow();
    if (handle && handle->startSystemMove()) {
        // Only a window that was active is tracked, as an inactive one has no highlight to keep.
        // The state is read before the move starts, since the move itself may deactivate the
        // window.
        if (wasActive && !m_systemMove) {
            m_systemMove = true;
            handle->installEventFilter(this);
        }
        return;
    }
    // With the pointer at (510, 308) and the window at (500, 300) the grip is (10, 8); a pointer
    // moved to (560, 338) then puts the window at (550, 330).
    m_grip = event->globalPosition().toPoint() - window()->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_grip && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - *m_grip);
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_grip.reset();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // No maximise, no shading: the window keeps its size and place.
    event->accept();
}

void TitleBar::endSystemMove()
{
    // Both the pointer's return and renewed activation lead here; whichever comes second finds
    // nothing left to do.
    if (!m_systemMove)
        return;
    m_systemMove = false;
    if (QWindow *handle = window()->windowHandle())
        handle->removeEventFilter(this);
    // From now on the colours follow the window's real activation again.
    update();
}

QFont TitleBar::captionFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

int TitleBar::barHeight() const
{
    return QFontMetrics(captionFont()).height() + barPadding;
}

void TitleBar::fitWindow()
{
    QWidget *window = parentWidget();
    // The margins come first because contentsRect(), which shapes the mask below, depends on them.
    // With a bar of 23 pixels the top margin is 24, so a 300 by 200 window keeps contents of 298
    // by 175.
    const QMargins margins(borderWidth, borderWidth + barHeight(), borderWidth, borderWidth);
    if (window->contentsMargins() != margins)
        window->setContentsMargins(margins);
    setGeometry(window->rect());
    setMask(QRegion(rect()) - QRegion(window->contentsRect()));
    update();
}
