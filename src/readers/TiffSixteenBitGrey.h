#pragma once
// A TIFF page of 16-bit grey samples, with or without alpha, read by us:
// libtiff's RGBA reading keeps only each grey sample's high byte and drops
// a contiguous grey page's alpha. Each sample is brought to a byte by the
// rule of every reader (readers/RowConversion.h), so that a 16-bit grey
// TIFF gives the bytes the same 16-bit PNG gives. Internal to readers/.

#include <tiffio.h>

#include <cstdint>

#include "image/Dib.h"
#include "image/ReadOutcome.h"

namespace ombrel {

// Reads the open page of 16-bit grey samples (black or white is zero) into
// a 24-bit record: strips or tiles, samples interleaved or in planes,
// either byte order (libtiff hands samples over in the machine's).
// kDamaged when libtiff cannot decode a strip or tile. `decodingPixels` is
// set as the decoding starts, for the caller's message handlers; a warning
// they note from then on refuses the file, which the caller checks.
// `heldBytes`: what the read holds of the file of `fileBytes` beside the
// pixels, counted in the decoding's cost.
ReadOutcome readSixteenBitGreyPage(TIFF* tiff, uint32_t width, uint32_t height, int64_t fileBytes,
                                   int64_t heldBytes, bool& decodingPixels, CDib& picture);

}  // namespace ombrel
