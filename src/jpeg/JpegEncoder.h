#pragma once
// A picture record into the bytes of a JPEG file, in memory, with explicit
// settings. Writing a file and measuring the size a picture will have are
// both built on this; the default settings are those every saved file has
// always had, and give the same bytes.

#include <cstdint>
#include <functional>
#include <vector>

namespace ombrel {

class CDib;

// The longest side a JPEG file can have (libjpeg's JPEG_MAX_DIMENSION):
// the encoder refuses a wider or higher picture.
inline constexpr int32_t kJpegMaxSide = 65500;

struct JpegSettings {
    int quality = 75;              // 1..100, the scale of libjpeg's standard tables
    bool chroma420 = true;         // 4:2:0 (false: 4:4:4)
    bool optimiseHuffman = false;  // tables fitted to the picture, a little smaller
    bool progressive = false;      // libjpeg's simple progression instead of baseline
    int dotsPerInch = 0;           // 0: today's JFIF density (libjpeg's default), else N dpi both ways
};

enum class EncodeStatus {
    kDone,
    kNotEncodable,  // no usable picture: a refused record, no pixels, no width or height
    kOutOfMemory,   // the 24-bit rows or the encoder's memory could not be had
    kFailed,        // the encoder refused the picture (too large for a JPEG file)
    kBadSettings,   // quality outside 1..100, or dotsPerInch outside 0..65535; nothing touched
};

struct EncodedJpeg {
    EncodeStatus status;
    std::vector<uint8_t> bytes;  // the whole file when status is kDone, else empty
};

// Brings the picture to 24 bits first (a refused record is left as it
// is). Shows no message: the caller decides what the
// user is told.
EncodedJpeg encodeJpeg(CDib& picture, const JpegSettings& settings = {});

// The same bytes for a 24-bit block in the record's layout (image/Dib.h:
// `height` rows of `width` pixels, bottom-up, CDib::RowBytes(width, 24)
// apart) that another thread is still filling: awaitRows(n) returns once
// the block's top n rows are final, or false when they will not all be,
// which fails the encode (kFailed). For an encode that follows a
// reduction as it fills the picture's rows (resample/SmoothFollower.h).
EncodedJpeg encodeJpegFollowing(const uint8_t* pixels, int32_t width, int32_t height, const JpegSettings& settings,
                                const std::function<bool(int32_t rows)>& awaitRows);

}  // namespace ombrel
