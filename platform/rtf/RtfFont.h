#pragma once

#include <QFont>
#include <QString>

// One entry of a document's font table.
struct RtfFont
{
    QString name;
    int charsetCodePage = 0; // from \fcharset; 0: the document's code page
    int codePage = 0;        // from \cpg; wins over the charset
    QFont::StyleHint styleHint = QFont::AnyStyle;

    int effectiveCodePage() const { return codePage > 0 ? codePage : charsetCodePage; }
};
