#pragma once
// A picture whose left half is one colour and right half another, written
// as a BMP file: where it is drawn, the edges of the halves tell its place
// and scale.

#include <cstdint>
#include <string>

#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "support/TempDir.h"

namespace ombrel::test {

// 0x00RRGGBB of the two halves.
constexpr uint32_t kLeftColour = 0x2060A0;
constexpr uint32_t kRightColour = 0xC04010;

// Its path, or empty when it could not be written.
inline std::string writeTwoHalves(const TempDir& dir, int32_t width, int32_t height) {
    CDib picture;
    if (!picture.CreateBlank(width, height, 24)) return {};
    const int64_t stride = CDib::RowBytes(width, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = x < width / 2 ? kLeftColour : kRightColour;
            uint8_t* p = picture.GetPixels() + y * stride + x * 3;
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    const std::string path = dir.file("halves.bmp");
    return writeBmpFile(picture, path.c_str()) ? path : std::string();
}

}  // namespace ombrel::test
