#include "workflow/ReadPicture.h"

#include "resample/SmoothResize.h"
#include "workflow/ReadFile.h"
#include "workflow/SharedBytes.h"

namespace ombrel {

bool isUnopenable(const ReadOutcome& outcome) {
    return outcome.status == ReadStatus::kCannotOpen || outcome.status == ReadStatus::kNotRegularFile;
}

ReadOutcome readPictureWith(CDib& picture, const std::string& path, const PictureReader& reader,
                            const JpegDecodeChoice* choice) {
    FileBytes file;
    const ReadOutcome opened = file.open(path);
    if (!opened.ok()) return opened;
    if (!choice || !reader.readPart) return judgeRefusal(reader.read(picture, file), file, reader);
    // Two decoders may read the bytes at once.
    if (choice->firstRowsApart) return judgeRefusal(reader.readPart(picture, SharedBytes(file), *choice), file, reader);
    return judgeRefusal(reader.readPart(picture, file, *choice), file, reader);
}

ReadOutcome judgeRefusal(ReadOutcome outcome, const ByteSource& file, const PictureReader& reader) {
    // A record refused without a word on its reason: a file that does not
    // even start like the kind is not of it.
    if (outcome.status == ReadStatus::kDamaged) {
        uint8_t head[kPictureSniffBytes] = {};
        const size_t size = file.size() < int64_t(sizeof head) ? size_t(file.size()) : sizeof head;
        if (file.readAt(0, head, size) && sniffPictureKind(head, size) != reader.kind)
            outcome.status = ReadStatus::kNotThisKind;  // where the reader stopped stays
    }
    return outcome;
}

ReadOutcome readPicture(CDib& picture, const std::string& path, const PictureReader& reader) {
    return readPictureWith(picture, path, reader, nullptr);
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
    if (!reader.readPart || method == kResampleSmooth) return readPicture(picture, path, reader);
    // The reader gives a 24-bit picture, which convertToTargetSize hands to
    // the resampler as it is.
    JpegDecodeChoice rows;
    rows.rowsWanted = [&](int32_t storedWidth, int32_t storedHeight, int32_t orientation) {
        return storedRowsToShape(shape, storedWidth, storedHeight, orientation, width, height, method);
    };
    return readPictureWith(picture, path, reader, &rows);
}

PictureShape shapeOfShapedPicture() {
    PictureShape none;
    none.upright = false;
    return none;
}

ReadOutcome readPictureToConvert(CDib& picture, const std::string& path, const PictureReader& reader,
                                 int32_t width, int32_t height, int method, const PictureShape& shape,
                                 PictureShape& shapeToApply) {
    shapeToApply = shape;
    if (!reader.readPart || method == kResampleSmooth)
        return readPictureToConvert(picture, path, reader, width, height, method, shape);
    bool shaped = false;
    JpegDecodeChoice choice;
    choice.part = [&](int32_t storedWidth, int32_t storedHeight, int32_t orientation) {
        std::optional<JpegPart> part =
            partToConvert(shape, storedWidth, storedHeight, orientation, width, height, method);
        shaped = part.has_value();
        return part;
    };
    // A box that does not fit: the rows the refusal needs, which are none.
    choice.rowsWanted = [&](int32_t storedWidth, int32_t storedHeight, int32_t orientation) {
        return storedRowsToShape(shape, storedWidth, storedHeight, orientation, width, height, method);
    };
    const ReadOutcome read = readPictureWith(picture, path, reader, &choice);
    if (read.ok() && shaped) shapeToApply = shapeOfShapedPicture();
    return read;
}

ContentKind readerForContent(const std::string& path) {
    ContentKind kind;
    FileBytes file;
    kind.opened = file.open(path);
    if (!kind.opened.ok()) return kind;
    uint8_t head[kPictureSniffBytes] = {};
    const size_t size = file.size() < int64_t(sizeof head) ? size_t(file.size()) : sizeof head;
    // A file cut short meanwhile shows only what is left of its head.
    if (!file.readAt(0, head, size)) return kind;
    kind.reader = readerForSignature(head, size);
    kind.empty = size == 0;
    return kind;
}

}  // namespace ombrel
