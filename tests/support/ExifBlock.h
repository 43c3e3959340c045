#pragma once
// EXIF blocks as a camera writes them into a JPEG file's APP1 segment,
// built byte by byte so that a test can also damage them on purpose.

#include <cstdint>
#include <vector>

namespace ombrel::test {

// One entry of a TIFF directory. A value of up to four bytes sits in the
// entry itself (a SHORT in its first two bytes); `value` is then that value.
struct TiffEntry {
    uint16_t tag;
    uint16_t type;  // 3 SHORT, 4 LONG, ...
    uint32_t count;
    uint32_t value;
};

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagImageWidth = 0x0100;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// "Exif\0\0", a TIFF header of the given byte order, directory 0 holding
// `first` and, when `second` is not empty, directory 1 (the thumbnail's)
// holding it.
std::vector<uint8_t> exifBlock(const std::vector<TiffEntry>& first, bool bigEndian = false,
                               const std::vector<TiffEntry>& second = {});

// The usual block: directory 0 with only an Orientation of this value.
std::vector<uint8_t> exifOrientation(uint16_t value, bool bigEndian = false);

}  // namespace ombrel::test
