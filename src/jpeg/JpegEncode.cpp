// jpegEncode: the caller's rows straight into JPEG bytes in memory, with the
// settings listed in jpeg/JpegCodec.h. The function that calls setjmp holds
// no object with a destructor; the encoder and its output live in the codec
// state and go in jpegFree.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "jpeg/JpegCodec.h"
#include "jpeg/JpegCodecState.h"
#include "jpeg/JpegEncoder.h"

// After jpeglib.h, whose configuration decides which codes exist.
#include <jerror.h>

namespace ombrel {

static_assert(kJpegMaxSide == JPEG_MAX_DIMENSION, "the longest side the command line lets through");

namespace {

int32_t checkFields(const JpegProperties& props) {
    const int64_t rows = dibRowCount(props);
    const bool fits = props.dibBytes != nullptr && props.dibWidth >= 1 && rows >= 1 &&
                      props.dibChannels == 3 && props.dibColor == kDibColorBgr && props.dibPadding >= 0 &&
                      props.jpegWidth == props.dibWidth && props.jpegHeight == rows &&
                      props.jpegChannels == 3 && props.jpegColor == kJpegColorYcbcr && jpegSettingsFit(props);
    return fits ? kJpegOk : kJpegBadArgument;
}

// Everything jpeg_set_defaults leaves as the settings ask: it gives quality
// 75, 4:2:0, baseline, the standard Huffman tables and a JFIF header without
// a density unit, so the default settings change none of its choices.
void applySettings(jpeg_compress_struct& c, const JpegProperties& props) {
    jpeg_set_quality(&c, props.jpegQuality, TRUE);
    // Luma 2 x 2 over chroma 1 x 1, or all at 1 x 1; stated rather than
    // inherited: the output size depends on it.
    const int lumaFactor = props.jpegSubsampling == kSubsampling420 ? 2 : 1;
    c.comp_info[0].h_samp_factor = lumaFactor;
    c.comp_info[0].v_samp_factor = lumaFactor;
    for (int i = 1; i < 3; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
    c.optimize_coding = props.jpegOptimiseHuffman ? TRUE : FALSE;
    if (props.jpegProgressive) jpeg_simple_progression(&c);
    if (props.jpegDotsPerInch > 0) {
        c.density_unit = 1;  // dots per inch
        c.X_density = static_cast<UINT16>(props.jpegDotsPerInch);
        c.Y_density = static_cast<UINT16>(props.jpegDotsPerInch);
    }
}

// The encoder's output in memory. libjpeg's own memory destination keeps
// the buffer it grows to to itself until the encoding ends: after an error
// part-way (out of memory) the caller's pointer still names its first
// buffer, freed already, and the last one is out of reach. This one keeps
// the buffer in the codec state at every step, so jpegFree frees the buffer
// that is there, once.
JpegCodecState& stateOf(j_compress_ptr c) { return *static_cast<JpegCodecState*>(c->client_data); }

[[noreturn]] void outOfMemory(j_compress_ptr c) {
    c->err->msg_code = JERR_OUT_OF_MEMORY;
    c->err->error_exit(reinterpret_cast<j_common_ptr>(c));
    std::abort();  // error_exit jumps back to encodeRows and never returns
}

void startOutput(j_compress_ptr c) {
    JpegCodecState& s = stateOf(c);
    constexpr size_t kFirstBytes = size_t{1} << 16;
    if (s.encoded == nullptr) {
        s.encoded = static_cast<unsigned char*>(std::malloc(kFirstBytes));
        if (s.encoded == nullptr) outOfMemory(c);
        s.encodedCapacity = kFirstBytes;
    }
    s.destination.next_output_byte = s.encoded;
    s.destination.free_in_buffer = s.encodedCapacity;
}

// Called with the buffer full: all of it is output, and the output goes on
// in a buffer twice the size.
boolean growOutput(j_compress_ptr c) {
    JpegCodecState& s = stateOf(c);
    const size_t used = s.encodedCapacity;
    if (used > SIZE_MAX / 2) outOfMemory(c);
    auto* grown = static_cast<unsigned char*>(std::realloc(s.encoded, used * 2));
    if (grown == nullptr) outOfMemory(c);  // the old buffer stays, for jpegFree
    s.encoded = grown;
    s.encodedCapacity = used * 2;
    s.destination.next_output_byte = grown + used;
    s.destination.free_in_buffer = used;
    return TRUE;
}

void finishOutput(j_compress_ptr c) {
    JpegCodecState& s = stateOf(c);
    s.encodedBytes = s.encodedCapacity - s.destination.free_in_buffer;
}

// Encodes every row into the state's memory output; row y of the picture
// (0 at the top) is read from top + y * step.
int32_t encodeRows(JpegCodecState& s, const JpegProperties& props, const uint8_t* top, std::ptrdiff_t step) {
    jpeg_compress_struct& c = s.encoder;
    c.err = installErrorTrap(s.trap);
    if (setjmp(s.trap.jump)) return s.trap.outOfMemory ? kJpegOutOfMemory : kJpegEncodeFailed;
    // Kept by jpeg_create_compress, like err.
    c.client_data = &s;
    // Created is set first: destroying a half-created object is harmless.
    s.encoderCreated = true;
    jpeg_create_compress(&c);
    s.destination.init_destination = startOutput;
    s.destination.empty_output_buffer = growOutput;
    s.destination.term_destination = finishOutput;
    c.dest = &s.destination;
    c.image_width = static_cast<JDIMENSION>(props.jpegWidth);
    c.image_height = static_cast<JDIMENSION>(props.jpegHeight);
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    applySettings(c, props);
    jpeg_start_compress(&c, TRUE);
    JSAMPROW rows[kRowsPerCall];
    while (c.next_scanline < c.image_height) {
        JDIMENSION count = c.image_height - c.next_scanline;
        if (count > kRowsPerCall) count = kRowsPerCall;
        if (props.jpegAwaitRows && !props.jpegAwaitRows(static_cast<int32_t>(c.next_scanline + count)))
            return kJpegEncodeFailed;
        // libjpeg only reads through these pointers.
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(top + static_cast<std::ptrdiff_t>(c.next_scanline + i) * step);
        jpeg_write_scanlines(&c, rows, count);
    }
    jpeg_finish_compress(&c);
    return kJpegOk;
}

}  // namespace

bool jpegSettingsFit(const JpegProperties& props) {
    // The JFIF header holds the density in 16 bits.
    return props.jpegQuality >= 1 && props.jpegQuality <= 100 &&
           (props.jpegSubsampling == kSubsampling420 || props.jpegSubsampling == kSubsampling444) &&
           props.jpegDotsPerInch >= 0 && props.jpegDotsPerInch <= 65535;
}

int32_t jpegEncode(JpegProperties& props, std::vector<uint8_t>& bytes) {
    if (!props.codec) return kJpegNotInitialised;
    JpegCodecState& s = *props.codec;
    if (s.decoderCreated || s.encoderCreated) return kJpegBadArgument;
    const int32_t fit = checkFields(props);
    if (fit != kJpegOk) return fit;

    const RowLayout layout = rowLayoutOf(props);
    const int32_t encoded = encodeRows(s, props, layout.top, layout.step);
    if (encoded != kJpegOk) return encoded;
    try {
        bytes.assign(s.encoded, s.encoded + s.encodedBytes);
    } catch (const std::bad_alloc&) {
        return kJpegOutOfMemory;
    }
    return kJpegOk;
}

}  // namespace ombrel
