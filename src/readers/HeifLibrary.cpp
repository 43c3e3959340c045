#include "readers/HeifLibrary.h"

#include "readers/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (readers/CodecLibrary.h).
#define OMBREL_HEIF_FUNCTIONS(entry)                                                   \
    entry(init, heif_init) entry(contextAlloc, heif_context_alloc)                     \
    entry(contextFree, heif_context_free)                                              \
    entry(contextSetMaximumImageSizeLimit, heif_context_set_maximum_image_size_limit)  \
    entry(contextSetMaxDecodingThreads, heif_context_set_max_decoding_threads)         \
    entry(contextReadFromReader, heif_context_read_from_reader)                        \
    entry(contextGetPrimaryImageHandle, heif_context_get_primary_image_handle)         \
    entry(imageHandleRelease, heif_image_handle_release)                               \
    entry(imageHandleHasAlphaChannel, heif_image_handle_has_alpha_channel)             \
    entry(imageHandleGetLumaBitsPerPixel, heif_image_handle_get_luma_bits_per_pixel)   \
    entry(imageHandleGetWidth, heif_image_handle_get_width)                            \
    entry(imageHandleGetHeight, heif_image_handle_get_height)                          \
    entry(decodingOptionsAlloc, heif_decoding_options_alloc)                           \
    entry(decodingOptionsFree, heif_decoding_options_free)                             \
    entry(decodeImage, heif_decode_image) entry(imageRelease, heif_image_release)      \
    entry(imageGetDecodingWarnings, heif_image_get_decoding_warnings)                  \
    entry(imageGetPlaneReadonly, heif_image_get_plane_readonly)                        \
    entry(imageGetWidth, heif_image_get_width) entry(imageGetHeight, heif_image_get_height) \
    entry(imageGetBitsPerPixelRange, heif_image_get_bits_per_pixel_range)              \
    entry(imageIsPremultipliedAlpha, heif_image_is_premultiplied_alpha)

// Debian's libheif1.
constexpr const char* kSoname = "libheif.so.1";

const HeifFunctions* loadedTable() {
    static HeifFunctions table{};
    CodecLibrary library(kSoname, "OMBREL_HEIF_ABSENT");
    if (!library.available()) return nullptr;
    OMBREL_HEIF_FUNCTIONS(OMBREL_CODEC_FUNCTION)
    if (!library.keepIfComplete()) return nullptr;
    // heif_init is counted and must be balanced: one use for the process.
    table.init(nullptr);
    return &table;
}

}  // namespace

const HeifFunctions* heifFunctions() {
    static const HeifFunctions* const table = loadedTable();
    return table;
}

}  // namespace ombrel
