/*
 * Creates and releases the codec state a properties record owns, and works out where its buffer's
 * rows lie.
 */
#include "jpeg/JpegCodec.h"

#include <cstdlib>
#include <new>

#include "jpeg/JpegCodecState.h"

namespace ombrel {

void JpegCodecStateDeleter::operator()(JpegCodecState* state) const {
    if (state == nullptr) return;
    if (state->decoderCreated) jpeg_destroy_decompress(&state->decoder);
    if (state->encoderCreated) jpeg_destroy_compress(&state->encoder);
    std::free(state->encoded);
    delete state;
}

RowLayout rowLayoutOf(const JpegProperties& props) {
    const std::ptrdiff_t stride = std::ptrdiff_t{props.dibWidth} * props.dibChannels + props.dibPadding;
    if (props.dibHeight >= 0) return {props.dibBytes, stride};
    // The picture's top row is stored last: with 4 rows of stride 12, top is dibBytes + 36 and the
    // step -12, so row 3 lands on dibBytes.
    return {props.dibBytes + (dibRowCount(props) - 1) * stride, -stride};
}

int32_t jpegInitialise(JpegProperties& props) {
    // Any earlier state is destroyed here, so reading can start afresh.
    props.codec.reset(new (std::nothrow) JpegCodecState());
    return props.codec ? kJpegOk : kJpegOutOfMemory;
}

int32_t jpegFree(JpegProperties& props) {
    props.codec.reset();
    return kJpegOk;
}

}  // namespace ombrel
