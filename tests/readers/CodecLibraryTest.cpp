// A codec library loaded on use (libraries/CodecLibrary.h) that cannot be
// had is told for the cause the loader gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/CodecLibrary.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using Cause = CodecLoadFailure::Cause;

// What the loader says, as glibc words it, and whether memory was short.
TEST(CodecLibrary, TheLoadersWordsTellTheCause) {
    const struct {
        const char* words;
        bool memoryShort;
        Cause cause;
    } cases[] = {
        {"libheif.so.1: cannot open shared object file: No such file or directory", false, Cause::kAbsent},
        // A dependency not found: the library is there, its installation broken.
        {"libde265.so.0: cannot open shared object file: No such file or directory", false, Cause::kNotLoadable},
        {"libheif.so.1: cannot create shared object descriptor: Cannot allocate memory", false, Cause::kOutOfMemory},
        {"out of memory", false, Cause::kOutOfMemory},
        // A mapping refused: memory, where it is short now, or the file system.
        {"libx265.so.199: failed to map segment from shared object", true, Cause::kOutOfMemory},
        {"libheif.so.1: failed to map segment from shared object", false, Cause::kNotLoadable},
        {"/opt/lib/libheif.so.1: invalid ELF header", false, Cause::kNotLoadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(causeOfLoadFailure("libheif.so.1", c.words, c.memoryShort), c.cause) << c.words;
}

struct OneFunction {
    void (*function)();
};

// The failure of the library at `path` (a name with a slash is opened as
// it is), whose table wants the function `name`.
CodecLoadFailure failureOf(const std::string& path, const char* name) {
    CodecLibrary library(path.c_str(), "OMBREL_TEST_LIBRARY_ABSENT");
    if (library.available()) {
        OneFunction table{};
        library.find(table.function, name);
        library.keepIfComplete();
    }
    return library.failure();
}

// Real loads: a file that is not there, one that is not a library, and a
// library without the function its table wants.
TEST(CodecLibrary, AFailedLoadKeepsTheLoadersWords) {
    test::TempDir dir;
    const std::string missing = dir.file("libmissing.so.1");
    const std::string junk = dir.write("libjunk.so.1", std::vector<uint8_t>(4096, 'Z'));
    const struct {
        std::string path;
        Cause cause;
        std::string wordsHold;  // a part of the words kept, which name the library
    } cases[] = {
        {missing, Cause::kAbsent, ""},
        {junk, Cause::kNotLoadable, junk + ": "},
        {"libz.so.1", Cause::kNotLoadable, "undefined symbol: png_create_read_struct_2"},
    };
    for (const auto& c : cases) {
        const CodecLoadFailure failure = failureOf(c.path, "png_create_read_struct_2");
        EXPECT_EQ(failure.cause, c.cause) << c.path << ": " << failure.words;
        EXPECT_NE(failure.words.find(c.wordsHold), std::string::npos) << c.path << ": " << failure.words;
    }
    EXPECT_EQ(failureOf("libz.so.1", "zlibVersion").cause, Cause::kNone);
}

}  // namespace
}  // namespace ombrel
