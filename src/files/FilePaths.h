#pragma once
// File-name rules and local file operations that every platform shares, so
// the desktop and the scripted platform give the dialog the same answers.

#include <cstdint>
#include <optional>
#include <string>

namespace ombrel {

// The characters of the path's file name after its last dot, without the
// dot; empty when the name has no dot.
std::string extensionOf(const std::string& path);

// The path's file name: what follows its last folder separator; empty for a
// path that ends in one ("photos/").
std::string fileNameOf(const std::string& path);

// Whether the path names a folder that exists (a link to one included).
bool isExistingFolder(const std::string& path);

// Letters a to z become A to Z; every other byte stays, so a name in any
// encoding keeps its other characters.
std::string asciiUpperCased(std::string text);

// The path with "." + extension appended when its file name has no dot;
// otherwise the path unchanged. An empty extension changes nothing.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

// Makes the folder holding the file the process's current directory. The
// desktop's file dialogs have always done so, and the scratch file of a
// conversion is written there. False when the folder cannot be entered.
bool enterFolderOf(const std::string& path);

// The size of an existing regular file; nothing when there is none.
std::optional<int64_t> localFileSize(const std::string& path);

// Removes a file; false when it could not be removed.
bool removeLocalFile(const std::string& path);

}  // namespace ombrel
