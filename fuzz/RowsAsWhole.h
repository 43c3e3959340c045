#pragma once
// The same bytes read a row at a time (readers/FormatReaders.h) against the
// whole read of them: refused exactly when the whole read refuses them,
// and, when taken, resampled as the rows come (resample/RowResampler.h) to
// the very bytes the whole picture resamples to.

#include <cstddef>
#include <cstdint>

#include "readers/FormatReaders.h"

namespace ombrel::fuzz {

// `whole` is what the whole read of the bytes gave (valid when it took
// them); `seed` picks the target size and method.
void checkRowsAsWhole(PictureRowsOpen open, const CDib& whole, const uint8_t* data, size_t size, uint32_t seed);

}  // namespace ombrel::fuzz
