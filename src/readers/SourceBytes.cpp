#include "readers/SourceBytes.h"

#include <cerrno>

#include "image/Dib.h"

namespace ombrel {

ReadOutcome outcomeOfShortRead() {
    if (errno == 0) return ReadOutcome::failed(ReadStatus::kDamaged);
    return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
}

ReadOutcome checkKind(const ByteSource& source, PictureKind kind) {
    uint8_t first[kPictureSniffBytes];
    const int64_t size = source.size();
    const size_t count = size < int64_t(sizeof first) ? size_t(size) : sizeof first;
    if (!source.readAt(0, first, count)) return outcomeOfShortRead();
    if (sniffPictureKind(first, count) != kind) return ReadOutcome::failed(ReadStatus::kNotThisKind);
    return ReadOutcome::done();
}

ReadOutcome wholeBytes(const ByteSource& source, std::vector<uint8_t>& copy, WholeBytes& bytes) {
    const int64_t size = source.size();
    if (size > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(0, 0, size);
    if (const uint8_t* memory = source.memory()) {
        bytes = {memory, static_cast<size_t>(size)};
        return ReadOutcome::done();
    }
    copy.resize(static_cast<size_t>(size));
    // The file shrank under us, or the device failed.
    if (!source.readAt(0, copy.data(), copy.size())) return outcomeOfShortRead();
    // What was copied from a file whose size changed under the copy may mix
    // its bytes with zeros: refused.
    if (source.changed()) return ReadOutcome::failed(ReadStatus::kDamaged);
    bytes = {copy.data(), copy.size()};
    return ReadOutcome::done();
}

}  // namespace ombrel
