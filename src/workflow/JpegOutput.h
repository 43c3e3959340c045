#pragma once
// The last steps of Convert and Save: the picture as JPEG bytes, how large
// its file is, and the file itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/SafeFileReplace.h"
#include "files/ScratchFile.h"
#include "jpeg/JpegEncoder.h"
#include "text/Message.h"

namespace ombrel {

class CDib;

// Without the dot: a name given to a save without an extension gets this
// one, in the save dialog and on the command line alike.
inline constexpr const char* kSaveDefaultExtension = "jpg";

// The size text of a file of `bytes` bytes: "%d kb" of bytes / 1000 + 1,
// the division truncating (1000 bytes make 2 kb).
Message sizeText(int64_t bytes);

// The size text of a form's file (a KB range or a quality chosen): "%d kb"
// would mislead there, a file of exactly 30 000 bytes shown as "31 kb", so
// it gives the exact bytes, with the KiB a form counting 1024 bytes to a KB
// reads, and the quality; for a file padded up to a range's minimum the
// bytes it had before instead: "49,065 bytes (47.9 KiB), quality 98",
// "40,960 bytes, padded from 2,048, quality 100".
Message formSizeText(int64_t bytes, int64_t paddingBytes, int quality);

// A count of KiB with one decimal, rounded to the nearest tenth: "47.9".
std::string kibText(int64_t bytes);

// Writes the bytes to `path` by the safe replace: an existing file is
// replaced only once the new one is complete.
ReplaceOutcome saveBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The same up to the new file's sync: the file written beside `path`, for
// a group commit (files/GroupCommit.h) to sync and put in its place;
// nothing when it could not be written, `outcome` saying why.
std::unique_ptr<WrittenReplacement> writeBytesBeside(const std::string& path, const std::vector<uint8_t>& bytes,
                                                     ReplaceOutcome& outcome);

struct JpegFileOutcome {
    EncodeStatus encoded = EncodeStatus::kDone;  // not kDone: nothing was written
    ReplaceOutcome written;                      // the write, once encoded
    // The size of the file written.
    int64_t bytes() const { return written.bytesWritten; }
    bool ok() const { return encoded == EncodeStatus::kDone && written.ok(); }
};

// Encodes the picture with the settings every saved file has and writes it
// to `path` (saveBytes). The picture is brought to 24 bits first.
JpegFileOutcome saveJpeg(CDib& picture, const std::string& path);

// The window's measure: the picture encoded as saveJpeg would, written to
// a scratch file made new ("preferredName" when that name is free, else a
// unique file in the temporary folder), measured on that file and removed
// with `remove`. Not ok when no scratch file could be made, the picture
// could not be encoded or the file could not be written.
struct ScratchMeasure {
    bool ok = false;
    int64_t bytes = 0;
};
ScratchMeasure measureInScratchFile(CDib& picture, FileRemover remove, const std::string& preferredName);

}  // namespace ombrel
