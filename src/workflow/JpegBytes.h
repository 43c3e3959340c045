#pragma once
// The JPEG step of the path of a picture: its bytes at a fixed quality, or
// fitted to a size range, with the density asked for. Both front ends make
// their files' bytes here; the default choice gives the bytes every saved
// file has always had.

#include <cstdint>
#include <optional>
#include <vector>

#include "jpeg/JpegEncoder.h"
#include "jpeg/JpegSizeFit.h"

namespace ombrel {

class CDib;

struct JpegChoice {
    // Fit the file into this range (jpeg/JpegSizeFit.h)...
    std::optional<ByteRange> range;
    // ...or encode at this quality with the same settings as a fit. With
    // neither, the writer's lasting settings (quality 75, standard tables).
    std::optional<int> quality;
    int dotsPerInch = 0;  // 0: the JFIF density as it has always been
};

enum class JpegBytesStatus {
    kDone,
    kCannotFit,    // quality 1 is above the range's maximum: no bytes
    kNotEncoded,   // the encoder gave no bytes: `encodeStatus` says why
};

struct JpegBytes {
    JpegBytesStatus status = JpegBytesStatus::kNotEncoded;
    EncodeStatus encodeStatus = EncodeStatus::kDone;
    std::vector<uint8_t> bytes;
    int quality = 0;            // the quality encoded, for a fit or a fixed quality
    int64_t paddingBytes = 0;   // for a fit: the bytes added to reach the minimum
    int encodes = 0;            // how many encodes it took
    int64_t smallestBytes = 0;  // for kCannotFit: the size at quality 1
};

// `threads`: how many encodes a fit may run at once (jpeg/JpegSizeFit.h);
// the bytes are the same. `first`, when given, is the picture's encode
// with firstEncodeSettings(choice), made beforehand (as the picture's rows
// were filled): it is taken instead of that encode.
JpegBytes makeJpegBytes(CDib& picture, const JpegChoice& choice, int threads = 1,
                        std::optional<EncodedJpeg> first = std::nullopt);

// The settings of the first encode makeJpegBytes makes for a fit or a fixed
// quality; none for the writer's lasting settings.
std::optional<JpegSettings> firstEncodeOf(const JpegChoice& choice);
// The settings of the first encode makeJpegBytes makes, whatever the
// choice: for neither a fit nor a fixed quality, the writer's lasting ones.
JpegSettings firstEncodeSettings(const JpegChoice& choice);

}  // namespace ombrel
