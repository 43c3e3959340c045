// CDib::WriteJpegFile: the record's picture into a JPEG file, replaced
// safely (an existing file survives any failure).

#include <cstdio>

#include "image/Dib.h"
#include "image/MessageSink.h"
#include "jpeg/JpegEncoder.h"
#include "files/SafeFileReplace.h"

namespace ombrel {

void CDib::WriteJpegFile(const char* path) {
    const EncodedJpeg encoded = encodeJpeg(*this);
    const bool stored = encoded.status == EncodeStatus::kDone &&
                        replaceFileSafely(path, [&](std::FILE* out) {
                            return std::fwrite(encoded.bytes.data(), 1, encoded.bytes.size(), out) ==
                                   encoded.bytes.size();
                        });
    if (!stored) showMessage({MessageId::kJpegStoreFailed});
}

}  // namespace ombrel
