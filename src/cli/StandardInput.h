#pragma once
// Standard input as a file, for the readers, which read files by name: its
// bytes copied into a scratch file (files/ScratchFile.h: created new and
// private in the temporary folder, never a file of the user's), removed
// when the object goes, and on an interrupt. The file is made only once
// standard input is read to its end, and listed for removal as it is made,
// so no interrupt, while reading or after, leaves it behind.

#include <optional>
#include <string>

#include "files/InterruptCleanup.h"
#include "files/ScratchFile.h"
#include "text/Message.h"

namespace ombrel::cli {

class StandardInputCopy {
public:
    // Reads standard input to its end and writes the copy.
    StandardInputCopy();
    ~StandardInputCopy();
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    // The copy; valid when there is no failure.
    const std::string& path() const;
    // Why there is no copy: standard input could not be read, held more
    // than a picture file can need or than memory could hold, or no scratch
    // file could be written.
    const std::optional<Message>& failure() const { return failure_; }

private:
    std::optional<ScratchFile> scratch_;
    TrackedFile tracked_;
    std::optional<Message> failure_;
};

}  // namespace ombrel::cli
