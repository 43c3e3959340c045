#include "ExercisePicture.h"
#include "FuzzCases.h"
#include "FuzzCheck.h"
#include "ScratchFiles.h"
#include "image/Dib.h"

namespace ombrel::fuzz {

void readJpegCase(const uint8_t* data, size_t size) {
    const std::string path = writeScratchFile("input.jpg", data, size);
    CDib picture;
    picture.ReadJpegFile(path.c_str());
    if (picture.IsValid()) {
        FUZZ_CHECK(picture.GetBitCount() == 24);
        FUZZ_CHECK(picture.GetWidth() > 0 && picture.GetHeight() > 0);
    }
    exercisePicture(picture, inputSeed(data, size));
}

}  // namespace ombrel::fuzz
