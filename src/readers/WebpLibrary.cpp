/*
 * Builds the table of libwebp entry points on the first call of webpLibrary() and returns that
 * same object to every later caller.
 */
#include "readers/WebpLibrary.h"

#include "libraries/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (libraries/CodecLibrary.h).
#define OMBREL_WEBP_FUNCTIONS(entry)                                        \
    entry(initDecoderConfigInternal, WebPInitDecoderConfigInternal)         \
    entry(getFeaturesInternal, WebPGetFeaturesInternal)                     \
    entry(decode, WebPDecode) entry(freeDecBuffer, WebPFreeDecBuffer)

// Names in the entry list must match the members of WebpFunctions, since each entry expands here
// into one OMBREL_CODEC_FUNCTION.
void fill([[maybe_unused]] CodecLibrary& library, WebpFunctions& table) {
    OMBREL_WEBP_FUNCTIONS(OMBREL_CODEC_FUNCTION)
}

}  // namespace

const LoadedCodec<WebpFunctions>& webpLibrary() {
    // Debian's libwebp7.
    static const LoadedCodec<WebpFunctions> loaded =
        loadedCodec<WebpFunctions>("libwebp.so.7", "OMBREL_WEBP_ABSENT", fill);
    return loaded;
}

}  // namespace ombrel
