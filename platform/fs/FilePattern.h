#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A file mask such as "*.jpg;*.png": letter case ignored, '*' any run, '?' one
// character, "*.*" every name.
class FilePattern
{
public:
    explicit FilePattern(const QString &text = QStringLiteral("*.*"));

    QString text() const { return m_text; }
    bool matches(const QByteArray &name) const;
    static bool hasWildcards(const QString &text);

private:
    QString m_text;
    QStringList m_parts;
    bool m_matchesAll = false;
};
