// readJpeg: a JPEG file into the record as a 24-bit picture, every row of
// it or only the rows asked for, at its size or scaled down, through the
// codec seam (jpeg/JpegCodec.h). The file is decoded into a new block while
// the record still holds its earlier picture; the record takes the outcome
// through its one operation for decoded pictures.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "image/DecodeBudget.h"
#include "image/Dib.h"
#include "jpeg/JpegCodec.h"
#include "readers/FormatReaders.h"

namespace ombrel {
namespace {

// Why a decode that got past the header failed.
ReadOutcome outcomeOfDecode(int32_t result) {
    switch (result) {
        case kJpegUnsupported: return ReadOutcome::unsupported(UnsupportedVariant::kCmyk);
        case kJpegOutOfMemory: return ReadOutcome::failed(ReadStatus::kOutOfMemory);
        default: return ReadOutcome::failed(ReadStatus::kDamaged);
    }
}

// Decodes the bytes; `outcome` is set to what the read came to.
CDib::DecodedPicture decodeBytes(const ByteSource& bytes, const JpegDecodeChoice& choice, ReadOutcome& outcome) {
    CDib::DecodedPicture decoded;
    JpegProperties props;
    JpegSession session(props);

    decoded.result = jpegInitialise(props);
    if (decoded.result != kJpegOk) {
        outcome = ReadOutcome::refused(ReadStatus::kOutOfMemory, RefusedAt::kDecoderSetup);
        return decoded;
    }
    props.jpegSource = &bytes;
    decoded.result = jpegRead(props, JpegRead::Params);
    if (decoded.result != kJpegOk) {
        // A header that cannot be read: a JPEG file cut short there, or no
        // JPEG file at all, which the codec does not tell apart.
        outcome = ReadOutcome::refused(ReadStatus::kDamaged, RefusedAt::kHeader);
        return decoded;
    }

    if (choice.scale) {
        const int32_t denominator = choice.scale(props.jpegWidth, props.jpegHeight, props.jpegOrientation);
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
    if (choice.rowsWanted) wanted = choice.rowsWanted(width, height, props.jpegOrientation);
    const int64_t rowsDecoded = choice.rowsWanted ? std::count(wanted.begin(), wanted.end(), true) : height;
    const bool sparse = 2 * rowsDecoded < height;
    if (blockBytes > kMaxPixelBlockBytes) {
        outcome = ReadOutcome::tooLarge(width, height, blockBytes);
        return decoded;  // the result stays the header's success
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
    if (choice.rowsWanted) props.dibRowsWanted = &wanted;
    decoded.result = jpegRead(props, JpegRead::WholeImage);
    // Damaged or unsupported image data: the new block goes.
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

ReadOutcome readJpeg(CDib& picture, const ByteSource& bytes, const JpegDecodeChoice& choice) {
    ReadOutcome outcome;
    CDib::DecodedPicture decoded = decodeBytes(bytes, choice, outcome);  // the codec is freed here
    picture.TakeDecodedPicture(std::move(decoded));
    return outcome;
}

ReadOutcome readJpeg(CDib& picture, const ByteSource& bytes) { return readJpeg(picture, bytes, JpegDecodeChoice()); }

}  // namespace ombrel
