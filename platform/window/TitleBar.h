#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// The title bar and the thin border of a window that asks the window manager for no frame
// of its own: a window manager drawing the title bar keeps its buttons and its window menu
// there whatever the window asks for. Made a child of the window, it sets the window's
// contents margins to make room for itself, so the window's layout keeps its size and the
// window grows by the bar and the border. It shows the window's caption, moves the window
// when dragged, and does nothing else: no buttons, no menu, no maximise, no focus.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int borderWidth = 1;

    explicit TitleBar(QWidget *window);

    // The caption it shows: the window's title.
    QString caption() const;
    // The bar inside the border, in this widget's coordinates, which are the window's.
    QRect barRect() const;
    QSize sizeHint() const override;

    // Whether a mouse event sent to target is one for a title bar: sent to the bar, or to
    // the window it is in at a point on the bar or while the bar moves the window by hand.
    static bool isFor(const QObject *target, const QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void endSystemMove();
    QFont captionFont() const;
    int barHeight() const;
    // Margins, place and mask after the window or the font changed.
    void fitWindow();

    // Where the pointer holds the window while it is moved by hand; unset otherwise.
    std::optional<QPoint> m_grip;
    // The window manager moves the window, which was active when the move began. Many
    // take the keyboard meanwhile, which deactivates the window until the move ends; the
    // bar still shows it as the active one. Ends as the window is active again or the
    // pointer is back with it.
    bool m_systemMove = false;
};
