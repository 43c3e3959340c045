#pragma once
// The stored rows of a picture read a row at a time (image/RowSource.h)
// into a row resampler (resample/RowResampler.h), for a box of them: rows
// outside the box are passed over, the box's are put in the resampler's
// buffers, and after the last row the source must say the data ended as it
// must. The box is a range of the stored rows and columns, a mirror or a
// half turn only the order they are taken in (workflow/ConvertAsRead.h).
//
// Where the source passes rows over cheaply (a JPEG of one scan: whole
// blocks of rows skipped cost only their entropy decoding), the rows may
// be fed in two parts on two threads (feedInTwoParts): a second decoder of
// the same bytes decodes the top part while the first one skips it and
// decodes the rest. The entropy decoding cannot be shared out, but the
// work after it can, which brings the time down to about that of the top
// part. The target rows are those of one pass, byte for byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel {

class CDib;
class RowResampler;
class RowSource;
enum class RowOrder;

// How the box's rows and columns lie in the stored picture, for the
// orientations that keep rows rows (1 to 4).
struct StoredBox {
    int32_t firstRow;     // the stored rows the box covers, top row first
    int32_t rowCount;
    int64_t firstColumn;  // the stored columns it covers
    int64_t columnCount;
    bool mirrored;        // box column 0 is the last of them (2, 3)
    RowOrder order;       // how the box's memory rows come as the stored rows do
};

class RowFeed {
public:
    // `header`: the picture's record (size, depth, colour table); `depth`:
    // the resampler's, where the stored rows are brought to.
    RowFeed(RowSource& rows, const CDib& header, const StoredBox& box, uint8_t depth);

    // What the resampler's buffers must be for these rows (its slotBytes
    // and rowOffset).
    size_t slotBytes() const { return slotBytes_; }
    size_t rowOffset() const { return rowOffset_; }

    // Every stored row, then the source's finish. False: the rows could not
    // be read (the source's failure() says why).
    bool run(RowResampler& resampler);
    // The stored rows until the resampler's steps are all filled; the
    // source is left unfinished.
    bool runUntilFilled(RowResampler& resampler);

private:
    bool feed(RowResampler& resampler, bool toTheEnd);
    bool readInto(uint8_t* slot);

    RowSource& rows_;
    const CDib& header_;
    const StoredBox& box_;
    uint8_t storedBits_;
    uint8_t depth_;
    bool direct_ = false;
    size_t slotBytes_ = 0;
    size_t rowOffset_ = 0;
    size_t boxRowBytes_ = 0;
    std::vector<uint8_t> staged_;  // a stored row
    std::vector<uint8_t> boxRow_;  // the box's columns of it, before a new depth
};

// Where two parts pay: a source that passes rows over cheaply, a picture
// large enough that a thread's start is small beside it, and a resampler
// whose steps read rows in one direction.
bool twoPartsPay(const RowSource& rows, const CDib& header, const RowResampler& resampler);

enum class PartsRead {
    kDone,
    kTopFailed,   // `top`'s source failed
    kRestFailed,  // `rest`'s source failed
};

// Feeds the rows in two parts: `top`, over a second source of the same
// bytes, fills the first steps of `topResampler`; `rest` skips the rows
// those read, fills the other steps of `restResampler` and reads the data
// to its end. The resamplers are of one plan and one target, and no row
// was fed to them yet. The top part runs on a thread of its own (on this
// one after the rest, where the system starts no thread). Rethrows what
// either part threw (std::bad_alloc).
PartsRead feedInTwoParts(RowFeed& top, RowResampler& topResampler, RowFeed& rest, RowResampler& restResampler,
                         const StoredBox& box, int32_t storedHeight);

}  // namespace ombrel
