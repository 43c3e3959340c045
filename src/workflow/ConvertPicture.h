#pragma once
// The steps of Open and Convert that the window and the command line share:
// reading a picture file by its extension, and bringing a picture to the
// typed size.

#include <cstdint>
#include <string>

namespace ombrel {

class CDib;

// Whether a file can be opened for reading at all (a regular file we may read).
bool canOpenForReading(const std::string& path);

// Whether an upper-cased extension names a reader: "BMP", "JPG" or "JPEG".
bool isPictureExtension(const std::string& upperCasedExtension);

// Reads the file into `picture` with the reader its upper-cased extension
// names: "BMP" the BMP reader, "JPG" or "JPEG" the JPEG reader. Any other
// extension reads nothing and returns false.
bool readPictureByExtension(CDib& picture, const std::string& path, const std::string& upperCasedExtension);

// Reads the file as readPictureByExtension does, for a picture that is then
// only converted by convertToTargetSize with the same width, height and
// method: a JPEG file is decoded only in the rows that conversion samples,
// the others stay 0. That saves time for a target far smaller than the
// picture; the converted picture is byte for byte the one a full read gives.
bool readPictureToConvert(CDib& picture, const std::string& path, const std::string& upperCasedExtension,
                          int32_t width, int32_t height, int method);

enum class ConvertOutcome {
    kDone,            // the picture has the target size
    kNotConvertible,  // not a valid picture of at least one pixel: left as it was
    kOutOfMemory,     // the new size could not be had: left as it was, not yet told
    kPictureLost,     // memory ran out midway: the picture is no longer valid
                      // and the record has told the user
};

// Resamples `picture` in place to width x height (both at least 1) by the
// given method. A 16- or 32-bit picture is brought to 24 bits first: the
// resampler would leave it at its old size, and the JPEG gets 24 bits anyway.
ConvertOutcome convertToTargetSize(CDib& picture, int32_t width, int32_t height, int method);

}  // namespace ombrel
