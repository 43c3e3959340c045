#pragma once
// The short-lived file through which a conversion measures how large its
// JPEG will be. It is always a file this object created new, so it never
// stands for, replaces or removes a file of the user's: "1.JGP" in the
// current directory when that name is free there, otherwise a new file of a
// unique name in the system's temporary folder. It is removed when the
// object goes, on every way out.
//
// The bytes go through the descriptor that the exclusive create returned,
// and the size is that descriptor's: the name is never opened again, so
// whoever can write the folder cannot redirect the write by swapping the
// name for a link to another file. At the end the name is removed only
// while it still is the file created here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/FileIdentity.h"

namespace ombrel {

// Removes a file by name; the window passes its platform's removal, so the
// desktop decides how a file goes.
using FileRemover = std::function<bool(const std::string& path)>;

class ScratchFile {
public:
    // Creates the file (empty, readable by its owner only). path() is empty
    // when no file could be made.
    ScratchFile(FileRemover remove, const std::string& preferredName);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

    // Writes `bytes` into the file and returns the size the file then has;
    // nothing when there is no file or a write failed. Once per file.
    std::optional<int64_t> writeAndMeasure(const std::vector<uint8_t>& bytes);

private:
    // Closes the descriptor once, keeping the identity of the file it held.
    void close();

    FileRemover remove_;
    std::string path_;
    int fd_ = -1;
    // Which file was created, for the check before removal.
    FileIdentity created_;
};

}  // namespace ombrel
