#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

// The log box's text, counted in UTF-16 units as a QString is, but kept as UTF-8 in
// blocks of about four thousand units: a log of a million lines costs about its own
// bytes, not twice them, and a position still finds its block at once. Appends go into
// a last block kept as it came.
class LogText
{
public:
    qsizetype size() const { return m_sealedUnits + m_tail.size(); }
    QChar at(qsizetype position) const;
    QString mid(qsizetype position, qsizetype length) const;
    QString toString() const { return mid(0, size()); }

    void append(QStringView text);
    void chop(qsizetype count);

private:
    struct Block
    {
        qsizetype start = 0; // in units from the start of the text
        qsizetype units = 0;
        // UTF-8, or the units themselves where the block holds a surrogate on its own
        // (which UTF-8 cannot carry) or starts with a byte order mark.
        QByteArray bytes;
        bool raw = false;
    };

    static Block seal(QStringView units, qsizetype start);
    static QString decode(const Block &block);
    // The block holding position, which is below m_sealedUnits.
    const Block &blockAt(qsizetype position) const;

    std::vector<Block> m_blocks;
    qsizetype m_sealedUnits = 0;
    QString m_tail;
};
