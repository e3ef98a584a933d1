/*
 * Builds the help, version and hint texts as strings and leaves printing to the caller. help()
 * goes through the option table, lays each option's head over the indent of its wrapped
 * description, and sets out the exit statuses the same way. Running text passes through wrapped(),
 * while texts with line breaks of their own are added as they stand. No state is kept between
 * calls.
 */
#include "cli/HelpText.h"

#include "cli/CliOption.h"
#include "platform/fs/AppInfo.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OrdwickSift", text);
}

// Where the descriptions of the options begin, as in coreutils' help.
constexpr int descriptionColumn = 24;

// Both beginnings are six columns wide, so the long names line up whether or not there is a short
// one.
QString optionHead(const CliOption &option)
{
    QString head = option.shortName
                       ? QStringLiteral("  -%1, ").arg(QChar::fromLatin1(option.shortName))
                       : QStringLiteral("      ");
    head += QStringLiteral("--") + QLatin1String(option.longName);
    if (option.valueName)
        head += u'=' + QLatin1String(option.valueName);
    return head;
}

} // namespace

// Fills each line greedily and ends every line with a newline; empty text gives an empty string. A
// word too long for the width is not cut but gets a line to itself.
QString HelpText::wrapped(const QString &text, int indent, int width)
{
    QString out;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the space before the word: at indent 24 and width 80, a line holds up to 56
        // characters.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            out += QString(indent, u' ') + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        out += QString(indent, u' ') + line + u'\n';
    return out;
}

QString HelpText::help()
{
    // Not passed through wrapped(), which would drop the line breaks' layout and the double spaces
    // that align "or:".
    QString text = tr("Usage: ordwick-sift [OPTION]... SRC DEST\n"
                      "  or:  ordwick-sift --undo=FILE [OPTION]...\n");
    text += wrapped(tr("Sort the files of SRC into folders of DEST named after the upper-cased "
                       "first character of each name, as Ordwick does, and print the log."),
                    0);
    text += u'\n';
    text += wrapped(tr("Mandatory arguments to long options are mandatory for short options "
                       "too."),
                    0);
    for (const CliOption &option : CliOption::all()) {
        const QString head = optionHead(option);
        QString description = wrapped(tr(option.help), descriptionColumn);
        // A head of up to 22 characters shares the first line of its description: cutting as many
        // indent spaces as the head is long keeps the text at column 24. A longer head gets its
        // own line.
        if (head.size() + 2 <= descriptionColumn)
            text += head + description.mid(head.size());
        else
            text += head + u'\n' + description;
    }
    text += u'\n';
    text += wrapped(tr("Standard output gets the log lines, one per action, then a summary; "
                       "failures go to standard error as one line each, "
                       "'ordwick-sift: PATH: reason (error N)'."),
                    0);
    text += u'\n';
    text += tr("Exit status:\n");
    const struct
    {
        const char *status;
        const char *meaning;
    } statuses[] = {
        {"0", "the run reached its summary (or help or version was shown)"},
        {"1", "a file or folder failed: the files after it were left alone"},
        {"2", "the command line was wrong: nothing was read"},
        {"3", "no file of SRC matches the mask"},
        {"128+N", "signal N (SIGINT, SIGTERM, SIGHUP) stopped the run between two files"},
    };
    // The space and the status padded to 7 make 8 columns, which replace the first line's indent;
    // later lines keep theirs.
    for (const auto &[status, meaning] : statuses)
        text +=
            QStringLiteral(" %1").arg(QLatin1String(status), -7) + wrapped(tr(meaning), 8).mid(8);
    text += u'\n';
    text += tr("Report bugs to: %1\nOrdwick home page: <%2>\n").arg(supportEmail(), webAddress());
    return text;
}

QString HelpText::version()
{
    // The name and number stay outside tr(), so this line is the same in every language.
    return QStringLiteral("ordwick-sift (Ordwick) %1.%2.%3\n")
               .arg(ORDWICK_VERSION_MAJOR)
               .arg(ORDWICK_VERSION_MINOR)
               .arg(ORDWICK_VERSION_PATCH) +
           tr("Copyright (C) 2026 the Ordwick developers.\n"
              "License: MIT (Expat) <https://opensource.org/license/mit>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
}

QString HelpText::tryHelp()
{
    return tr("Try 'ordwick-sift --help' for more information.\n");
}
