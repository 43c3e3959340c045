#pragma once
// The Orientation tag of a JPEG file's EXIF block, read with libexif.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ombrel {

// The payload of an APP1 segment that holds EXIF data starts so.
constexpr size_t kExifSignatureBytes = 6;
constexpr uint8_t kExifSignature[kExifSignatureBytes] = {'E', 'x', 'i', 'f', 0, 0};

inline bool isExifPayload(const uint8_t* payload, size_t bytes) {
    return payload != nullptr && bytes >= kExifSignatureBytes &&
           std::memcmp(payload, kExifSignature, kExifSignatureBytes) == 0;
}

// What orientationOfExif gives for a block that libexif, loaded on the
// first one (jpeg/ExifLibrary.h), could not be had to read: no orientation.
constexpr int32_t kExifNotRead = 0;

// The Orientation of the main picture (IFD 0) in an EXIF block: the payload
// of an APP1 segment, starting with its signature. A block that is missing,
// damaged, holds no such tag, or a value outside 1..8 gives 1: as stored;
// a block that libexif could not be had for gives kExifNotRead.
int32_t orientationOfExif(const uint8_t* payload, size_t bytes);

}  // namespace ombrel
