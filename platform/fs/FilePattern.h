#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>

// A file mask such as "*.jpg;*.png": letter case ignored, '*' any run, '?' one
// character, "*.*" every name, a closing '.' a name without an extension ("*." the
// names that hold no dot).
class FilePattern
{
public:
    explicit FilePattern(const QString &text = QStringLiteral("*.*"));

    QString text() const { return m_text; }
    bool matches(const QByteArray &name) const;
    static bool hasWildcards(const QString &text);
    // The ASCII letters that some letter beyond ASCII folds to.
    static constexpr const char *foldTargetsBeyondAscii = "ks";

private:
    // One alternative of the mask, case-folded, as code points; ASCII masks also
    // keep a lower-cased byte form so that ASCII names match without decoding.
    struct Part
    {
        std::u32string codePoints;
        QByteArray asciiLower; // empty unless the part is pure ASCII
        bool isAscii = false;
        // "*.jpg": testing the name's end will do; asciiTail holds ".jpg".
        bool isStarThenText = false;
        QByteArray asciiTail;
        // No letter beyond ASCII folds to a letter of the tail, so the end test on bytes
        // serves names beyond ASCII too.
        bool tailServesAnyName = false;
        // The text after the last wildcard, which every matching name ends with: tested
        // on bytes first, it turns most names away cheaply. Empty when it cannot serve.
        QByteArray asciiEnd;
        // "*.": the part without its closing dot, for names that hold no dot.
        bool wantsNoDot = false;
    };

    QString m_text;
    QStringList m_parts;
    QList<Part> m_compiled;
    bool m_matchesAll = false;
    bool m_anyWantsNoDot = false;
};
