/*
 * Reserves a sibling name first, then writes and renames in one condition, so that a failure of
 * either step ends in the same cleanup.
 */
#include "cli/SafeBmpOutput.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "image/BmpWriter.h"

namespace ombrel::cli {
namespace {

// Claims a new file beside `path`; empty when none can be made.
std::string createSibling(const std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // The x in the mode makes fopen fail on a name that exists, so a leftover file is passed
        // over for the next number instead of being truncated.
        if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
            std::fclose(file);
            return candidate;
        }
    }
    return {};
}

}  // namespace

bool writeBmpReplacing(const CDib& picture, const std::string& path) {
    const std::string temporary = createSibling(path);
    if (temporary.empty()) return false;
    if (writeBmpFile(picture, temporary.c_str()) && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace ombrel::cli
