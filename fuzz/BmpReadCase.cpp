/*
 * Takes the bytes through the BMP reader, then compares row-by-row reading with that result before
 * the exercise resamples the picture in place.
 */
#include "ExercisePicture.h"
#include "FuzzCases.h"
#include "RowsAsWhole.h"
#include "image/ByteSource.h"
#include "image/Dib.h"
#include "readers/FormatReaders.h"

namespace ombrel::fuzz {

void readBmpCase(const uint8_t* data, size_t size) {
    CDib picture;
    readBmp(picture, MemoryBytes(data, size));
    checkRowsAsWhole(openBmpRows, picture, data, size, inputSeed(data, size));
    exercisePicture(picture, inputSeed(data, size));
}

}  // namespace ombrel::fuzz
