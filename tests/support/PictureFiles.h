#pragma once
// Small picture files made in a test: a smooth pattern, so that a JPEG of it
// is not trivially small and every row and column differs.

#include <cstdint>
#include <string>

#include "support/TempDir.h"

namespace ombrel {
class CDib;
}

namespace ombrel::test {

// Fills the picture's pixels and colour table with the pattern.
void fillPattern(CDib& picture);

// Writes a patterned BMP file of the given size and depth; returns its path.
std::string writeBmpPicture(const TempDir& dir, const std::string& name, int32_t width,
                            int32_t height, uint8_t bitCount = 24);
// Writes a 24-bit BMP file of noise, which a JPEG cannot make small (its
// sizes span a range of qualities); returns its path, empty on failure.
std::string writeNoiseBmp(const TempDir& dir, const std::string& name, int32_t width, int32_t height);
// Writes a patterned JPEG file of the given size; returns its path.
std::string writeJpegPicture(const TempDir& dir, const std::string& name, int32_t width,
                             int32_t height);

}  // namespace ombrel::test
