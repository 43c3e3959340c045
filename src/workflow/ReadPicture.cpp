#include "workflow/ReadPicture.h"

#include <cstdio>
#include <memory>

#include "image/RegularFile.h"
#include "resample/SmoothResize.h"

namespace ombrel {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct Head {
    ReadOutcome opened;
    uint8_t bytes[kPictureSniffBytes] = {};
    size_t size = 0;
};

Head readHead(const std::string& path) {
    Head head;
    std::FILE* raw = nullptr;
    head.opened = openRegularFile(path.c_str(), raw);
    if (!head.opened.ok()) return head;
    const std::unique_ptr<std::FILE, FileCloser> file(raw);
    head.size = std::fread(head.bytes, 1, sizeof head.bytes, file.get());
    return head;
}

}  // namespace

bool isUnopenable(const ReadOutcome& outcome) {
    return outcome.status == ReadStatus::kCannotOpen || outcome.status == ReadStatus::kNotRegularFile;
}

namespace {

// Reads the file with the reader, all of it or, given rowsWanted, the rows
// it marks.
ReadOutcome readWith(CDib& picture, const std::string& path, const PictureReader& reader,
                     const CDib::JpegRowChoice* rowsWanted) {
    const Head head = readHead(path);
    if (!head.opened.ok()) {
        // Only for its message: it refuses the file without reading a byte
        // (regular files only, image/RegularFile.h).
        ReadOutcome opened = head.opened;
        if (reader.tellsOpenFailure) opened.toldUser = reader.read(picture, path).toldUser;
        return opened;
    }
    ReadOutcome outcome = rowsWanted ? reader.readRows(picture, path, *rowsWanted) : reader.read(picture, path);
    // A record refused without a word on its reason: a file that does not
    // even start like the kind is not of it.
    if (outcome.status == ReadStatus::kDamaged && sniffPictureKind(head.bytes, head.size) != reader.kind)
        outcome.status = ReadStatus::kNotThisKind;  // whether the reader told the user stays
    return outcome;
}

}  // namespace

ReadOutcome readPicture(CDib& picture, const std::string& path, const PictureReader& reader) {
    return readWith(picture, path, reader, nullptr);
}

ReadOutcome readPictureToConvert(CDib& picture, const std::string& path, const PictureReader& reader,
                                 int32_t width, int32_t height, int method) {
    PictureShape asStored;
    asStored.upright = false;
    return readPictureToConvert(picture, path, reader, width, height, method, asStored);
}

ReadOutcome readPictureToConvert(CDib& picture, const std::string& path, const PictureReader& reader,
                                 int32_t width, int32_t height, int method, const PictureShape& shape) {
    // Smooth reduction reads every row of the box.
    if (!reader.readRows || method == kResampleSmooth) return readPicture(picture, path, reader);
    // The reader gives a 24-bit picture, which convertToTargetSize hands to
    // the resampler as it is.
    const CDib::JpegRowChoice rows = [&](int32_t storedWidth, int32_t storedHeight, int32_t orientation) {
        return storedRowsToShape(shape, storedWidth, storedHeight, orientation, width, height, method);
    };
    return readWith(picture, path, reader, &rows);
}

ContentKind readerForContent(const std::string& path) {
    const Head head = readHead(path);
    return {head.opened, head.opened.ok() ? readerForSignature(head.bytes, head.size) : nullptr,
            head.opened.ok() && head.size == 0};
}

}  // namespace ombrel
