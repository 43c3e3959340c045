#include "ui/PictureConversion.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "image/Dib.h"
#include "resample/ImageResizer.h"
#include "resample/SourceRowsRead.h"

namespace ombrel {
namespace {

// The depths the resampler takes; others come out unchanged.
bool resamplerTakesDepth(uint8_t bitCount) {
    return bitCount == 24 || bitCount == 8 || bitCount == 4 || bitCount == 1;
}

}  // namespace

bool canOpenForReading(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool isPictureExtension(const std::string& upperCasedExtension) {
    return upperCasedExtension == "BMP" || upperCasedExtension == "JPG" || upperCasedExtension == "JPEG";
}

bool readPictureByExtension(CDib& picture, const std::string& path, const std::string& upperCasedExtension) {
    if (upperCasedExtension == "BMP") {
        picture.ReadBmpFile(path.c_str());
        return true;
    }
    if (!isPictureExtension(upperCasedExtension)) return false;
    picture.ReadJpegFile(path.c_str());
    return true;
}

bool readPictureToConvert(CDib& picture, const std::string& path, const std::string& upperCasedExtension,
                          int32_t width, int32_t height, int method) {
    if (upperCasedExtension == "BMP" || !isPictureExtension(upperCasedExtension))
        return readPictureByExtension(picture, path, upperCasedExtension);
    // The JPEG reader gives a 24-bit picture, which convertToTargetSize
    // hands to the resampler as it is.
    picture.ReadJpegFileRows(path.c_str(), [&](int32_t sourceWidth, int32_t sourceHeight) {
        return sourceRowsRead(sourceWidth, sourceHeight, width, height, 24, method);
    });
    return true;
}

ConvertOutcome convertToTargetSize(CDib& picture, int32_t width, int32_t height, int method) {
    if (!picture.IsValid() || picture.GetWidth() < 1 || picture.GetHeight() < 1)
        return ConvertOutcome::kNotConvertible;

    if (!resamplerTakesDepth(picture.GetBitCount())) {
        picture.ConvertTo24Bit();
        if (!picture.IsValid()) return ConvertOutcome::kOutOfMemory;
    }

    CImageResizer resizer;
    resizer.Resample(picture, width, height, method);
    // The resampler leaves the picture as it was, without a word, when the
    // memory for the new size cannot be had (a block above the record's cap
    // included).
    if (!picture.IsValid()) return ConvertOutcome::kPictureLost;
    if (picture.GetWidth() != width || picture.GetHeight() != height) return ConvertOutcome::kOutOfMemory;
    return ConvertOutcome::kDone;
}

}  // namespace ombrel
