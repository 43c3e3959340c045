#pragma once
// The fuzzed jobs. Each takes the bytes of one file, runs it through the
// program's own code and aborts when something that must hold does not; a
// crash, a sanitizer report or an abort is a finding. The same functions run
// under libFuzzer (FuzzerMain.cpp) and, for the kept regression inputs, under
// ctest (tests/fuzz/).

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// ReadBmpFile on the bytes, then the read picture is checked, resampled and
// written as JPEG.
void readBmpCase(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz
