// A picture drawn through GDI the way the preview draws it: into a 32-bit
// memory bitmap, read back pixel by pixel.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "MemoryCanvas.h"
#include "image/Dib.h"
#include "platform/win32/Win32DeviceContext.h"

namespace ombrel {
namespace {

using test::MemoryCanvas;

// Draws small pictures with CDib::Draw through a Win32DeviceContext into a MemoryCanvas and
// compares the pixels read back. The canvas starts filled with 0xABCDEF, so a pixel the drawing
// never touched can be told apart. Both a direct 24-bit picture and an 8-bit one that goes through
// a colour table are covered.
TEST(Win32Drawing, A24BitPictureIsDrawnUprightAtItsPlace) {
    CDib picture;
    ASSERT_TRUE(picture.CreateBlank(2, 2, 24));
    // Bottom row first: blue, green, red bytes.
    uint8_t* p = picture.GetPixels();
    // Two pixels take 6 bytes, but DIB rows are padded to a multiple of four, so the top row
    // starts at byte 8.
    const int64_t stride = CDib::RowBytes(2, 24);
    const uint8_t bottom[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    const uint8_t top[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    std::copy(std::begin(bottom), std::end(bottom), p);
    std::copy(std::begin(top), std::end(top), p + stride);

    MemoryCanvas canvas(4, 4);
    Win32DeviceContext dc(canvas.dc());
    // Draw is expected to return the number of rows drawn.
    EXPECT_EQ(picture.Draw(dc, 1, 1, 2, 2, 0, 0, 2, 2, kDibRgbColors, kSrcCopy), 2);
    // Bytes 01 02 03 are blue, green, red and read back as 0x030201; an upside-down picture would
    // give 0x302010 here.
    EXPECT_EQ(canvas.at(1, 1), 0x030201u);
    EXPECT_EQ(canvas.at(2, 1), 0x060504u);
    EXPECT_EQ(canvas.at(1, 2), 0x302010u);
    EXPECT_EQ(canvas.at(2, 2), 0x605040u);
    EXPECT_EQ(canvas.at(0, 0), 0xABCDEFu) << "outside the picture nothing changes";
    EXPECT_EQ(canvas.at(3, 3), 0xABCDEFu);
}

TEST(Win32Drawing, APalettePictureIsDrawnThroughItsColourTable) {
    CDib picture;
    ASSERT_TRUE(picture.CreateBlank(2, 1, 8, 2));
    picture.GetColorTable()[0] = RgbQuad{0x10, 0x20, 0x30, 0};
    picture.GetColorTable()[1] = RgbQuad{0xF0, 0xE0, 0xD0, 0};
    // Indices run against the table's order, so the left pixel must show entry 1.
    picture.GetPixels()[0] = 1;
    picture.GetPixels()[1] = 0;

    MemoryCanvas canvas(2, 1);
    {
        Win32DeviceContext dc(canvas.dc());
        EXPECT_EQ(picture.Draw(dc, 0, 0, 2, 1, 0, 0, 2, 1, kDibRgbColors, kSrcCopy), 1);
    }
    EXPECT_EQ(canvas.at(0, 0), 0xD0E0F0u);
    EXPECT_EQ(canvas.at(1, 0), 0x302010u);
}

}  // namespace
}  // namespace ombrel
