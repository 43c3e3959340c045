#pragma once
// The short-lived file through which a conversion measures how large its
// JPEG will be. It is always a file this object created new, so it never
// stands for, replaces or removes a file of the user's: "1.JGP" in the
// current directory when that name is free there, otherwise a new file of a
// unique name in the system's temporary folder. It is removed when the
// object goes, on every way out.

#include <string>

namespace ombrel {

class Platform;

class ScratchFile {
public:
    // Creates the file (empty). path() is empty when no file could be made.
    ScratchFile(Platform& platform, const std::string& preferredName);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

private:
    Platform& platform_;
    std::string path_;
};

}  // namespace ombrel
