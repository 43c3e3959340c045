#pragma once
// The JPEG codec seam: four operations on a properties record, built on
// libjpeg-turbo. Each returns kJpegOk (0) on success and a negative
// JpegResult otherwise; nothing throws, nothing is printed.
//
// Call order for one operation: reset the record (JpegProperties{}),
// jpegInitialise, fill fields, then either jpegEncode once or
// jpegRead(Params) and jpegRead(WholeImage) with more fields filled between
// them, and jpegFree last. jpegFree is harmless after a failed initialise and
// when called twice; JpegSession calls it on every path.
//
// Pixel buffer (dibBytes): |dibHeight| rows of dibWidth pixels, three bytes
// each in blue, green, red order by address, each row followed by dibPadding
// bytes; bottom-up when dibHeight < 0. The codec decodes straight into it and
// encodes straight from it, row by row, with no copy of the picture.
//
// Reading:
// - Params reads the header from jpegSource (a chunk at a time: a file is
//   never read whole) and fills jpegWidth, jpegHeight, jpegChannels and
//   jpegOrientation, the EXIF Orientation from the first APP1 segment that
//   holds EXIF data (jpeg/ExifOrientation.h); the pixels are decoded as
//   stored, whatever it says. Where libexif could not be had to read that
//   block it fails with kJpegExifNotRead.
// - WholeImage decodes at the file's own size into the buffer, which must be
//   jpegWidth x jpegHeight with dibChannels 3; or, with jpegScaleDenom 2, 4
//   or 8, at that fraction of it by libjpeg's DCT scaling, into a buffer of
//   jpegScaledSide of each side. The inverse DCT then makes each 8 x 8 block
//   4 x 4, 2 x 2 or 1 x 1 pixels, each the mean of the full-size pixels it
//   stands for, so a scaled pixel k covers full-size pixels k N .. k N + N - 1
//   (the last one what is left of the picture). That does most of a large
//   reduction at a fraction of the full decode's cost and memory. jpegColor must
//   match the file: kJpegColorGray for one channel (decoded to B = G = R),
//   kJpegColorYcbcr for three (YCbCr or RGB files), kColorOther for others.
//   Files of four channels (CMYK, YCCK) have no cleanly defined colours
//   without a colour profile and fail with kJpegUnsupported.
// - Damaged image data fails (kJpegCorrupt) instead of being patched up
//   with made-up pixels: a truncated file, a bad entropy code, data cut
//   short by a marker. Oddities that lose no pixels are accepted: a
//   single-scan Huffman-coded file whose data is complete but whose
//   end-of-image marker is missing, stray bytes before a marker, an unknown
//   JFIF revision. An arithmetic-coded file that ends early fails even when
//   only the marker is missing: its decoder cannot tell missing data apart.
// - A file of more than kJpegMaxScans scans fails as damaged (kJpegCorrupt):
//   each scan is a pass over the whole picture, and a file that repeats its
//   scans would otherwise keep the decoder busy for minutes.
// - The bytes the codec writes are only each row's pixels; the padding
//   bytes are the caller's.
// - With dibRowsWanted, only the marked rows are written; the unmarked rows
//   are not touched, and the marked ones are byte for byte those of a full
//   decode. libjpeg skips the others (saving their colour conversion and,
//   for whole blocks of rows, their inverse DCT) where its skipping is
//   exact; where it is not (chroma reduced down other than by a smooth
//   halving) every row is decoded. The entropy-coded data is still read to
//   the end, so a damaged file fails just as it does in a full decode.
// - With a region (jpegRegionWidth > 0, JpegProperties.h), no buffer is
//   written: only the region's columns are decoded (jpeg_crop_scanline,
//   widened so that its pixels are those of a full decode), rows above and
//   below it are skipped as unwanted rows are, and each of its rows goes to
//   jpegRegionRow byte for byte as a full decode makes it. The entropy-coded
//   data is read to the end all the same; a caller keeps what it was handed
//   only when the read succeeds.
// - The decoder's own memory is capped at kJpegCodecMemoryLimit. A
//   progressive file keeps all its coefficients in memory, several bytes a
//   pixel, so a tiny file that claims a huge size would otherwise make it
//   take gigabytes; beyond the cap the read fails with kJpegOutOfMemory.
//
// Encoding (jpegEncode) turns the buffer into the bytes of a JPEG file in
// memory; storing them is the caller's business. The settings fix the output
// bytes, and with them the size that Convert shows:
// - three channels, YCbCr (jpegChannels 3, jpegColor kJpegColorYcbcr, the
//   buffer dibColor kDibColorBgr, dibChannels 3);
// - jpegQuality 1..100 scales libjpeg's standard quantisation tables (75 is
//   libjpeg's default), limited to baseline's 8-bit values;
// - jpegSubsampling kSubsampling420: 4:2:0 (luma 2x2, chroma 1x1), or
//   kSubsampling444: every component 1x1; no other code is accepted;
// - baseline sequential unless jpegProgressive (libjpeg's simple
//   progression); the standard Huffman tables unless jpegOptimiseHuffman;
//   always the accurate integer DCT;
// - the standard JFIF 1.01 APP0 header, with no density unit and aspect 1:1
//   when jpegDotsPerInch is 0, else that many dots per inch both ways
//   (at most 65535), and no other marker: no EXIF, ICC or comment.
// With quality 75, 4:2:0, baseline, standard tables and density 0 the bytes
// are those libjpeg's defaults give.
// jpegWidth x jpegHeight must equal dibWidth x |dibHeight|, both at least 1.

#include <cstdint>
#include <vector>

#include "jpeg/JpegProperties.h"

namespace ombrel {

// The cap on the decoder's working memory, the same as on a picture's pixel
// block: a progressive photo of 100 megapixels still fits.
constexpr long kJpegCodecMemoryLimit = 1L << 30;

// The most scans a file may have. Encoders write ten or so for a progressive
// file; libjpeg-turbo's own tools take 500 as the limit for untrusted input.
constexpr int kJpegMaxScans = 500;

enum JpegResult : int32_t {
    kJpegOk = 0,
    kJpegBadArgument = -1,   // a field is missing or does not fit the others
    kJpegNotInitialised = -2,
    kJpegNotJpeg = -4,       // the header cannot be read
    kJpegUnsupported = -5,   // a channel count or colour model we do not decode
    kJpegCorrupt = -6,       // the image data is damaged or cut short
    kJpegOutOfMemory = -7,
    kJpegEncodeFailed = -8,  // the encoder failed (a picture too large for a JPEG file, for one)
    kJpegExifNotRead = -9,   // libexif, loaded on use, could not be had for the EXIF block (ExifLibrary.h says why)
};

// The side of a picture decoded at 1 / denominator of its size: the side
// divided and rounded up, as libjpeg sizes it.
constexpr int32_t jpegScaledSide(int32_t side, int32_t denominator) {
    return static_cast<int32_t>((int64_t{side} + denominator - 1) / denominator);
}

// Whether libjpeg decodes at 1 / denominator: 1, 2, 4 or 8.
constexpr bool isJpegScaleDenom(int32_t denominator) {
    return denominator == 1 || denominator == 2 || denominator == 4 || denominator == 8;
}

enum class JpegRead {
    Params,      // the file's width, height and channel count
    WholeImage,  // the pixels, into the buffer the dib* fields describe
    Rows,        // starts handing the rows out one at a time (jpegReadRow)
};

int32_t jpegInitialise(JpegProperties& props);
int32_t jpegRead(JpegProperties& props, JpegRead what);
// After jpegRead(Rows), whose dib* fields describe one row of the file's
// width (dibChannels 3, dibColor kDibColorBgr; the scale must be 1): the
// next row of the picture, top row first, its pixels written to `row`
// (3 x width bytes, nothing after them); with nullptr the row is passed
// over. Rows passed over are skipped (or decoded and dropped where skipping
// is not exact) only when a later row is asked for, so a run of them costs
// what a skip does. jpegFinishRows, after every row was read or passed
// over, decodes the last row if it was passed over, so that the data is
// read to its end, and says whether the file ended without damage: until it
// says kJpegOk, nothing made of the rows may be given out. A damaged row
// fails (kJpegCorrupt) and ends the reading.
int32_t jpegReadRow(JpegProperties& props, uint8_t* row);
int32_t jpegFinishRows(JpegProperties& props);
// After jpegRead(Rows): whether rows passed over cost far less than rows
// decoded. They do where libjpeg skips exactly and the data comes in one
// scan: whole blocks of rows skipped cost only their entropy decoding. A
// multi-scan file is entropy-decoded whole before its first row anyway.
bool jpegPassesRowsCheaply(const JpegProperties& props);
// After jpegRead(Params), with jpegScaleDenom set: whether the rows a
// region decode passes over cost far less than rows decoded, as
// jpegPassesRowsCheaply says of a decode a row at a time.
bool jpegRegionPassesRowsCheaply(const JpegProperties& props);
// Whether the encoding settings (jpegQuality, jpegSubsampling,
// jpegDotsPerInch) are ones jpegEncode accepts.
bool jpegSettingsFit(const JpegProperties& props);
// Replaces `bytes` with the encoded file; leaves it as it was on failure.
int32_t jpegEncode(JpegProperties& props, std::vector<uint8_t>& bytes);
int32_t jpegFree(JpegProperties& props);

// Frees the codec state of a record when it goes out of scope.
class JpegSession {
public:
    explicit JpegSession(JpegProperties& props) : props_(props) {}
    ~JpegSession() { jpegFree(props_); }
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;

private:
    JpegProperties& props_;
};

}  // namespace ombrel
