#pragma once

#include <QString>
#include <QStringList>

// Every file under root, hidden ones included, as "relative path=content", sorted: two
// trees that hold the same files read the same.
QStringList treeOf(const QString &root);
