/*
 * Keeps one temporary folder for the process, made when a path is first asked for. Paths and
 * written files both go through scratchFolder, so the folder exists before anything is put in it.
 * Writing the same name again replaces the earlier file.
 */
#include "ScratchFiles.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FuzzCheck.h"

namespace ombrel::fuzz {
namespace {

std::string baseFolder() {
#ifdef _WIN32
    return std::filesystem::temp_directory_path().u8string();
#else
    // An empty TMPDIR counts as unset.
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
#endif
}

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = baseFolder() + "/ombrel-fuzz-XXXXXX";
#ifdef _WIN32
        // No mkdtemp: a name from the pattern, made only if nobody holds it.
        FUZZ_CHECK(_mktemp_s(pattern.data(), pattern.size() + 1) == 0);
        FUZZ_CHECK(std::filesystem::create_directory(std::filesystem::u8path(pattern)));
#else
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
#endif
        // The name is filled in within pattern itself, so it is stored only now.
        path = pattern;
    }
    // Runs at normal exit; an abort from FUZZ_CHECK skips it and leaves the folder behind.
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
    }
};

}  // namespace

const std::string& scratchFolder() {
    static const Folder folder;
    return folder.path;
}

std::string scratchPath(const std::string& name) { return scratchFolder() + "/" + name; }

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    // An empty input leaves an empty file without calling fwrite.
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    // Buffered bytes may fail to reach the disk only at the close.
    FUZZ_CHECK(std::fclose(f) == 0);
    return path;
}

}  // namespace ombrel::fuzz
