#pragma once

#include <QString>

// What ordwick-sift says about itself, in the form GNU tools use.
class HelpText
{
public:
    // "Usage: ordwick-sift [OPTION]... SRC DEST", the options from the table, the exit
    // statuses and where to report bugs; no line longer than 80 columns.
    static QString help();
    // The name and version, the copyright line and the licence line.
    static QString version();
    // The line after a refused command line.
    static QString tryHelp();
    // Text cut into lines of at most width columns, each after indent spaces.
    static QString wrapped(const QString &text, int indent, int width = 80);
};
