#pragma once

#include <QByteArray>

class FileSystem;
class Journal;
class SiftLog;
class SiftPaths;
struct SiftRequest;
struct SiftTally;

// The opt-in ways of settling a clash, before overwrite or skip have their say: a file
// whose name holds the same bytes is left out as identical (skipIdentical), and a file
// whose name is taken is kept beside it under a numbered name (renameOnConflict), which
// wins over overwrite as it replaces nothing. A name held by the source itself (a second
// link, a link to it) is no clash to settle here: such a file is skipped as ever.
class ClashOptions
{
public:
    // journal: only kept, and written to once the run sifts.
    ClashOptions(FileSystem &fileSystem, SiftLog &log, Journal &journal, const SiftRequest &request,
                 SiftTally &tally);

    // Settles the clash of source with the file standing at its name in paths' letter
    // folder, logged and counted; false where the request asks for none of these ways or
    // none applies, leaving the clash to overwrite or skip.
    bool settle(const QByteArray &source, const SiftPaths &paths, const QByteArray &name);

    // Numbered names tried for one file before the run gives up on it.
    static constexpr int maxNumber = 9999;

private:
    // Whether source holds the bytes of the file at target (shown in the log as shown),
    // settled as identical if so.
    bool settledIdentical(const QByteArray &source, const QByteArray &target,
                          const QByteArray &shown);
    // Places source under the first numbered name that is free (or holds its bytes).
    void keepBoth(const QByteArray &source, const SiftPaths &paths, const QByteArray &name);

    FileSystem &m_fileSystem;
    SiftLog &m_log;
    Journal &m_journal;
    const SiftRequest &m_request;
    SiftTally &m_tally;
};
