/*
 * Builds the process's one table of libheif function pointers and starts the library. A macro list
 * pairs each table field with its libheif function, and fill expands that list into the table when
 * loadedCodec is given it as a callback. The first call of heifLibrary loads, then runs heif_init,
 * and keeps the result in a function-local static; later calls return that same object, whether
 * the load succeeded or failed.
 */
#include "readers/HeifLibrary.h"

#include "libraries/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (libraries/CodecLibrary.h).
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
    entry(imageIsPremultipliedAlpha, heif_image_is_premultiplied_alpha)                \
    entry(registerDecoderPlugin, heif_register_decoder_plugin)                         \
    entry(imageCreate, heif_image_create) entry(imageAddPlane, heif_image_add_plane)   \
    entry(imageGetPlane, heif_image_get_plane)                                         \
    entry(imageAddDecodingWarning, heif_image_add_decoding_warning)                    \
    entry(imageSetNclxColorProfile, heif_image_set_nclx_color_profile)                 \
    entry(nclxColorProfileAlloc, heif_nclx_color_profile_alloc)                        \
    entry(nclxColorProfileFree, heif_nclx_color_profile_free)                          \
    entry(nclxColorProfileSetColorPrimaries, heif_nclx_color_profile_set_color_primaries) \
    entry(nclxColorProfileSetTransferCharacteristics, heif_nclx_color_profile_set_transfer_characteristics) \
    entry(nclxColorProfileSetMatrixCoefficients, heif_nclx_color_profile_set_matrix_coefficients)

// A field added to HeifFunctions needs its pair in the list above as well: fill sets the table
// through that list alone. The library parameter may go unused, depending on what the entry macro
// expands to.
void fill([[maybe_unused]] CodecLibrary& library, HeifFunctions& table) {
    OMBREL_HEIF_FUNCTIONS(OMBREL_CODEC_FUNCTION)
}

}  // namespace

// Callers on other threads wait while the static is being made, so none can get the table before
// heif_init has run. A failed load is kept too: installing libheif later has no effect until the
// process restarts.
const LoadedCodec<HeifFunctions>& heifLibrary() {
    // Debian's libheif1.
    static const LoadedCodec<HeifFunctions> loaded = [] {
        // Without functions the init below is skipped, and the reason for the failure travels to
        // the caller in this same object.
        LoadedCodec<HeifFunctions> library = loadedCodec<HeifFunctions>("libheif.so.1", "OMBREL_HEIF_ABSENT", fill);
        // heif_init is counted and must be balanced: one use for the process.
        if (library.functions) library.functions->init(nullptr);
        return library;
    }();
    return loaded;
}

}  // namespace ombrel
