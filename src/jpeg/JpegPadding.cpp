#include "jpeg/JpegPadding.h"

#include <cstring>

namespace ombrel {
namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kSoi = 0xD8, kApp0 = 0xE0, kCom = 0xFE;

// Where the segment after the JFIF APP0 starts; 0 when the file does not
// open with SOI and a whole JFIF APP0 segment.
size_t afterJfifSegment(const std::vector<uint8_t>& file) {
    static const uint8_t kJfif[] = {'J', 'F', 'I', 'F', 0};
    if (file.size() < 11 || file[0] != kMarker || file[1] != kSoi || file[2] != kMarker || file[3] != kApp0)
        return 0;
    const size_t length = size_t{file[4]} << 8 | file[5];
    if (length < 2 + sizeof kJfif || 4 + length > file.size() || std::memcmp(&file[6], kJfif, sizeof kJfif) != 0)
        return 0;
    return 4 + length;
}

// The padding bytes: COM segments of spaces for four or more, fill bytes
// for fewer.
std::vector<uint8_t> paddingOf(size_t bytes) {
    std::vector<uint8_t> padding;
    padding.reserve(bytes);
    if (bytes < kComSegmentLeast) {
        padding.assign(bytes, kMarker);
        return padding;
    }
    // Even shares keep every segment within its limits: with n segments for
    // more than (n - 1) x the largest, each share is above 4 bytes.
    const size_t segments = (bytes + kComSegmentMost - 1) / kComSegmentMost;
    for (size_t i = 0; i < segments; ++i) {
        const size_t size = bytes / segments + (i < bytes % segments ? 1 : 0);
        const size_t length = size - 2;  // the length field counts itself, not the marker
        padding.insert(padding.end(), {kMarker, kCom, uint8_t(length >> 8), uint8_t(length & 0xFF)});
        padding.insert(padding.end(), size - 4, ' ');
    }
    return padding;
}

}  // namespace

bool padJpegTo(std::vector<uint8_t>& file, size_t targetBytes) {
    const size_t at = afterJfifSegment(file);
    if (at == 0 || file.size() > targetBytes) return false;
    const std::vector<uint8_t> padding = paddingOf(targetBytes - file.size());
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), padding.begin(), padding.end());
    return true;
}

}  // namespace ombrel
