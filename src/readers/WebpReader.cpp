// readWebp: a WebP file into the record, through libwebp.
//
// libwebp decodes from memory, so the file is read whole first (WebP limits
// a picture to 16383 pixels a side, so its file is a few hundred MB at the
// very most). An opaque picture is decoded straight into the record's rows,
// bottom row first; one with alpha into a buffer of RGBA rows, which are
// then composed over white.

#include <webp/decode.h>

#include <cerrno>
#include <vector>

#include "readers/FormatReaders.h"
#include "readers/PictureRecord.h"
#include "readers/SourceBytes.h"
#include "readers/RowConversion.h"
#include "readers/WebpLibrary.h"

namespace ombrel {
namespace {

ReadOutcome outcomeOf(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OK: return ReadOutcome::done();
        case VP8_STATUS_OUT_OF_MEMORY: return ReadOutcome::failed(ReadStatus::kOutOfMemory);
        case VP8_STATUS_UNSUPPORTED_FEATURE: return ReadOutcome::failed(ReadStatus::kUnsupported);
        default: return ReadOutcome::failed(ReadStatus::kDamaged);  // bitstream error, data cut short
    }
}

// Frees what libwebp allocated for its output, if anything (nothing for
// memory of ours).
struct OutputBuffer {
    WebPDecBuffer* buffer;
    ~OutputBuffer() { webpFunctions()->freeDecBuffer(buffer); }
};

ReadOutcome readWebpBytes(CDib& picture, const ByteSource& source) {
    ReadOutcome outcome = checkKind(source, PictureKind::kWebp);
    if (outcome.ok() && !webpFunctions())
        outcome = webpLibrary().failure.refusal(UnsupportedVariant::kWebpLibraryMissing);
    std::vector<uint8_t> copy;
    WholeBytes bytes;
    if (outcome.ok()) outcome = wholeBytes(source, copy, bytes);
    if (!outcome.ok()) return outcome;
    const WebpFunctions* const webp = webpFunctions();

    WebPDecoderConfig config;
    if (!webp->initDecoderConfigInternal(&config, WEBP_DECODER_ABI_VERSION))
        return ReadOutcome::failed(ReadStatus::kUnsupported);
    const ReadOutcome features =
        outcomeOf(webp->getFeaturesInternal(bytes.data, bytes.size, &config.input, WEBP_DECODER_ABI_VERSION));
    if (!features.ok()) return features;
    // An animation needs the demuxer and a choice of frame: not read.
    if (config.input.has_animation) return ReadOutcome::failed(ReadStatus::kUnsupported);
    const int width = config.input.width;
    const int height = config.input.height;
    const bool alpha = config.input.has_alpha != 0;

    // Beside the record and the file in memory: a lossless picture is
    // decoded whole into libwebp's own ARGB pixels, a lossy one's alpha
    // into its plane, and a picture with alpha into RGBA rows of ours.
    DecodeCost cost{width, height, 24};
    const int64_t pixels = int64_t{width} * height;
    const bool lossless = config.input.format == 2;
    cost.workingBytes = static_cast<int64_t>(bytes.size) + (lossless ? 4 * pixels : alpha ? pixels : 0) +
                        (alpha ? 4 * pixels : 0);
    const ReadOutcome admitted = admitDecoding(cost, static_cast<int64_t>(bytes.size));
    if (!admitted.ok()) return admitted;
    const ReadOutcome made = makeRecord(picture, width, height, 24);
    if (!made.ok()) return made;

    OutputBuffer output{&config.output};
    config.output.is_external_memory = 1;
    ZeroedBuffer<uint8_t> rgba;
    const int64_t rgbaStride = int64_t{4} * width;
    if (alpha) {
        rgba = zeroedBuffer<uint8_t>(static_cast<size_t>(rgbaStride * height));
        if (!rgba) return ReadOutcome::outOfMemory(width, height);
        config.output.colorspace = MODE_RGBA;  // not premultiplied: we compose
        config.output.u.RGBA.rgba = rgba.get();
        config.output.u.RGBA.stride = static_cast<int>(rgbaStride);
        config.output.u.RGBA.size = static_cast<size_t>(rgbaStride * height);
    } else {
        // Blue, green, red as the record holds them; flipped, so that the
        // bottom row comes first; the stride skips each row's padding.
        config.output.colorspace = MODE_BGR;
        config.options.flip = 1;
        config.output.u.RGBA.rgba = picture.GetPixels();
        config.output.u.RGBA.stride = static_cast<int>(CDib::RowBytes(width, 24));
        config.output.u.RGBA.size = static_cast<size_t>(picture.GetPixelBytes());
    }
    errno = 0;
    const VP8StatusCode status = webp->decode(bytes.data, bytes.size, &config);
    // libwebp reports the alpha plane it could not allocate as a bitstream
    // error ("Could not decode alpha data"): malloc's ENOMEM, left by the
    // allocation that failed, tells it apart from damage.
    const ReadOutcome decoded = (status != VP8_STATUS_OK && errno == ENOMEM)
                                    ? ReadOutcome::outOfMemory(width, height)
                                    : outcomeOf(status).forPictureOf(width, height);
    if (!decoded.ok()) return decoded;
    if (alpha) {
        for (int y = 0; y < height; ++y)
            storeRgbaRow(rgba.get() + y * rgbaStride, width, /*premultiplied=*/false, rowFromTop(picture, y));
    }
    return ReadOutcome::done();
}

}  // namespace

ReadOutcome readWebp(CDib& picture, const ByteSource& bytes) { return runRead(readWebpBytes, picture, bytes); }

}  // namespace ombrel
