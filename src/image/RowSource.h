#pragma once
// A picture given one row at a time, as its decoder makes them: the rows of
// the picture as stored, top row first, each in the record's layout
// (image/Dib.h) at the source's depth: RowBytes(width, depth) bytes, blue,
// green, red for 24 bits, packed indices for 1, 4 and 8, zero padding. What
// the rows are (size, depth, colour table, orientation) the reader that
// opens the source tells beside it.
//
// For work that needs only a few rows at once, such as a resample that
// holds a small window of them (resample/RowResampler.h): the whole picture
// is never in memory.

#include <cstdint>

#include "image/ReadOutcome.h"

namespace ombrel {

class RowSource {
public:
    virtual ~RowSource() = default;

    // Decodes the next row into `row`; with nullptr the row is decoded all
    // the same (damage in it is still found) but not stored. False when the
    // data is damaged or cannot be read: the picture is refused, and no row
    // is read after it.
    virtual bool readRow(uint8_t* row) = 0;

    // After the last row: whether the data ended as it must (a checksum, an
    // end marker, nothing missing). Until it says so, nothing made of the
    // rows may be given out.
    virtual bool finish() = 0;

    // Whether rows passed over (readRow with nullptr) cost far less than
    // rows decoded, as a JPEG's whole blocks of rows skipped cost only their
    // entropy decoding: a second source on the same bytes may then start
    // far down the picture for little.
    virtual bool passesRowsCheaply() const { return false; }

    // After readRow or finish said false: why, as a reader's outcome says
    // it (kDamaged, or kCannotOpen when the device failed).
    virtual ReadOutcome failure() const = 0;
};

}  // namespace ombrel
