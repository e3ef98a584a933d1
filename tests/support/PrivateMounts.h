#pragma once

#include <cerrno>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Moves this test process into a mount namespace of its own, once: the tmpfs and bind
// mounts it makes are then seen by it and its children alone, never in the drive
// lists of other tests running beside it, and they vanish with it however it ends.
// Where that is not allowed the mounts are made where everyone sees them; the result
// says which.
inline bool keepMountsPrivate()
{
    static const bool done = [] {
        // Only a process of one thread may leave; the short-lived threads that ask
        // volumes whether they answer are waited out.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (::unshare(CLONE_NEWNS) == 0)
                return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
            if (errno != EINVAL)
                return false;
            ::usleep(10000);
        }
        return false;
    }();
    return done;
}
