// The palette and the drawing block a picture hands to a drawing surface,
// checked through a surface that records every call.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/DeviceContext.h"

namespace ombrel {
namespace {

// Stands in for a drawing surface and keeps the selected palette between calls, as a real one
// does. What Draw passes may live only for the call, so contents are copied inside StretchDIBits
// and SelectPalette; the stored pointers are for comparing addresses afterwards, not for reading
// through.
class RecordingContext final : public DeviceContext {
public:
    RecordingContext() : selected(&initialPalette) {}

    // Returns the palette selected before, which is what lets the caller put it back after
    // drawing.
    const Palette* SelectPalette(const Palette* palette, bool forceBackground) override {
        calls.push_back(forceBackground ? "SelectPalette(background)" : "SelectPalette");
        const Palette* before = selected;
        selected = palette;
        // The call that puts initialPalette back is skipped here, so lastPalette still holds the
        // colours used for drawing once Draw has returned.
        if (palette != nullptr && palette != &initialPalette) lastPalette = *palette;
        return before;
    }
    uint32_t RealizePalette() override {
        calls.push_back("RealizePalette");
        return 0;
    }
    int StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight,
                      int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight,
                      const void* bits, int64_t bitsBytes, const BitmapInfoHeader* header,
                      const RgbQuad* colors, uint32_t colorCount, uint32_t usage,
                      uint32_t rasterOp) override {
        calls.push_back("StretchDIBits");
        rect = {xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight};
        drawnBits = bits;
        drawnBitsBytes = bitsBytes;
        drawnHeader = header;
        if (header != nullptr) headerCopy = *header;
        // A null table has to come with a count of 0: null plus 0 is a valid empty range, and any
        // other count would read through null.
        drawnColors.assign(colors, colors + colorCount);
        // True when the colours start at the first byte after the header, as a packed block needs,
        // or when there are no colours to place.
        colorsFollowHeader = colors == nullptr ||
                             reinterpret_cast<const unsigned char*>(colors) ==
                                 reinterpret_cast<const unsigned char*>(header) + sizeof(*header);
        // Taken during the call, because by the time a test looks, selected may be the initial
        // palette again.
        paletteWhileDrawing = selected;
        drawnUsage = usage;
        drawnRasterOp = rasterOp;
        return rowsToReturn;
    }

    Palette initialPalette;
    const Palette* selected;
    std::vector<std::string> calls;
    Palette lastPalette;
    std::vector<int32_t> rect;
    const void* drawnBits = nullptr;
    int64_t drawnBitsBytes = -1;
    const BitmapInfoHeader* drawnHeader = nullptr;
    BitmapInfoHeader headerCopy;
    std::vector<RgbQuad> drawnColors;
    bool colorsFollowHeader = false;
    const Palette* paletteWhileDrawing = nullptr;
    uint32_t drawnUsage = 99;
    uint32_t drawnRasterOp = 0;
    // Handed back by StretchDIBits, so a test can tell whether Draw passes the surface's own
    // result on.
    int rowsToReturn = 7;
};

// Draws the whole picture unscaled. The offsets 3 and -4 differ in size and sign, so swapped or
// unsigned coordinates would show up in rect.
int drawWhole(const CDib& dib, RecordingContext& dc) {
    return dib.Draw(dc, 3, -4, dib.GetWidth(), dib.GetHeight(), 0, 0, dib.GetWidth(),
                    dib.GetHeight(), kDibRgbColors, kSrcCopy);
}

// The flags byte must be 0 as well, so a matching colour with a flag set does not pass.
bool sameEntry(const PaletteEntry& e, uint8_t r, uint8_t g, uint8_t b) {
    return e.peRed == r && e.peGreen == g && e.peBlue == b && e.peFlags == 0;
}

TEST(DibDraw, PictureWithoutColourTableDrawsItsOwnHeaderAndNoPalette) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(5, 2, 24));
    ASSERT_EQ(dib.GetColorTable(), nullptr);
    RecordingContext dc;
    // Differs from the default of 7, so the 2 expected below can only come from this setting or
    // from the picture's height.
    dc.rowsToReturn = 2;

    EXPECT_EQ(drawWhole(dib, dc), 2);
    EXPECT_EQ(dc.calls, std::vector<std::string>{"StretchDIBits"});
    EXPECT_EQ(dc.drawnHeader, &dib.GetInfoHeader());
    EXPECT_TRUE(dc.drawnColors.empty());
    EXPECT_EQ(dc.drawnBits, dib.GetPixels());
    EXPECT_EQ(dc.drawnBitsBytes, dib.GetPixelBytes());
    EXPECT_EQ(dc.rect, (std::vector<int32_t>{3, -4, 5, 2, 0, 0, 5, 2}));
    EXPECT_EQ(dc.drawnUsage, kDibRgbColors);
    EXPECT_EQ(dc.drawnRasterOp, kSrcCopy);
    EXPECT_EQ(dib.BuildPalette(), nullptr);
}

TEST(DibDraw, EmptyColourTableDrawsHeaderAloneWithBlackPalette) {
    CDib original;
    ASSERT_TRUE(original.CreateBlank(4, 4, 24));
    CDib copy;
    copy.CopyFrom(&original);  // a copy always carries a table, here of 0 entries
    ASSERT_NE(copy.GetColorTable(), nullptr);
    ASSERT_EQ(copy.GetColors(), 0u);
    RecordingContext dc;

    drawWhole(copy, dc);
    // The order matters: the palette is selected and realized before the pixels are drawn, and the
    // second SelectPalette restores the earlier one.
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"SelectPalette", "RealizePalette",
                                                  "StretchDIBits", "SelectPalette"}));
    EXPECT_NE(dc.drawnHeader, &copy.GetInfoHeader());  // the composed block
    EXPECT_EQ(std::memcmp(&dc.headerCopy, &copy.GetInfoHeader(), sizeof(BitmapInfoHeader)), 0);
    EXPECT_TRUE(dc.drawnColors.empty());
    // Only the address is compared, since the palette used for drawing need not exist any more.
    EXPECT_NE(dc.paletteWhileDrawing, &dc.initialPalette);
    for (const PaletteEntry& e : dc.lastPalette.palPalEntry) EXPECT_TRUE(sameEntry(e, 0, 0, 0));
    EXPECT_EQ(dc.selected, &dc.initialPalette);
}

TEST(DibDraw, BlackWhiteTableGivesFullPaletteWithTwoEntriesSet) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(8, 1, 1));
    // RgbQuad lists blue, green, red, reserved. Entry 0 is left as CreateBlank made it and is
    // expected to be black.
    dib.GetColorTable()[1] = RgbQuad{255, 255, 255, 0};
    const auto palette = dib.BuildPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->palVersion, 0x300);
    // The palette has 256 entries whatever the table's size; those past the table's 2 are black.
    EXPECT_EQ(palette->palNumEntries, 256);
    EXPECT_TRUE(sameEntry(palette->palPalEntry[0], 0, 0, 0));
    EXPECT_TRUE(sameEntry(palette->palPalEntry[1], 255, 255, 255));
    for (int i = 2; i < 256; ++i) EXPECT_TRUE(sameEntry(palette->palPalEntry[i], 0, 0, 0)) << i;
}

TEST(DibDraw, EntryBytesAreReorderedInPaletteAndKeptInBlock) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(2, 2, 4));
    // Three different values reveal a swap: blue 0x10, green 0x20, red 0x30 must become peRed
    // 0x30, peGreen 0x20, peBlue 0x10 in the palette, while the block keeps the stored order.
    dib.GetColorTable()[3] = RgbQuad{0x10, 0x20, 0x30, 0};
    RecordingContext dc;

    drawWhole(dib, dc);
    EXPECT_TRUE(sameEntry(dc.lastPalette.palPalEntry[3], 0x30, 0x20, 0x10));
    // 4 bits per pixel give a table of 16 entries.
    ASSERT_EQ(dc.drawnColors.size(), 16u);
    const RgbQuad& stored = dc.drawnColors[3];
    EXPECT_EQ((std::vector<int>{stored.rgbBlue, stored.rgbGreen, stored.rgbRed, stored.rgbReserved}),
              (std::vector<int>{0x10, 0x20, 0x30, 0}));
    EXPECT_TRUE(dc.colorsFollowHeader);
}

TEST(DibDraw, FullTableFillsBlockOfHeaderAndKilobyteOfColours) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(3, 3, 8));
    // Each channel follows its own ramp, so both a shifted entry and a swapped channel would show.
    // Entry 200 is blue 200, green 55, red 100.
    for (int i = 0; i < 256; ++i)
        dib.GetColorTable()[i] = RgbQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    RecordingContext dc;

    drawWhole(dib, dc);
    ASSERT_EQ(dc.drawnColors.size(), 256u);
    // 256 entries of 4 bytes after a 40-byte header come to 1064 bytes.
    EXPECT_EQ(sizeof(BitmapInfoHeader) + dc.drawnColors.size() * sizeof(RgbQuad), 40u + 1024u);
    EXPECT_EQ(std::memcmp(dc.drawnColors.data(), dib.GetColorTable(), 1024), 0);
    EXPECT_TRUE(sameEntry(dc.lastPalette.palPalEntry[200], 100, 55, 200));
    EXPECT_EQ(dc.selected, &dc.initialPalette);
}

TEST(DibDraw, MoreThan256EntriesContributeOnlyTheFirst256) {
    CDib dib;
    // The fourth argument asks for 300 entries, more than an 8-bit pixel can index.
    ASSERT_TRUE(dib.CreateBlank(2, 2, 8, 300));
    ASSERT_EQ(dib.GetColors(), 300u);
    // These two entries sit on either side of the cut: 255 is the last one kept, 256 the first one
    // dropped.
    dib.GetColorTable()[255] = RgbQuad{1, 2, 3, 0};
    dib.GetColorTable()[256] = RgbQuad{9, 9, 9, 0};
    RecordingContext dc;

    drawWhole(dib, dc);
    ASSERT_EQ(dc.drawnColors.size(), 256u);
    EXPECT_EQ(dc.drawnColors[255].rgbRed, 3);
    // The header in the block must count the colours that really follow it, so its copy says 256.
    EXPECT_EQ(dc.headerCopy.biClrUsed, 256u);
    EXPECT_EQ(dib.GetInfoHeader().biClrUsed, 300u);  // the record itself is untouched
    EXPECT_TRUE(sameEntry(dc.lastPalette.palPalEntry[255], 3, 2, 1));
}

TEST(DibDraw, InvalidRecordWithTableStillDrawsWithoutPalette) {
    CDib empty;
    CDib dib;
    // Having a table is therefore not enough to get a palette; the record must be valid too.
    dib.CopyFrom(&empty);  // not valid, but carries an (empty) colour table
    ASSERT_FALSE(dib.IsValid());
    ASSERT_NE(dib.GetColorTable(), nullptr);
    EXPECT_EQ(dib.BuildPalette(), nullptr);
    RecordingContext dc;

    drawWhole(dib, dc);
    // With no palette selected there is none to restore, so the drawing call stands alone.
    EXPECT_EQ(dc.calls, std::vector<std::string>{"StretchDIBits"});
    EXPECT_EQ(dc.selected, &dc.initialPalette);
}

}  // namespace
}  // namespace ombrel
