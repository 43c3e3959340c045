/*
 * Draws synthetic pictures into a CDib and saves them as BMP or JPEG under the caller's TempDir.
 * The patterned writers share fillPattern and throw std::runtime_error on failure, while
 * writeNoiseBmp makes its own pixels and reports failure as an empty path, which its caller has to
 * check.
 */
#include "support/PictureFiles.h"

#include <stdexcept>

#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "workflow/JpegOutput.h"

namespace ombrel::test {

void fillPattern(CDib& picture) {
    const int64_t stride = CDib::RowBytes64(picture.GetWidth(), picture.GetBitCount());
    // Bytes of a row that hold pixels, rounded up: 10 pixels of 1 bit need 2. The padding after
    // them stays as CreateBlank left it.
    const int64_t used = (int64_t{picture.GetWidth()} * picture.GetBitCount() + 7) / 8;
    for (int64_t row = 0; row < picture.GetHeight(); ++row)
        for (int64_t i = 0; i < used; ++i)
            picture.GetPixels()[row * stride + i] = static_cast<uint8_t>(row * 7 + i * 3);
    // A picture without a colour table gives null here and skips this step.
    if (RgbQuad* table = picture.GetColorTable())
        for (uint32_t i = 0; i < picture.GetColors(); ++i)
            table[i] = RgbQuad{uint8_t(i * 5), uint8_t(255 - i), uint8_t(i * 11), 0};
}

std::string writeNoiseBmp(const TempDir& dir, const std::string& name, int32_t width, int32_t height) {
    CDib dib;
    if (!dib.CreateBlank(width, height, 24)) return {};
    // The fixed seed gives the same noise, and so the same file, on every run.
    uint32_t state = 12345;
    const uint32_t stride = CDib::RowBytes(width, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < 3 * width; ++x) {
            // The unsigned product wraps modulo 2^32 by design. Bits 16 to 23 are taken because
            // the lowest bits of such a generator repeat after very few steps.
            state = state * 1103515245u + 12345u;
            dib.GetPixels()[y * stride + x] = uint8_t((state >> 16) & 0xFF);
        }
    const std::string path = dir.file(name);
    return writeBmpFile(dib, path.c_str()) ? path : std::string();
}

std::string writeBmpPicture(const TempDir& dir, const std::string& name, int32_t width,
                            int32_t height, uint8_t bitCount) {
    CDib picture;
    if (!picture.CreateBlank(width, height, bitCount)) throw std::runtime_error("CreateBlank");
    fillPattern(picture);
    const std::string path = dir.file(name);
    if (!writeBmpFile(picture, path.c_str())) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string writeJpegPicture(const TempDir& dir, const std::string& name, int32_t width,
                             int32_t height) {
    CDib picture;
    if (!picture.CreateBlank(width, height, 24)) throw std::runtime_error("CreateBlank");
    fillPattern(picture);
    const std::string path = dir.file(name);
    if (!saveJpeg(picture, path).ok()) throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace ombrel::test
