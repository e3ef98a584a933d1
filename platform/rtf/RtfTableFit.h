#pragma once

#include <QtGlobal>

class QTextDocument;
class QTextTable;

// A view that wraps at its width and never scrolls sideways squeezes a wide table's
// columns until their words break inside. The width is shared among the columns as
// their cell edges say, but no column narrower than its longest word while the others
// can give way: a word breaks only where it alone is wider than its column's share.
class RtfTableFit
{
public:
    // Marks a table the reader has built to be fitted, noting the column shares its
    // edges give (percentages of the width). Its words are measured when it is first
    // fitted to a width.
    // A later run of a long table (continues) shares the widths of the runs before.
    static void mark(QTextTable *table, bool continues);
    // Shares the columns of the document's tables out at a text width; 0 or less
    // gives back the shares as stated.
    static void fit(QTextDocument *document, qreal width);
};
