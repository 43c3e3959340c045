#pragma once
// The HEVC decoder libheif decodes HEIC pictures with: libde265 in the
// calling thread, given to libheif above its own libde265 decoder.
//
// libheif's own one starts a libde265 worker thread for every picture (and
// every tile of a grid), unasked, and leaves the outcome unchecked: where
// the thread cannot start (its stack cannot be mapped under a limit on the
// address space, or the thread limit is reached), libde265 counts it as
// started all the same and waits for it for ever. One worker buys no speed
// either, as the calling thread waits for it. This one decodes the same
// pictures into the same samples with the same colour description, never
// starts a thread, and tells memory that cannot be had (libde265's
// allocations, including the one that lets it skip its sample adaptive
// offset filter with only a warning) as heif_error_Memory_allocation_error.
// Internal to readers/.

namespace ombrel {

// Registers the decoder with libheif (heifFunctions(), which must exist)
// on the first call, if libde265 can be had; otherwise libheif keeps its
// own. Thread-safe; the later calls do nothing.
void offerHevcDecoder();

}  // namespace ombrel
