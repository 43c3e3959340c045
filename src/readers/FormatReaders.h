#pragma once
// Readers of the picture formats beyond BMP and JPEG: PNG, WebP, HEIF and
// TIFF, each on its format's own library (libpng, libwebp, libheif, libtiff).
// sniffPictureKind (readers/PictureKind.h) tells which one a file needs.
//
// What a reader gives on success (ReadStatus::kDone), with the record valid:
// - a palette picture of at most 8 bits (a PNG palette picture without
//   transparency, a TIFF palette picture) as a palette record: 1 or 4 bits
//   as in the file, 2 bits widened to 8, and the file's colour table;
// - every other picture as a 24-bit record, grey ones included: a grey photo
//   is resampled like a colour one (bilinear), as a grey JPEG is, where a
//   palette record would be sampled by nearest neighbour;
// in both cases with headers as CDib::CreateBlank makes them and rows as
// image/Dib.h lays them out (bottom row first, padded with zeros).
// Channels deeper than 8 bits are brought to 8 by rounding, v * 255 / max
// (max = 65535 for 16 bits). Transparent pixels are composed over white.
//
// On any failure the record is left empty and invalid, and the outcome says
// why. The limits every reader keeps:
// - regular files only (kNotRegularFile; a FIFO is never waited on);
// - the picture's claimed size is checked against kMaxPixelBlockBytes and
//   kMaxPictureSide before anything is allocated for it (kTooLarge, with the
//   claimed width, height and block size where the file gave them);
// - the codec's own memory is capped as its library allows;
// - truncated or damaged data is refused (kDamaged): errors and warnings of
//   the library while it decodes pixels end the read, so no picture with
//   invented pixels is ever given.
// Each reader is safe to run in several threads at once on different records.

#include <string>

#include "image/Dib.h"
#include "image/ReadOutcome.h"

namespace ombrel {

// PNG: every colour type and depth (1, 2, 4, 8, 16 bits), palette, grey,
// alpha and tRNS transparency, interlaced or not.
ReadOutcome readPngFile(CDib& picture, const std::string& path);

// WebP: lossy or lossless, with or without alpha; not animations (kUnsupported).
ReadOutcome readWebpFile(CDib& picture, const std::string& path);

// HEIF with HEVC (HEIC) or AV1 (AVIF) pictures: the primary picture with the
// transformations the file asks for (rotation, mirroring, crop) applied.
ReadOutcome readHeifFile(CDib& picture, const std::string& path);

// TIFF: the first page, 1 to 8 bits a channel (grey, RGB, palette, and what
// else libtiff's RGBA reading knows: YCbCr, CMYK, ...), in strips or tiles.
// Deeper channels are kUnsupported. The rows are as the file stores them and
// the page's Orientation is the record's (CDib::GetOrientation), as a JPEG's
// EXIF orientation is.
ReadOutcome readTiffFile(CDib& picture, const std::string& path);

}  // namespace ombrel
