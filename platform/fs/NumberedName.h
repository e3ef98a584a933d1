#pragma once

#include <QByteArray>

// The names a file is kept under beside another of its name: "name (1).ext", "name (2).ext",
// and so on. The number goes before the extension, so that the file keeps its type (and the
// program that opens it) and sorts beside the file it met:
// - "photo.jpg" gives "photo (1).jpg"; "README" gives "README (1)";
// - a leading dot starts a hidden name, no extension: ".bashrc" gives ".bashrc (1)", and
//   ".config.json" gives ".config (1).json";
// - "a.tar.gz" gives "a (1).tar.gz": an archive of tar is named by both extensions, and
//   "a.tar (1).gz" would read as a plain gzip file; any other run of dots counts its last
//   extension alone ("report.v2.pdf" gives "report.v2 (1).pdf").
// The number is added to the name as it is; a number already in a name is the name's own
// ("Part (2).txt" gives "Part (2) (1).txt"), never counted on. Names are bytes: a dot is
// a dot in any encoding.
class NumberedName
{
public:
    // name with the number n (1 or more) put in.
    static QByteArray numbered(const QByteArray &name, int n);
    // Where the number goes in name: the size of the part before the extension.
    static qsizetype stemSize(const QByteArray &name);
};
