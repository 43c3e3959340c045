#pragma once
// The libpng functions the PNG reader calls, through one table: on Linux
// libpng (and zlib with it) is loaded on the first PNG file
// (libraries/CodecLibrary.h), and where it is not installed such a file is
// refused with what to install. The static Windows build and the wasm
// module link it. Internal to readers/.

#include <png.h>

#include "libraries/CodecLibrary.h"

namespace ombrel {

struct PngFunctions {
    decltype(&png_create_read_struct_2) createReadStruct2;
    decltype(&png_create_info_struct) createInfoStruct;
    decltype(&png_destroy_read_struct) destroyReadStruct;
    decltype(&png_get_error_ptr) getErrorPtr;
    decltype(&png_get_mem_ptr) getMemPtr;
    decltype(&png_get_io_ptr) getIoPtr;
    decltype(&png_error) error;
    decltype(&png_set_read_fn) setReadFn;
    decltype(&png_set_sig_bytes) setSigBytes;
    decltype(&png_set_user_limits) setUserLimits;
    decltype(&png_set_chunk_malloc_max) setChunkMallocMax;
    decltype(&png_set_chunk_cache_max) setChunkCacheMax;
    decltype(&png_set_keep_unknown_chunks) setKeepUnknownChunks;
    decltype(&png_set_check_for_invalid_index) setCheckForInvalidIndex;
    decltype(&png_read_info) readInfo;
    decltype(&png_get_IHDR) getIHDR;
    decltype(&png_get_valid) getValid;
    decltype(&png_set_packing) setPacking;
    decltype(&png_set_expand) setExpand;
    decltype(&png_set_gray_to_rgb) setGrayToRgb;
    decltype(&png_set_interlace_handling) setInterlaceHandling;
    decltype(&png_read_update_info) readUpdateInfo;
    decltype(&png_get_rowbytes) getRowbytes;
    decltype(&png_get_channels) getChannels;
    decltype(&png_get_bit_depth) getBitDepth;
    decltype(&png_get_image_width) getImageWidth;
    decltype(&png_get_image_height) getImageHeight;
    decltype(&png_get_PLTE) getPLTE;
    decltype(&png_get_tRNS) getTRNS;
    decltype(&png_read_row) readRow;
    decltype(&png_read_image) readImage;
    decltype(&png_read_end) readEnd;
};

// The table, made on the first call (thread-safe; the library stays
// loaded for the rest of the process); none when the library cannot be
// loaded, or lacks a function, and then why (libraries/CodecLibrary.h).
// With OMBREL_PNG_ABSENT set to 1 in the environment it is taken as not
// installed, so that what the user then reads can be tested.
const LoadedCodec<PngFunctions>& pngLibrary();
inline const PngFunctions* pngFunctions() { return pngLibrary().functions; }

// The table, for the reader's steps after its entry found pngFunctions()
// there.
inline const PngFunctions& libpng() { return *pngFunctions(); }

}  // namespace ombrel
