#pragma once

#include "platform/fs/NameList.h"

#include <QByteArray>
#include <QString>

// What a run works on, read from the window (or the driver's arguments).
struct SiftRequest
{
    NameList names;               // bare file names, in list order
    QByteArray sourceFolder;      // the folder those names were listed from
    QByteArray destinationFolder; // receives the letter folders
    bool overwrite = false;
    bool move = true; // false: copy
    QString maskText; // only quoted in the message for an empty list
};
