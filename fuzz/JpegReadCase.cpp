#include <cstring>

#include "ExercisePicture.h"
#include "FuzzCases.h"
#include "FuzzCheck.h"
#include "RowsAsWhole.h"
#include "ScratchFiles.h"
#include "image/ByteSource.h"
#include "image/Dib.h"
#include "image/Orientation.h"
#include "readers/FormatReaders.h"
#include "workflow/ConvertPicture.h"
#include "workflow/ReadPicture.h"
#include "workflow/ShapePicture.h"

namespace ombrel::fuzz {
namespace {

// The shapes a picture takes before its conversion: as stored, upright,
// upright and cut to the target's shape, and a box inside the upright
// picture (sized from it, so that it fits whatever the file's size).
PictureShape shapeFor(uint32_t seed, const CDib& whole) {
    PictureShape shape;
    switch (seed / 7 % 4) {
        case 0: shape.upright = false; break;
        case 1: break;
        case 2: shape.fit = FitMode::kCrop; break;
        case 3: {
            const PictureSize upright = uprightSize(whole.GetWidth(), whole.GetHeight(), whole.GetOrientation(), shape);
            shape.box = CropBox{upright.width / 4, upright.height / 3, upright.width / 2 + 1, upright.height / 2 + 1};
            shape.fit = FitMode::kCrop;
            break;
        }
    }
    return shape;
}

// The command line decodes only the rows its shaping and conversion read, or
// only the box it keeps: a file a full read refuses is refused, and the
// shaped, converted picture is byte for byte the one a full read gives.
void checkSampledRead(const std::string& path, const CDib& whole, uint32_t seed) {
    static const struct {
        int32_t width, height, method;
    } targets[] = {{300, 400, 2}, {1, 1, 1}, {17, 5, 3}, {9, 2, 2}, {5, 13, 1}, {2, 700, 2}};
    const auto& t = targets[seed % (sizeof targets / sizeof targets[0])];
    const PictureShape shape = shapeFor(seed, whole);
    CDib sampled;
    readPictureToConvert(sampled, path, *readerForExtension("JPG"), t.width, t.height, t.method, shape);
    FUZZ_CHECK(sampled.IsValid() == whole.IsValid());
    // And only the box decoded, turned as it is read.
    CDib boxed;
    PictureShape left;
    readPictureToConvert(boxed, path, *readerForExtension("JPG"), t.width, t.height, t.method, shape, left);
    FUZZ_CHECK(boxed.IsValid() == whole.IsValid());
    if (!whole.IsValid()) return;
    CDib expected;
    expected.CopyFrom(&whole);
    if (!expected.IsValid()) return;
    const ShapeOutcome shaped = shapePicture(expected, shape, t.width, t.height);
    FUZZ_CHECK(shapePicture(sampled, shape, t.width, t.height) == shaped);
    FUZZ_CHECK(shapePicture(boxed, left, t.width, t.height) == shaped);
    if (shaped != ShapeOutcome::kDone) return;
    const ConvertOutcome outcome = convertToTargetSize(expected, t.width, t.height, t.method);
    FUZZ_CHECK(convertToTargetSize(sampled, t.width, t.height, t.method) == outcome);
    FUZZ_CHECK(convertToTargetSize(boxed, t.width, t.height, t.method) == outcome);
    if (outcome != ConvertOutcome::kDone) return;
    // The rows only: a block kept at the same size may be larger than them.
    const int64_t rowBytes = CDib::BlockBytes64(t.width, 24, t.height);
    FUZZ_CHECK(sampled.GetPixelBytes() >= rowBytes && expected.GetPixelBytes() >= rowBytes &&
               boxed.GetPixelBytes() >= rowBytes);
    FUZZ_CHECK(std::memcmp(sampled.GetPixels(), expected.GetPixels(), static_cast<size_t>(rowBytes)) == 0);
    FUZZ_CHECK(std::memcmp(boxed.GetPixels(), expected.GetPixels(), static_cast<size_t>(rowBytes)) == 0);
}

}  // namespace

void readJpegCase(const uint8_t* data, size_t size) {
    const std::string path = writeScratchFile("input.jpg", data, size);
    CDib picture;
    readJpeg(picture, MemoryBytes(data, size));
    if (picture.IsValid()) {
        FUZZ_CHECK(picture.GetBitCount() == 24);
        FUZZ_CHECK(picture.GetWidth() > 0 && picture.GetHeight() > 0);
        FUZZ_CHECK(isOrientation(picture.GetOrientation()));
    }
    const uint32_t seed = inputSeed(data, size);
    checkRowsAsWhole(openJpegRows, picture, data, size, seed);
    checkSampledRead(path, picture, seed);
    exercisePicture(picture, seed);
}

}  // namespace ombrel::fuzz
