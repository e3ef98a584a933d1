/*
 * Turns the argument bytes into SiftArguments in two stages. The first walks the list once and
 * notes in Given which options came, with their raw values, and the operands. The second weighs
 * these against each other and fills the result. Each step that can fail writes one message to the
 * shared problem string and returns false, null or nothing, so the first fault ends the parse.
 */
#include "cli/CommandLine.h"

#include "cli/CliOption.h"

#include <QCoreApplication>

#include <array>
#include <vector>

namespace {

QString tr(const char *text)
{
    // Translations are looked up under the context OrdwickSift; where there is none, Qt gives back
    // the English text.
    return QCoreApplication::translate("OrdwickSift", text);
}

// An argument as the messages quote it.
QString shown(const QByteArray &bytes)
{
    // Bytes that are not UTF-8 turn into replacement characters, so this is for messages; folder
    // and file names are passed on as bytes.
    return QString::fromUtf8(bytes);
}

QString longForm(const CliOption &option)
{
    return QStringLiteral("--") + QLatin1String(option.longName);
}

// What the command line gave, before the options are weighed against each other.
struct Given
{
    // Indexed by Id. No value means the option was not given, which differs from an empty value,
    // as "--log=" leaves.
    std::array<std::optional<QByteArray>, CliOption::Count> values; // a switch: empty
    QByteArrayList operands;

    bool has(CliOption::Id id) const { return values[id].has_value(); }
};

// The option named by a long argument's name: itself, or the only one it begins.
const CliOption *findLong(const QByteArray &name, QString *problem)
{
    // An exact name wins at once, even over a longer one it begins. Otherwise the candidates are
    // gathered: "--js" finds json alone, while "--j" finds json and journal and is refused with
    // both listed.
    std::vector<const CliOption *> begun;
    for (const CliOption &option : CliOption::all()) {
        if (name == option.longName)
            return &option;
        if (QByteArray(option.longName).startsWith(name))
            begun.push_back(&option);
    }
    if (begun.size() == 1)
        return begun.front();
    if (begun.empty()) {
        *problem = tr("unrecognized option '%1'").arg(QStringLiteral("--") + shown(name));
        return nullptr;
    }
    QString possibilities;
    for (const CliOption *option : begun)
        possibilities += QStringLiteral(" '%1'").arg(longForm(*option));
    *problem =
        tr("option '%1' is ambiguous; possibilities:").arg(QStringLiteral("--") + shown(name)) +
        possibilities;
    return nullptr;
}

const CliOption *findShort(char name)
{
    for (const CliOption &option : CliOption::all()) {
        // A 0 stands for no short form and must not match as a letter.
        if (option.shortName != 0 && option.shortName == name)
            return &option;
    }
    return nullptr;
}

bool take(Given &given, const CliOption &option, const QByteArray &value, QString *problem)
{
    // Long and short forms share one slot, so "-c --copy" is refused just as "-cc" is.
    if (given.has(option.id)) {
        *problem = tr("option '%1' is given more than once").arg(longForm(option));
        return false;
    }
    given.values[option.id] = value;
    return true;
}

// A long argument, "--name" or "--name=value"; the value may be the next argument.
bool readLong(const QByteArrayList &arguments, qsizetype &i, Given &given, QString *problem)
{
    const QByteArray body = arguments[i].mid(2);
    // The first '=' splits name from value, and later ones belong to the value: "--mask=a=b" gives
    // the mask "a=b".
    const qsizetype equals = body.indexOf('=');
    const CliOption *option = findLong(equals < 0 ? body : body.left(equals), problem);
    if (!option)
        return false;
    if (option->value == CliOption::NoValue) {
        // Even "--copy=" with nothing after it is refused.
        if (equals >= 0) {
            *problem = tr("option '%1' doesn't allow an argument").arg(longForm(*option));
            return false;
        }
        return take(given, *option, QByteArray(), problem);
    }
    if (equals >= 0)
        return take(given, *option, body.mid(equals + 1), problem);
    if (i + 1 >= arguments.size()) {
        *problem = tr("option '%1' requires an argument").arg(longForm(*option));
        return false;
    }
    // The next argument is the value whatever it looks like: "--mask -n" makes "-n" the mask.
    // Moving i, which is the caller's own index, keeps readArguments from reading that argument
    // again.
    return take(given, *option, arguments[++i], problem);
}

// Short options, "-c", "-cq", "-m*.jpg" or "-m" and the value next.
bool readShort(const QByteArrayList &arguments, qsizetype &i, Given &given, QString *problem)
{
    const QByteArray argument = arguments[i];
    // Starts after the dash and goes on while the letters are switches. In "-cqm*.jpg", c and q
    // are noted, then m takes "*.jpg" and ends the loop.
    for (qsizetype j = 1; j < argument.size(); ++j) {
        const CliOption *option = findShort(argument[j]);
        if (!option) {
            *problem = tr("invalid option -- '%1'").arg(shown(argument.mid(j, 1)));
            return false;
        }
        if (option->value == CliOption::NoValue) {
            if (!take(given, *option, QByteArray(), problem))
                return false;
            continue;
        }
        // The rest of the argument is the value as it stands, '=' included: "-m=x" gives the mask
        // "=x".
        if (j + 1 < argument.size())
            return take(given, *option, argument.mid(j + 1), problem);
        if (i + 1 >= arguments.size()) {
            *problem =
                tr("option requires an argument -- '%1'").arg(QChar::fromLatin1(option->shortName));
            return false;
        }
        return take(given, *option, arguments[++i], problem);
    }
    return true;
}

std::optional<Given> readArguments(const QByteArrayList &arguments, QString *problem)
{
    Given given;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        // An empty argument and a lone "-" count as operands, and so does everything after "--", a
        // second "--" included.
        if (optionsEnded || argument.size() < 2 || !argument.startsWith('-')) {
            given.operands << argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (!(argument.startsWith("--") ? readLong(arguments, i, given, problem)
                                               : readShort(arguments, i, given, problem))) {
            return std::nullopt;
        }
    }
    return given;
}

// The folders: --from and --to where given, the operands in order for the others.
bool takeFolders(const Given &given, SiftArguments &arguments, QString *problem)
{
    // Index of the first operand not yet used. With "--to=/b /a" the operand /a becomes SRC; with
    // "--from=/a /b" the operand /b becomes DEST.
    qsizetype next = 0;
    for (const auto &[id, folder, name] : {std::tuple{CliOption::From, &arguments.from, "SRC"},
                                           std::tuple{CliOption::To, &arguments.to, "DEST"}}) {
        if (given.has(id))
            *folder = *given.values[id];
        else if (next < given.operands.size())
            *folder = given.operands[next++];
        else if (next == 0)
            *problem = tr("missing %1 folder").arg(QLatin1String(name));
        else
            *problem = tr("missing DEST folder after '%1'").arg(shown(given.operands.back()));
        // Relies on the problem being empty on entry: parse clears it, and a step that succeeds
        // leaves it so.
        if (!problem->isEmpty())
            return false;
        // An empty folder would turn into "/" once a name is joined to it.
        if (folder->isEmpty()) {
            *problem = tr("empty %1 folder name").arg(QLatin1String(name));
            return false;
        }
    }
    // With both --from and --to given no operand is used, so a single one is already too many.
    if (next < given.operands.size()) {
        *problem = tr("extra operand '%1'").arg(shown(given.operands[next]));
        return false;
    }
    return true;
}

bool takeFile(const Given &given, CliOption::Id id, std::optional<QByteArray> &file,
              QString *problem)
{
    // An option not given leaves file untouched, and that is no failure.
    if (!given.has(id))
        return true;
    if (given.values[id]->isEmpty()) {
        *problem = tr("option '%1' needs a file name").arg(longForm(CliOption::of(id)));
        return false;
    }
    file = given.values[id];
    return true;
}

bool takeConflict(const Given &given, SiftArguments &arguments, QString *problem)
{
    // With neither option given, conflict keeps the value SiftArguments starts with. Both together
    // pass if they agree: "--overwrite --on-conflict=overwrite" is accepted, but "--overwrite
    // --on-conflict=skip" is refused.
    if (given.has(CliOption::OnConflict)) {
        const QByteArray &what = *given.values[CliOption::OnConflict];
        if (what == "skip") {
            arguments.conflict = SiftArguments::Conflict::Skip;
        } else if (what == "overwrite") {
            arguments.conflict = SiftArguments::Conflict::Overwrite;
        } else if (what == "rename") {
            arguments.conflict = SiftArguments::Conflict::Rename;
        } else {
            *problem = tr("invalid argument '%1' for '--on-conflict' (skip, overwrite or rename)")
                           .arg(shown(what));
            return false;
        }
        if (given.has(CliOption::Overwrite) &&
            arguments.conflict != SiftArguments::Conflict::Overwrite) {
            *problem =
                tr("option '--overwrite' conflicts with '--on-conflict=%1'").arg(shown(what));
            return false;
        }
    } else if (given.has(CliOption::Overwrite)) {
        arguments.conflict = SiftArguments::Conflict::Overwrite;
    }
    return true;
}

// Options that only make sense beside another one, or never beside it.
bool checkCombinations(const Given &given, const SiftArguments &arguments, QString *problem)
{
    const auto refuse = [problem](const char *text) {
        *problem = tr(text);
        return false;
    };
    // These checks read the filled arguments, so they must run after takeConflict: --backup is
    // then also accepted with "--on-conflict=overwrite". For an undo that step is skipped, but
    // checkUndo has already refused the options behind the first three checks, which leaves the
    // one on --json and --quiet.
    if (arguments.removeIdentical && !arguments.skipIdentical)
        return refuse("option '--remove-identical' needs '--skip-identical'");
    if (arguments.removeIdentical && arguments.copy)
        return refuse("option '--remove-identical' deletes sources, which '--copy' keeps");
    if (arguments.backup && arguments.conflict != SiftArguments::Conflict::Overwrite)
        return refuse("option '--backup' needs '--overwrite'");
    if (arguments.json && arguments.quiet)
        return refuse("options '--json' and '--quiet' exclude each other");
    Q_UNUSED(given);
    return true;
}

// --undo takes the journal alone; the folders and the run's choices are in it.
bool checkUndo(const Given &given, QString *problem)
{
    for (const CliOption &option : CliOption::all()) {
        // A list of what is allowed, so a new option is refused beside --undo until it is added
        // here.
        const bool allowed = option.id == CliOption::Undo || option.id == CliOption::Quiet ||
                             option.id == CliOption::Json || option.id == CliOption::Progress;
        if (!allowed && given.has(option.id)) {
            *problem = tr("option '--undo' cannot be given with '%1'").arg(longForm(option));
            return false;
        }
    }
    if (!given.operands.isEmpty()) {
        *problem = tr("extra operand '%1'").arg(shown(given.operands.first()));
        return false;
    }
    return true;
}

} // namespace

std::optional<SiftArguments> CommandLine::parse(const QByteArrayList &list, QString *problem)
{
    // The problem pointer must not be null.
    problem->clear();
    const std::optional<Given> given = readArguments(list, problem);
    if (!given)
        return std::nullopt;
    SiftArguments arguments;
    arguments.help = given->has(CliOption::Help);
    arguments.version = given->has(CliOption::Version);
    // Returns before the folders are looked at, so "--help" works alone. The arguments have been
    // read by now, though, so "--help --bogus" still fails.
    if (arguments.help || arguments.version)
        return arguments;

    arguments.copy = given->has(CliOption::Copy);
    arguments.skipIdentical = given->has(CliOption::SkipIdentical);
    arguments.removeIdentical = given->has(CliOption::RemoveIdentical);
    arguments.backup = given->has(CliOption::Backup);
    arguments.dryRun = given->has(CliOption::DryRun);
    arguments.quiet = given->has(CliOption::Quiet);
    arguments.json = given->has(CliOption::Json);
    arguments.progress = given->has(CliOption::Progress);
    if (given->has(CliOption::Mask))
        arguments.mask = QString::fromUtf8(*given->values[CliOption::Mask]);
    // Undo comes before the folders, since it takes none and would otherwise fail on a missing
    // SRC.
    if (!takeFile(*given, CliOption::Undo, arguments.undo, problem))
        return std::nullopt;
    if (arguments.undo) {
        if (!checkUndo(*given, problem) || !checkCombinations(*given, arguments, problem))
            return std::nullopt;
        return arguments;
    }
    // The || chain stops at the first failure, so the problem holds a single message.
    if (!takeFolders(*given, arguments, problem) ||
        !takeFile(*given, CliOption::Log, arguments.logFile, problem) ||
        !takeFile(*given, CliOption::Journal, arguments.journal, problem) ||
        !takeConflict(*given, arguments, problem) || !checkCombinations(*given, arguments, problem))
        return std::nullopt;
    return arguments;
}
