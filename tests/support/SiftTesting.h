#pragma once

#include "sift/SiftRequest.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

// What the tests of a sift run expect of it, written out once.

// A request for those names (with the kinds a listing gave them) from source, with the
// mask "*.*" as the window starts.
SiftRequest requestFor(const NameList &names, const QByteArray &source,
                       const QByteArray &destination, bool move, bool overwrite);

// The lines of the summary block that close a run's log, before its counter lines.
QStringList summary(const QStringList &counterLines);

// The message a run that failed with that number shows.
QString failureMessage(int number);
