#pragma once
// The libexif functions the EXIF orientation is read with, through one
// table: on Linux libexif is loaded on the first JPEG file that holds an
// EXIF block (libraries/CodecLibrary.h), so that a start that reads none
// (ombrel-cli -V, a BMP, a PNG, a JPEG without one) is spared mapping it.
// The static Windows build and the wasm module link it.

#include <libexif/exif-data.h>

#include "libraries/CodecLibrary.h"

namespace ombrel {

struct ExifFunctions {
    decltype(&exif_data_new) dataNew;
    decltype(&exif_data_unref) dataUnref;
    decltype(&exif_data_unset_option) dataUnsetOption;
    decltype(&exif_data_load_data) dataLoadData;
    decltype(&exif_data_get_byte_order) dataGetByteOrder;
    decltype(&exif_content_get_entry) contentGetEntry;
    decltype(&exif_get_short) getShort;
};

// The table, made on the first call (thread-safe; the library stays loaded
// for the rest of the process); none when the library cannot be loaded, or
// lacks a function, and then why. With OMBREL_EXIF_ABSENT set to 1 in the
// environment it is taken as not installed, so that what the user then
// reads can be tested.
const LoadedCodec<ExifFunctions>& exifLibrary();

}  // namespace ombrel
