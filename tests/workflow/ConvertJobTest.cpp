// The convert job: each way it ends, with its one message, from a file and
// from a picture given; the picture and the bytes it hands back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/PictureFiles.h"
#include "image/Dib.h"
#include "resample/SmoothResize.h"
#include "support/TempDir.h"
#include "text/MessageText.h"
#include "workflow/ConvertJob.h"

namespace ombrel {
namespace {

// Runs the conversion job on small pictures made in a temporary directory and checks the status,
// message, picture and JPEG bytes that come out. A test starts from fromFile's 30 by 40 request,
// or builds its own around a CDib, changes the fields it is about and passes it to runConvertJob.
// said turns a result's message into English, both for comparing and for the output of a failed
// check. A job that reads a file hands its picture back in the result, while a job given a picture
// changes the caller's object. gtest builds the fixture anew for every test, so files in dir are
// not shared between tests.
class ConvertJobTest : public ::testing::Test {
protected:
    ConvertRequest fromFile(const std::string& path) {
        ConvertRequest request;
        request.file = path;
        request.shownName = "shown.bmp";
        request.width = 30;
        request.height = 40;
        request.language = Language::kEnglish;
        return request;
    }
    std::string said(const ConvertResult& result) { return renderMessage(result.message, Language::kEnglish); }

    test::TempDir dir;
};

TEST_F(ConvertJobTest, ConvertsAFileAndEncodesItByTheChoice) {
    ConvertRequest request = fromFile(test::writeBmpPicture(dir, "p.bmp", 60, 50, 8));
    request.jpeg.quality = 80;
    const ConvertResult result = runConvertJob(request);
    ASSERT_TRUE(result.ok()) << said(result);
    ASSERT_TRUE(result.picture);
    EXPECT_EQ(result.picture->GetWidth(), 30);
    EXPECT_EQ(result.picture->GetHeight(), 40);
    EXPECT_EQ(result.jpeg.quality, 80);
    // FF D8 is the marker that opens a JPEG stream. The size is asserted first because indexing
    // past the end of the vector is undefined.
    ASSERT_GT(result.jpeg.bytes.size(), 2u);
    EXPECT_EQ(result.jpeg.bytes[0], 0xFF);
    EXPECT_EQ(result.jpeg.bytes[1], 0xD8);
}

TEST_F(ConvertJobTest, EachFailureEndsTheJobWithItsMessage) {
    const std::string picture = test::writeBmpPicture(dir, "p.bmp", 60, 50);
    struct Case {
        const char* name;
        ConvertRequest request;
        JobStatus status;
        bool usage;
        // Just the start of the expected text, so a row may leave out how its message goes on, as
        // the last one does.
        std::string message;
    };
    ConvertRequest missing = fromFile(dir.file("missing.bmp"));
    // This file exists but does not begin with the BM of a bitmap. It ends in the same status as
    // the missing file, so the message alone tells the two apart.
    ConvertRequest notPicture = fromFile(dir.write("notes.bmp", {'h', 'e', 'l', 'l', 'o'}));
    ConvertRequest empty = fromFile(picture);
    // A box is x, y, width, height, so this one has no width. boxText is set beside it because the
    // message quotes the box as text.
    empty.shape.box = CropBox{0, 0, 0, 5};
    empty.boxText = "0,0,0,5";
    ConvertRequest outside = fromFile(picture);
    // 10 + 60 = 70 reaches past the picture's width of 60, though the width alone would fit.
    outside.shape.box = CropBox{10, 0, 60, 5};
    outside.boxText = "10,0,60,5";
    ConvertRequest tooSmall = fromFile(picture);
    tooSmall.width = 600;
    tooSmall.height = 800;
    // 480,000 pixels in 1,000 bytes would leave less than 0.02 bits a pixel, so the size search
    // has to give up.
    tooSmall.jpeg.range = ByteRange{0, 1000};
    const Case cases[] = {
        {"missing", missing, JobStatus::kNotRead, false, "No such file or directory"},
        {"not a picture", notPicture, JobStatus::kNotRead, false, "not a BMP file"},
        {"empty box", empty, JobStatus::kBoxEmpty, true, "--crop 0,0,0,5: the box has no width or no height"},
        {"box outside", outside, JobStatus::kBoxOutside, true,
         "--crop 10,0,60,5: the box does not lie inside the upright picture of 60\u00d750 pixels"},
        {"cannot fit", tooSmall, JobStatus::kCannotFit, false, "smallest at 600\u00d7800 is "},
    };
    for (const Case& c : cases) {
        const ConvertResult result = runConvertJob(c.request);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.usageProblem(), c.usage) << c.name;
        // rfind with position 0 can match at the start and nowhere else, which makes this a prefix
        // test.
        EXPECT_EQ(said(result).rfind(c.message, 0), 0u) << c.name << ": " << said(result);
        EXPECT_TRUE(result.jpeg.bytes.empty()) << c.name;
    }
}

TEST_F(ConvertJobTest, AConvertedPictureRefusedByTheCallerStopsBeforeTheJpeg) {
    ConvertRequest request = fromFile(test::writeBmpPicture(dir, "p.bmp", 60, 50));
    int seenWidth = 0;
    // The lambda holds seenWidth by reference, so the variable has to outlive the job. It ends at
    // 30 and not at the file's 60, which shows that the callback runs after the resize; a 0 would
    // mean it was not called.
    request.whenConverted = [&seenWidth](const CDib& converted) {
        seenWidth = converted.GetWidth();
        return false;
    };
    const ConvertResult result = runConvertJob(request);
    EXPECT_EQ(result.status, JobStatus::kStopped);
    EXPECT_EQ(seenWidth, 30);
    EXPECT_TRUE(result.jpeg.bytes.empty());
}

TEST_F(ConvertJobTest, APictureGivenIsConvertedInPlaceAndKeepsItsDepthWhenACopyIsEncoded) {
    for (const bool copy : {true, false}) {
        CDib picture;
        ASSERT_TRUE(picture.CreateBlank(60, 50, 8));
        test::fillPattern(picture);
        ConvertRequest request;
        // The request holds a plain pointer, so the picture must stay alive until the job returns.
        request.picture = &picture;
        request.shape.upright = false;
        request.width = 30;
        request.height = 40;
        request.encodeCopy = copy;
        const ConvertResult result = runConvertJob(request);
        ASSERT_TRUE(result.ok()) << copy;
        EXPECT_FALSE(result.picture);
        EXPECT_EQ(picture.GetWidth(), 30);
        // Encoding from a copy leaves the caller's picture at 8 bits. Without the copy the same
        // object comes back as 24 bits, so a caller that still needs the palette must set
        // encodeCopy.
        EXPECT_EQ(picture.GetBitCount(), copy ? 8 : 24) << copy;
        EXPECT_FALSE(result.jpeg.bytes.empty());
    }
}

// A form's job on a few threads: the smooth reduction's bands and the size
// search's encodes shared out, the same picture and file as on one.
TEST_F(ConvertJobTest, AFormJobOnSeveralThreadsGivesTheBytesOfOne) {
    const std::string jpeg = test::writeJpegPicture(dir, "p.jpg", 900, 700);
    const std::string noise = test::writeNoiseBmp(dir, "n.bmp", 500, 380);
    ASSERT_FALSE(noise.empty());
    for (const std::string& file : {jpeg, noise}) {
        for (const FitMode fit : {FitMode::kCrop, FitMode::kStretch}) {
            ConvertRequest request = fromFile(file);
            // 900 by 700 to 150 by 210 shrinks by 6 across and 3.33 down, so the stretch is uneven
            // while the crop first cuts to the target's shape.
            request.width = 150;
            request.height = 210;
            request.method = kResampleSmooth;
            request.shape.fit = fit;
            request.jpeg.range = ByteRange{4000, 12000};
            request.jpeg.dotsPerInch = 300;
            const ConvertResult alone = runConvertJob(request);
            ASSERT_TRUE(alone.ok()) << said(alone);
            request.threads = 4;
            const ConvertResult shared = runConvertJob(request);
            ASSERT_TRUE(shared.ok()) << said(shared);
            SCOPED_TRACE(file);
            EXPECT_EQ(shared.jpeg.quality, alone.jpeg.quality);
            // The number of encodes must match too: sharing out the size search may change neither
            // its answer nor the count it reports.
            EXPECT_EQ(shared.jpeg.encodes, alone.jpeg.encodes);
            EXPECT_TRUE(shared.jpeg.bytes == alone.jpeg.bytes);
            ASSERT_TRUE(shared.picture && alone.picture);
            EXPECT_EQ(0, std::memcmp(shared.picture->GetPixels(), alone.picture->GetPixels(),
                                     size_t(alone.picture->GetPixelBytes())));
        }
    }
}

TEST_F(ConvertJobTest, WithoutAJpegStepTheJobEndsAtTheConvertedPicture) {
    CDib picture;
    ASSERT_TRUE(picture.CreateBlank(60, 50, 24));
    ConvertRequest request;
    request.picture = &picture;
    request.width = 7;
    request.height = 9;
    // With no JPEG step the job still counts as ok; the resized picture is its result and the
    // bytes stay empty.
    request.jpegStep = JpegStep::kNone;
    const ConvertResult result = runConvertJob(request);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(picture.GetWidth(), 7);
    EXPECT_TRUE(result.jpeg.bytes.empty());

    // A CDib that was never given pixels. The request is otherwise the one that has just
    // succeeded, so the status comes from the picture alone.
    CDib nothing;
    request.picture = &nothing;
    EXPECT_EQ(runConvertJob(request).status, JobStatus::kNotPicture);
}

}  // namespace
}  // namespace ombrel
