#pragma once
// The codec's properties record: the parameters of one JPEG read or write.
// Each CDib carries one; the JPEG bridge zeroes and fills it before each use.

#include <cstdint>

namespace ombrel {

struct JpegProperties {
    // The pixel buffer on our side: bottom-up rows when dibHeight < 0,
    // dibChannels bytes per pixel, dibPadding bytes after each row.
    uint8_t* dibBytes = nullptr;
    int32_t dibWidth = 0;
    int32_t dibHeight = 0;
    int32_t dibPadding = 0;
    int32_t dibChannels = 0;
    int32_t dibColor = 0;
    // The file side.
    const char* jpegFile = nullptr;
    int32_t jpegWidth = 0;
    int32_t jpegHeight = 0;
    int32_t jpegChannels = 0;
    int32_t jpegColor = 0;
    int32_t jpegSubsampling = 0;
};

}  // namespace ombrel
