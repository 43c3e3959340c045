#pragma once
// The readers of every kind of picture file: BMP, JPEG (libjpeg-turbo,
// through jpeg/), PNG, WebP, HEIF and TIFF, each on its format's own library
// (libpng, libwebp, libheif, libtiff). Each reads from a byte source
// (image/ByteSource.h): a file opened by the path rules above them
// (workflow/ReadFile.h), or bytes in memory. sniffPictureKind
// (readers/PictureKind.h) tells which one a file needs.
//
// BMP and JPEG give the record as the window has always had it: a BMP at
// its own depth with its headers and colour table (readers/BmpReader.cpp), a
// JPEG as a 24-bit picture with the headers of CDib::TakeDecodedPicture. A
// refusal the window has a fixed text for says so in ReadOutcome::refusedAt.
//
// What a reader of the other kinds gives on success (ReadStatus::kDone), with the record valid:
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
// - the picture's claimed size is checked against kMaxPixelBlockBytes and
//   kMaxPictureSide before anything is allocated for it (kTooLarge, with the
//   claimed width, height and block size where the file gave them);
// - the codec's own memory is capped as its library allows;
// - truncated or damaged data is refused (kDamaged): errors and warnings of
//   the library while it decodes pixels end the read, so no picture with
//   invented pixels is ever given.
// Each reader is safe to run in several threads at once on different records.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "image/ByteSource.h"
#include "image/CropBox.h"
#include "image/Dib.h"
#include "image/ReadOutcome.h"
#include "image/RowSource.h"

namespace ombrel {

// A reader of one kind: its bytes into the record.
using PictureRead = ReadOutcome (*)(CDib& picture, const ByteSource& bytes);

// A reader that hands the picture out a row at a time (image/RowSource.h):
// on success the record holds what the reader would give but the pixels
// (its headers, colour table and orientation; not valid, without a block)
// and `rows` gives the rows, top row first, in the record's layout. The
// limits are those of the reader's whole read, judged alike; the rows'
// decoding may still fail, and nothing made of them counts until the source
// has finished without error. A reader may also leave `rows` null for a
// picture it reads whole only. For the command line and a batch, which only
// resample the picture: the window keeps its whole source.
using PictureRowsOpen = ReadOutcome (*)(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows);

// BMP (readers/BmpReader.cpp).
ReadOutcome readBmp(CDib& picture, const ByteSource& bytes);
// Its rows, read where the file keeps each.
ReadOutcome openBmpRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows);

// A box of a JPEG's picture, decoded turned upright into a block of the
// box's size.
struct JpegPart {
    // The turn from the picture as stored to the upright one
    // (image/Orientation.h); 1 for none.
    int32_t orientation = 1;
    // The box, in the upright picture (decoded at its scale).
    CropBox box;
    // When not empty: one flag per memory row of the box's block (its
    // bottom row first); only the marked rows are filled, the others stay 0.
    std::vector<bool> rows;
};

// A part's rows as they are placed (JpegDecodeChoice::partRows).
struct JpegPartRows {
    // The part's block: `height` rows of `width` pixels in the record's
    // layout (image/Dib.h: bottom-up, CDib::RowBytes(width, 24) apart);
    // null when the rows go where JpegDecodeChoice::rowBuffers says.
    const uint8_t* block = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // The rows come top row first (memory row height - 1 first), or bottom
    // row first for a turn that flips them.
    bool topFirst = true;
    // How many rows, in the order they come, are in place and stay as they
    // are (rows the part does not want count as in place).
    int32_t placed = 0;
    // The decode has ended: all rows are placed only when it succeeded. The
    // block may go as soon as this call returns.
    bool ended = false;
    // With the first rows decoded apart (JpegDecodeChoice::firstRowsApart):
    // how many they are (0 otherwise), and how many rows from the first
    // after them on are in place; `placed` counts from the first row on, up
    // to the first row not in place. Without, `restPlaced` is `placed`.
    int32_t split = 0;
    int32_t restPlaced = 0;
};

// How much of a JPEG is decoded.
struct JpegDecodeChoice {
    // When given: only the memory rows that rowsWanted(width, height,
    // orientation) marks are decoded (one flag per row of the picture as
    // stored, row 0 first in memory; the orientation is the file's, for a
    // choice made on the upright picture); the other rows stay 0. The
    // picture is then fit only for work that reads no other row, such as
    // the one resample whose rows resample/SourceRowsRead.h gives.
    std::function<std::vector<bool>(int32_t width, int32_t height, int32_t orientation)> rowsWanted;
    // When given: decoded at 1 / scale(width, height, orientation) of the
    // file's size (2, 4 or 8, by libjpeg's DCT scaling; any other value
    // decodes at full size), for a reduction that needs no more: the record
    // holds the scaled picture. The cap on the pixel block is judged on the
    // scaled picture, the block that is allocated.
    std::function<int32_t(int32_t width, int32_t height, int32_t orientation)> scale;
    // When given and it gives a part that lies in the picture: only that
    // part is decoded (the picture's size passed is the one decoded, after
    // the scale), and the record holds the box, turned as the part says,
    // byte for byte as turning and cutting the whole decoded picture gives
    // it (CDib::TurnAndCropTo with the part's rows), without ever holding
    // the whole picture. Its orientation is then 1, or the file's when the
    // part turns nothing. rowsWanted is not asked then.
    std::function<std::optional<JpegPart>(int32_t width, int32_t height, int32_t orientation)> part;
    // When given, with a part whose turn keeps rows rows (none, a mirror, a
    // flip or a half turn): told on the decoding thread as the part's rows
    // are placed in its block, so that work on them can follow the decode
    // on another thread. First with nothing placed, once the block is
    // there; then after each row; last with `ended`, after which the block
    // must no longer be read. A part turned a quarter is placed a column at
    // a time and is not told.
    std::function<void(const JpegPartRows& rows)> partRows;
    // When given, with partRows told: asked once, before partRows' first
    // call, how many of the part's first rows (in the order they come) a
    // second decoder of the same bytes decodes, on a thread of its own,
    // while this one passes over them and decodes the rest, reading the
    // data to its end (the rows are a single decode's, byte for byte; the
    // read fails when either decoder does). 0 for one decoder; the reader
    // keeps to one where rows passed over cost as much as rows decoded. The
    // rows are then told from both threads, and the bytes read by two
    // decoders at once (workflow/SharedBytes.h).
    std::function<int32_t(const JpegPartRows& rows)> firstRowsApart;
    // When given, with partRows told and a part whose rows are all wanted:
    // asked once, after firstRowsApart and before a block is made, with
    // what partRows is first told, where the part's rows go. A function
    // that gives the buffer for each memory row's 3 x width bytes, asked
    // once a row on the thread that places it, before partRows is told of
    // it (null: no memory is left for it, and the read fails for want of
    // memory); or an empty one for a block of the whole part, as without.
    // With buffers, no block of the part is made: partRows is told with
    // none, and on success the record describes the part but holds no
    // pixels (not valid), for the work that followed its rows to give it
    // them (CDib::TakeResampledPixels).
    std::function<std::function<uint8_t*(int32_t row)>(const JpegPartRows& rows)> rowBuffers;
};

// JPEG: every row at the file's size, or as the choice says. A refused file
// leaves the record not valid, with the buffers it had.
ReadOutcome readJpeg(CDib& picture, const ByteSource& bytes);
ReadOutcome readJpeg(CDib& picture, const ByteSource& bytes, const JpegDecodeChoice& choice);
// Its rows at the file's size, as the whole read refuses or takes it.
ReadOutcome openJpegRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows);

// PNG: every colour type and depth (1, 2, 4, 8, 16 bits), palette, grey,
// alpha and tRNS transparency, interlaced or not.
ReadOutcome readPng(CDib& picture, const ByteSource& bytes);
// Its rows; an interlaced picture is decoded whole into the decoder's
// rows first, and handed out from them.
ReadOutcome openPngRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows);

// WebP: lossy or lossless, with or without alpha; not animations (kUnsupported).
ReadOutcome readWebp(CDib& picture, const ByteSource& bytes);

// HEIF with HEVC (HEIC) or AV1 (AVIF) pictures: the primary picture with the
// transformations the file asks for (rotation, mirroring, crop) applied.
ReadOutcome readHeif(CDib& picture, const ByteSource& bytes);

// TIFF: the first page, 1 to 8 bits a channel (grey, RGB, palette, and what
// else libtiff's RGBA reading knows: YCbCr, CMYK, ...), in strips or tiles.
// Deeper channels are kUnsupported. The rows are as the file stores them and
// the page's Orientation is the record's (CDib::GetOrientation), as a JPEG's
// EXIF orientation is.
ReadOutcome readTiff(CDib& picture, const ByteSource& bytes);
// Its rows, for a page in strips; a tiled page, or one of a kind read
// otherwise, leaves `rows` null: it is read whole.
ReadOutcome openTiffRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows);

}  // namespace ombrel
