/*
 * Checks the per-row arithmetic that turns decoded samples into blue-green-red bytes, using small
 * inputs whose results can be worked out by hand. The scalar rules come first: reducing deep
 * samples to bytes, then composing over white. The row functions follow, with expectations written
 * as plain bytes or through the scalar rule already checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "readers/RowConversion.h"

namespace ombrel {
namespace {

// The pairs sit on either side of a rounding step: 128 * 255 / 65535 is 0.498 and gives 0, while
// 129 gives 0.502 and so 1.
TEST(RowConversion, DeepChannelsRoundToTheNearestByte) {
    struct Case {
        uint32_t v, max;
        uint8_t byte;
    } const cases[] = {
        {0, 65535, 0},       {65535, 65535, 255}, {128, 65535, 0},    {129, 65535, 1},
        {32896, 65535, 128}, {32639, 65535, 127}, {1023, 1023, 255},  {2, 1023, 0},
        {3, 1023, 1},        {512, 1023, 128},    {4095, 4095, 255},  {2047, 4095, 127},
    };
    for (const Case& c : cases) EXPECT_EQ(reduceToByte(c.v, c.max), c.byte) << c.v << "/" << c.max;
}

// The results fit (c * a + 127) / 255 + 255 - a: for 200 at alpha 128 that is 100 + 127 = 227.
TEST(RowConversion, TransparencyIsComposedOverWhite) {
    struct Case {
        uint32_t c, a;
        uint8_t out;
    } const cases[] = {
        {0, 0, 255},    {123, 0, 255},   {0, 255, 0},     {200, 255, 200}, {0, 128, 127},
        {200, 128, 227}, {255, 1, 255},  {0, 1, 254},     {100, 254, 101}, {10, 200, 63},
    };
    for (const Case& c : cases) EXPECT_EQ(overWhite(c.c, c.a), c.out) << c.c << "," << c.a;
}

TEST(RowConversion, PremultipliedColourAddsOnlyWhitesShare) {
    // Premultiplied as (c * a + 127) / 255, the result is that of the
    // straight colour; a colour above its alpha (unsound) stays at 255.
    for (uint32_t a : {0u, 1u, 77u, 128u, 254u, 255u})
        for (uint32_t c : {0u, 1u, 100u, 255u})
            EXPECT_EQ(premultipliedOverWhite((c * a + 127) / 255, a), overWhite(c, a)) << c << "," << a;
    EXPECT_EQ(premultipliedOverWhite(200, 100), 255);
}

TEST(RowConversion, RowsBecomeBlueGreenRed) {
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> out(6);
    storeRgbRow(rgb.data(), 2, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));

    const std::vector<uint8_t> rgba = {10, 20, 30, 255, 200, 0, 100, 128};
    storeRgbaRow(rgba.data(), 2, /*premultiplied=*/false, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{30, 20, 10, overWhite(100, 128), overWhite(0, 128), overWhite(200, 128)}));
}

// Writing over the input works because sample i is read from bytes 2i and 2i + 1 but stored at
// byte i.
TEST(RowConversion, SamplesAreReducedInPlaceInEitherByteOrder) {
    std::vector<uint8_t> big = {0xFF, 0xFF, 0x80, 0x80, 0x00, 0x81};
    reduceSamples(big.data(), 3, 65535, /*bigEndian=*/true, big.data());
    EXPECT_EQ(big[0], 255);
    EXPECT_EQ(big[1], 128);
    EXPECT_EQ(big[2], 1);
    std::vector<uint8_t> little = {0xFF, 0x03, 0x00, 0x02, 0xFF, 0xFF};  // 1023, 512, beyond 10 bits
    std::vector<uint8_t> out(3);
    reduceSamples(little.data(), 3, 1023, /*bigEndian=*/false, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 128, 255}));
}

}  // namespace
}  // namespace ombrel
