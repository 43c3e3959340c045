// The readers of the optional codecs a build goes without (the options
// OMBREL_WITH_*): a file of the kind is still recognised by its first
// bytes, and told as not supported in this build.

#include "readers/FormatReaders.h"

namespace ombrel {
namespace {

[[maybe_unused]] ReadOutcome notInThisBuild(CDib& picture) {
    picture.Clear();
    return ReadOutcome::failed(ReadStatus::kNotInThisBuild);
}

}  // namespace

#if !OMBREL_WITH_PNG
ReadOutcome readPng(CDib& picture, const ByteSource&) { return notInThisBuild(picture); }
ReadOutcome openPngRows(CDib& picture, const ByteSource&, std::unique_ptr<RowSource>&) {
    return notInThisBuild(picture);
}
#endif
#if !OMBREL_WITH_WEBP
ReadOutcome readWebp(CDib& picture, const ByteSource&) { return notInThisBuild(picture); }
#endif
#if !OMBREL_WITH_HEIF
ReadOutcome readHeif(CDib& picture, const ByteSource&) { return notInThisBuild(picture); }
#endif
#if !OMBREL_WITH_TIFF
ReadOutcome readTiff(CDib& picture, const ByteSource&) { return notInThisBuild(picture); }
ReadOutcome openTiffRows(CDib& picture, const ByteSource&, std::unique_ptr<RowSource>&) {
    return notInThisBuild(picture);
}
#endif

}  // namespace ombrel
