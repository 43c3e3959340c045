#pragma once
// A FIFO named like a picture file, and a guard that tells whether reading
// it returned by itself: a reader that opened it would wait for a writer
// for ever, so after a long grace the guard plays the writer, lets the read
// finish and reports that it had to.

#include <functional>
#include <string>

namespace ombrel::test {

// Makes a FIFO at `path`; throws when it cannot. Windows has no FIFOs in
// its file system (its named pipes live in a space of their own): there the
// stand-in is a folder, the other thing at a picture's name that is no
// regular file and must be refused before anything is read.
void makeFifo(const std::string& path);

// Runs `read`; false when it was still waiting on the FIFO at `path` after
// several seconds and had to be released by opening the FIFO for writing.
bool returnsWithoutAWriter(const std::string& path, const std::function<void()>& read);

}  // namespace ombrel::test
