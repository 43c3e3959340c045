/*
 * Prints the failing condition with its file and line to stderr, then aborts, so a run stops at
 * the first broken promise.
 */
#pragma once
// An assertion that stays in release builds: the fuzzer's oracle.

#include <cstdio>
#include <cstdlib>

// The do-while makes it one statement, so a check can stand unbraced under an if.
#define FUZZ_CHECK(condition)                                                         \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,     \
                         #condition);                                                 \
            std::abort();                                                             \
        }                                                                             \
    } while (0)
