#pragma once
// A JPEG file whose size lies in a byte range: the highest quality that
// stays under the maximum, padded up to the minimum when it is smaller (as
// when even quality 100 stays under it, or a range is narrower than the
// step from one quality to the next).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "jpeg/JpegEncoder.h"

namespace ombrel {

struct ByteRange {
    int64_t least = 0;
    int64_t most = 0;
};

// The settings of every file this mode writes: baseline, 4:2:0, Huffman
// tables optimised for the picture (the smallest baseline file of each
// quality), the JFIF header (with the density when dotsPerInch > 0) and no
// other marker. A fixed quality uses the same settings.
JpegSettings fittingSettings(int quality, int dotsPerInch);

// The quality in 1..100 for a file of at most `most` bytes, searched on a
// bracket of two encoded qualities, the lower one fitting and the upper one
// not (at first the virtual ends 0 and 101). Each probe lies inside it and
// is guessed on the size curve, where a file's size falls close to linearly
// in the logarithm of libjpeg's quality scale; a few guesses in, plain
// halving takes over. The search ends on a neighbour pair, so the result q
// fits and q + 1 does not (or q is 100), even though sizes are not strictly
// monotonic in the quality; 0 when quality 1 does not fit. `sizeAt` gives a
// quality's size, or nothing when its encode failed, which ends the search.
struct QualitySearch {
    int quality = 0;      // 0: not even quality 1 fits, or an encode failed
    bool failed = false;  // an encode failed
    int failedAt = 0;     // the quality whose encode failed
    int encodes = 0;      // the qualities the search probed, one after another
    int speculative = 0;  // encoded ahead beside them and not needed (searchQualityAhead)
};
QualitySearch searchQuality(int64_t most, const std::function<std::optional<int64_t>(int quality)>& sizeAt);

// The same search, with its encodes run `threads` at a time (image/
// ParallelTasks.h): each time it needs a quality not encoded yet, that one
// is encoded together with the qualities nearest it that are still inside
// the bracket, where the search's next steps are most likely to land. The
// search then takes its steps, one by one as searchQuality does, over the
// sizes known, so for a `sizeAt` that gives the same answer for the same
// quality every time the result is searchQuality's, encodes and all, on
// sizes of any shape; only the encodes' order and the ones done ahead
// differ. `sizeAt` is called from several threads at once, never twice
// for a quality. With one thread, it is searchQuality.
QualitySearch searchQualityAhead(int64_t most, int threads,
                                 const std::function<std::optional<int64_t>(int quality)>& sizeAt);

enum class FitStatus {
    kDone,        // `bytes` lie in the range
    kCannotFit,   // quality 1 is still above the maximum: nothing to write
    kEncodeFailed,
};

struct FittedJpeg {
    FitStatus status = FitStatus::kEncodeFailed;
    EncodeStatus encodeStatus = EncodeStatus::kDone;  // why, for kEncodeFailed
    int quality = 0;                // the quality of the pixels
    std::vector<uint8_t> bytes;     // the file, padding included
    int64_t paddingBytes = 0;       // bytes added to reach the minimum
    int64_t smallestBytes = 0;      // for kCannotFit: the size at quality 1
    int encodes = 0;
};

// Encodes the picture (brought to 24 bits as encodeJpeg does) in memory,
// as often as the search needs, and returns the file for the range, which
// must not be empty (least <= most). Padding (jpeg/JpegPadding.h) leaves
// the pixels those of the chosen quality. With `threads` above 1 the
// encodes run up to three at a time (searchQualityAhead): the same file.
// `first`, when given, is the picture's encode at the search's first
// quality (firstQualityProbed), made beforehand: it is taken instead of
// encoding that quality again.
FittedJpeg fitJpegToRange(CDib& picture, const ByteRange& range, int dotsPerInch = 0, int threads = 1,
                          std::optional<EncodedJpeg> first = std::nullopt);

// The quality the search for a file of at most `most` bytes encodes
// first, before any size is known.
int firstQualityProbed(int64_t most);

}  // namespace ombrel
