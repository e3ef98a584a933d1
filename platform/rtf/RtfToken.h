#pragma once

#include <QByteArrayView>

// One lexical unit of RTF. Views point into the input, which outlives them.
struct RtfToken
{
    enum class Type
    {
        End,
        GroupOpen,
        GroupClose,
        ControlWord,   // name, optional parameter
        ControlSymbol, // symbol: a backslash and one non-letter
        HexByte,       // \'hh: byte
        Text,          // data: plain bytes, no braces, backslashes or line ends
        Binary,        // data: the bytes that follow \binN
    };

    Type type = Type::End;
    QByteArrayView name; // empty for a control word longer than the lexer accepts
    bool hasParameter = false;
    int parameter = 0; // clamped to the int range
    char symbol = 0;
    unsigned char byte = 0;
    QByteArrayView data;
};
