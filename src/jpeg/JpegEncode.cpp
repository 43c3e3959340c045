// jpegWrite: the caller's rows straight into a JPEG file, with the settings
// listed in jpeg/JpegCodec.h. The function that calls setjmp holds no object
// with a destructor; the encoder lives in the codec state and goes in
// jpegFree.

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "jpeg/JpegCodec.h"
#include "jpeg/JpegCodecState.h"
#include "files/SafeFileReplace.h"

namespace ombrel {
namespace {

int32_t checkFields(const JpegProperties& props) {
    const int64_t rows = dibRowCount(props);
    const bool fits = props.jpegFile != nullptr && props.dibBytes != nullptr && props.dibWidth >= 1 &&
                      rows >= 1 && props.dibChannels == 3 && props.dibColor == kDibColorBgr &&
                      props.dibPadding >= 0 && props.jpegWidth == props.dibWidth &&
                      props.jpegHeight == rows && props.jpegChannels == 3 &&
                      props.jpegColor == kJpegColorYcbcr && props.jpegSubsampling == kSubsampling420;
    return fits ? kJpegOk : kJpegBadArgument;
}

// Encodes every row into `out`; row y of the picture (0 at the top) is read
// from top + y * step.
int32_t encodeRows(JpegCodecState& s, std::FILE* out, const uint8_t* top, std::ptrdiff_t step,
                   int32_t width, int32_t height) {
    jpeg_compress_struct& c = s.encoder;
    c.err = installErrorTrap(s.trap);
    if (setjmp(s.trap.jump)) return s.trap.outOfMemory ? kJpegOutOfMemory : kJpegWriteFailed;
    // Created is set first: destroying a half-created object is harmless.
    s.encoderCreated = true;
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    // Quality 75, YCbCr, baseline, standard Huffman tables, JFIF header.
    jpeg_set_defaults(&c);
    // 4:2:0, stated rather than inherited: the output size depends on it.
    c.comp_info[0].h_samp_factor = 2;
    c.comp_info[0].v_samp_factor = 2;
    for (int i = 1; i < 3; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&c, TRUE);
    JSAMPROW rows[kRowsPerCall];
    while (c.next_scanline < c.image_height) {
        JDIMENSION count = c.image_height - c.next_scanline;
        if (count > kRowsPerCall) count = kRowsPerCall;
        // libjpeg only reads through these pointers.
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(top + static_cast<std::ptrdiff_t>(c.next_scanline + i) * step);
        jpeg_write_scanlines(&c, rows, count);
    }
    jpeg_finish_compress(&c);
    return kJpegOk;
}

}  // namespace

int32_t jpegWrite(JpegProperties& props) {
    if (!props.codec) return kJpegNotInitialised;
    JpegCodecState& s = *props.codec;
    if (s.decoderCreated || s.encoderCreated) return kJpegBadArgument;
    const int32_t fit = checkFields(props);
    if (fit != kJpegOk) return fit;

    const RowLayout layout = rowLayoutOf(props);
    int32_t encoded = kJpegOpenFailed;  // stays so when no new file can be made
    const bool replaced = replaceFileSafely(props.jpegFile, [&](std::FILE* out) {
        encoded = encodeRows(s, out, layout.top, layout.step, props.jpegWidth, props.jpegHeight);
        return encoded == kJpegOk;
    });
    if (encoded != kJpegOk) return encoded;
    return replaced ? kJpegOk : kJpegWriteFailed;
}

}  // namespace ombrel
