#pragma once
// Small pictures built in the tests, and ways to read their pixels by memory
// row and column.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "image/Dib.h"

namespace ombrel::test {

// A 24-bit picture whose byte k of the pixel at memory row r, column c is
// value(r, c, k).
inline void make24(CDib& picture, int32_t width, int32_t height,
                   const std::function<uint8_t(int32_t, int32_t, int)>& value) {
    ASSERT_TRUE(picture.CreateBlank(width, height, 24));
    const uint32_t stride = CDib::RowBytes(width, 24);
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            for (int k = 0; k < 3; ++k) picture.GetPixels()[r * stride + 3 * c + k] = value(r, c, k);
}

// A 24-bit picture whose pixels are grey levels given row by row in memory
// order (all three bytes alike).
inline void makeGrey24(CDib& picture, const std::vector<std::vector<uint8_t>>& rows) {
    make24(picture, static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()),
           [&](int32_t r, int32_t c, int) { return rows[r][c]; });
}

inline const uint8_t* pixel24(const CDib& picture, int32_t r, int32_t c) {
    return picture.GetPixels() + r * CDib::RowBytes(picture.GetWidth(), 24) + 3 * c;
}

// A palette picture of the given depth with every row given as its stored
// bytes (packed, without the fill bytes), and a colour table of `colors`
// distinct entries.
inline void makePalette(CDib& picture, int32_t width, uint8_t bits,
                        const std::vector<std::vector<uint8_t>>& rowBytes, uint32_t colors = 0) {
    ASSERT_TRUE(picture.CreateBlank(width, static_cast<int32_t>(rowBytes.size()), bits, colors));
    const uint32_t stride = CDib::RowBytes(width, bits);
    for (size_t r = 0; r < rowBytes.size(); ++r)
        for (size_t i = 0; i < rowBytes[r].size(); ++i) picture.GetPixels()[r * stride + i] = rowBytes[r][i];
    for (uint32_t i = 0; i < picture.GetColors(); ++i)
        picture.GetColorTable()[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                      static_cast<uint8_t>(i * 7), 0};
}

// The colour index of the pixel at memory row r, column c.
inline uint8_t indexAt(const CDib& picture, int32_t r, int32_t c) {
    const uint8_t bits = picture.GetBitCount();
    const uint8_t* row = picture.GetPixels() + r * CDib::RowBytes(picture.GetWidth(), bits);
    switch (bits) {
        case 8: return row[c];
        case 4: return (c % 2 == 0) ? row[c / 2] >> 4 : row[c / 2] & 0x0F;
        default: return (row[c / 8] >> (7 - c % 8)) & 1;
    }
}

// A picture of the given size and depth filled with random bytes, fill bytes
// included (a file may carry any bytes there).
inline void makeRandom(CDib& picture, int32_t width, int32_t height, uint8_t bits, std::mt19937& rng) {
    ASSERT_TRUE(picture.CreateBlank(width, height, bits));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int64_t i = 0; i < picture.GetPixelBytes(); ++i) picture.GetPixels()[i] = static_cast<uint8_t>(byte(rng));
    for (uint32_t i = 0; i < picture.GetColors(); ++i)
        picture.GetColorTable()[i] = {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                                      static_cast<uint8_t>(byte(rng)), 0};
}

// Everything Resample may change or must keep, compared field by field.
inline void expectSamePicture(const CDib& actual, const CDib& expected) {
    EXPECT_EQ(actual.IsValid(), expected.IsValid());
    EXPECT_EQ(actual.GetWidth(), expected.GetWidth());
    EXPECT_EQ(actual.GetHeight(), expected.GetHeight());
    EXPECT_EQ(actual.GetBitCount(), expected.GetBitCount());
    EXPECT_EQ(actual.GetColors(), expected.GetColors());
    const BitmapInfoHeader& a = actual.GetInfoHeader();
    const BitmapInfoHeader& e = expected.GetInfoHeader();
    EXPECT_EQ(a.biWidth, e.biWidth);
    EXPECT_EQ(a.biHeight, e.biHeight);
    EXPECT_EQ(a.biBitCount, e.biBitCount);
    EXPECT_EQ(a.biSizeImage, e.biSizeImage);
    EXPECT_EQ(a.biClrUsed, e.biClrUsed);
    EXPECT_EQ(actual.GetFileHeader().bfSize, expected.GetFileHeader().bfSize);
    EXPECT_EQ(actual.GetFileHeader().bfOffBits, expected.GetFileHeader().bfOffBits);
    ASSERT_EQ(actual.GetPixelBytes(), expected.GetPixelBytes());
    for (uint32_t i = 0; i < actual.GetColors() && i < expected.GetColors(); ++i) {
        const RgbQuad& x = actual.GetColorTable()[i];
        const RgbQuad& y = expected.GetColorTable()[i];
        EXPECT_TRUE(x.rgbBlue == y.rgbBlue && x.rgbGreen == y.rgbGreen && x.rgbRed == y.rgbRed)
            << "colour " << i;
    }
    const std::vector<uint8_t> a_bytes(actual.GetPixels(), actual.GetPixels() + actual.GetPixelBytes());
    const std::vector<uint8_t> e_bytes(expected.GetPixels(), expected.GetPixels() + expected.GetPixelBytes());
    if (a_bytes != e_bytes) {
        size_t i = 0;
        while (a_bytes[i] == e_bytes[i]) ++i;
        ADD_FAILURE() << "pixel bytes differ first at byte " << i << ": " << int(a_bytes[i]) << " instead of "
                      << int(e_bytes[i]);
    }
}

}  // namespace ombrel::test
