#pragma once
// Writing a BMP file without putting an existing file at risk.

#include <string>

namespace ombrel {
class CDib;
}

namespace ombrel::cli {

// Writes the picture as an uncompressed BMP at its own depth to a new file
// beside `path`, then renames it over `path`; on failure the new file is
// removed and whatever stood at `path` is untouched.
bool writeBmpReplacing(const CDib& picture, const std::string& path);

}  // namespace ombrel::cli
