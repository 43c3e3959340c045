// CDib::ReadJpegFile: a JPEG file into the record as a 24-bit picture,
// every row of it or only the rows asked for. The file is decoded into a new
// block while the record still holds its earlier picture; the record takes
// the outcome through its one operation for decoded pictures.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "image/DecodeBudget.h"
#include "image/Dib.h"
#include "image/MessageSink.h"
#include "image/RegularFile.h"
#include "jpeg/JpegCodec.h"

namespace ombrel {
namespace {

// Why the codec could not open the file: the codec says only that it could
// not, so the file is tried once more for its reason.
ReadOutcome whyNotOpened(const char* path) {
    std::FILE* file = nullptr;
    const ReadOutcome opened = openRegularFile(path, file);
    if (file) std::fclose(file);
    // Opened this time: it was not, a moment ago.
    return opened.ok() ? ReadOutcome::failed(ReadStatus::kCannotOpen, EIO) : opened;
}

// Why a decode that got past the header failed.
ReadOutcome outcomeOfDecode(int32_t result) {
    switch (result) {
        case kJpegUnsupported: return ReadOutcome::unsupported(UnsupportedVariant::kCmyk);
        case kJpegOutOfMemory: return ReadOutcome::failed(ReadStatus::kOutOfMemory);
        default: return ReadOutcome::failed(ReadStatus::kDamaged);
    }
}

// Decodes the file; `message` is set to what the user is told of a failure
// that has a message (initialisation, the header), and `outcome` to what
// the read came to.
CDib::DecodedPicture decodeFile(const char* path, const CDib::JpegRowChoice& rowsWanted,
                                const CDib::JpegScaleChoice& scale, std::optional<MessageId>& message,
                                ReadOutcome& outcome) {
    CDib::DecodedPicture decoded;
    JpegProperties props;
    JpegSession session(props);

    decoded.result = jpegInitialise(props);
    if (decoded.result != kJpegOk) {
        message = MessageId::kJpegInitFailed;
        outcome = ReadOutcome::told(ReadStatus::kOutOfMemory);
        return decoded;
    }
    props.jpegFile = path;
    decoded.result = jpegRead(props, JpegRead::Params);
    if (decoded.result != kJpegOk) {
        message = MessageId::kJpegHeaderFailed;
        // A header that cannot be read: a JPEG file cut short there, or no
        // JPEG file at all, which the codec does not tell apart.
        outcome = decoded.result == kJpegOpenFailed ? whyNotOpened(path) : ReadOutcome::failed(ReadStatus::kDamaged);
        outcome.toldUser = true;
        return decoded;
    }

    if (scale) {
        const int32_t denominator = scale(props.jpegWidth, props.jpegHeight, props.jpegOrientation);
        props.jpegScaleDenom = isJpegScaleDenom(denominator) ? denominator : 1;
    }
    const int32_t width = jpegScaledSide(props.jpegWidth, props.jpegScaleDenom);
    const int32_t height = jpegScaledSide(props.jpegHeight, props.jpegScaleDenom);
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
    if (blockBytes > kMaxPixelBlockBytes) {
        outcome = ReadOutcome::tooLarge(width, height, blockBytes);
        return decoded;  // no message; the result stays the header's success
    }
    reserveForDecoding(blockBytes);
    CDib::PixelBlock block = CDib::AllocatePixels(blockBytes, /*zeroFill=*/true, sparse);
    if (!block) {
        outcome = ReadOutcome::failed(ReadStatus::kOutOfMemory);
        return decoded;
    }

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
    if (decoded.result != kJpegOk) {
        outcome = outcomeOfDecode(decoded.result);
        return decoded;
    }
    decoded.block = std::move(block);
    decoded.blockBytes = blockBytes;
    decoded.width = width;
    decoded.height = height;
    decoded.orientation = props.jpegOrientation;
    return decoded;
}

}  // namespace

namespace {

ReadOutcome readJpeg(CDib& picture, const char* path, const CDib::JpegRowChoice& rowsWanted,
                     const CDib::JpegScaleChoice& scale) {
    std::optional<MessageId> message;
    ReadOutcome outcome;
    CDib::DecodedPicture decoded = decodeFile(path, rowsWanted, scale, message, outcome);  // the codec is freed here
    if (message) showMessage({*message});
    picture.TakeDecodedPicture(std::move(decoded));
    return outcome;
}

}  // namespace

ReadOutcome CDib::ReadJpegFile(const char* path) { return readJpeg(*this, path, JpegRowChoice(), JpegScaleChoice()); }

ReadOutcome CDib::ReadJpegFileRows(const char* path, const JpegRowChoice& rowsWanted) {
    return readJpeg(*this, path, rowsWanted, JpegScaleChoice());
}

ReadOutcome CDib::ReadJpegFileScaled(const char* path, const JpegScaleChoice& scale) {
    return readJpeg(*this, path, JpegRowChoice(), scale);
}

}  // namespace ombrel
