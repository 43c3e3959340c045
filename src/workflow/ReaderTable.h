#pragma once
// The reader table: which kinds of picture file the program reads, how each
// is recognised (by the bytes it starts with, or by its extension), how it
// is offered in the open dialog and which function reads it. A new kind is
// one more row in ReaderTable.cpp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/ReadOutcome.h"
#include "readers/FormatReaders.h"
#include "readers/PictureKind.h"
#include "text/Message.h"

namespace ombrel {

struct PictureReader {
    // The kind's name in messages about a file of it ("not a BMP file").
    const char* kindName;
    // What sniffPictureKind says of the first bytes of a file of the kind.
    PictureKind kind;
    // The extensions of files of the kind, upper-cased, without the dot.
    std::vector<std::string> extensions;
    // The open dialog's choice for the kind: its label and its patterns
    // ("*.bmp"; several separated by ';').
    MessageId filterLabel;
    const char* filterPatterns;
    // Reads a whole picture into the record.
    PictureRead read;
    // Reads only the rows a choice marks, or scaled down (a JPEG:
    // readers/FormatReaders.h); null when the reader reads whole pictures
    // at their size only.
    ReadOutcome (*readPart)(CDib& picture, const ByteSource& bytes, const JpegDecodeChoice& choice);
    // Whether the window tells a file that cannot be opened in this
    // reader's fixed words (the JPEG reader's: its header cannot be read),
    // as the window always has; otherwise it says so naming the file.
    bool tellsOpenFailure;
    // Whether the window reads a file named with one of the extensions by
    // this reader whatever its content, as it always has (.bmp, .jpg,
    // .jpeg); a file of any other name it reads by its content.
    bool windowReadsByName;
    // Whether this build has the kind's codec (the options OMBREL_WITH_*):
    // without it, a file of the kind is still known by its first bytes and
    // told as not supported in this build, and is neither offered by the
    // open dialog nor listed as read.
    bool builtIn = true;
    // Hands the picture out a row at a time (readers/FormatReaders.h), for
    // the command line and a batch; null when the reader reads whole
    // pictures only.
    PictureRowsOpen openRows = nullptr;
    // How the list of kinds read names it, where the kind goes by more
    // names than one; null for kindName.
    const char* listedAs = nullptr;
};

// Every row, in the order the open dialog offers them.
const std::vector<PictureReader>& pictureReaders();

// The reader of an upper-cased extension ("BMP", "JPG", "PNG", ...); null
// for an extension no reader takes.
const PictureReader* readerForExtension(const std::string& upperCasedExtension);

// The reader whose kind the first bytes of a file show; null when none.
const PictureReader* readerForSignature(const uint8_t* head, size_t size);

// The kinds read, for a user: "BMP, JPEG, PNG, ..., HEIF (HEIC, AVIF), TIFF".
std::string readKindsList();

// The open dialog's filter in the platform's form "label|patterns|...||":
// every kind read at once first, then each kind alone.
std::string openDialogFilter(Language language);

// The save dialog's: JPEG files only, since a save writes JPEG.
std::string saveDialogFilter(Language language);
// The same for a picture made by a form's settings, whose users name their
// files .jpeg as often as .jpg: both patterns.
std::string formSaveDialogFilter(Language language);

}  // namespace ombrel
