// CDib::ReadJpegFile: a JPEG file into the record as a 24-bit picture,
// every row of it or only the rows asked for. The file is decoded into a new
// block while the record still holds its earlier picture; the record takes
// the outcome through its one operation for decoded pictures.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "image/Dib.h"
#include "image/MessageSink.h"
#include "jpeg/JpegCodec.h"

namespace ombrel {
namespace {

// Decodes the file; `message` is set to what the user is told of a failure
// that has a message (initialisation, the header).
CDib::DecodedPicture decodeFile(const char* path, const CDib::JpegRowChoice& rowsWanted,
                                std::optional<MessageId>& message) {
    CDib::DecodedPicture decoded;
    JpegProperties props;
    JpegSession session(props);

    decoded.result = jpegInitialise(props);
    if (decoded.result != kJpegOk) {
        message = MessageId::kJpegInitFailed;
        return decoded;
    }
    props.jpegFile = path;
    decoded.result = jpegRead(props, JpegRead::Params);
    if (decoded.result != kJpegOk) {
        message = MessageId::kJpegHeaderFailed;
        return decoded;
    }

    const int32_t width = props.jpegWidth;
    const int32_t height = props.jpegHeight;
    // Three bytes a pixel and four to spare in each row, room for its
    // padding. The codec writes only the pixels, so the block starts zeroed:
    // the padding is zero as every row's must be, and no byte is left unset.
    const int64_t blockBytes = (3 * int64_t{width} + 4) * height;
    // Rows left out keep the block's zeros, like every row's padding. When
    // most rows are left out, small pages keep them from costing memory.
    std::vector<bool> wanted;
    if (rowsWanted) wanted = rowsWanted(width, height, props.jpegOrientation);
    const int64_t rowsDecoded = rowsWanted ? std::count(wanted.begin(), wanted.end(), true) : height;
    const bool sparse = 2 * rowsDecoded < height;
    CDib::PixelBlock block = CDib::AllocatePixels(blockBytes, /*zeroFill=*/true, sparse);
    if (!block) return decoded;  // no message; the result stays the header's success

    describeDibBuffer(props, block.get(), width, height);
    switch (props.jpegChannels) {
        case 1: props.jpegColor = kJpegColorGray; break;
        case 3: props.jpegColor = kJpegColorYcbcr; break;
        default:
            props.jpegColor = kColorOther;
            props.dibColor = kColorOther;
            break;
    }
    if (rowsWanted) props.dibRowsWanted = &wanted;
    decoded.result = jpegRead(props, JpegRead::WholeImage);
    // Damaged or unsupported image data: no message, and the new block goes.
    if (decoded.result != kJpegOk) return decoded;
    decoded.block = std::move(block);
    decoded.blockBytes = blockBytes;
    decoded.width = width;
    decoded.height = height;
    decoded.orientation = props.jpegOrientation;
    return decoded;
}

}  // namespace

void CDib::ReadJpegFile(const char* path) { ReadJpegFileRows(path, JpegRowChoice()); }

void CDib::ReadJpegFileRows(const char* path, const JpegRowChoice& rowsWanted) {
    std::optional<MessageId> message;
    DecodedPicture decoded = decodeFile(path, rowsWanted, message);  // the codec is freed here
    if (message) showMessage({*message});
    TakeDecodedPicture(std::move(decoded));
}

}  // namespace ombrel
