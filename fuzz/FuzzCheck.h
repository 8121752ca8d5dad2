#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a reason when a reader breaks one of its promises, so the input that
// broke it is kept as a crash case.
inline void FuzzCheck(bool holds, const char *promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}
