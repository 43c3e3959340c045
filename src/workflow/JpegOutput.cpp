#include "workflow/JpegOutput.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

namespace ombrel {

Message sizeText(int64_t bytes) {
    Message text{MessageId::kSizeText};
    text.number = bytes / 1000 + 1;
    return text;
}

std::string kibText(int64_t bytes) {
    const int64_t tenths = (std::max<int64_t>(bytes, 0) * 10 + 512) / 1024;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

Message formSizeText(int64_t bytes, int64_t paddingBytes, int quality) {
    Message text{paddingBytes > 0 ? MessageId::kFormSizePaddedText : MessageId::kFormSizeText};
    text.number = bytes;
    text.number2 = quality;
    text.number3 = bytes - paddingBytes;
    text.detail = kibText(bytes);
    return text;
}

namespace {

std::function<bool(std::FILE*)> writerOf(const std::vector<uint8_t>& bytes) {
    return [&bytes](std::FILE* out) { return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size(); };
}

}  // namespace

ReplaceOutcome saveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    ReplaceOutcome outcome;
    replaceFileSafely(path.c_str(), writerOf(bytes), &outcome);
    return outcome;
}

std::unique_ptr<WrittenReplacement> writeBytesBeside(const std::string& path, const std::vector<uint8_t>& bytes,
                                                     ReplaceOutcome& outcome) {
    return writeReplacement(path.c_str(), writerOf(bytes), outcome);
}

JpegFileOutcome saveJpeg(CDib& picture, const std::string& path) {
    JpegFileOutcome outcome;
    const EncodedJpeg encoded = encodeJpeg(picture);
    outcome.encoded = encoded.status;
    if (encoded.status == EncodeStatus::kDone) outcome.written = saveBytes(path, encoded.bytes);
    return outcome;
}

ScratchMeasure measureInScratchFile(CDib& picture, FileRemover remove, const std::string& preferredName) {
    ScratchFile scratch(std::move(remove), preferredName);
    // Neither the folder nor the temporary folder can take a file: a save
    // there would fail the same way.
    if (scratch.path().empty()) return {};
    const EncodedJpeg encoded = encodeJpeg(picture);
    if (encoded.status != EncodeStatus::kDone) return {};
    // The bytes Save would write, measured as the scratch file holds them; a
    // JPEG is never empty, so an empty file means nothing was written.
    const std::optional<int64_t> size = scratch.writeAndMeasure(encoded.bytes);
    if (!size || *size <= 0) return {};
    return {true, *size};
}

}  // namespace ombrel
