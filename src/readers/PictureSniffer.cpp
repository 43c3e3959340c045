#include <cstring>

#include "readers/PictureKind.h"

namespace ombrel {
namespace {

bool startsWith(const uint8_t* bytes, size_t size, const char* signature, size_t length) {
    return size >= length && std::memcmp(bytes, signature, length) == 0;
}

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Brands of HEIF files whose pictures libheif decodes here (HEVC through
// libde265, AV1 through libaom). 'mif1' and 'msf1' are the generic image and
// sequence brands that such files list alongside or instead; a file of
// another codec that lists them is HEIF too, and its reader says it does
// not decode it.
bool isHeifBrand(const uint8_t* brand) {
    static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                          "hevm", "hevs", "mif1", "msf1", "avif", "avis"};
    for (const char* b : kBrands)
        if (std::memcmp(brand, b, 4) == 0) return true;
    return false;
}

// The first box of a HEIF file is 'ftyp': its size, "ftyp", the major brand,
// a minor version, then compatible brands up to the end of the box.
bool isHeif(const uint8_t* bytes, size_t size) {
    if (size < 12 || std::memcmp(bytes + 4, "ftyp", 4) != 0) return false;
    const uint32_t boxSize = be32(bytes);
    if (boxSize < 16) return false;
    if (isHeifBrand(bytes + 8)) return true;
    const size_t end = boxSize < size ? boxSize : size;
    for (size_t at = 16; at + 4 <= end; at += 4)
        if (isHeifBrand(bytes + at)) return true;
    return false;
}

}  // namespace

PictureKind sniffPictureKind(const uint8_t* bytes, size_t size) {
    if (startsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return PictureKind::kPng;
    if (startsWith(bytes, size, "\xFF\xD8\xFF", 3)) return PictureKind::kJpeg;
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0)
        return PictureKind::kWebp;
    if (startsWith(bytes, size, "II*\0", 4) || startsWith(bytes, size, "MM\0*", 4) ||
        startsWith(bytes, size, "II+\0", 4) || startsWith(bytes, size, "MM\0+", 4))
        return PictureKind::kTiff;
    if (isHeif(bytes, size)) return PictureKind::kHeif;
    // Last: two bytes match many files that are not pictures at all.
    if (startsWith(bytes, size, "BM", 2)) return PictureKind::kBmp;
    return PictureKind::kUnknown;
}

}  // namespace ombrel
