/*
 * Writes a completion script for bash, zsh or fish, each in one pass over the option table. An
 * option's kind of value decides what the shell offers after it: folders, files, a fixed list of
 * words or nothing. For bash, options of a kind are gathered into shared case patterns, added
 * after the loop; zsh and fish get one entry per option. Descriptions go to zsh and fish,
 * shortened first and then escaped by each shell's own rules.
 */
#include "cli/Completions.h"

#include "cli/CliOption.h"

namespace {

const char header[] = "# Written from ordwick-sift's own table of options at its build: edit that "
                      "table, not this file.\n";

QByteArray longForm(const CliOption &option)
{
    return QByteArray("--") + option.longName;
}

QByteArray shortForm(const CliOption &option)
{
    // Callers check shortName first: a 0 would put a NUL byte into the script.
    return QByteArray("-") + option.shortName;
}

// The option's description up to its first clause, which is enough beside a completion.
QByteArray summaryOf(const CliOption &option)
{
    QByteArray text = option.help;
    // The stops are tried in turn, each on what the one before left. "take only the files matching
    // MASK: * and ..." is cut at the colon to "take only the files matching MASK".
    for (const char *stop : {": ", " (", ", "}) {
        const qsizetype at = text.indexOf(stop);
        if (at > 0)
            text.truncate(at);
    }
    return text;
}

// Inside single quotes of a POSIX shell or zsh.
QByteArray singleQuoted(QByteArray text)
{
    // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote added
    // and the string reopened: don't becomes don'\''t.
    return text.replace("'", "'\\''");
}

// zsh's _arguments spec text: brackets and colons stand for themselves only escaped.
QByteArray zshEscaped(QByteArray text)
{
    // Backslashes go first, or those added for the brackets and colons would be doubled.
    return text.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]").replace(":", "\\:");
}

} // namespace

QByteArray Completions::bash()
{
    QByteArray words;
    QByteArray folders, files, texts, choices;
    for (const CliOption &option : CliOption::all()) {
        words += ' ' + longForm(option);
        if (option.shortName)
            words += ' ' + shortForm(option);
        QByteArray pattern = longForm(option);
        if (option.shortName)
            pattern += '|' + shortForm(option);
        switch (option.value) {
        case CliOption::FolderValue:
            folders += (folders.isEmpty() ? "" : "|") + pattern;
            break;
        case CliOption::FileValue:
            files += (files.isEmpty() ? "" : "|") + pattern;
            break;
        case CliOption::TextValue:
            texts += (texts.isEmpty() ? "" : "|") + pattern;
            break;
        case CliOption::ChoiceValue:
            // compgen -W splits the choices at their spaces.
            choices += "        " + pattern + ") COMPREPLY=($(compgen -W '" + option.choices +
                       "' -- \"$cur\")); return ;;\n";
            break;
        case CliOption::NoValue:
            break;
        }
    }
    QByteArray script = "# bash completion for ordwick-sift\n";
    script += header;
    // For "--log=FI" the words are "--log", "=" and "FI", so the option stands two words back.
    // Right after the '=', prev is already the option and cur is emptied.
    script += "_ordwick_sift()\n"
              "{\n"
              "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
              "    # \"--log=FILE\": bash splits the word at the '='.\n"
              "    if [[ $cur == = ]]; then\n"
              "        cur=\n"
              "    elif [[ $prev == = ]]; then\n"
              "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
              "    fi\n"
              "    case $prev in\n";
    // The patterns become "--from|--to", "--log|-l|--journal|--undo" and "--mask|-m". Each group
    // needs an option, since a case branch with an empty pattern is a syntax error in bash.
    script += "        " + folders + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    script += "        " + files + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
    script += "        " + texts + ") COMPREPLY=(); return ;;\n";
    script += choices;
    script += "    esac\n"
              "    if [[ $cur == -* ]]; then\n"
              "        COMPREPLY=($(compgen -W '" +
              words.mid(1) +
              "' -- \"$cur\"))\n"
              "        return\n"
              "    fi\n"
              "    # SRC and DEST.\n"
              "    COMPREPLY=($(compgen -d -- \"$cur\"))\n"
              "}\n"
              "complete -o filenames -F _ordwick_sift ordwick-sift\n";
    return script;
}

QByteArray Completions::zsh()
{
    QByteArray script = "#compdef ordwick-sift\n";
    // zsh looks for the #compdef tag on the first line, so the header has to follow it.
    script += header;
    // -s allows bundled letters and -S ends the options at "--", as the parser does.
    script += "_arguments -s -S \\\n";
    for (const CliOption &option : CliOption::all()) {
        const QByteArray description = '[' + zshEscaped(summaryOf(option)) + ']';
        QByteArray action;
        switch (option.value) {
        case CliOption::FolderValue:
            action = QByteArray(":") + option.valueName + ":_files -/";
            break;
        case CliOption::FileValue:
            action = QByteArray(":") + option.valueName + ":_files";
            break;
        case CliOption::TextValue:
            action = QByteArray(":") + option.valueName + ": ";
            break;
        case CliOption::ChoiceValue:
            action = QByteArray(":") + option.valueName + ":(" + option.choices + ')';
            break;
        case CliOption::NoValue:
            break;
        }
        const bool takesValue = option.value != CliOption::NoValue;
        QByteArray spec;
        if (option.shortName) {
            // Log gives '(-l --log)'{-l+,--log=}'[...]:FILE:_files'. The braces stay outside the
            // quotes so that zsh expands them into two specs, and the list in parentheses stops
            // offering both forms once one is given.
            spec = "'(" + shortForm(option) + ' ' + longForm(option) + ")'{" + shortForm(option) +
                   (takesValue ? "+" : "") + ',' + longForm(option) + (takesValue ? "=" : "") +
                   "}'";
        } else {
            spec = '\'' + longForm(option) + (takesValue ? "=" : "");
        }
        // Either branch leaves a single quote open, which is closed here.
        script += "    " + spec + singleQuoted(description + action) + "' \\\n";
    }
    script += "    '1:SRC:_files -/' \\\n"
              "    '2:DEST:_files -/'\n";
    return script;
}

QByteArray Completions::fish()
{
    QByteArray script = "# fish completion for ordwick-sift\n";
    script += header;
    script += "complete -c ordwick-sift -f -a '(__fish_complete_directories (commandline -ct))'\n";
    for (const CliOption &option : CliOption::all()) {
        QByteArray line = "complete -c ordwick-sift";
        if (option.shortName)
            line += QByteArray(" -s ") + option.shortName;
        line += QByteArray(" -l ") + option.longName;
        switch (option.value) {
        case CliOption::FolderValue:
            line += " -x -a '(__fish_complete_directories (commandline -ct))'";
            break;
        case CliOption::FileValue:
            // -F brings back the file names that the general -f above turns off.
            line += " -r -F";
            break;
        case CliOption::TextValue:
            line += " -x";
            break;
        case CliOption::ChoiceValue:
            line += QByteArray(" -x -a '") + option.choices + '\'';
            break;
        case CliOption::NoValue:
            break;
        }
        line += " -d '" + summaryOf(option).replace("\\", "\\\\").replace("'", "\\'") + "'\n";
        script += line;
    }
    return script;
}
