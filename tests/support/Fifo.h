#pragma once
// A FIFO named like a picture file, and a guard that tells whether reading
// it returned by itself: a reader that opened it would wait for a writer
// for ever, so after a long grace the guard plays the writer, lets the read
// finish and reports that it had to.

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Windows has no FIFOs in its file system (its named pipes live in a space
// of their own, not at a path of one's choosing): a test of one starts with
// this and is skipped there.
#ifdef _WIN32
#define OMBREL_SKIP_WITHOUT_FIFOS() GTEST_SKIP() << "no FIFOs in the Windows file system"
#else
#define OMBREL_SKIP_WITHOUT_FIFOS() static_cast<void>(0)
#endif

namespace ombrel::test {

// Makes a FIFO at `path`; throws when it cannot.
void makeFifo(const std::string& path);

// Runs `read`; false when it was still waiting on the FIFO at `path` after
// several seconds and had to be released by opening the FIFO for writing.
bool returnsWithoutAWriter(const std::string& path, const std::function<void()>& read);

}  // namespace ombrel::test
