/*
 * Writes bytes to a C stream with an immediate flush; outside Windows, text takes the same path
 * unconverted.
 */
#include "cli/ConsoleOutput.h"

#include <cerrno>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ombrel::cli {

bool writeBytes(std::FILE* stream, const std::string& bytes) {
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // The flush runs even after a short write, and a failure that left errno at 0 becomes EIO.
    if (std::fflush(stream) != 0 || !written) {
        if (errno == 0) errno = EIO;
        return false;
    }
    return true;
}

std::string spacesEraser(int columns) {
    // 80 columns give 79 spaces; a width of 1 or less gives none.
    return "\r" + std::string(static_cast<size_t>(columns > 1 ? columns - 1 : 0), ' ') + "\r";
}

#ifndef _WIN32
bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool writeText(std::FILE* stream, const std::string& text) { return writeBytes(stream, text); }

std::string lineEraser(std::FILE*) { return "\r\x1b[K"; }
#endif

}  // namespace ombrel::cli
