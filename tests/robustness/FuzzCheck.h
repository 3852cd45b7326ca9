// A fuzz target's assertion: a failed check traps, which libFuzzer reports
// with the input that caused it, in builds with or without NDEBUG.
#pragma once

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            __builtin_trap();                                                                                          \
    } while (0)
