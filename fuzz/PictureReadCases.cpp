// The fuzz jobs of the PNG, WebP, HEIF and TIFF readers: the bytes in memory
// through the reader, its promises checked (and for PNG and TIFF, the same
// bytes read a row at a time), then what it read goes the way every picture
// goes.

#include "ExercisePicture.h"
#include "FuzzCases.h"
#include "FuzzCheck.h"
#include "RowsAsWhole.h"
#include "image/ByteSource.h"
#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "readers/PictureRecord.h"

namespace ombrel::fuzz {
namespace {

// A read succeeds with a valid record of a readable depth, or fails with the
// record empty and invalid; a claim too large says what it claimed.
void checkOutcome(const ReadOutcome& outcome, const CDib& picture) {
    FUZZ_CHECK(outcome.ok() == picture.IsValid());
    if (!outcome.ok()) {
        FUZZ_CHECK(picture.GetPixels() == nullptr);
        FUZZ_CHECK(picture.GetWidth() == 0 && picture.GetHeight() == 0);
        if (outcome.status == ReadStatus::kTooLarge && outcome.blockBytes != 0)
            FUZZ_CHECK(outcome.blockBytes > kMaxPixelBlockBytes || outcome.width > kMaxPictureSide ||
                       outcome.height > kMaxPictureSide);
        return;
    }
    FUZZ_CHECK(picture.GetWidth() > 0 && picture.GetHeight() > 0);
    const uint8_t bits = picture.GetBitCount();
    FUZZ_CHECK(bits == 24 || bits == 8 || bits == 4 || bits == 1);
    if (bits != 24) {
        FUZZ_CHECK(picture.GetColorTable() != nullptr);
        FUZZ_CHECK(picture.GetColors() >= 1 && picture.GetColors() <= (1u << bits));
    }
    FUZZ_CHECK(picture.GetPixelBytes() >= CDib::BlockBytes64(picture.GetWidth(), bits, picture.GetHeight()));
}

void readCase(PictureRead read, const uint8_t* data, size_t size, PictureRowsOpen openRows = nullptr) {
    CDib picture;
    const ReadOutcome outcome = read(picture, MemoryBytes(data, size));
    checkOutcome(outcome, picture);
    if (openRows) checkRowsAsWhole(openRows, picture, data, size, inputSeed(data, size));
    exercisePicture(picture, inputSeed(data, size));
}

}  // namespace

void readPngCase(const uint8_t* data, size_t size) { readCase(readPng, data, size, openPngRows); }
void readWebpCase(const uint8_t* data, size_t size) { readCase(readWebp, data, size); }
void readHeifCase(const uint8_t* data, size_t size) { readCase(readHeif, data, size); }
void readTiffCase(const uint8_t* data, size_t size) { readCase(readTiff, data, size, openTiffRows); }

}  // namespace ombrel::fuzz
