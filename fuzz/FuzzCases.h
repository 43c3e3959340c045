#pragma once
// The fuzzed jobs. Each takes the bytes of one file, runs it through the
// program's own code and aborts when something that must hold does not; a
// crash, a sanitizer report or an abort is a finding. The same functions run
// under libFuzzer (FuzzerMain.cpp) and, for the kept regression inputs, under
// ctest (tests/fuzz/).

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// The BMP reader on the bytes, then the read picture is checked, resampled and
// written as JPEG.
void readBmpCase(const uint8_t* data, size_t size);

// The JPEG reader on the bytes, then the same as for a BMP file.
void readJpegCase(const uint8_t* data, size_t size);

// The readers of other formats (readers/) on the bytes, their outcome
// checked against the record, then the same as for a BMP file.
void readPngCase(const uint8_t* data, size_t size);
void readWebpCase(const uint8_t* data, size_t size);
void readHeifCase(const uint8_t* data, size_t size);
void readTiffCase(const uint8_t* data, size_t size);

// The dialog on the bytes as a file: Open, Convert (at a size the input
// picks), Save and Convert again, first under the name that picks the right
// reader, then under the other.
void dialogCase(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz
