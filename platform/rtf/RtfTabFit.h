#pragma once

#include <QtGlobal>

class QTextDocument;

// A view that wraps at its width and never scrolls sideways cannot reach a tab stop
// past its right edge: the text after such a tab would go to the next line, and every
// line of a table of contents would break in two. Such stops are put at the edge; the
// stops as the document states them are kept, to fit them again to another width.
// The tables' columns are fitted with them (RtfTableFit).
class RtfTabFit
{
public:
    // Fits the stops of the document's paragraphs (those outside tables) to a text
    // width; 0 or less gives back the stops as stated.
    static void fit(QTextDocument *document, qreal width);
    // Fits them again each time the document is laid out to another width.
    static void follow(QTextDocument *document);
};
