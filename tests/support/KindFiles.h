#pragma once
// Files of every kind read, made in a test from one picture, for the tests
// of what reads them (the reader table, the window, ombrel-cli).

#include <cstdint>
#include <string>
#include <vector>

#include "readers/PictureKind.h"
#include "support/ReaderFixtures.h"

namespace ombrel {
class CDib;
}

namespace ombrel::test {

// The straight RGBA image of a 24-bit record (opaque).
RgbaImage rgbaOf(const CDib& picture);

// The image losslessly in a file of the kind: PNG, WebP lossless and TIFF
// (8-bit RGB, no alpha), or BMP (24 bits); so a reader gives back exactly
// its pixels. HEIF and JPEG have no lossless form here: empty.
std::vector<uint8_t> losslessFile(const RgbaImage& image, PictureKind kind);

// A small picture file of each kind that a reader of this build takes
// (the options OMBREL_WITH_*); HEIF from the stored files, of the sizes
// tests/pictures/ holds.
struct KindFile {
    const char* kindName;  // as the reader table names it
    const char* extension;
    std::vector<uint8_t> bytes;
    bool lossless;  // read back, the picture's pixels exactly
};
std::vector<KindFile> newKindFiles(int width, int height);

}  // namespace ombrel::test
