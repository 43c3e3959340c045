#pragma once
// What happens to a picture after a reader has made it, as the program does
// it: copied, resampled, normalised and written. Along the way it checks the
// record's promises: a valid record holds all its rows, a copy is equal to
// its source, a BMP written and read back gives the same rows.

#include <cstddef>
#include <cstdint>

namespace ombrel {
class CDib;
}

namespace ombrel::fuzz {

// `seed` picks the target size and method, so that one input always takes
// the same road.
void exercisePicture(CDib& picture, uint32_t seed);

// A cheap hash of the input bytes (FNV-1a).
uint32_t inputSeed(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz
