#pragma once

#include <sched.h>
#include <sys/mount.h>

// Moves this test process into a mount namespace of its own, once: the tmpfs and bind
// mounts it makes are then seen by it and its children alone, never in the drive
// lists of other tests running beside it, and they vanish with it however it ends.
// Where that is not allowed the mounts are made where everyone sees them.
inline void keepMountsPrivate()
{
    static const bool done = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)done;
}
