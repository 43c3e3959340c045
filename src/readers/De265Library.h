#pragma once
// The libde265 functions the HEVC decoder given to libheif calls
// (readers/HevcDecoder.h), through one table: on Linux it is loaded with
// libheif, which depends on it (libraries/CodecLibrary.h); the static
// Windows build links it. Internal to readers/.

#include <libde265/de265.h>

namespace ombrel {

struct De265Functions {
    decltype(&de265_init) init;
    decltype(&de265_free) free;
    decltype(&de265_new_decoder) newDecoder;
    decltype(&de265_free_decoder) freeDecoder;
    decltype(&de265_push_NAL) pushNal;
    decltype(&de265_flush_data) flushData;
    decltype(&de265_decode) decode;
    decltype(&de265_get_warning) getWarning;
    decltype(&de265_get_next_picture) getNextPicture;
    decltype(&de265_release_next_picture) releaseNextPicture;
    decltype(&de265_get_chroma_format) getChromaFormat;
    decltype(&de265_get_bits_per_pixel) getBitsPerPixel;
    decltype(&de265_get_image_width) getImageWidth;
    decltype(&de265_get_image_height) getImageHeight;
    decltype(&de265_get_image_plane) getImagePlane;
    decltype(&de265_get_image_full_range_flag) getImageFullRangeFlag;
    decltype(&de265_get_image_colour_primaries) getImageColourPrimaries;
    decltype(&de265_get_image_transfer_characteristics) getImageTransferCharacteristics;
    decltype(&de265_get_image_matrix_coefficients) getImageMatrixCoefficients;
};

// The table, made on the first call (thread-safe; the library stays loaded
// for the rest of the process); null when the library cannot be loaded, or
// lacks a function.
const De265Functions* de265Functions();

}  // namespace ombrel
