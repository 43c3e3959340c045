// readTiff: the first page of a TIFF file into the record, through
// libtiff, from the file where it lies, or a tiled page from a copy of it
// in memory (readers/TiffBytes.h).
//
// A palette page keeps its indices (read by strip rows or by tiles); a page
// of 16-bit grey samples is read by readers/TiffSixteenBitGrey.h; every
// other page is read by libtiff's RGBA reading, which knows every photometric
// interpretation, layout and compression libtiff does, and gives rows bottom
// row first as the record holds them, colours premultiplied by alpha. Rows
// come as the file stores them, and the page's Orientation goes into the
// record, to be turned upright as a JPEG's EXIF orientation is.
//
// Messages: libtiff's are sent to this read's handlers, never printed.
// Warnings while the page's directory is read are let be (unknown tags and
// the like are common in sound files), but a value the directory points to
// past the end of the file refuses it; an error at any time, and a warning
// while pixels are decoded (a strip cut short, a code stream that ends
// early), refuse the file: libtiff would fill in what it could not decode.

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include "image/RowSource.h"
#include "readers/FormatReaders.h"
#include "readers/PictureRecord.h"
#include "readers/SourceBytes.h"
#include "readers/RowConversion.h"
#include "readers/TiffBytes.h"
#include "readers/TiffLibrary.h"
#include "readers/TiffSixteenBitGrey.h"

namespace ombrel {
namespace {

// The name libtiff gives the bytes in its messages, which are not shown.
constexpr const char* kTiffName = "picture";

struct TiffMessages {
    bool decodingPixels = false;
    bool failed = false;
    bool memoryFailed = false;  // an error said where libtiff's memory could not be had
};

int noteTiffError(TIFF*, void* data, const char*, const char*, va_list) {
    auto* messages = static_cast<TiffMessages*>(data);
    messages->failed = true;
    // libtiff has no error codes, and says an allocation that failed in
    // words of its own at each place; malloc's ENOMEM, left by the
    // allocation just before, tells it apart from damage.
    if (errno == ENOMEM) messages->memoryFailed = true;
    return 1;  // handled: the process-wide handler (stderr) is not called
}

// A refusal for damage, told as the memory failure it was where libtiff
// said so.
ReadOutcome toldWithMemory(const TiffMessages& messages, const ReadOutcome& outcome) {
    if (outcome.status != ReadStatus::kDamaged || !messages.memoryFailed) return outcome;
    return ReadOutcome::failed(ReadStatus::kOutOfMemory);
}

// libtiff warns on every old-style JPEG page, as it sets up to decode one,
// that the compression is deprecated: a word on the kind, not on the data.
bool isOldStyleJpegNotice(const char* module) {
    return module && std::strcmp(module, "OJPEGSetupDecode") == 0;
}

int noteTiffWarning(TIFF*, void* data, const char* module, const char*, va_list) {
    auto* messages = static_cast<TiffMessages*>(data);
    if (messages->decodingPixels && !isOldStyleJpegNotice(module)) messages->failed = true;
    return 1;
}

struct TiffClose {
    void operator()(TIFF* t) const { libtiff().close(t); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { libtiff().openOptionsFree(o); }
};

// Old writers store 8-bit values in the 16-bit colour map; libtiff's own RGBA
// reading takes a map whose every value fits in 8 bits for such a map.
bool isEightBitMap(const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (r[i] > 255 || g[i] > 255 || b[i] > 255) return false;
    return true;
}

bool copyColorMap(TIFF* tiff, uint32_t count, CDib& picture) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!libtiff().getField(tiff, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
    const uint32_t max = isEightBitMap(r, g, b, count) ? 255 : 65535;
    RgbQuad* table = picture.GetColorTable();
    for (uint32_t i = 0; i < count; ++i) {
        table[i].rgbRed = reduceToByte(r[i], max);
        table[i].rgbGreen = reduceToByte(g[i], max);
        table[i].rgbBlue = reduceToByte(b[i], max);
    }
    return true;
}

// `width` packed indices of `bits` bits from `in` into a record row: 1, 4
// and 8 bits as they are (the bits past the last pixel cleared), 2 bits
// widened to a byte each.
void storeIndexRow(const uint8_t* in, int32_t width, int bits, uint8_t* out) {
    if (bits == 2) {
        for (int32_t x = 0; x < width; ++x) out[x] = (in[x / 4] >> (6 - 2 * (x % 4))) & 3;
        return;
    }
    const size_t bytes = (size_t(width) * bits + 7) / 8;
    std::memcpy(out, in, bytes);
    const unsigned usedBits = (unsigned(width) * bits) % 8;
    if (usedBits != 0) out[bytes - 1] &= static_cast<uint8_t>(0xFF00u >> usedBits);
}

// Index rows of a strip page, one scanline at a time.
bool readStripIndices(TIFF* tiff, int bits, CDib& picture) {
    const int64_t lineBytes = libtiff().scanlineSize64(tiff);
    if (lineBytes < (int64_t{picture.GetWidth()} * bits + 7) / 8) return false;
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        if (libtiff().readScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0) return false;
        storeIndexRow(line.data(), picture.GetWidth(), bits, rowFromTop(picture, y));
    }
    return true;
}

// Puts `count` packed indices of `bits` bits, from the first of `in`, at
// index `at` of `out` onwards, one at a time: for a tile that starts inside
// a byte of the page's rows.
void placeIndices(const uint8_t* in, uint32_t count, int bits, uint8_t* out, uint64_t at) {
    const unsigned mask = (1u << bits) - 1;
    for (uint32_t x = 0; x < count; ++x) {
        const uint64_t from = uint64_t{x} * bits, to = (at + x) * bits;
        const unsigned index = (in[from / 8] >> (8 - bits - from % 8)) & mask;
        const unsigned shift = 8 - bits - to % 8;
        out[to / 8] = static_cast<uint8_t>((out[to / 8] & ~(mask << shift)) | (index << shift));
    }
}

// Index rows of a tiled page: each tile's rows go to their place in the
// picture's rows, then the rows are stored as for strips. Tiles are placed
// from left to right, so that a tile's padding bits copied past its last
// pixel are replaced by the next tile's pixels.
bool readTileIndices(TIFF* tiff, int bits, CDib& picture, uint8_t* rows, size_t rowBytes, uint8_t* tile) {
    uint32_t tileWidth = 0, tileHeight = 0;
    libtiff().getField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    libtiff().getField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const size_t tileRowBytes = static_cast<size_t>(libtiff().tileRowSize64(tiff));
    const uint32_t width = static_cast<uint32_t>(picture.GetWidth());
    const uint32_t height = static_cast<uint32_t>(picture.GetHeight());
    for (uint32_t ty = 0; ty < height; ty += tileHeight) {
        for (uint32_t tx = 0; tx < width; tx += tileWidth) {
            if (libtiff().readTile(tiff, tile, tx, ty, 0, 0) < 0) return false;
            const bool onByte = uint64_t{tx} * bits % 8 == 0;
            const size_t from = size_t(tx) * bits / 8;
            const size_t count = std::min(tileRowBytes, rowBytes - from);
            for (uint32_t r = 0; r < tileHeight && ty + r < height; ++r) {
                uint8_t* row = rows + size_t(ty + r) * rowBytes;
                const uint8_t* tileRow = tile + size_t(r) * tileRowBytes;
                if (onByte)
                    std::memcpy(row + from, tileRow, count);
                else
                    placeIndices(tileRow, std::min(tileWidth, width - tx), bits, row, tx);
            }
        }
    }
    for (uint32_t y = 0; y < height; ++y)
        storeIndexRow(rows + size_t(y) * rowBytes, picture.GetWidth(), bits, rowFromTop(picture, int32_t(y)));
    return true;
}

// What libtiff decodes at a time beside our buffers: one strip or tile
// (a strip may hold the whole page); 0 when the layout is unusable, which
// the reading then refuses.
int64_t decodedPieceBytes(TIFF* tiff) {
    return std::max<int64_t>(libtiff().isTiled(tiff) ? libtiff().tileSize64(tiff) : libtiff().stripSize64(tiff), 0);
}

ReadOutcome readPalettePage(TIFF* tiff, TiffMessages& messages, uint32_t width, uint32_t height, int bits,
                            int64_t fileBytes, int64_t heldBytes, CDib& picture) {
    const uint8_t recordBits = bits == 2 ? 8 : static_cast<uint8_t>(bits);
    const uint32_t colors = 1u << bits;
    ReadOutcome outcome = checkClaimedSize(width, height, recordBits);
    if (!outcome.ok()) return outcome;
    const bool tiled = libtiff().isTiled(tiff);
    ZeroedBuffer<uint8_t> rows, tile;
    const size_t rowBytes = (size_t(width) * bits + 7) / 8;
    if (tiled) {
        // Tiles come in any order of rows: the page's rows are gathered
        // first, in the file's packing.
        uint32_t tileWidth = 0;
        libtiff().getField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        if (tileWidth == 0 || libtiff().tileSize64(tiff) <= 0 || libtiff().tileRowSize64(tiff) == 0)
            return ReadOutcome::failed(ReadStatus::kDamaged);
    }
    // What is held of the file; a tiled page's rows gathered whole, and a
    // tile decoded at a time (strips are read a row at a time, from
    // libtiff's strip).
    DecodeCost cost{width, height, recordBits};
    cost.workingBytes = heldBytes + decodedPieceBytes(tiff) + (tiled ? int64_t(rowBytes) * height : 0);
    outcome = admitDecoding(cost, fileBytes);
    if (!outcome.ok()) return outcome;
    if (tiled) {
        const int64_t tileBytes = libtiff().tileSize64(tiff);
        rows = zeroedBuffer<uint8_t>(rowBytes * height);
        tile = zeroedBuffer<uint8_t>(static_cast<size_t>(tileBytes));
        if (!rows || !tile) return ReadOutcome::outOfMemory(width, height);
    }
    outcome = makeRecord(picture, width, height, recordBits, colors);
    if (!outcome.ok()) return outcome;
    if (!copyColorMap(tiff, colors, picture)) return ReadOutcome::failed(ReadStatus::kDamaged);
    messages.decodingPixels = true;
    const bool read = tiled ? readTileIndices(tiff, bits, picture, rows.get(), rowBytes, tile.get())
                            : readStripIndices(tiff, bits, picture);
    if (!read || messages.failed) return ReadOutcome::failed(ReadStatus::kDamaged);
    return ReadOutcome::done();
}

// libtiff's RGBA reading, with its working state released on every way out.
struct RgbaReading {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaReading() {
        if (begun) libtiff().rgbaImageEnd(&image);
    }
};

ReadOutcome readRgbaPage(TIFF* tiff, TiffMessages& messages, uint32_t width, uint32_t height, int64_t fileBytes,
                         int64_t heldBytes, CDib& picture) {
    char why[1024] = "";
    if (!libtiff().rgbaImageOK(tiff, why)) return ReadOutcome::failed(ReadStatus::kUnsupported);
    ReadOutcome outcome = checkClaimedSize(width, height, 24);
    if (!outcome.ok()) return outcome;
    // What is held of the file, libtiff's raster of 4 bytes a pixel, and
    // the strip or tile it decodes.
    DecodeCost cost{width, height, 24};
    cost.workingBytes = heldBytes + decodedPieceBytes(tiff) + int64_t{4} * width * height;
    outcome = admitDecoding(cost, fileBytes);
    if (!outcome.ok()) return outcome;
    RgbaReading reading;
    reading.begun = libtiff().rgbaImageBegin(&reading.image, tiff, /*stop_on_error=*/1, why) != 0;
    if (!reading.begun) return ReadOutcome::failed(ReadStatus::kDamaged);
    // libtiff premultiplies unassociated alpha for colour pages, and for grey
    // ones in planes (read as colour), but hands the alpha of a grey page of
    // interleaved samples on as it stands.
    const bool grey = reading.image.photometric == PHOTOMETRIC_MINISBLACK ||
                      reading.image.photometric == PHOTOMETRIC_MINISWHITE;
    const bool premultiplied = !(grey && reading.image.isContig && reading.image.alpha == EXTRASAMPLE_UNASSALPHA);
    ZeroedBuffer<uint32_t> raster = zeroedBuffer<uint32_t>(size_t(width) * height);
    if (!raster) return ReadOutcome::outOfMemory(width, height);
    outcome = makeRecord(picture, width, height, 24);
    if (!outcome.ok()) return outcome;
    messages.decodingPixels = true;
    // The rows as stored, bottom row first as the record holds them: the
    // record carries the page's orientation to the step that turns every
    // picture upright (libtiff would only mirror the turned ones).
    reading.image.orientation = ORIENTATION_TOPLEFT;
    reading.image.req_orientation = ORIENTATION_BOTLEFT;
    if (!libtiff().rgbaImageGet(&reading.image, raster.get(), width, height) || messages.failed)
        return ReadOutcome::failed(ReadStatus::kDamaged);

    // The raster's rows run bottom first, as the record's do; each pixel is
    // red, green, blue and alpha from its low byte up.
    const int64_t stride = CDib::RowBytes64(picture.GetWidth(), 24);
    std::vector<uint8_t> rgba(size_t(width) * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* in = raster.get() + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            rgba[4 * x] = static_cast<uint8_t>(TIFFGetR(in[x]));
            rgba[4 * x + 1] = static_cast<uint8_t>(TIFFGetG(in[x]));
            rgba[4 * x + 2] = static_cast<uint8_t>(TIFFGetB(in[x]));
            rgba[4 * x + 3] = static_cast<uint8_t>(TIFFGetA(in[x]));
        }
        storeRgbaRow(rgba.data(), picture.GetWidth(), premultiplied, picture.GetPixels() + int64_t{y} * stride);
    }
    return ReadOutcome::done();
}

bool liesInside(uint64_t offset, uint64_t count, uint64_t fileSize) {
    return offset <= fileSize && count <= fileSize - offset;
}

// Whether an old-style JPEG page's stream and strips lie inside the file.
// libtiff refuses any other strip or tile that goes past the end, but its
// old-style JPEG codec reads the file itself and makes do with what there
// is: without its last bytes, the stream would read as whole.
bool oldStyleJpegInside(TIFF* tiff, uint64_t fileSize) {
    uint16_t compression = COMPRESSION_NONE;
    libtiff().getFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_OJPEG) return true;
    uint64_t streamAt = 0, streamBytes = 0;
    if (libtiff().getField(tiff, TIFFTAG_JPEGIFOFFSET, &streamAt) &&
        libtiff().getField(tiff, TIFFTAG_JPEGIFBYTECOUNT, &streamBytes) &&
        !liesInside(streamAt, streamBytes, fileSize))
        return false;
    for (uint32_t strile = 0; strile < libtiff().numberOfStrips(tiff); ++strile)
        if (!liesInside(libtiff().getStrileOffset(tiff, strile), libtiff().getStrileByteCount(tiff, strile), fileSize))
            return false;
    return true;
}

ReadOutcome readPage(TIFF* tiff, const TiffBytes& file, int64_t heldBytes, TiffMessages& messages, CDib& picture) {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = 0;
    if (!libtiff().getField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !libtiff().getField(tiff, TIFFTAG_IMAGELENGTH, &height))
        return ReadOutcome::failed(ReadStatus::kDamaged);
    libtiff().getFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    libtiff().getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    libtiff().getField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    // libtiff reads a palette page of 8 bits without a colour map as grey
    // (and one of three samples as RGB, which its samples are).
    if (file.claimedPhotometric == PHOTOMETRIC_PALETTE && photometric == PHOTOMETRIC_MINISBLACK)
        return ReadOutcome::failed(ReadStatus::kDamaged);
    if (bits == 16) {
        // libtiff's RGBA reading rounds 16-bit colour as every reader does
        // ((v + 128) / 257 is (v * 255 + 32767) / 65535 for every v), but
        // not grey; its other 16-bit kinds are not read.
        uint16_t format = SAMPLEFORMAT_UINT;
        libtiff().getFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
        char why[1024] = "";
        if ((format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) || !libtiff().rgbaImageOK(tiff, why))
            return ReadOutcome::failed(ReadStatus::kUnsupported);
        if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
            const ReadOutcome outcome = readSixteenBitGreyPage(tiff, width, height, int64_t(file.size), heldBytes,
                                                               messages.decodingPixels, picture);
            return outcome.ok() && messages.failed ? ReadOutcome::failed(ReadStatus::kDamaged) : outcome;
        }
        if (photometric != PHOTOMETRIC_RGB) return ReadOutcome::failed(ReadStatus::kUnsupported);
    } else if (bits > 8) {
        return ReadOutcome::failed(ReadStatus::kUnsupported);
    }
    if (photometric == PHOTOMETRIC_PALETTE && samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8))
        return readPalettePage(tiff, messages, width, height, bits, int64_t(file.size), heldBytes, picture);
    return readRgbaPage(tiff, messages, width, height, int64_t(file.size), heldBytes, picture);
}

// libtiff's options for one read: its messages to `messages`, no single
// allocation of its beyond what a whole record may take.
std::unique_ptr<TIFFOpenOptions, OptionsFree> openOptions(TiffMessages& messages) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(libtiff().openOptionsAlloc());
    if (!options) return options;
    libtiff().openOptionsSetMaxSingleMemAlloc(options.get(), kMaxPixelBlockBytes);
    libtiff().openOptionsSetErrorHandlerExtR(options.get(), noteTiffError, &messages);
    libtiff().openOptionsSetWarningHandlerExtR(options.get(), noteTiffWarning, &messages);
    return options;
}

// Whether the bytes are a TIFF file, and libtiff is there to read it.
ReadOutcome checkTiffReadable(const ByteSource& source) {
    const ReadOutcome outcome = checkKind(source, PictureKind::kTiff);
    if (outcome.ok() && !tiffFunctions()) return tiffLibrary().failure.refusal(UnsupportedVariant::kTiffLibraryMissing);
    return outcome;
}

// The file as libtiff reads it (readers/TiffBytes.h), and the TIFF open on
// it. Bytes in memory are read in place; a file is read where it lies, a
// strip at a time, except a tiled page, which is read from a copy
// (mapTiledPage): libtiff 4.5.0 reads uncompressed tiles reliably only from
// a mapping. libtiff's state points into this one.
struct TiffInput {
    std::vector<uint8_t> copy;
    TiffBytes file;
    TiffMessages messages;
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options;
    std::unique_ptr<TIFF, TiffClose> tiff;

    // What the read holds of the file beside the pixels: the bytes in
    // memory (a copy, or the source's own, which the caller holds for the
    // read); or libtiff's raw strip, read from the file, which for a sound
    // file is no larger than the strip it decodes.
    int64_t heldBytes() const { return file.data ? int64_t(file.size) : decodedPieceBytes(tiff.get()); }

    // What became of the file while libtiff read it where it lies: a read
    // the device failed is told as such, whatever libtiff made of it; a file
    // whose size changed may have given zeros for a tail cut meanwhile, and
    // is refused, as a copy made then would be.
    ReadOutcome sourceOutcome() const {
        if (file.deviceError != 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, file.deviceError);
        if (!file.data && file.source->changed()) return ReadOutcome::failed(ReadStatus::kDamaged);
        return ReadOutcome::done();
    }
};

// Opens the page's directory through the client procedures: that way each
// value it points to is fetched by a read that notes one past the end of
// the file, which refuses it (from a mapping libtiff drops such a tag with
// only a warning, a colour map or a white point, and would then invent what
// it stood for). Bytes in memory are then opened again in place.
ReadOutcome openTiffInput(TiffInput& input) {
    input.file.position = 0;
    input.file.readPastEnd = false;
    input.tiff.reset(openTiffBytes(input.file, kTiffName, /*mapped=*/false, input.options.get()));
    const ReadOutcome source = input.sourceOutcome();
    if (!source.ok()) return source;
    if (input.file.readPastEnd || !input.tiff) return ReadOutcome::failed(ReadStatus::kDamaged);
    if (!input.file.data) return ReadOutcome::done();
    input.tiff.reset(openTiffBytes(input.file, kTiffName, /*mapped=*/true, input.options.get()));
    return input.tiff ? ReadOutcome::done() : ReadOutcome::failed(ReadStatus::kDamaged);
}

ReadOutcome openTiffSource(const ByteSource& source, TiffInput& input) {
    ReadOutcome outcome = checkTiffReadable(source);
    if (!outcome.ok()) return outcome;
    // As for a copy (readers/SourceBytes.h): no picture whose block fits
    // could need more.
    if (source.size() > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(0, 0, source.size());
    input.file.data = source.memory();
    input.file.source = &source;
    input.file.size = static_cast<uint64_t>(source.size());
    input.options = openOptions(input.messages);
    if (!input.options) return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    outcome = openTiffInput(input);
    if (outcome.ok() && !oldStyleJpegInside(input.tiff.get(), input.file.size))
        return ReadOutcome::failed(ReadStatus::kDamaged);
    return outcome;
}

// A file's tiled page is read from a copy of the file, opened afresh.
ReadOutcome mapTiledPage(const ByteSource& source, TiffInput& input) {
    if (input.file.data || !libtiff().isTiled(input.tiff.get())) return ReadOutcome::done();
    input.tiff.reset();
    WholeBytes bytes;
    const ReadOutcome outcome = wholeBytes(source, input.copy, bytes);
    if (!outcome.ok()) return outcome;
    input.file.data = bytes.data;
    input.file.size = bytes.size;
    return openTiffInput(input);
}

ReadOutcome readTiffWith(TiffInput& input, CDib& picture, const ByteSource& source) {
    ReadOutcome outcome = openTiffSource(source, input);
    if (outcome.ok()) outcome = mapTiledPage(source, input);
    if (!outcome.ok()) return outcome;
    TIFF* tiff = input.tiff.get();
    outcome = readPage(tiff, input.file, input.heldBytes(), input.messages, picture);
    const ReadOutcome sourceOutcome = input.sourceOutcome();
    if (!sourceOutcome.ok()) return sourceOutcome;
    if (!outcome.ok()) return outcome;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    libtiff().getFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    picture.SetOrientation(orientation);
    return outcome;
}

ReadOutcome readTiffBytes(CDib& picture, const ByteSource& source) {
    TiffInput input;
    errno = 0;  // none of another read's or step's
    const ReadOutcome outcome = readTiffWith(input, picture, source);
    return toldWithMemory(input.messages, outcome);
}

// A page in strips read a row at a time, from the file as a whole read
// reads it (so that libtiff judges the file alike): a palette page by
// scanlines, any other by libtiff's RGBA reading one strip at a time, so
// that no more than a strip's pixels are held. libtiff's state points into
// this one.
struct TiffRowsState {
    TiffInput input;
    RgbaReading reading;  // ended before the TIFF is closed
};

class TiffRows : public RowSource {
public:
    // A palette page of `bits` bits (1, 2, 4 or 8), or (bits 0) an RGBA one.
    TiffRows(std::unique_ptr<TiffRowsState> state, uint32_t width, uint32_t height, int bits, uint32_t rowsPerStrip,
             bool premultiplied)
        : s_(std::move(state)), width_(width), height_(height), bits_(bits),
          rowsPerStrip_(rowsPerStrip), premultiplied_(premultiplied) {
        if (bits_ > 0) {
            line_.resize(static_cast<size_t>(libtiff().scanlineSize64(s_->input.tiff.get())));
        } else {
            strip_.resize(size_t(width) * rowsPerStrip);
            rgba_.resize(size_t(width) * 4);
        }
        s_->input.messages.decodingPixels = true;
    }

    bool readRow(uint8_t* row) override {
        if (failed_ || next_ >= height_) return fail();
        errno = 0;
        const bool read = bits_ > 0 ? readIndices(row) : readColours(row);
        ++next_;
        return read && !s_->input.messages.failed ? true : fail();
    }

    bool finish() override {
        return !failed_ && next_ == height_ && !s_->input.messages.failed && s_->input.sourceOutcome().ok() ? true
                                                                                                           : fail();
    }

    ReadOutcome failure() const override {
        const ReadOutcome source = s_->input.sourceOutcome();
        if (!source.ok()) return source;
        return toldWithMemory(s_->input.messages, ReadOutcome::failed(ReadStatus::kDamaged))
            .forPictureOf(width_, height_);
    }

private:
    bool fail() {
        failed_ = true;
        return false;
    }

    bool readIndices(uint8_t* row) {
        if (libtiff().readScanline(s_->input.tiff.get(), line_.data(), next_, 0) < 0) return false;
        if (row) storeIndexRow(line_.data(), static_cast<int32_t>(width_), bits_, row);
        return true;
    }

    bool readColours(uint8_t* row) {
        if (next_ == stripEnd_) {
            // The next strip, its rows top first.
            TIFFRGBAImage& image = s_->reading.image;
            image.row_offset = static_cast<int>(next_);
            image.col_offset = 0;
            const uint32_t rows = std::min(rowsPerStrip_, height_ - next_);
            if (!libtiff().rgbaImageGet(&image, strip_.data(), width_, rows)) return false;
            stripFirst_ = next_;
            stripEnd_ = next_ + rows;
        }
        if (!row) return true;
        const uint32_t* in = strip_.data() + size_t(next_ - stripFirst_) * width_;
        for (uint32_t x = 0; x < width_; ++x) {
            rgba_[4 * x] = static_cast<uint8_t>(TIFFGetR(in[x]));
            rgba_[4 * x + 1] = static_cast<uint8_t>(TIFFGetG(in[x]));
            rgba_[4 * x + 2] = static_cast<uint8_t>(TIFFGetB(in[x]));
            rgba_[4 * x + 3] = static_cast<uint8_t>(TIFFGetA(in[x]));
        }
        storeRgbaRow(rgba_.data(), static_cast<int32_t>(width_), premultiplied_, row);
        return true;
    }

    std::unique_ptr<TiffRowsState> s_;
    uint32_t width_;
    uint32_t height_;
    int bits_;
    uint32_t rowsPerStrip_;
    bool premultiplied_;
    uint32_t next_ = 0;
    uint32_t stripFirst_ = 0;
    uint32_t stripEnd_ = 0;
    bool failed_ = false;
    std::vector<uint8_t> line_;
    std::vector<uint32_t> strip_;
    std::vector<uint8_t> rgba_;
};

// Opens the page's rows where it is in strips of a kind read plainly;
// leaves `rows` null for every other page, which is read whole (and there
// refused, where it is refused).
// The state goes to the rows once they are open.
ReadOutcome openTiffRowsWith(std::unique_ptr<TiffRowsState>& state, CDib& picture, const ByteSource& source,
                             std::unique_ptr<RowSource>& rows) {
    ReadOutcome outcome = openTiffSource(source, state->input);
    if (!outcome.ok()) return outcome;
    TIFF* tiff = state->input.tiff.get();

    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bits = 1, samples = 1, photometric = 0, orientation = ORIENTATION_TOPLEFT;
    const bool sized = libtiff().getField(tiff, TIFFTAG_IMAGEWIDTH, &width) &&
                       libtiff().getField(tiff, TIFFTAG_IMAGELENGTH, &height);
    libtiff().getFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    libtiff().getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    libtiff().getField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    libtiff().getFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    libtiff().getFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    const bool guessedGrey =
        state->input.file.claimedPhotometric == PHOTOMETRIC_PALETTE && photometric == PHOTOMETRIC_MINISBLACK;
    if (!sized || guessedGrey || bits > 8 || libtiff().isTiled(tiff) || rowsPerStrip == 0) return ReadOutcome::done();
    rowsPerStrip = std::min(rowsPerStrip, height);
    const int64_t fileBytes = source.size();
    const int64_t heldBytes = state->input.heldBytes();
    const bool palette =
        photometric == PHOTOMETRIC_PALETTE && samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);

    bool premultiplied = true;
    if (palette) {
        const uint8_t recordBits = bits == 2 ? 8 : static_cast<uint8_t>(bits);
        const uint32_t colors = 1u << bits;
        outcome = checkClaimedSize(width, height, recordBits);
        if (!outcome.ok()) return outcome;
        DecodeCost cost{width, height, recordBits};
        cost.workingBytes = heldBytes + decodedPieceBytes(tiff);
        cost.recordKept = false;
        cost.rowsWorkingBytes = heldBytes + decodedPieceBytes(tiff) + libtiff().scanlineSize64(tiff);
        outcome = admitDecoding(cost, fileBytes);
        if (!outcome.ok()) return outcome;
        outcome = describeRecord(picture, width, height, recordBits, colors);
        if (!outcome.ok()) return outcome;
        if (!copyColorMap(tiff, colors, picture)) return ReadOutcome::failed(ReadStatus::kDamaged);
    } else {
        char why[1024] = "";
        if (!libtiff().rgbaImageOK(tiff, why)) return ReadOutcome::done();
        outcome = checkClaimedSize(width, height, 24);
        if (!outcome.ok()) return outcome;
        DecodeCost cost{width, height, 24};
        cost.workingBytes = heldBytes + decodedPieceBytes(tiff) + int64_t{4} * width * height;
        cost.recordKept = false;
        cost.rowsWorkingBytes = heldBytes + decodedPieceBytes(tiff) + int64_t{4} * width * rowsPerStrip;
        outcome = admitDecoding(cost, fileBytes);
        if (!outcome.ok()) return outcome;
        RgbaReading& reading = state->reading;
        reading.begun = libtiff().rgbaImageBegin(&reading.image, tiff, /*stop_on_error=*/1, why) != 0;
        if (!reading.begun) return ReadOutcome::failed(ReadStatus::kDamaged);
        const bool grey = reading.image.photometric == PHOTOMETRIC_MINISBLACK ||
                          reading.image.photometric == PHOTOMETRIC_MINISWHITE;
        premultiplied = !(grey && reading.image.isContig && reading.image.alpha == EXTRASAMPLE_UNASSALPHA);
        // The rows as stored, top row first: the record carries the page's
        // orientation, as a whole read's does.
        reading.image.orientation = ORIENTATION_TOPLEFT;
        reading.image.req_orientation = ORIENTATION_TOPLEFT;
        outcome = describeRecord(picture, width, height, 24);
        if (!outcome.ok()) return outcome;
    }
    picture.SetOrientation(orientation);
    rows = std::make_unique<TiffRows>(std::move(state), width, height, palette ? bits : 0, rowsPerStrip,
                                      premultiplied);
    return ReadOutcome::done();
}

ReadOutcome openTiffRowsIn(CDib& picture, const ByteSource& source, std::unique_ptr<RowSource>& rows) {
    auto state = std::make_unique<TiffRowsState>();
    errno = 0;
    const ReadOutcome outcome = openTiffRowsWith(state, picture, source, rows);
    return state ? toldWithMemory(state->input.messages, outcome) : outcome;
}

}  // namespace

ReadOutcome readTiff(CDib& picture, const ByteSource& bytes) { return runRead(readTiffBytes, picture, bytes); }

ReadOutcome openTiffRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows) {
    return openRows(openTiffRowsIn, picture, bytes, rows);
}

}  // namespace ombrel
