#pragma once

#include <QTextEdit>

// A read-only view of a rich-text (RTF) document, wrapped at its width with a vertical
// scroll bar only. Links in the document are shown but never opened.
class RichTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextView(QWidget *parent = nullptr);

    // Shows the RTF file at path from its start, its WMF and EMF pictures as frames that
    // they replace as they are drawn (RtfMetafileDrawing, a child of the document).
    // Throws FsError when the file cannot be read; the view then keeps what it showed.
    void loadFile(const QString &path);
};
