#pragma once
// Each reader on a file, through the path rules every front end uses
// (workflow/ReadFile.h), for tests that write their pictures as files.

#include <string>

#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "workflow/ReadFile.h"

namespace ombrel::test {

inline ReadOutcome readBmpFile(CDib& picture, const std::string& path) {
    return readPictureFile(picture, path, readBmp);
}
inline ReadOutcome readJpegFile(CDib& picture, const std::string& path) {
    return readPictureFile(picture, path, readJpeg);
}
inline ReadOutcome readPngFile(CDib& picture, const std::string& path) {
    return readPictureFile(picture, path, readPng);
}
inline ReadOutcome readWebpFile(CDib& picture, const std::string& path) {
    return readPictureFile(picture, path, readWebp);
}
inline ReadOutcome readHeifFile(CDib& picture, const std::string& path) {
    return readPictureFile(picture, path, readHeif);
}
inline ReadOutcome readTiffFile(CDib& picture, const std::string& path) {
    return readPictureFile(picture, path, readTiff);
}

// A JPEG decoded as the choice says (readers/FormatReaders.h).
inline ReadOutcome readJpegFile(CDib& picture, const std::string& path, const JpegDecodeChoice& choice) {
    FileBytes file;
    const ReadOutcome opened = file.open(path);
    return opened.ok() ? readJpeg(picture, file, choice) : opened;
}

}  // namespace ombrel::test
