#pragma once
// The short-lived file through which a conversion measures how large its
// JPEG will be. It is always a file this object created new, so it never
// stands for, replaces or removes a file of the user's: "1.JGP" in the
// current directory when that name is free there, otherwise a new file of a
// unique name in the system's temporary folder. It is removed when the
// object goes, on every way out.

#include <functional>
#include <string>

namespace ombrel {

// Removes a file by name; the window passes its platform's removal, so the
// desktop decides how a file goes.
using FileRemover = std::function<bool(const std::string& path)>;

class ScratchFile {
public:
    // Creates the file (empty). path() is empty when no file could be made.
    ScratchFile(FileRemover remove, const std::string& preferredName);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

private:
    FileRemover remove_;
    std::string path_;
};

}  // namespace ombrel
