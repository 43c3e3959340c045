// readPng: a PNG file into the record, through libpng.
//
// libpng reports a fatal error by calling our error function, which must not
// return: it jumps back to the setjmp in `guarded`. The steps run under it
// are plain code without objects that have destructors; every buffer lives
// in the session, which outlives them. libpng allocates through our
// functions, which note memory that could not be had: libpng reports that
// as any other error, and the file is then refused for its memory, not as
// damaged.
//
// Warnings: before the pixels, libpng warns about ancillary chunks (colour
// profiles with known flaws are common in sound files): those are let be.
// From the first image data on, a warning means the data or the file's end
// was not as it must be (extra or missing compressed data, a palette index
// beyond the palette, a chunk whose checksum fails): the file is refused.

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image/RowSource.h"
#include "readers/FormatReaders.h"
#include "readers/PictureRecord.h"
#include "readers/PngLibrary.h"
#include "readers/SourceBytes.h"
#include "readers/RowConversion.h"

namespace ombrel {
namespace {

// libpng's limit on one ancillary chunk (a colour profile, compressed text),
// also after decompression; and on how many such chunks it keeps.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr png_uint_32 kMaxKeptChunks = 256;

struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const ByteSource* source = nullptr;
    int64_t position = 0;  // of the next byte libpng reads
    bool deviceFailed = false;
    bool memoryFailed = false;  // an allocation of libpng's failed
    std::jmp_buf jump;
    bool decodingPixels = false;
    bool warnedWhileDecoding = false;

    // What the header said and the output the record takes.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool interlaced = false;
    bool paletteRecord = false;
    bool expandedPalette = false;  // a palette picture with transparency, made RGBA here
    uint8_t recordBits = 24;
    unsigned paletteSize = 0;
    png_colorp palette = nullptr;
    png_bytep paletteAlpha = nullptr;  // tRNS: the alpha of the first paletteAlphaCount entries
    int paletteAlphaCount = 0;
    bool indexBeyondPalette = false;

    // After the transformations: one decoded row's layout.
    size_t rowBytes = 0;
    int channels = 0;
    int sampleBits = 0;

    ZeroedBuffer<uint8_t> rows;  // one row, or the whole image when interlaced
    std::vector<uint8_t> rgbaRow;  // one row of an expanded palette picture
    std::vector<png_bytep> rowPointers;

    ~PngSession() {
        if (png) libpng().destroyReadStruct(&png, info ? &info : nullptr, nullptr);
    }
};

void failPng(png_structp png, png_const_charp) {
    auto* session = static_cast<PngSession*>(libpng().getErrorPtr(png));
    std::longjmp(session->jump, 1);
}

void notePngWarning(png_structp png, png_const_charp) {
    auto* session = static_cast<PngSession*>(libpng().getErrorPtr(png));
    if (session->decodingPixels) session->warnedWhileDecoding = true;
}

png_voidp allocateForPng(png_structp png, png_alloc_size_t size) {
    void* block = std::malloc(size);
    if (!block) static_cast<PngSession*>(libpng().getMemPtr(png))->memoryFailed = true;
    return block;
}

void freeForPng(png_structp, png_voidp block) { std::free(block); }

// What an error libpng reported in a step came to.
ReadOutcome libpngFailure(const PngSession& s) {
    if (s.memoryFailed) return ReadOutcome::outOfMemory(s.width, s.height);
    if (s.deviceFailed) return ReadOutcome::failed(ReadStatus::kCannotOpen, EIO);
    return ReadOutcome::failed(ReadStatus::kDamaged);
}

// libpng's reads, in order from the signature on.
void deliverPngBytes(png_structp png, png_bytep data, size_t length) {
    auto* session = static_cast<PngSession*>(libpng().getIoPtr(png));
    if (!session->source->readAt(session->position, data, length)) {
        if (errno != 0) session->deviceFailed = true;
        libpng().error(png, "read");
    }
    session->position += static_cast<int64_t>(length);
}

// Runs a step of libpng work; false when libpng reported an error in it.
template <typename Step>
bool guarded(PngSession& s, Step step) {
    if (setjmp(s.jump)) return false;
    step();
    return true;
}

void readHeader(PngSession& s) {
    libpng().setReadFn(s.png, &s, deliverPngBytes);
    libpng().setSigBytes(s.png, 8);
    libpng().setUserLimits(s.png, static_cast<png_uint_32>(kMaxPictureSide),
                        static_cast<png_uint_32>(kMaxPictureSide));
    libpng().setChunkMallocMax(s.png, kMaxChunkBytes);
    libpng().setChunkCacheMax(s.png, kMaxKeptChunks);
    // The ancillary chunks the picture does not need are passed over
    // unread. libpng allocates for such a chunk's claimed length before
    // reading it: over the chunk limit it only warns, and lets it be, so an
    // 89-byte file claiming a 2 GB sPLT chunk took 2 GB. tRNS is read.
    static const png_byte kUnused[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                      "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    libpng().setKeepUnknownChunks(s.png, PNG_HANDLE_CHUNK_NEVER, kUnused, static_cast<int>(sizeof kUnused / 5));
    // Off by default when reading: a palette index beyond the palette has
    // no colour, and the file is refused for it (a warning at the end).
    // libpng misses the first index past the palette: storeRow looks at
    // every index too.
    libpng().setCheckForInvalidIndex(s.png, 1);
    libpng().readInfo(s.png, s.info);
    int interlace = 0;
    libpng().getIHDR(s.png, s.info, &s.width, &s.height, &s.bitDepth, &s.colorType, &interlace, nullptr, nullptr);
    s.interlaced = interlace != PNG_INTERLACE_NONE;
}

// A palette picture without transparency keeps its indices (2 bits widened
// to 8, the nearest depth the record has); everything else becomes 8- or
// 16-bit RGB or RGBA, which the conversion brings to 24 bits. A palette
// picture with transparency is expanded to RGBA here, from its indices (a
// byte each), as libpng would: libpng gives an index without a palette
// entry black, without a word.
void chooseOutput(PngSession& s) {
    const bool palette = s.colorType == PNG_COLOR_TYPE_PALETTE;
    const bool transparency = libpng().getValid(s.png, s.info, PNG_INFO_tRNS) != 0;
    s.paletteRecord = palette && !transparency;
    s.expandedPalette = palette && transparency;
    if (s.paletteRecord) {
        s.recordBits = s.bitDepth == 2 ? 8 : static_cast<uint8_t>(s.bitDepth);
        if (s.bitDepth == 2) libpng().setPacking(s.png);
    } else if (s.expandedPalette) {
        s.recordBits = 24;
        libpng().setPacking(s.png);
    } else {
        s.recordBits = 24;
        libpng().setExpand(s.png);     // palette to RGB, grey to 8 bits, tRNS to alpha
        libpng().setGrayToRgb(s.png);  // 16-bit samples are kept: we round them
    }
}

void startDecoding(PngSession& s) {
    libpng().setInterlaceHandling(s.png);
    libpng().readUpdateInfo(s.png, s.info);
    s.rowBytes = libpng().getRowbytes(s.png, s.info);
    s.channels = libpng().getChannels(s.png, s.info);
    s.sampleBits = libpng().getBitDepth(s.png, s.info);
}

// Whether every index of a row of `bits`-bit indices names a palette entry.
bool paletteIndicesFit(const uint8_t* row, int32_t width, int bits, unsigned paletteSize) {
    for (int32_t x = 0; x < width; ++x) {
        const int bit = x * bits;
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= paletteSize) return false;
    }
    return true;
}

// One decoded row into a row of the record's layout.
void storeRow(PngSession& s, uint8_t* decoded, int32_t width, uint8_t* out) {
    if (s.expandedPalette) {
        uint8_t* rgba = s.rgbaRow.data();
        for (int32_t x = 0; x < width; ++x, rgba += 4) {
            unsigned index = decoded[x];
            if (index >= s.paletteSize) {
                s.indexBeyondPalette = true;
                index = 0;
            }
            rgba[0] = s.palette[index].red;
            rgba[1] = s.palette[index].green;
            rgba[2] = s.palette[index].blue;
            rgba[3] = int(index) < s.paletteAlphaCount ? s.paletteAlpha[index] : 255;
        }
        storeRgbaRow(s.rgbaRow.data(), width, /*premultiplied=*/false, out);
        return;
    }
    if (s.paletteRecord) {
        // Packed indices as the record packs them, most significant first;
        // the bits past the last pixel are cleared, as all padding is.
        const size_t bytes = (size_t(width) * s.recordBits + 7) / 8;
        std::memcpy(out, decoded, bytes);
        if (!paletteIndicesFit(out, width, s.recordBits, s.paletteSize)) s.indexBeyondPalette = true;
        const unsigned usedBits = (unsigned(width) * s.recordBits) % 8;
        if (usedBits != 0) out[bytes - 1] &= static_cast<uint8_t>(0xFF00u >> usedBits);
        return;
    }
    if (s.sampleBits == 16) reduceSamples(decoded, size_t(width) * s.channels, 65535, /*bigEndian=*/true, decoded);
    if (s.channels == 4)
        storeRgbaRow(decoded, width, /*premultiplied=*/false, out);
    else
        storeRgbRow(decoded, width, out);
}

void decodeRows(PngSession& s, CDib& picture) {
    const int32_t height = picture.GetHeight();
    if (s.interlaced) {
        // The passes fill the whole image before any row is complete.
        libpng().readImage(s.png, s.rowPointers.data());
        for (int32_t y = 0; y < height; ++y) storeRow(s, s.rowPointers[y], picture.GetWidth(), rowFromTop(picture, y));
    } else {
        for (int32_t y = 0; y < height; ++y) {
            libpng().readRow(s.png, s.rows.get(), nullptr);
            storeRow(s, s.rows.get(), picture.GetWidth(), rowFromTop(picture, y));
        }
    }
    // To the end chunk: a file cut after its image data is cut all the same.
    libpng().readEnd(s.png, nullptr);
}

// Everything before the pixels: the header judged, the output chosen, the
// decoding admitted and its buffers had, and the record made with its
// colour table: with its pixel block, or (`rowsOnly`) only described, for
// rows handed out one at a time.
ReadOutcome openPng(PngSession& s, CDib& picture, const ByteSource& source, bool rowsOnly) {
    const ReadOutcome outcome = checkKind(source, PictureKind::kPng);
    if (!outcome.ok()) return outcome;
    if (!pngFunctions()) return pngLibrary().failure.refusal(UnsupportedVariant::kPngLibraryMissing);

    const int64_t fileBytes = source.size();
    s.source = &source;
    s.position = 8;  // past the signature, which checkKind has seen
    s.png = libpng().createReadStruct2(PNG_LIBPNG_VER_STRING, &s, failPng, notePngWarning, &s, allocateForPng,
                                       freeForPng);
    if (!s.png) return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    s.info = libpng().createInfoStruct(s.png);
    if (!s.info) return ReadOutcome::failed(ReadStatus::kOutOfMemory);

    if (!guarded(s, [&] { readHeader(s); })) {
        // libpng stores the header's size before it judges it: a size over
        // our side limit is a claim too large, not damage.
        const int64_t w = libpng().getImageWidth(s.png, s.info), h = libpng().getImageHeight(s.png, s.info);
        if (w > kMaxPictureSide || h > kMaxPictureSide) return checkClaimedSize(w, h, 24);
        return libpngFailure(s);
    }
    if (!guarded(s, [&] { chooseOutput(s); })) return libpngFailure(s);
    const ReadOutcome size = checkClaimedSize(s.width, s.height, s.recordBits);
    if (!size.ok()) return size;
    if (!guarded(s, [&] { startDecoding(s); })) return libpngFailure(s);
    // An interlaced picture is decoded whole into the decoder's own rows
    // before the record gets any.
    DecodeCost cost{s.width, s.height, s.recordBits};
    cost.workingBytes = s.interlaced ? int64_t(s.rowBytes) * s.height : int64_t(s.rowBytes);
    if (s.expandedPalette) cost.workingBytes += int64_t{4} * s.width;
    cost.recordKept = !rowsOnly;
    cost.rowsWorkingBytes = cost.workingBytes;
    const ReadOutcome admitted = admitDecoding(cost, fileBytes);
    if (!admitted.ok()) return admitted;
    if (s.interlaced) {
        s.rows = zeroedBuffer<uint8_t>(s.rowBytes * s.height);
        if (!s.rows) return ReadOutcome::outOfMemory(s.width, s.height);
        s.rowPointers.resize(s.height);
        for (png_uint_32 y = 0; y < s.height; ++y) s.rowPointers[y] = s.rows.get() + size_t(y) * s.rowBytes;
    } else {
        s.rows = zeroedBuffer<uint8_t>(s.rowBytes);
        if (!s.rows) return ReadOutcome::outOfMemory(s.width, s.height);
    }

    // A palette record's table has the palette's own length, not the depth's.
    int paletteSize = 0;
    if (s.paletteRecord || s.expandedPalette) libpng().getPLTE(s.png, s.info, &s.palette, &paletteSize);
    s.paletteSize = static_cast<unsigned>(paletteSize);
    if (s.expandedPalette) {
        libpng().getTRNS(s.png, s.info, &s.paletteAlpha, &s.paletteAlphaCount, nullptr);
        s.rgbaRow.resize(size_t(s.width) * 4);
    }
    const uint32_t colors = s.paletteRecord ? static_cast<uint32_t>(paletteSize) : 0;
    const ReadOutcome made = rowsOnly ? describeRecord(picture, s.width, s.height, s.recordBits, colors)
                                      : makeRecord(picture, s.width, s.height, s.recordBits, colors);
    if (!made.ok()) return made;
    for (uint32_t i = 0; i < colors; ++i) {
        RgbQuad& entry = picture.GetColorTable()[i];
        entry.rgbRed = s.palette[i].red;
        entry.rgbGreen = s.palette[i].green;
        entry.rgbBlue = s.palette[i].blue;
    }
    s.decodingPixels = true;
    return ReadOutcome::done();
}

// What decoding the pixels came to.
ReadOutcome decodingOutcome(const PngSession& s, bool decoded) {
    if (!decoded || s.warnedWhileDecoding) return libpngFailure(s);
    if (s.indexBeyondPalette) return ReadOutcome::failed(ReadStatus::kDamaged);
    return ReadOutcome::done();
}

ReadOutcome readPngBytes(CDib& picture, const ByteSource& source) {
    PngSession s;
    const ReadOutcome opened = openPng(s, picture, source, /*rowsOnly=*/false);
    if (!opened.ok()) return opened;
    return decodingOutcome(s, guarded(s, [&] { decodeRows(s, picture); }));
}

// The rows one at a time, top row first. An interlaced picture's passes
// fill the decoder's whole image before its first row is complete: the
// rows are then handed out from it.
class PngRows : public RowSource {
public:
    PngRows(std::unique_ptr<PngSession> session, int32_t width, int32_t height, uint8_t recordBits)
        : s_(std::move(session)), width_(width), height_(height), passedOver_(CDib::RowBytes(width, recordBits)) {}

    bool readRow(uint8_t* row) override {
        if (failed_ || next_ >= height_) return fail();
        uint8_t* out = row ? row : passedOver_.data();
        const bool decoded = guarded(*s_, [&] {
            if (!s_->interlaced) {
                libpng().readRow(s_->png, s_->rows.get(), nullptr);
                storeRow(*s_, s_->rows.get(), width_, out);
                return;
            }
            if (next_ == 0) libpng().readImage(s_->png, s_->rowPointers.data());
            storeRow(*s_, s_->rowPointers[next_], width_, out);
        });
        ++next_;
        if (!decoded) return fail();
        return true;
    }

    bool finish() override {
        if (failed_ || next_ != height_) return fail();
        // To the end chunk: a file cut after its image data is cut all the same.
        if (!guarded(*s_, [&] { libpng().readEnd(s_->png, nullptr); })) return fail();
        return decodingOutcome(*s_, true).ok() || fail();
    }

    ReadOutcome failure() const override { return decodingOutcome(*s_, false); }

private:
    bool fail() {
        failed_ = true;
        return false;
    }

    std::unique_ptr<PngSession> s_;
    int32_t width_;
    int32_t height_;
    int32_t next_ = 0;
    bool failed_ = false;
    std::vector<uint8_t> passedOver_;
};

ReadOutcome openPngRowsIn(CDib& picture, const ByteSource& source, std::unique_ptr<RowSource>& rows) {
    auto session = std::make_unique<PngSession>();
    const ReadOutcome opened = openPng(*session, picture, source, /*rowsOnly=*/true);
    if (!opened.ok()) return opened;
    const uint8_t bits = session->recordBits;
    rows = std::make_unique<PngRows>(std::move(session), picture.GetWidth(), picture.GetHeight(), bits);
    return opened;
}

}  // namespace

ReadOutcome readPng(CDib& picture, const ByteSource& bytes) { return runRead(readPngBytes, picture, bytes); }

ReadOutcome openPngRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows) {
    return openRows(openPngRowsIn, picture, bytes, rows);
}

}  // namespace ombrel
