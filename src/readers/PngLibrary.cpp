/*
 * Fills the table of libpng function pointers through which the PNG reader makes its calls, and
 * keeps it for the whole process. One macro list pairs each table field with its libpng function,
 * and fill expands it against a table. The first call to pngLibrary hands fill to the loader, and
 * later calls return the same stored result.
 */
#include "readers/PngLibrary.h"

#include "libraries/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (libraries/CodecLibrary.h).
#define OMBREL_PNG_FUNCTIONS(entry)                                                   \
    entry(createReadStruct2, png_create_read_struct_2)                                \
    entry(createInfoStruct, png_create_info_struct)                                   \
    entry(destroyReadStruct, png_destroy_read_struct)                                 \
    entry(getErrorPtr, png_get_error_ptr) entry(getMemPtr, png_get_mem_ptr)           \
    entry(getIoPtr, png_get_io_ptr)                                                   \
    entry(error, png_error) entry(setReadFn, png_set_read_fn)                         \
    entry(setSigBytes, png_set_sig_bytes) entry(setUserLimits, png_set_user_limits)   \
    entry(setChunkMallocMax, png_set_chunk_malloc_max)                                \
    entry(setChunkCacheMax, png_set_chunk_cache_max)                                  \
    entry(setKeepUnknownChunks, png_set_keep_unknown_chunks)                          \
    entry(setCheckForInvalidIndex, png_set_check_for_invalid_index)                   \
    entry(readInfo, png_read_info) entry(getIHDR, png_get_IHDR)                       \
    entry(getValid, png_get_valid) entry(setPacking, png_set_packing)                 \
    entry(setExpand, png_set_expand) entry(setGrayToRgb, png_set_gray_to_rgb)         \
    entry(setInterlaceHandling, png_set_interlace_handling)                           \
    entry(readUpdateInfo, png_read_update_info) entry(getRowbytes, png_get_rowbytes)  \
    entry(getChannels, png_get_channels) entry(getBitDepth, png_get_bit_depth)        \
    entry(getImageWidth, png_get_image_width)                                         \
    entry(getImageHeight, png_get_image_height) entry(getPLTE, png_get_PLTE)          \
    entry(getTRNS, png_get_tRNS) entry(readRow, png_read_row)                         \
    entry(readImage, png_read_image) entry(readEnd, png_read_end)

// The library parameter may go unused, depending on what the entry macro expands to, hence the
// attribute.
void fill([[maybe_unused]] CodecLibrary& library, PngFunctions& table) {
    // Expands once per pair: readRow with png_read_row, for example. A field added to PngFunctions
    // needs its pair in the list too, or nothing here sets it.
    OMBREL_PNG_FUNCTIONS(OMBREL_CODEC_FUNCTION)
}

}  // namespace

const LoadedCodec<PngFunctions>& pngLibrary() {
    // Debian's libpng16-16.
    static const LoadedCodec<PngFunctions> loaded =
        loadedCodec<PngFunctions>("libpng16.so.16", "OMBREL_PNG_ABSENT", fill);
    // A failed load is kept as well, so later PNG files get the same refusal without another
    // attempt.
    return loaded;
}

}  // namespace ombrel
