#pragma once
// What the readers do alike with their byte source (image/ByteSource.h).
// Internal to readers/.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ByteSource.h"
#include "image/ReadOutcome.h"
#include "readers/PictureKind.h"

namespace ombrel {

// Why a read of the source failed: the end came first (kDamaged: a file
// cut short, or one shorter than it claims), or the device failed
// (kCannotOpen with its errno). Call it right after the read.
ReadOutcome outcomeOfShortRead();

// kDone when the bytes begin as files of `kind` do (readers/PictureKind.h);
// kNotThisKind when they do not, no bytes at all included.
ReadOutcome checkKind(const ByteSource& source, PictureKind kind);

// All the bytes in one block: the source's own when it is in memory, else a
// copy in `copy`, refused as kDamaged when the source changed while it was
// copied (ByteSource::changed). More than kMaxPixelBlockBytes are kTooLarge:
// no picture whose block fits could need more.
struct WholeBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};
ReadOutcome wholeBytes(const ByteSource& source, std::vector<uint8_t>& copy, WholeBytes& bytes);

}  // namespace ombrel
