#pragma once

#include <QFrame>

class QLabel;

// The About window: the program's name and version with three lines about it. A click
// anywhere on it closes it; no key does, and nothing in it takes the focus.
class About : public QFrame
{
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr);

    // Runs each time the window is loaded, before it is first shown.
    void load();

    static QString creditsLine();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *addLabel(const QString &name, const QRect &twips, const QFont &font,
                     const QString &text);
    // A click is a press and a release of the left button on the same part of the window.
    bool handleMouse(QObject *target, QEvent *event);

    QLabel *m_versionLabel = nullptr;
    QObject *m_pressed = nullptr;
};
