#pragma once
// Picture files kept in tests/pictures/ and compiled into the tests: those
// no library can make where the tests run (HEIF, which libheif encodes only
// with x265 or aom, absent on Windows). tests/pictures/README says how each
// was made.

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::test {

// The bytes of tests/pictures/NAME; throws when there is no such file.
const std::vector<uint8_t>& storedPicture(const std::string& name);

// The stored HEIC file of gradientImage(width, height, false).
const std::vector<uint8_t>& storedGradientHeic(int width, int height);

}  // namespace ombrel::test
