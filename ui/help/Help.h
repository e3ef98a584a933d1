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

    // Ordwick.RTF in the program's own folder.
    static QString documentPath();
    // Lets tests read the document from a folder of their own; empty means the program's.
    static void setDocumentFolder(const QString &folder);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *m_frame4 = nullptr;
    RichTextView *m_richTextBox1 = nullptr;
    QPushButton *m_command1 = nullptr;
};
