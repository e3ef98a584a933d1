#pragma once

#include <cerrno>

// Calls a system call again for as long as a signal interrupts it.
template <typename Call> auto retryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}
