#include "readers/HeifLibrary.h"

#include <cstdlib>
#include <cstring>

#ifdef OMBREL_HEIF_DLOPEN
#include <dlfcn.h>
#endif

namespace ombrel {
namespace {

// Every entry, in the table's order: the loaded build looks each up by its
// name, the linked build takes its address.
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

bool takenAsAbsent() {
    const char* absent = std::getenv("OMBREL_HEIF_ABSENT");
    return absent && std::strcmp(absent, "1") == 0;
}

#ifdef OMBREL_HEIF_DLOPEN
// Debian's libheif1. A bare soname: dlopen then searches only the loader's
// own paths (its cache and the system folders; LD_LIBRARY_PATH as for any
// library the program links), never the working folder.
constexpr const char* kSoname = "libheif.so.1";

bool loadFunctions(HeifFunctions& table) {
    void* library = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    bool complete = true;
#define OMBREL_HEIF_LOOK_UP(field, name)                                          \
    table.field = reinterpret_cast<decltype(table.field)>(::dlsym(library, #name)); \
    complete = complete && table.field != nullptr;
    OMBREL_HEIF_FUNCTIONS(OMBREL_HEIF_LOOK_UP)
#undef OMBREL_HEIF_LOOK_UP
    // Kept loaded for the process on success: its decoders' plugins and
    // heif_init's state live in it.
    if (!complete) ::dlclose(library);
    return complete;
}
#else
bool loadFunctions(HeifFunctions& table) {
#define OMBREL_HEIF_LINKED(field, name) table.field = &name;
    OMBREL_HEIF_FUNCTIONS(OMBREL_HEIF_LINKED)
#undef OMBREL_HEIF_LINKED
    return true;
}
#endif

const HeifFunctions* loadedTable() {
    static HeifFunctions table{};
    if (takenAsAbsent() || !loadFunctions(table)) return nullptr;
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
