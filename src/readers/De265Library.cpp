/*
 * Fills the table of libde265 functions from one list that pairs each table field with the library
 * function it points to. The accessor hands the fill routine to the shared codec loader on its
 * first call and keeps the pointer that comes back.
 */
#include "readers/De265Library.h"

#include "libraries/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (libraries/CodecLibrary.h).
#define OMBREL_DE265_FUNCTIONS(entry)                                                     \
    entry(init, de265_init) entry(free, de265_free) entry(newDecoder, de265_new_decoder)  \
    entry(freeDecoder, de265_free_decoder) entry(pushNal, de265_push_NAL)                 \
    entry(flushData, de265_flush_data) entry(decode, de265_decode)                        \
    entry(getWarning, de265_get_warning) entry(getNextPicture, de265_get_next_picture)    \
    entry(releaseNextPicture, de265_release_next_picture)                                 \
    entry(getChromaFormat, de265_get_chroma_format)                                       \
    entry(getBitsPerPixel, de265_get_bits_per_pixel)                                      \
    entry(getImageWidth, de265_get_image_width) entry(getImageHeight, de265_get_image_height) \
    entry(getImagePlane, de265_get_image_plane)                                           \
    entry(getImageFullRangeFlag, de265_get_image_full_range_flag)                         \
    entry(getImageColourPrimaries, de265_get_image_colour_primaries)                      \
    entry(getImageTransferCharacteristics, de265_get_image_transfer_characteristics)      \
    entry(getImageMatrixCoefficients, de265_get_image_matrix_coefficients)

// The library parameter may go unused, since whether it is needed depends on what the entry macro
// expands to.
void fill([[maybe_unused]] CodecLibrary& library, De265Functions& table) {
    // The first pair becomes OMBREL_CODEC_FUNCTION(init, de265_init); a field added to
    // De265Functions needs its pair in the list, or nothing here sets it.
    OMBREL_DE265_FUNCTIONS(OMBREL_CODEC_FUNCTION)
}

}  // namespace

// A null result is kept too, so a failed load is not tried again by later calls.
const De265Functions* de265Functions() {
    // Debian's libde265-0, which libheif1 depends on; taken as absent with
    // libheif.
    static const De265Functions* const table =
        loadedCodec<De265Functions>("libde265.so.0", "OMBREL_HEIF_ABSENT", fill).functions;
    return table;
}

}  // namespace ombrel
