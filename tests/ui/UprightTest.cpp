// The window turns a sideways phone photo upright on every path: the
// picture it opens and previews, Convert and its measure, and Save and its
// reload.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DialogFixture.h"
#include "support/ExifBlock.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegOutput.h"
#include "workflow/ShapePicture.h"

namespace ombrel {
namespace {

using UprightTest = test::DialogTest;

TEST_F(UprightTest, EveryPathStartsFromTheUprightPicture) {
    // Stored 32 x 16 with red top left; orientation 6 stands it 16 x 32 with
    // red top right.
    test::JpegFixture fixture = test::quadrants(32, 16);
    fixture.app1 = {test::exifOrientation(6)};
    const std::string opened = dir.write("phone.jpg", fixture.encode());
    browse(opened);
    ASSERT_TRUE(platform.messages.empty());
    for (const CDib* picture : {&dlg.GetSourceDib(), dlg.GetWorkDib(), dlg.GetOutDib()}) {
        ASSERT_TRUE(picture->IsValid());
        EXPECT_EQ(picture->GetWidth(), 16);
        EXPECT_EQ(picture->GetHeight(), 32);
        EXPECT_EQ(picture->GetOrientation(), 1);
    }
    EXPECT_TRUE(near(test::pixelAt(dlg.GetSourceDib(), 13, 3), test::kTopLeft, 12));
    EXPECT_TRUE(near(test::pixelAt(dlg.GetSourceDib(), 2, 3), test::kBottomLeft, 12));

    dlg.SetTargetWidth(8);
    dlg.SetTargetHeight(16);
    dlg.OnConvert();
    ASSERT_TRUE(platform.messages.empty());
    // The measure is of the upright picture converted.
    CDib expected;
    test::readJpegFile(expected, opened);
    ASSERT_EQ(turnUpright(expected), ShapeOutcome::kDone);
    ASSERT_EQ(convertToTargetSize(expected, 8, 16, 2), ConvertOutcome::kDone);
    const std::vector<uint8_t> bytes = encodeJpeg(expected).bytes;
    EXPECT_EQ(dlg.GetSizeText(), CCompressDlg::FormatSizeText(int64_t(bytes.size())));

    save(dir.file("saved.jpg"));
    ASSERT_TRUE(platform.messages.empty());
    EXPECT_EQ(test::readFileBytes(dir.file("saved.jpg")), bytes);
    // The saved file carries no orientation; reloaded, it stands as saved.
    ASSERT_TRUE(dlg.GetOutDib()->IsValid());
    EXPECT_EQ(dlg.GetOutDib()->GetWidth(), 8);
    EXPECT_EQ(dlg.GetOutDib()->GetHeight(), 16);
    EXPECT_EQ(test::factsOf(dir.file("saved.jpg")).markers, 1);  // the JFIF header alone
}

}  // namespace
}  // namespace ombrel
