#include "jpeg/JpegEncoder.h"

#include "image/Dib.h"
#include "jpeg/JpegCodec.h"

namespace ombrel {
namespace {

void takeSettings(JpegProperties& props, const JpegSettings& settings) {
    props.jpegSubsampling = settings.chroma420 ? kSubsampling420 : kSubsampling444;
    props.jpegQuality = settings.quality;
    props.jpegOptimiseHuffman = settings.optimiseHuffman;
    props.jpegProgressive = settings.progressive;
    props.jpegDotsPerInch = settings.dotsPerInch;
}

EncodeStatus statusOf(int32_t result) {
    switch (result) {
        case kJpegOk: return EncodeStatus::kDone;
        case kJpegOutOfMemory: return EncodeStatus::kOutOfMemory;
        case kJpegBadArgument: return EncodeStatus::kNotEncodable;
        default: return EncodeStatus::kFailed;
    }
}

EncodedJpeg encodeBlock(JpegProperties& props, uint8_t* pixels, int32_t width, int32_t height) {
    JpegSession session(props);
    if (jpegInitialise(props) != kJpegOk) return {EncodeStatus::kOutOfMemory, {}};
    describeDibBuffer(props, pixels, width, height);
    props.jpegWidth = width;
    props.jpegHeight = height;
    props.jpegColor = kJpegColorYcbcr;
    props.jpegChannels = 3;
    EncodedJpeg encoded{EncodeStatus::kDone, {}};
    encoded.status = statusOf(jpegEncode(props, encoded.bytes));
    return encoded;
}

}  // namespace

EncodedJpeg encodeJpeg(CDib& picture, const JpegSettings& settings) {
    JpegProperties props;
    takeSettings(props, settings);
    if (!jpegSettingsFit(props)) return {EncodeStatus::kBadSettings, {}};
    // A refused record has nothing to encode, and normalising it would expand
    // the rows its header claims: up to the 1 GiB cap of zero rows from a BMP
    // file of a hundred bytes.
    if (!picture.IsValid()) return {EncodeStatus::kNotEncodable, {}};
    picture.ConvertTo24Bit();
    // The normalisation fails only when it cannot get its block.
    if (!picture.IsValid()) return {EncodeStatus::kOutOfMemory, {}};
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    // A record without all its rows must never hand the codec a missing or
    // short buffer.
    const int64_t rowBytes = CDib::BlockBytes64(width, 24, height);
    if (picture.GetPixels() == nullptr || rowBytes < 0 || picture.GetPixelBytes() < rowBytes)
        return {EncodeStatus::kNotEncodable, {}};

    return encodeBlock(props, picture.GetPixels(), width, height);
}

EncodedJpeg encodeJpegFollowing(const uint8_t* pixels, int32_t width, int32_t height, const JpegSettings& settings,
                                const std::function<bool(int32_t rows)>& awaitRows) {
    JpegProperties props;
    takeSettings(props, settings);
    if (!jpegSettingsFit(props)) return {EncodeStatus::kBadSettings, {}};
    if (pixels == nullptr) return {EncodeStatus::kNotEncodable, {}};
    props.jpegAwaitRows = awaitRows;
    // The codec only reads the rows it is given to encode.
    return encodeBlock(props, const_cast<uint8_t*>(pixels), width, height);
}

}  // namespace ombrel
