#include "ExercisePicture.h"
#include "FuzzCases.h"
#include "image/ByteSource.h"
#include "image/Dib.h"
#include "readers/FormatReaders.h"

namespace ombrel::fuzz {

void readBmpCase(const uint8_t* data, size_t size) {
    CDib picture;
    readBmp(picture, MemoryBytes(data, size));
    exercisePicture(picture, inputSeed(data, size));
}

}  // namespace ombrel::fuzz
