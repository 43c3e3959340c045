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
// be fed in parts on threads of their own (feedInParts): each part a
// decoder of the same bytes that skips the rows above its own and decodes
// its own, the last one reading the data to its end. The entropy decoding
// cannot be shared out, but the work after it can, which brings the time
// down toward that of the entropy decoding alone. The target rows are
// those of one pass, byte for byte.

#include <cstddef>
#include <cstdint>
#include <functional>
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

    // Told, on the feed's thread, the step after the last the resampler
    // filled each time it fills more (RowResampler::filledEnd).
    void tellFilled(std::function<void(int32_t filledEnd)> told) { told_ = std::move(told); }

private:
    bool feed(RowResampler& resampler, bool toTheEnd);
    bool readInto(uint8_t* slot);
    void rowDone(RowResampler& resampler);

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
    std::function<void(int32_t)> told_;
};

// How many parts pay, at most `most`: more than one only for a source
// that passes rows over cheaply, a picture large enough that a thread's
// start is small beside what a part saves, and a resampler whose steps
// read rows in one direction.
int32_t partsThatPay(const RowSource& rows, const CDib& header, const RowResampler& resampler, int32_t most);

// Where `parts` parts of a picture stored width x height begin: the first
// step of each part after the first, ascending, each one's rows starting at
// or below the stored row that starts its share of the picture, the shares
// such that the parts take about as long. Fewer where a part would have no
// step; none for one part.
std::vector<int32_t> partBoundaries(const RowResampler& resampler, const StoredBox& box, int32_t storedWidth,
                                    int32_t storedHeight, int32_t parts);

// One part of the rows: a feed over a source of its own, and the
// resampler its steps are filled in. `make`, where given, runs on the
// part's own thread before its first row: it may make them there, where
// opening a source takes long enough to be worth doing so (false: they
// could not be made, and the part fails).
struct FeedPart {
    RowFeed* feed = nullptr;
    RowResampler* resampler = nullptr;
    std::function<bool(FeedPart& part)> make;
};

struct PartsRead {
    bool done = false;
    size_t failed = 0;  // when not done: the part whose source failed
};

// Feeds the rows in parts.size() parts, boundaries.size() + 1 of them:
// part i fills steps boundaries[i - 1] .. boundaries[i] - 1 of its
// resampler (from step 0, to the last step), skipping the rows before
// them; all but the last stop there, and the last reads the data to its
// end, so that damage anywhere is found by it. The resamplers are of one
// plan and one target, and no row was fed to them yet. Each part but the
// last runs on a thread of its own (on this one after the last, where the
// system starts no thread). Rethrows what any part threw (std::bad_alloc).
PartsRead feedInParts(std::vector<FeedPart>& parts, const std::vector<int32_t>& boundaries);

}  // namespace ombrel
