/*
 * Checks the size text the dialog shows and the place it gives a picture within the preview frame.
 * Two tables pin the arithmetic by calling CCompressDlg's functions directly; the fixture tests
 * then drive a whole Browse and expect the same results from the dialog's getters and, for the
 * size text, from the last refresh the scripted platform received. A change to either formula
 * should therefore fail in both places.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DialogFixture.h"

namespace ombrel {
namespace {

// The count is bytes / 1000 in whole numbers, plus one, so an exact multiple already shows the
// next number: 1000 gives 1 + 1 = 2, and an empty file still shows 1.
TEST(FormatSizeText, CountsThousandsOfBytesPlusOne) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "1 kb"},         {999, "1 kb"},         {1000, "2 kb"},
        {1999, "2 kb"},      {2000, "3 kb"},        {57344, "58 kb"},
        {2359350, "2360 kb"}, {5000000000, "5000001 kb"},  // beyond 32 bits stays right
    };
    for (const auto& c : cases) EXPECT_EQ(CCompressDlg::FormatSizeText(c.bytes), c.text) << c.bytes;
}

// The values fit (frame - picture + 1) / 2. For 121 and 100 that is 22 / 2 = 11; for 120 and 300
// it is -179 / 2, cut to -89, where rounding down would give -90.
TEST(CentreOffset, HalvesTheMarginTruncatingTowardZero) {
    const struct {
        int32_t frame, picture, offset;
    } cases[] = {
        {120, 100, 10}, {121, 100, 11}, {120, 300, -89}, {121, 300, -89}, {100, 100, 0},
        {100, 101, 0},  {100, 102, 0},  {100, 103, -1},  {0, 1, 0},       {0, 0x7FFFFFFF, -1073741823},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCompressDlg::CentreOffset(c.frame, c.picture), c.offset)
            << "frame " << c.frame << ", picture " << c.picture;
}

using SizeTextTest = test::DialogTest;

// A file its reader refuses with its own messages still shows its size.
TEST_F(SizeTextTest, BrowseShowsTheChosenFilesSize) {
    const struct {
        size_t bytes;
        const char* text;
    } cases[] = {{100, "1 kb"}, {999, "1 kb"}, {1000, "2 kb"}, {1999, "2 kb"}, {2000, "3 kb"}};
    for (const auto& c : cases) {
        // The name is reused, so each pass overwrites the last file and the size has to be read
        // afresh. Bytes of 0x55 lack the BM signature, which makes the reader refuse them.
        browse(dir.write("sized.bmp", std::vector<uint8_t>(c.bytes, 0x55)));
        EXPECT_EQ(dlg.GetSizeText(), c.text) << c.bytes << " bytes";
        EXPECT_EQ(platform.refreshes.back().sizeText, c.text);
    }
}

struct GeometryCase {
    int32_t frameWidth, frameHeight, width, height;
    int32_t offsetX, offsetY;
};

TEST_F(SizeTextTest, OpenCentresThePictureInTheFrame) {
    const GeometryCase cases[] = {
        {120, 160, 100, 100, 10, 30},   // smaller
        {121, 100, 100, 103, 11, -1},   // smaller across, larger down
        {120, 160, 120, 160, 0, 0},     // exactly the frame
        {120, 121, 300, 400, -89, -139},  // larger
    };
    for (const auto& c : cases) {
        platform.frame = {c.frameWidth, c.frameHeight};
        CCompressDlg fresh(platform);  // the frame is measured on the first press only
        platform.queueChoice(test::writeBmpPicture(dir, "p.bmp", c.width, c.height));
        fresh.OnBrowse();
        const PreviewGeometry g = fresh.GetPreviewGeometry();
        EXPECT_EQ(g.frameWidth, c.frameWidth);
        EXPECT_EQ(g.frameHeight, c.frameHeight);
        EXPECT_EQ(g.displayWidth, c.width);
        EXPECT_EQ(g.displayHeight, c.height);
        EXPECT_EQ(g.offsetX, c.offsetX) << c.frameWidth << " / " << c.width;
        EXPECT_EQ(g.offsetY, c.offsetY) << c.frameHeight << " / " << c.height;
    }
}

}  // namespace
}  // namespace ombrel
