#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the command line asks of ordwick-sift, its folders and files kept as bytes.
struct SiftArguments
{
    enum class Conflict
    {
        Skip,
        Overwrite,
        Rename
    };

    QByteArray from;
    QByteArray to;
    QString mask = QStringLiteral("*.*");
    bool copy = false;
    Conflict conflict = Conflict::Skip;
    bool skipIdentical = false;
    bool removeIdentical = false;
    bool backup = false;
    bool dryRun = false;
    bool quiet = false;
    bool json = false;
    bool progress = false;
    std::optional<QByteArray> logFile;
    std::optional<QByteArray> journal;
    std::optional<QByteArray> undo;
    bool help = false;
    bool version = false;
};
