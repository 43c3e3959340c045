#include "ExercisePicture.h"

#include <cstdio>
#include <cstring>

#include "FuzzCheck.h"
#include "ScratchFiles.h"
#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "resample/ImageResizer.h"
#include "workflow/JpegOutput.h"
#include "workflow/ReadFile.h"

namespace ombrel::fuzz {
namespace {

int64_t rowBytesOf(const CDib& picture) {
    return CDib::BlockBytes64(picture.GetWidth(), picture.GetBitCount(), picture.GetHeight());
}

void checkHoldsItsRows(const CDib& picture) {
    if (!picture.IsValid()) return;
    FUZZ_CHECK(picture.GetWidth() >= 0);
    FUZZ_CHECK(picture.GetHeight() >= 0);
    FUZZ_CHECK(picture.GetPixels() != nullptr);
    FUZZ_CHECK(picture.GetPixelBytes() >= rowBytesOf(picture));
    const uint8_t bits = picture.GetBitCount();
    if ((bits == 1 || bits == 4 || bits == 8) && picture.GetColors() > 0)
        FUZZ_CHECK(picture.GetColorTable() != nullptr);
}

bool sameRows(const CDib& a, const CDib& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetBitCount() != b.GetBitCount())
        return false;
    const int64_t n = rowBytesOf(a);
    return n == 0 || std::memcmp(a.GetPixels(), b.GetPixels(), static_cast<size_t>(n)) == 0;
}

void checkCopy(const CDib& picture) {
    CDib copy;
    copy.CopyFrom(&picture);
    FUZZ_CHECK(copy.IsValid() == picture.IsValid());
    checkHoldsItsRows(copy);
    if (picture.IsValid()) FUZZ_CHECK(sameRows(copy, picture));
}

// A palette picture without colours (a depth field whose high byte hides the
// depth from the colour-count rule) has no BMP form: a file of that depth
// without a colour count means the full table.
bool hasBmpForm(const CDib& picture) {
    const uint8_t bits = picture.GetBitCount();
    const bool palette = bits == 1 || bits == 4 || bits == 8;
    return !palette || (picture.GetColors() > 0 && picture.GetColorTable() != nullptr);
}

void checkBmpRoundTrip(const CDib& picture) {
    if (!hasBmpForm(picture)) return;
    const std::string path = scratchPath("round-trip.bmp");
    if (!writeBmpFile(picture, path.c_str())) return;
    CDib back;
    readPictureFile(back, path, readBmp);
    FUZZ_CHECK(back.IsValid());
    FUZZ_CHECK(sameRows(back, picture));
}

struct Target {
    int32_t width;
    int32_t height;
    int32_t method;
};

// The form's own size first; then the smallest, odd sizes, both directions
// of scale, and a width past the resampler's column tile.
Target targetFor(uint32_t seed) {
    static const Target sizes[] = {
        {300, 400, 0}, {1, 1, 0}, {2, 3, 0}, {17, 5, 0}, {4100, 2, 0}, {3, 4100, 0}, {0, 7, 0},
    };
    static const int32_t methods[] = {kResampleBilinear, kResampleNearest, kResampleBicubic, 0};
    Target t = sizes[seed % (sizeof sizes / sizeof sizes[0])];
    t.method = methods[(seed >> 8) % (sizeof methods / sizeof methods[0])];
    return t;
}

void checkResample(CDib& picture, const Target& t) {
    const uint8_t bits = picture.GetBitCount();
    const bool resampled = picture.IsValid() && picture.GetWidth() > 0 && picture.GetHeight() > 0 &&
                           (bits == 24 || bits == 8 || bits == 4 || bits == 1);
    const uint32_t colors = picture.GetColors();
    CImageResizer().Resample(picture, t.width, t.height, t.method);
    checkHoldsItsRows(picture);
    if (!resampled) return;
    FUZZ_CHECK(picture.IsValid());
    FUZZ_CHECK(picture.GetWidth() == t.width);
    FUZZ_CHECK(picture.GetHeight() == t.height);
    FUZZ_CHECK(picture.GetBitCount() == bits);
    FUZZ_CHECK(picture.GetColors() == colors);
}

// The writer makes a file only on success; what it made must read back as a
// picture of the size written.
void checkJpegWrite(CDib& picture) {
    // A refused record is written too (it must not reach the codec), but only
    // when the size it claims is small: the normalisation before the write
    // works on the claimed rows whether or not the record is valid, so a
    // claim of 16384 x 16384 costs a second of zero rows, and the dialog
    // never writes a refused record.
    if (!picture.IsValid() &&
        CDib::BlockBytes64(picture.GetWidth(), 24, picture.GetHeight()) > (int64_t{1} << 24))
        return;
    const std::string path = scratchPath("output.jpg");
    std::remove(path.c_str());
    const bool valid = picture.IsValid();
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    const bool saved = saveJpeg(picture, path).ok();
    checkHoldsItsRows(picture);
    std::FILE* written = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK((written != nullptr) == saved);
    if (!written) return;
    std::fclose(written);
    FUZZ_CHECK(valid && width > 0 && height > 0);
    FUZZ_CHECK(picture.GetBitCount() == 24);
    CDib back;
    readPictureFile(back, path, readJpeg);
    FUZZ_CHECK(back.IsValid());
    FUZZ_CHECK(back.GetWidth() == width);
    FUZZ_CHECK(back.GetHeight() == height);
}

}  // namespace

uint32_t inputSeed(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

void exercisePicture(CDib& picture, uint32_t seed) {
    checkHoldsItsRows(picture);
    checkCopy(picture);
    checkBmpRoundTrip(picture);
    checkResample(picture, targetFor(seed));
    checkJpegWrite(picture);
}

}  // namespace ombrel::fuzz
