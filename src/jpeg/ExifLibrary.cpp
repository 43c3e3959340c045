/*
 * Builds the table of libexif functions on the first call and hands every later caller that same
 * stored result, so a load that came back without functions is not tried again.
 */
#include "jpeg/ExifLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (libraries/CodecLibrary.h).
#define OMBREL_EXIF_FUNCTIONS(entry)                                                            \
    entry(dataNew, exif_data_new) entry(dataUnref, exif_data_unref)                             \
    entry(dataUnsetOption, exif_data_unset_option) entry(dataLoadData, exif_data_load_data)     \
    entry(dataGetByteOrder, exif_data_get_byte_order) entry(contentGetEntry, exif_content_get_entry) \
    entry(getShort, exif_get_short)

// Where libexif is linked rather than loaded, the entries may need no `library`, hence the
// attribute.
void fill([[maybe_unused]] CodecLibrary& library, ExifFunctions& table) {
    OMBREL_EXIF_FUNCTIONS(OMBREL_CODEC_FUNCTION)
}

}  // namespace

const LoadedCodec<ExifFunctions>& exifLibrary() {
    // Debian's libexif12.
    static const LoadedCodec<ExifFunctions> loaded =
        loadedCodec<ExifFunctions>("libexif.so.12", "OMBREL_EXIF_ABSENT", fill);
    return loaded;
}

}  // namespace ombrel
