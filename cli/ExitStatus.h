#pragma once

// What ordwick-sift's exit status says; a signal that stopped the run gives 128 + its
// number, as a shell tells of a program a signal ended.
namespace ExitStatus {
enum : int
{
    Sifted = 0,
    Failed = 1,
    BadArguments = 2,
    NoFiles = 3,
    SignalBase = 128
};
} // namespace ExitStatus
