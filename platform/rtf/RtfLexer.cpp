/*
 * Reads RTF bytes from m_position on and returns one token per call, moving past what it has used.
 * The first byte decides the path: a brace, a run of text, or a backslash that leads to
 * controlWord, hexByte or a control symbol. A \bin word leaves its byte count in m_pendingBinary,
 * and the following call to next takes that many bytes unread. At the end of the input a default
 * token comes back.
 */
#include "platform/rtf/RtfLexer.h"

#include "platform/rtf/RtfHex.h"

#include <limits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

RtfToken RtfLexer::next()
{
    RtfToken token;
    const qsizetype size = m_input.size();
    // Has to come before any look at the bytes, since binary data may contain braces, backslashes
    // and line breaks that are not syntax.
    if (m_pendingBinary > 0) {
        // A count beyond the end is cut: 10 announced with 4 bytes left gives 4.
        const qsizetype length = std::min(m_pendingBinary, size - m_position);
        m_pendingBinary = 0;
        token.type = RtfToken::Type::Binary;
        token.data = m_input.sliced(m_position, length);
        m_position += length;
        return token;
    }
    // Line breaks in the source are not text, so a run broken by one arrives as two Text tokens.
    while (m_position < size && (m_input[m_position] == '\r' || m_input[m_position] == '\n'))
        ++m_position;
    if (m_position >= size)
        return token;

    const char c = m_input[m_position];
    if (c == '{' || c == '}') {
        ++m_position;
        token.type = c == '{' ? RtfToken::Type::GroupOpen : RtfToken::Type::GroupClose;
        return token;
    }
    if (c != '\\') {
        const qsizetype start = m_position;
        while (m_position < size) {
            const char d = m_input[m_position];
            if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n')
                break;
            ++m_position;
        }
        token.type = RtfToken::Type::Text;
        token.data = m_input.sliced(start, m_position - start);
        return token;
    }

    ++m_position; // the backslash
    if (m_position >= size)
        return token; // a lone backslash at the end says nothing
    const char after = m_input[m_position];
    if (isLetter(after))
        return controlWord();
    ++m_position;
    if (after == '\'')
        return hexByte();
    token.type = RtfToken::Type::ControlSymbol;
    token.symbol = after;
    return token;
}

RtfToken RtfLexer::controlWord()
{
    RtfToken token;
    token.type = RtfToken::Type::ControlWord;
    const qsizetype size = m_input.size();
    const qsizetype start = m_position;
    while (m_position < size && isLetter(m_input[m_position]))
        ++m_position;
    // A longer word is still consumed whole, but keeps an empty name.
    if (m_position - start <= kMaxControlWordLength)
        token.name = m_input.sliced(start, m_position - start);

    bool negative = false;
    // A minus is a sign only before a digit; in "\b-x" it stays behind as text.
    if (m_position + 1 < size && m_input[m_position] == '-' && isDigit(m_input[m_position + 1])) {
        negative = true;
        ++m_position;
    }
    if (m_position < size && isDigit(m_input[m_position])) {
        // Saturate instead of overflowing; all the digits are still consumed.
        constexpr long long limit = std::numeric_limits<int>::max();
        long long value = 0;
        while (m_position < size && isDigit(m_input[m_position])) {
            // Tested before multiplying, so value stays below about 22 billion, well within long
            // long.
            if (value <= limit)
                value = value * 10 + (m_input[m_position] - '0');
            ++m_position;
        }
        value = std::min(value, limit);
        token.hasParameter = true;
        token.parameter = static_cast<int>(negative ? -value : value);
    }
    if (m_position < size && m_input[m_position] == ' ')
        ++m_position; // the delimiter belongs to the control word

    // The delimiting space is already consumed, so the data starts exactly at m_position.
    if (token.name == "bin" && token.hasParameter && token.parameter > 0)
        m_pendingBinary = token.parameter;
    return token;
}

RtfToken RtfLexer::hexByte()
{
    RtfToken token;
    const qsizetype size = m_input.size();
    int value = -1;
    if (m_position < size)
        value = hexValue(m_input[m_position]);
    if (value < 0) {
        // "\'" without a hex digit: nothing to decode, the next bytes read as usual.
        token.type = RtfToken::Type::ControlSymbol;
        token.symbol = '\'';
        return token;
    }
    ++m_position;
    // The second digit is optional: "\'41" gives 4 * 16 + 1 = 65, while "\'4" before a non-digit
    // gives 4.
    if (m_position < size && hexValue(m_input[m_position]) >= 0) {
        value = value * 16 + hexValue(m_input[m_position]);
        ++m_position;
    }
    token.type = RtfToken::Type::HexByte;
    token.byte = static_cast<unsigned char>(value);
    return token;
}
