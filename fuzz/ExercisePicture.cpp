#include "ExercisePicture.h"

#include <cstring>

#include "FuzzCheck.h"
#include "ScratchFiles.h"
#include "image/BmpWriter.h"
#include "image/Dib.h"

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
    back.ReadBmpFile(path.c_str());
    FUZZ_CHECK(back.IsValid());
    FUZZ_CHECK(sameRows(back, picture));
}

}  // namespace

uint32_t inputSeed(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

void exercisePicture(CDib& picture, uint32_t seed) {
    (void)seed;
    checkHoldsItsRows(picture);
    checkCopy(picture);
    checkBmpRoundTrip(picture);

    picture.ConvertTo24Bit();
    checkHoldsItsRows(picture);
    if (picture.IsValid()) FUZZ_CHECK(picture.GetBitCount() == 24);
}

}  // namespace ombrel::fuzz
