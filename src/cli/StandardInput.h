#pragma once
// Standard input as a file, for the readers, which read files by name: its
// bytes copied into a scratch file (files/ScratchFile.h: created new and
// private in the temporary folder, never a file of the user's), removed
// when the object goes, and on an interrupt.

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

    // The copy; valid when there is no failure.
    const std::string& path() const { return scratch_.path(); }
    // Why there is no copy: standard input could not be read, held more
    // than a picture file can need, or no scratch file could be written.
    const std::optional<Message>& failure() const { return failure_; }

private:
    ScratchFile scratch_;
    TrackedFile tracked_;
    std::optional<Message> failure_;
};

}  // namespace ombrel::cli
