#include "readers/WebpLibrary.h"

#include "readers/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (readers/CodecLibrary.h).
#define OMBREL_WEBP_FUNCTIONS(entry)                                        \
    entry(initDecoderConfigInternal, WebPInitDecoderConfigInternal)         \
    entry(getFeaturesInternal, WebPGetFeaturesInternal)                     \
    entry(decode, WebPDecode) entry(freeDecBuffer, WebPFreeDecBuffer)

// Debian's libwebp7.
constexpr const char* kSoname = "libwebp.so.7";

const WebpFunctions* loadedTable() {
    static WebpFunctions table{};
    CodecLibrary library(kSoname, "OMBREL_WEBP_ABSENT");
    if (!library.available()) return nullptr;
    OMBREL_WEBP_FUNCTIONS(OMBREL_CODEC_FUNCTION)
    if (!library.keepIfComplete()) return nullptr;
    return &table;
}

}  // namespace

const WebpFunctions* webpFunctions() {
    static const WebpFunctions* const table = loadedTable();
    return table;
}

}  // namespace ombrel
