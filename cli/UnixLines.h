#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// The log text as standard output shows it: Unix lines (CR LF made LF) and a final line
// feed. The two empty lines that part this run's text from a --log file's earlier text
// are left out, as that text is not shown.
class UnixLines
{
public:
    using Write = std::function<void(QByteArrayView)>;
    // skipJoint: the text begins with the joint to earlier text.
    UnixLines(Write write, bool skipJoint);

    void take(QByteArrayView text);
    // Ends the last line, if the text did not.
    void finish();

private:
    Write m_write;
    qsizetype m_skip;
    bool m_heldReturn = false; // a CR ended the last piece: the LF may follow in the next
    char m_last = '\n';
};
