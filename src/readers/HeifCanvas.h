#pragma once
// The size of the picture libheif makes of a HEIF file whose primary item is
// derived from other pictures (a grid of tiles; an overlay is refused), read
// from the file's own boxes before anything is decoded. Internal to readers/.
//
// libheif (1.15) gives such an item's size from its spatial extent
// property only, while it decodes the canvas at the size the item's own
// data claims, and decodes every tile as often as the item names it: a
// file of a few hundred bytes may claim a 1024 x 1024 picture and make
// libheif fill a 65535 x 65535 canvas. Its API (before 1.18) has no way to
// the item's data or references, so the few boxes that say these things
// are read here: pitm, iinf, iloc, idat, iref and the ispe of iprp.
//
// A coded picture's decoder, too, allocates for the size its stream's own
// headers give (an HEVC parameter set, an AV1 sequence header), which may
// be far more than the spatial extent claims: those headers are read as
// well, in the decoder configuration and in the item's data.

#include <cstdint>

#include "image/ReadOutcome.h"
#include "image/ByteSource.h"

namespace ombrel {

struct HeifCanvas {
    bool derived = false;           // the primary item is a grid (or an identity of one)
    // The canvas a grid's data claims; for a coded picture, the
    // larger of its spatial extent and its coded headers' size; 0 when not
    // read.
    int64_t width = 0;
    int64_t height = 0;
    int64_t tilePixels = 0;         // its pictures' pixels, each as often as named
    int64_t largestTilePixels = 0;  // the largest of them
    // A grid's tiles (or a grid's among them) leave part of its canvas
    // uncovered, which libheif leaves black.
    bool uncovered = false;
};

// kDone with the canvas (derived false for a primary item that is a coded
// picture; sizes 0 for a file whose boxes libheif is left to judge);
// kUnsupported for an overlay, which libheif 1.15 does not place safely;
// kDamaged when the primary item is derived but its data, references or
// pictures' sizes are not there or not sound.
ReadOutcome readHeifCanvas(const ByteSource& file, HeifCanvas& canvas);

}  // namespace ombrel
