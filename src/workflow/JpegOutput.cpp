#include "workflow/JpegOutput.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace ombrel {

Message sizeText(int64_t bytes) {
    Message text{MessageId::kSizeText};
    text.number = bytes / 1000 + 1;
    return text;
}

ReplaceOutcome saveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    ReplaceOutcome outcome;
    replaceFileSafely(path.c_str(), [&bytes](std::FILE* out) {
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    }, &outcome);
    return outcome;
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
