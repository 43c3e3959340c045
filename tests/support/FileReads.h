#pragma once
// Each reader on a file, through the path rules every front end uses
// (workflow/ReadFile.h), for tests that write their pictures as files.

#include <string>

#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "workflow/ReadFile.h"
#include "workflow/SharedBytes.h"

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
// Two decoders (JpegDecodeChoice::firstRowsApart) read the file at once,
// through the wrapper that lets them, as workflow/ReadPicture.h does:
// where a read moves the file's one position (Windows), theirs would
// otherwise mix.
inline ReadOutcome readJpegFile(CDib& picture, const std::string& path, const JpegDecodeChoice& choice) {
    FileBytes file;
    const ReadOutcome opened = file.open(path);
    if (!opened.ok()) return opened;
    return choice.firstRowsApart ? readJpeg(picture, SharedBytes(file), choice) : readJpeg(picture, file, choice);
}

}  // namespace ombrel::test
