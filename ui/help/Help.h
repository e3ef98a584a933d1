#pragma once

#include <QFrame>

class QGroupBox;
class QPushButton;
class RichTextView;

// The Help window: the help document in a scrolling view, closed with its Close button.
class Help : public QFrame
{
    Q_OBJECT
public:
    explicit Help(QWidget *parent = nullptr);

    // Runs each time the window is loaded, before it is first shown.
    void load();

    // Ordwick.RTF for the running program: see documentPathFor.
    static QString documentPath();
    // Ordwick.RTF beside the program in programFolder (a build tree), else in
    // ../share/ordwick/ from it (an installed program); the first when neither exists.
    static QString documentPathFor(const QString &programFolder);
    // Lets tests read the document from a folder of their own; empty means the program's.
    static void setDocumentFolder(const QString &folder);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *m_frame = nullptr;
    RichTextView *m_document = nullptr;
    QPushButton *m_closeButton = nullptr;
};
