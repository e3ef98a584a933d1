#pragma once

#include <QByteArray>
#include <QString>

// JSON strings for names that are bytes. Each run of valid UTF-8 is written as JSON
// writes text (", \ and the controls U+0000-U+001F escaped, U+007F too); each byte that
// is not part of valid UTF-8 (a stray 0x80-0xFF byte, a truncated or overlong sequence,
// an encoded surrogate) is written "\udcXX", XX being the byte in lower-case hex: the
// lone low surrogate U+DC80-U+DCFF that Python's "surrogateescape" gives for it, so
// os.fsencode(json.loads(line)["source"]) is the name's bytes again. Valid UTF-8 never
// holds a surrogate, so the escape stands only for such a byte.
class JsonText
{
public:
    static QByteArray bytesString(const QByteArray &bytes);
    static QByteArray textString(const QString &text);
};
