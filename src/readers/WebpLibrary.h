#pragma once
// The libwebp functions the WebP reader calls, through one table: on Linux
// libwebp is loaded on the first WebP file (libraries/CodecLibrary.h), and
// where it is not installed such a file is refused with what to install.
// The static Windows build and the wasm module link it. Internal to
// readers/.

#include <webp/decode.h>

#include "libraries/CodecLibrary.h"

namespace ombrel {

// The header's inline WebPInitDecoderConfig and WebPGetFeatures call the
// ...Internal functions with the header's ABI version, as the reader does.
struct WebpFunctions {
    decltype(&WebPInitDecoderConfigInternal) initDecoderConfigInternal;
    decltype(&WebPGetFeaturesInternal) getFeaturesInternal;
    decltype(&WebPDecode) decode;
    decltype(&WebPFreeDecBuffer) freeDecBuffer;
};

// The table, made on the first call (thread-safe; the library stays
// loaded for the rest of the process); none when the library cannot be
// loaded, or lacks a function, and then why (libraries/CodecLibrary.h).
// With OMBREL_WEBP_ABSENT set to 1 in the environment it is taken as not
// installed, so that what the user then reads can be tested.
const LoadedCodec<WebpFunctions>& webpLibrary();
inline const WebpFunctions* webpFunctions() { return webpLibrary().functions; }

}  // namespace ombrel
