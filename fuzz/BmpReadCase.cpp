#include "ExercisePicture.h"
#include "FuzzCases.h"
#include "ScratchFiles.h"
#include "image/Dib.h"

namespace ombrel::fuzz {

void readBmpCase(const uint8_t* data, size_t size) {
    const std::string path = writeScratchFile("input.bmp", data, size);
    CDib picture;
    picture.ReadBmpFile(path.c_str());
    exercisePicture(picture, inputSeed(data, size));
}

}  // namespace ombrel::fuzz
