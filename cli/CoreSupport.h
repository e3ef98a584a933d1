#pragma once

// Which of the tool's opt-in choices the sift core carries out. The command line reads
// them all, but one whose work the core does not do yet is refused instead of being run
// as a plain sift: a preview that moves the files, or an overwrite that keeps no backup,
// would do harm. Each flag turns true with the core's part of it.
struct CoreSupport
{
    static constexpr bool preview = false;   // --dry-run
    static constexpr bool rename = false;    // --on-conflict=rename
    static constexpr bool identical = false; // --skip-identical, --remove-identical
    static constexpr bool backup = false;    // --backup
    static constexpr bool journal = false;   // --journal
};
