// ombrel-cli's sampling methods by name, and what a form's photo gets by
// default (smooth reduction, cropped) while a plain conversion and a batch
// without form options keep the bytes they always had.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "image/Dib.h"
#include "resample/SmoothResize.h"
#include "support/FileReads.h"
#include "support/Sha256.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegBytes.h"
#include "workflow/ShapePicture.h"

namespace ombrel {
namespace {

class CliSmoothTest : public CliTest {
protected:
    std::vector<uint8_t> saved(const std::string& name = "out.jpg") const {
        return test::readFileBytes(dir.file(name));
    }
    std::vector<uint8_t> savedBy(std::vector<std::string> args) {
        args.insert(args.end(), {"-o", "out.jpg"});
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return saved();
    }
};

TEST_F(CliSmoothTest, TakesEachMethodByNameOrNumber) {
    const std::string input = jpeg("p.jpg", 90, 70);
    const char* const names[][2] = {{"nearest", "1"}, {"bilinear", "2"}, {"bicubic", "3"}, {"smooth", "4"}};
    std::vector<std::vector<uint8_t>> results;
    for (const auto& [name, number] : names) {
        const std::vector<uint8_t> byName = savedBy({"--size", "23x31", "--method", name, input});
        EXPECT_EQ(byName, savedBy({"--size", "23x31", "--method", number, input})) << name;
        results.push_back(byName);
    }
    // Smooth is a method of its own, not one of the others.
    for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_NE(results[i], results.back()) << names[i][0];
}

TEST_F(CliSmoothTest, AnUnknownMethodIsAUsageErrorThatListsTheNames) {
    const std::string input = jpeg("p.jpg", 9, 7);
    for (const char* value : {"lanczos", "5", "0", "Smooth", ""}) {
        const Outcome o = run({"--method", value, input});
        EXPECT_EQ(o.status, 2) << value;
        for (const char* name : {"nearest", "bilinear", "bicubic", "smooth"})
            EXPECT_NE(o.err.find(name), std::string::npos) << value << ": " << o.err;
    }
    const Outcome help = run({"--help"});
    EXPECT_NE(help.out.find("smooth"), std::string::npos);
}

// The bytes of a form's photo done in steps in this process: cropped to the
// target's shape and reduced smooth.
std::vector<uint8_t> smoothCropped(const std::string& input, int32_t width, int32_t height, const JpegChoice& choice) {
    CDib picture;
    test::readJpegFile(picture, input);
    PictureShape crop;
    crop.fit = FitMode::kCrop;
    EXPECT_EQ(shapePicture(picture, crop, width, height), ShapeOutcome::kDone);
    EXPECT_EQ(convertToTargetSize(picture, width, height, kResampleSmooth), ConvertOutcome::kDone);
    return makeJpegBytes(picture, choice).bytes;
}

TEST_F(CliSmoothTest, AFormsPhotoIsReducedSmoothAndCroppedUnlessToldOtherwise) {
    const std::string input = jpeg("p.jpg", 160, 90);  // too small for shrink on load at 21 x 29
    JpegChoice quality;
    quality.quality = 80;
    const std::vector<uint8_t> form = savedBy({"--size", "21x29", "--quality", "80", input});
    EXPECT_EQ(form, smoothCropped(input, 21, 29, quality));
    // Every form option alone makes a form's photo.
    const std::vector<std::vector<std::string>> formOptions = {
        {"--kb", "1-50"}, {"--dpi", "300"}, {"--fit", "crop"}, {"--crop", "0,0,160,90"}};
    for (const auto& option : formOptions) {
        std::vector<std::string> args = option;
        args.insert(args.end(), {"--size", "21x29", input});
        std::vector<std::string> spelt = args;
        spelt.insert(spelt.begin(), {"--method", "smooth", "--fit", "crop"});
        if (option[0] == "--fit") spelt.erase(spelt.begin() + 2, spelt.begin() + 4);
        EXPECT_EQ(savedBy(args), savedBy(spelt)) << option[0];
    }
    // --method bilinear gives the described sampling, --fit stretch squashes.
    const std::vector<uint8_t> bilinear = savedBy({"--size", "21x29", "--quality", "80", "--method", "bilinear", input});
    EXPECT_NE(bilinear, form);
    EXPECT_EQ(bilinear, savedBy({"--size", "21x29", "--quality", "80", "--method", "2", "--fit", "crop", input}));
    EXPECT_NE(savedBy({"--size", "21x29", "--quality", "80", "--fit", "stretch", input}), form);
}

// Digests of what ombrel-cli wrote before smooth reduction existed, for
// inputs made here: a plain conversion and a batch without form options
// must keep them.
TEST_F(CliSmoothTest, APlainConversionAndABatchKeepTheirBytes) {
    const std::string photo = jpeg("p.jpg", 161, 97);
    const std::string picture = bmp("b.bmp", 53, 41);
    struct Case {
        std::vector<std::string> args;
        const char* output;
        const char* digest;
    } cases[] = {
        {{"--size", "29x37", "-o", "out.jpg", photo}, "out.jpg", "643db1032a6fdc91727607fa65f86cbd6b9d845920b7d2475818defeab6f35e1"},
        {{"--width", "40", "-o", "out.jpg", picture}, "out.jpg", "c19d93cdd33ba93d2ebd8206db6387f51e1ae44709b5ad8e84012f8a3394e6d4"},
        {{"--size", "29x37", "--method", "3", "-o", "out.jpg", photo}, "out.jpg", "aca1529514026d23c650c00f36bf5159648cea6010782854637d79138b6b7201"},
        {{"--size", "29x37", "-d", "batch", photo, picture}, "batch/p.jpg", "643db1032a6fdc91727607fa65f86cbd6b9d845920b7d2475818defeab6f35e1"},
        {{"--size", "29x37", "-d", "batch", photo, picture}, "batch/b.jpg", "650223b6cec97f64978af1fcad0512ebe668e1fb6c46eec4603eae0d76002bf0"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.file("batch"));
        const Outcome o = run(c.args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(test::sha256Hex(saved(c.output)), c.digest) << c.args[0] << " " << c.args[1] << " -> " << c.output;
    }
}

}  // namespace
}  // namespace ombrel
