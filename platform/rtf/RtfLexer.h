#pragma once

#include "platform/rtf/RtfToken.h"

#include <QByteArrayView>

// Splits RTF into tokens in one forward pass. Every byte is looked at a bounded
// number of times, so lexing is linear in the input whatever it holds.
class RtfLexer
{
public:
    static constexpr qsizetype kMaxControlWordLength = 32;

    explicit RtfLexer(QByteArrayView input) : m_input(input) {}

    RtfToken next();

private:
    RtfToken controlWord();
    RtfToken hexByte();

    QByteArrayView m_input;
    qsizetype m_position = 0;
    qsizetype m_pendingBinary = 0; // bytes of \bin data that come next
};
