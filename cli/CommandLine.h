#pragma once

#include "cli/SiftArguments.h"

#include <QByteArrayList>
#include <QString>

#include <optional>

// Reads ordwick-sift's arguments as GNU tools do: long options with "=VALUE" or the next
// argument as their value (a unique prefix is enough), short options alone or bundled
// ("-cq", "-m*.jpg"), "--" ending the options, and the operands SRC DEST anywhere among
// them. Each option may be given once. The arguments are bytes: a folder name that is
// not UTF-8 keeps them.
class CommandLine
{
public:
    // The arguments after the program's name, or nothing and the problem, one line as
    // GNU tools word it ("unrecognized option '--bogus'").
    static std::optional<SiftArguments> parse(const QByteArrayList &arguments, QString *problem);
};
