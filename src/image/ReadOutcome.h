#pragma once
// What reading a picture file came to. Readers return this instead of telling
// the user themselves, so that each front end can say which file and why in
// its own words and language.

#include <cstdint>

namespace ombrel {

enum class ReadStatus {
    kDone,            // the record holds the picture
    kCannotOpen,      // the file could not be opened or read; `error` is the errno
    kNotRegularFile,  // a folder, FIFO, device, ...: never read
    kNotThisKind,     // the content is not of the reader's kind
    kUnsupported,     // of the kind, but a variant not read; `variant` says which when known
    kDamaged,         // truncated or damaged data: refused, never shown with invented pixels
    kTooLarge,        // the picture block would exceed kMaxPixelBlockBytes, or
                      // the picture is far larger than its file could hold
    kOutOfMemory,     // a block within the cap could not be had
    kNotInThisBuild,  // of a kind whose codec this build goes without
};

// The step at which a reader refused a file, where the window has a fixed
// text of its own for it; the readers tell no one themselves.
enum class RefusedAt {
    kOther,
    kSignature,     // a whole BMP file header that does not begin with "BM"
    kDecoderSetup,  // the JPEG decoder could not be set up
    kHeader,        // the JPEG header could not be read: no JPEG, or one cut short there
};

// Which variant of a kind a kUnsupported file is, where the reader knows.
enum class UnsupportedVariant {
    kUnknown,
    kCompressed,  // compressed rows (a BMP's RLE, JPEG or PNG rows)
    kCmyk,        // four colour channels (a CMYK or YCCK JPEG)
    kDepth,       // a depth (bits per pixel) not read
    kOldHeader,   // a header older than the one read (the OS/2 BMP header)
    kHeifLibraryMissing,  // a HEIF file, where libheif, loaded when one is met, is not installed
    kTiffLibraryMissing,  // a TIFF file, where libtiff, loaded when one is met, is not installed
    kWebpLibraryMissing,  // a WebP file, where libwebp, loaded when one is met, is not installed
    kPngLibraryMissing,   // a PNG file, where libpng, loaded when one is met, is not installed
    kExifLibraryMissing,  // a JPEG file's EXIF block, where libexif, loaded when one is met, is not installed
    kLibraryNotLoaded,    // a library loaded when a file needs it is installed but failed to load
};

struct ReadOutcome {
    ReadStatus status = ReadStatus::kDone;
    int error = 0;           // errno, for kCannotOpen
    int64_t width = 0;       // the picture's claimed size, for kTooLarge, and for kOutOfMemory where known
    int64_t height = 0;
    int64_t blockBytes = 0;  // the block it would need, for kTooLarge
    // For kTooLarge: the file's size, when the picture was refused as far
    // more pixels than a file of that size holds (a probable bomb); 0 when
    // it was refused for its memory.
    int64_t fileBytes = 0;
    UnsupportedVariant variant = UnsupportedVariant::kUnknown;  // for kUnsupported
    RefusedAt refusedAt = RefusedAt::kOther;
    // For kLibraryNotLoaded: the loader's words, which name the library;
    // kept for the process by the library's table.
    const char* libraryWords = nullptr;

    bool ok() const { return status == ReadStatus::kDone; }

    // This outcome; but a memory failure that names no size is told as one
    // for a picture of width x height: the reader knows the size where the
    // library whose allocation failed does not say it.
    ReadOutcome forPictureOf(int64_t pictureWidth, int64_t pictureHeight) const {
        if (status != ReadStatus::kOutOfMemory || width > 0) return *this;
        ReadOutcome sized = *this;
        sized.width = pictureWidth;
        sized.height = pictureHeight;
        return sized;
    }

    static ReadOutcome done() { return {}; }
    static ReadOutcome failed(ReadStatus status, int error = 0) { return {status, error, 0, 0, 0}; }
    static ReadOutcome unsupported(UnsupportedVariant variant) {
        ReadOutcome outcome = failed(ReadStatus::kUnsupported);
        outcome.variant = variant;
        return outcome;
    }
    static ReadOutcome refused(ReadStatus status, RefusedAt at) {
        ReadOutcome outcome = failed(status);
        outcome.refusedAt = at;
        return outcome;
    }
    static ReadOutcome tooLarge(int64_t width, int64_t height, int64_t blockBytes) {
        return {ReadStatus::kTooLarge, 0, width, height, blockBytes};
    }
    static ReadOutcome outOfMemory(int64_t width, int64_t height) {
        return {ReadStatus::kOutOfMemory, 0, width, height, 0};
    }
    static ReadOutcome implausible(int64_t width, int64_t height, int64_t fileBytes) {
        ReadOutcome outcome = tooLarge(width, height, 0);
        outcome.fileBytes = fileBytes;
        return outcome;
    }
};

}  // namespace ombrel
