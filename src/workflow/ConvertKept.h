#pragma once
// Converting a picture that is kept as it was read, to be converted again
// and again (the web page keeps its photo's decode from the photo's load to
// the next photo, and each setting changed converts it anew): the kept
// picture is left as it is. A 24-bit picture that stands upright as stored
// is reduced smoothly from its box where the box lies, so that no copy of
// it, whole or cut, is ever made; the converted picture is byte for byte
// the one that shapePictureToConvert and convertToTargetSize make of a
// picture read from its file (workflow/ShapePicture.h,
// workflow/ConvertPicture.h).

#include <cstdint>

#include "workflow/ConvertPicture.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

class CDib;

// Whether a conversion of `kept` by `method` with `shape` reads its box
// where it lies (reduceKeptBox): smooth reduction of a 24-bit picture that
// the shape does not turn. Any other is to be made of a copy of it.
bool reducesKeptInPlace(const CDib& kept, const PictureShape& shape, int method);

// What reduceKeptBox came to: the shape's box judged as shapePicture judges
// it (kDone when it fits), then the reduction as convertToTargetSize tells
// it.
struct KeptReduction {
    ShapeOutcome shape = ShapeOutcome::kDone;
    ConvertOutcome convert = ConvertOutcome::kDone;
};

// The box of `kept` that `shape` keeps for width x height, reduced smoothly
// to that size into `converted` (a 24-bit picture with a blank picture's
// headers) on `threads` threads at most; `kept` stays as it is. For a
// conversion reducesKeptInPlace takes; others are refused (kNotPicture).
// Besides the target block it needs only the reduction's working memory.
KeptReduction reduceKeptBox(const CDib& kept, const PictureShape& shape, int32_t width, int32_t height,
                            int threads, CDib& converted);

}  // namespace ombrel
