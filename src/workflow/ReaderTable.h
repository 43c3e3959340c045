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
    // Reads a whole file into the record.
    ReadOutcome (*read)(CDib& picture, const std::string& path);
    // Reads only the rows that rowsWanted marks, the others left 0; null
    // when the reader reads whole pictures only.
    ReadOutcome (*readRows)(CDib& picture, const std::string& path, const CDib::JpegRowChoice& rowsWanted);
    // Whether the reader tells the user itself, in its own words, that the
    // file cannot be opened (the JPEG reader: its header cannot be read).
    // Otherwise the window says so, naming the file (the BMP reader).
    bool tellsOpenFailure;
    // Whether the window reads a file named with one of the extensions by
    // this reader whatever its content, as it always has (.bmp, .jpg,
    // .jpeg); a file of any other name it reads by its content.
    bool windowReadsByName;
    // Reads the file decoded at 1 / scale(width, height, orientation) of its
    // size (2, 4 or 8; CDib::ReadJpegFileScaled); null when the reader
    // decodes at full size only.
    ReadOutcome (*readScaled)(CDib& picture, const std::string& path, const CDib::JpegScaleChoice& scale) = nullptr;
};

// Every row, in the order the open dialog offers them.
const std::vector<PictureReader>& pictureReaders();

// The reader of an upper-cased extension ("BMP", "JPG", "PNG", ...); null
// for an extension no reader takes.
const PictureReader* readerForExtension(const std::string& upperCasedExtension);

// The reader whose kind the first bytes of a file show; null when none.
const PictureReader* readerForSignature(const uint8_t* head, size_t size);

// The kinds read, for a user: "BMP, JPEG, PNG, ...".
std::string readKindsList();

// The open dialog's filter in the platform's form "label|patterns|...||":
// every kind read at once first, then each kind alone.
std::string openDialogFilter(Language language);

// The save dialog's: JPEG files only, since a save writes JPEG.
std::string saveDialogFilter(Language language);

}  // namespace ombrel
