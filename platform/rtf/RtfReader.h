#pragma once

#include <QByteArray>

class QTextDocument;

// Turns RTF bytes into a formatted document. Never fails: whatever cannot be read
// is left out. Time grows linearly with the input.
class RtfReader
{
public:
    static void read(const QByteArray &rtf, QTextDocument *document);
};
