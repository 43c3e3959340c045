#pragma once
// The read step of Open: a picture file into a record by the reader its
// kind names, and what the read came to.

#include <cstdint>
#include <string>

#include "image/ByteSource.h"
#include "image/ReadOutcome.h"
#include "workflow/ReaderTable.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

class CDib;

// Reads the file with `reader` (workflow/ReadFile.h). A file that cannot be
// opened, or is no regular file, comes to kCannotOpen with its errno, or
// kNotRegularFile, and the record stays as it was. A file the reader refuses
// leaves the record not valid, and the outcome says whether its first bytes
// were of another kind (kNotThisKind) or its data could not be read, and
// where the reader stopped (ReadOutcome::refusedAt). Nothing is told to
// anyone: what the outcome means to a user is the front end's to say.
ReadOutcome readPicture(CDib& picture, const std::string& path, const PictureReader& reader);

// The same, with a reader that can (PictureReader::readPart) decoding only
// what `choice` asks for; null: the whole picture.
ReadOutcome readPictureWith(CDib& picture, const std::string& path, const PictureReader& reader,
                            const JpegDecodeChoice* choice);

// Reads the file as readPicture does, for a picture that is then only
// converted by convertToTargetSize (workflow/ConvertPicture.h) with the same
// width, height and method: a reader that can is asked for only the rows
// that conversion samples, the others stay 0. That saves time for a target
// far smaller than the picture; the converted picture is byte for byte the
// one a full read gives.
ReadOutcome readPictureToConvert(CDib& picture, const std::string& path, const PictureReader& reader,
                                 int32_t width, int32_t height, int method);

// The same for a picture that is first shaped (workflow/ShapePicture.h):
// only the rows that shapePicture with `shape` and then the conversion read
// are decoded, so that the shaped and converted picture is byte for byte
// the one a full read gives. The 6-argument form above is the shape that
// neither turns nor cuts.
ReadOutcome readPictureToConvert(CDib& picture, const std::string& path, const PictureReader& reader,
                                 int32_t width, int32_t height, int method, const PictureShape& shape);

// What a read of `file` by `reader` came to, as readPicture tells it: a
// file refused as damaged that does not even start like the kind is not
// of it (kNotThisKind).
ReadOutcome judgeRefusal(ReadOutcome outcome, const ByteSource& file, const PictureReader& reader);

// The same, for a picture then given to shapePictureToConvert with
// `shapeToApply` and converted: a reader that can (a JPEG) decodes only the
// box that shaping keeps, turned upright, with only the rows the conversion
// reads, into a block of the box's size, and `shapeToApply` then neither
// turns nor cuts; otherwise it is `shape` and the picture is read as
// readPictureToConvert above reads it. The converted picture is byte for
// byte the one a full read, shaped and converted, gives.
ReadOutcome readPictureToConvert(CDib& picture, const std::string& path, const PictureReader& reader,
                                 int32_t width, int32_t height, int method, const PictureShape& shape,
                                 PictureShape& shapeToApply);

// The shape that neither turns nor cuts: what is left to do to a picture
// read already shaped.
PictureShape shapeOfShapedPicture();

// Whether the outcome is about the file rather than its contents: it could
// not be opened, or is no regular file.
bool isUnopenable(const ReadOutcome& outcome);

// The reader that a file's first bytes call for, whatever its name.
// `opened` is kCannotOpen (with its errno) or kNotRegularFile when the file
// cannot be looked at; `reader` is null then, and for a file of no kind read.
struct ContentKind {
    ReadOutcome opened;
    const PictureReader* reader = nullptr;
    bool empty = false;  // opened, and not one byte in it
};
ContentKind readerForContent(const std::string& path);

}  // namespace ombrel
