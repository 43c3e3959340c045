// jpegRead: the file's parameters, then its pixels straight into the
// caller's rows. The functions that call setjmp hold no object with a
// destructor; what they take lives in the codec state and goes in jpegFree.

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "jpeg/JpegCodec.h"
#include "jpeg/JpegCodecState.h"

namespace ombrel {
namespace {

int32_t failureOf(const JpegErrorTrap& trap, int32_t otherwise) {
    return trap.outOfMemory ? kJpegOutOfMemory : otherwise;
}

int32_t readHeader(JpegCodecState& s, const char* path) {
    s.input = std::fopen(path, "rb");
    if (s.input == nullptr) return kJpegOpenFailed;
    s.decoder.err = installErrorTrap(s.trap);
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegNotJpeg);
    // Created is set first: destroying a half-created object is harmless.
    s.decoderCreated = true;
    jpeg_create_decompress(&s.decoder);
    s.decoder.mem->max_memory_to_use = kJpegCodecMemoryLimit;
    jpeg_stdio_src(&s.decoder, s.input);
    jpeg_read_header(&s.decoder, TRUE);
    s.headerRead = true;
    return kJpegOk;
}

int32_t readParams(JpegProperties& props) {
    JpegCodecState& s = *props.codec;
    if (s.decoderCreated || s.encoderCreated || props.jpegFile == nullptr) return kJpegBadArgument;
    const int32_t result = readHeader(s, props.jpegFile);
    if (result != kJpegOk) return result;
    props.jpegWidth = static_cast<int32_t>(s.decoder.image_width);
    props.jpegHeight = static_cast<int32_t>(s.decoder.image_height);
    props.jpegChannels = s.decoder.num_components;
    return kJpegOk;
}

// The colour-model codes the caller must give for a file of this many channels.
int32_t fileColorFor(int channels) {
    switch (channels) {
        case 1: return kJpegColorGray;
        case 3: return kJpegColorYcbcr;
        default: return kColorOther;
    }
}

int32_t checkBuffer(const JpegProperties& props, const jpeg_decompress_struct& d) {
    const int64_t rows = dibRowCount(props);
    if (props.dibBytes == nullptr || props.dibChannels != 3 || props.dibPadding < 0 ||
        props.dibWidth != props.jpegWidth || rows != props.jpegHeight ||
        props.jpegWidth != static_cast<int64_t>(d.image_width) ||
        props.jpegHeight != static_cast<int64_t>(d.image_height) ||
        props.jpegColor != fileColorFor(d.num_components))
        return kJpegBadArgument;
    if (props.jpegColor == kColorOther) {
        // CMYK and YCCK need a colour profile to give true colours; libjpeg
        // has no conversion of them to blue-green-red, so we decline them.
        return props.dibColor == kColorOther ? kJpegUnsupported : kJpegBadArgument;
    }
    return props.dibColor == kDibColorBgr ? kJpegOk : kJpegBadArgument;
}

// Decodes every row; row y of the picture (0 at the top) goes to
// top + y * step.
int32_t decodeRows(JpegCodecState& s, uint8_t* top, std::ptrdiff_t step) {
    jpeg_decompress_struct& d = s.decoder;
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegCorrupt);
    d.out_color_space = JCS_EXT_BGR;
    s.multiScan = jpeg_has_multiple_scans(&d);
    jpeg_start_decompress(&d);
    JSAMPROW rows[kRowsPerCall];
    while (d.output_scanline < d.output_height) {
        JDIMENSION count = d.output_height - d.output_scanline;
        if (count > kRowsPerCall) count = kRowsPerCall;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = top + static_cast<std::ptrdiff_t>(d.output_scanline + i) * step;
        jpeg_read_scanlines(&d, rows, count);
    }
    jpeg_finish_decompress(&d);
    // A multi-scan file is read whole before the first row comes out; when it
    // ends early, scans are missing and the rows lack detail or colour.
    if (s.trap.endedEarly && s.multiScan) return kJpegCorrupt;
    return kJpegOk;
}

int32_t readImage(JpegProperties& props) {
    JpegCodecState& s = *props.codec;
    if (!s.headerRead || s.imageRead) return kJpegBadArgument;
    const int32_t fit = checkBuffer(props, s.decoder);
    if (fit != kJpegOk) return fit;
    s.imageRead = true;
    const RowLayout layout = rowLayoutOf(props);
    return decodeRows(s, layout.top, layout.step);
}

}  // namespace

int32_t jpegRead(JpegProperties& props, JpegRead what) {
    if (!props.codec) return kJpegNotInitialised;
    return what == JpegRead::Params ? readParams(props) : readImage(props);
}

}  // namespace ombrel
