#pragma once
// Writing a record as an uncompressed BMP file at its own depth: a 14-byte
// file header, a 40-byte info header, the colour table and the pixel rows.
// 16-bit pictures are written with BI_BITFIELDS and the record's 5-6-5 masks
// so that any reader sees the same colours.

#include <cstdio>

namespace ombrel {

class CDib;

// Returns false when the record holds no valid picture or the file cannot be
// written completely. Writes straight to `path`; callers that must not lose
// an existing file write to a new name and rename.
bool writeBmpFile(const CDib& dib, const char* path);
// The same into an open stream, which stays open; false when the record
// holds no valid picture or a write fails.
bool writeBmpFile(const CDib& dib, std::FILE* file);

}  // namespace ombrel
