// readHeif: the primary picture of a HEIF file (HEIC, AVIF) into the
// record, through libheif (HEVC by libde265, AV1 by libaom).
//
// libheif is loaded on the first HEIF file (readers/HeifLibrary.h); where
// it is not installed the file is refused as a variant not read, with a
// message that says what to install.
//
// libheif reads the file through our reader on the already opened
// descriptor (never reopened by name) and decodes with its defaults: the
// file's rotation, mirroring and crop applied. Decoding is strict: where
// libheif would otherwise make do with damaged data and note a warning, it
// fails, and a warning that still comes refuses the file.

#include <algorithm>
#include <memory>
#include <new>

#include "readers/FormatReaders.h"
#include "readers/HeifCanvas.h"
#include "readers/HeifLibrary.h"
#include "readers/HevcDecoder.h"
#include "readers/PictureRecord.h"
#include "readers/SourceBytes.h"
#include "readers/RowConversion.h"

namespace ombrel {
namespace {

// Released through the table they were made by; made only once it exists.
struct ContextFree {
    void operator()(heif_context* c) const { heifFunctions()->contextFree(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heifFunctions()->imageHandleRelease(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heifFunctions()->imageRelease(i); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* o) const { heifFunctions()->decodingOptionsFree(o); }
};

// libheif's view of the bytes.
struct FileCursor {
    const ByteSource* file;
    int64_t position;
};

int64_t cursorPosition(void* data) { return static_cast<FileCursor*>(data)->position; }

int cursorRead(void* buffer, size_t size, void* data) {
    auto* c = static_cast<FileCursor*>(data);
    if (!c->file->readAt(c->position, buffer, size)) return 1;
    c->position += static_cast<int64_t>(size);
    return 0;
}

int cursorSeek(int64_t position, void* data) {
    auto* c = static_cast<FileCursor*>(data);
    if (position < 0 || position > c->file->size()) return 1;
    c->position = position;
    return 0;
}

heif_reader_grow_status cursorWait(int64_t targetSize, void* data) {
    auto* c = static_cast<FileCursor*>(data);
    return targetSize > c->file->size() ? heif_reader_grow_status_size_beyond_eof
                                        : heif_reader_grow_status_size_reached;
}

ReadOutcome outcomeOf(const heif_error& error) {
    // libheif's own limits (sizes, item counts) say so without the size,
    // under various codes.
    if (error.subcode == heif_suberror_Security_limit_exceeded) return ReadOutcome::failed(ReadStatus::kTooLarge);
    // libheif reports a colour conversion it could not allocate for as
    // unsupported; the conversions asked for here (to interleaved RGB or
    // RGBA of 8 or 16 bits) it makes from every picture its decoders give.
    if (error.subcode == heif_suberror_Unsupported_color_conversion)
        return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    switch (error.code) {
        case heif_error_Ok: return ReadOutcome::done();
        case heif_error_Unsupported_filetype: return ReadOutcome::failed(ReadStatus::kNotThisKind);
        case heif_error_Unsupported_feature: return ReadOutcome::failed(ReadStatus::kUnsupported);
        case heif_error_Memory_allocation_error: return ReadOutcome::failed(ReadStatus::kOutOfMemory);
        default: return ReadOutcome::failed(ReadStatus::kDamaged);  // damaged or cut-short data
    }
}

// Interleaved rows of RGB or RGBA, of bytes or (`deep`) of 16-bit
// little-endian words holding `bits` significant bits, into the record.
void storeRows(const uint8_t* plane, int stride, bool deep, int bits, bool alpha, bool premultiplied,
               CDib& picture) {
    const int32_t width = picture.GetWidth();
    const int channels = alpha ? 4 : 3;
    std::unique_ptr<uint8_t[]> reduced(deep ? new uint8_t[size_t(width) * channels] : nullptr);
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* row = plane + int64_t{y} * stride;
        if (deep) {
            reduceSamples(row, size_t(width) * channels, (1u << bits) - 1, /*bigEndian=*/false, reduced.get());
            row = reduced.get();
        }
        uint8_t* out = rowFromTop(picture, y);
        if (alpha)
            storeRgbaRow(row, width, premultiplied, out);
        else
            storeRgbRow(row, width, out);
    }
}

ReadOutcome readHeifBytes(CDib& picture, const ByteSource& file) {
    ReadOutcome outcome = checkKind(file, PictureKind::kHeif);
    if (!outcome.ok()) return outcome;
    const HeifFunctions* const heif = heifFunctions();
    if (!heif) return heifLibrary().failure.refusal(UnsupportedVariant::kHeifLibraryMissing);
#if OMBREL_HEVC_DECODER
    offerHevcDecoder();
#endif

    std::unique_ptr<heif_context, ContextFree> context(heif->contextAlloc());
    if (!context) return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    // Its width and height limit; the claim is checked against the block
    // cap below, before anything is decoded.
    heif->contextSetMaximumImageSizeLimit(context.get(), static_cast<int>(kMaxPictureSide));
    // A grid's tiles one at a time, in this thread: their memory is then
    // one tile's (the cost judged below), and a batch's workers are the
    // threads.
    heif->contextSetMaxDecodingThreads(context.get(), 0);
    heif_reader reader{};
    reader.reader_api_version = 1;
    reader.get_position = cursorPosition;
    reader.read = cursorRead;
    reader.seek = cursorSeek;
    reader.wait_for_file_size = cursorWait;
    FileCursor cursor{&file, 0};
    outcome = outcomeOf(heif->contextReadFromReader(context.get(), &reader, &cursor, nullptr));
    if (!outcome.ok()) return outcome;

    heif_image_handle* rawHandle = nullptr;
    outcome = outcomeOf(heif->contextGetPrimaryImageHandle(context.get(), &rawHandle));
    std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    if (!outcome.ok()) return outcome;

    // The stored size: a rotation swaps it and a crop shrinks it, so its
    // block bounds the decoded picture's. A grid or overlay is decoded at
    // its canvas's size, and a coded picture at its coded size, whatever
    // its stored size says.
    HeifCanvas canvas;
    outcome = readHeifCanvas(file, canvas);
    if (!outcome.ok()) return outcome;
    const bool alpha = heif->imageHandleHasAlphaChannel(handle.get()) != 0;
    const bool deep = heif->imageHandleGetLumaBitsPerPixel(handle.get()) > 8;
    DecodeCost cost{heif->imageHandleGetWidth(handle.get()), heif->imageHandleGetHeight(handle.get()), 24};
    outcome = checkClaimedSize(cost.width, cost.height, 24);
    if (outcome.ok() && canvas.width > 0) {
        cost.width = std::max(cost.width, canvas.width);
        cost.height = std::max(cost.height, canvas.height);
        outcome = checkClaimedSize(canvas.width, canvas.height, 24);
        cost.decodedPixels = canvas.tilePixels;
    }
    if (!outcome.ok()) return outcome;
    // libheif's planes (up to four of 16 bits a sample for a deep picture)
    // and its interleaved RGB(A) conversion of them, beside the record;
    // and a tile, then its conversion, decoded at a time.
    const int64_t bytesPerPixel = deep ? 16 : 8;
    // A tile's claim may be beyond any cap (held at the cap's scale then).
    const int64_t tilePixels = std::min(canvas.largestTilePixels, kMaxPixelBlockBytes);
    cost.workingBytes = bytesPerPixel * (cost.width * cost.height + 2 * tilePixels);
    outcome = admitDecoding(cost, file.size());
    if (!outcome.ok()) return outcome;
    // What no tile covers would come out black.
    if (canvas.uncovered) return ReadOutcome::failed(ReadStatus::kDamaged);
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);

    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif->decodingOptionsAlloc());
    if (!options) return ReadOutcome::outOfMemory(cost.width, cost.height);
    options->strict_decoding = 1;
    // AV1 (AVIF) through libaom: libheif's first choice, dav1d, leaks on
    // damaged data. The name picks among the decoders of the picture's
    // codec; HEVC pictures, which libaom does not decode, keep libde265.
    options->decoder_id = "aom";
    heif_image* rawImage = nullptr;
    heif_error decoded{};
    try {
        decoded = heif->decodeImage(handle.get(), &rawImage, heif_colorspace_RGB, chroma, options.get());
    } catch (const std::bad_alloc&) {
        // libheif lets its own out through its C functions.
        return ReadOutcome::outOfMemory(cost.width, cost.height);
    }
    outcome = outcomeOf(decoded).forPictureOf(cost.width, cost.height);
    std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (!outcome.ok()) return outcome;
    if (heif->imageGetDecodingWarnings(image.get(), 0, nullptr, 0) > 0)
        return ReadOutcome::failed(ReadStatus::kDamaged);

    int stride = 0;
    const uint8_t* plane = heif->imageGetPlaneReadonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif->imageGetWidth(image.get(), heif_channel_interleaved);
    const int height = heif->imageGetHeight(image.get(), heif_channel_interleaved);
    const int bits = heif->imageGetBitsPerPixelRange(image.get(), heif_channel_interleaved);
    if (!plane || bits < 1 || bits > 16) return ReadOutcome::failed(ReadStatus::kDamaged);
    outcome = makeRecord(picture, width, height, 24);
    if (!outcome.ok()) return outcome;
    storeRows(plane, stride, deep, bits, alpha, heif->imageIsPremultipliedAlpha(image.get()) != 0, picture);
    return ReadOutcome::done();
}

}  // namespace

ReadOutcome readHeif(CDib& picture, const ByteSource& bytes) { return runRead(readHeifBytes, picture, bytes); }

}  // namespace ombrel
