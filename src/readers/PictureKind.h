#pragma once
// Which kind of picture a file holds, told from its first bytes whatever its
// name: a file called photo.jpg that is really a PNG is a PNG.

#include <cstddef>
#include <cstdint>

namespace ombrel {

enum class PictureKind {
    kUnknown,  // none of the kinds below
    kBmp,      // "BM"
    kJpeg,     // FF D8 FF
    kPng,      // the 8-byte PNG signature
    kWebp,     // "RIFF", a length, "WEBP"
    kHeif,     // an ISO 'ftyp' box naming a HEIF brand: HEVC or AV1 ones, or the generic 'mif1'/'msf1'
    kTiff,     // "II*\0" or "MM\0*" (and the BigTIFF forms "II+\0", "MM\0+")
};

// How many first bytes sniffPictureKind looks at: a HEIF file may list its
// brands some way into its first box. Fewer bytes are fine: a kind whose
// signature does not fit in them is not recognised.
constexpr size_t kPictureSniffBytes = 64;

// The kind of picture that a file beginning with `bytes` holds. It looks at
// signatures only; whether the rest of the file is sound is the reader's
// business.
PictureKind sniffPictureKind(const uint8_t* bytes, size_t size);

}  // namespace ombrel
