#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/ScratchFile.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kVictim = {'v', 'i', 'c', 't', 'i', 'm'};

// A remover that keeps what it removed and what the file held just then.
struct RecordingRemover {
    std::vector<std::string> removed;
    std::vector<std::vector<uint8_t>> contents;
    FileRemover function() {
        return [this](const std::string& path) {
            removed.push_back(path);
            contents.push_back(test::readFileBytes(path));
            return fs::remove(fs::u8path(path));
        };
    }
};

std::vector<uint8_t> someBytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

TEST(ScratchFile, TheBytesMeasuredAreTheBytesWritten) {
    test::TempDir dir;
    const std::string name = dir.file("1.JGP");
    RecordingRemover remover;
    for (size_t size : {size_t{1}, size_t{4096}, size_t{300000}}) {
        remover.removed.clear();
        remover.contents.clear();
        const std::vector<uint8_t> bytes = someBytes(size);
        {
            ScratchFile scratch(remover.function(), name);
            ASSERT_EQ(scratch.path(), name);
#ifndef _WIN32  // a new file on Windows has its folder's permissions
            struct stat created {};
            ASSERT_EQ(::stat(name.c_str(), &created), 0);
            EXPECT_EQ(created.st_mode & 0077, 0u) << "only its owner may read the picture";
#endif
            EXPECT_EQ(scratch.writeAndMeasure(bytes), std::optional<int64_t>(int64_t(size)));
            EXPECT_EQ(scratch.writeAndMeasure(bytes), std::nullopt) << "once per file";
        }
        ASSERT_EQ(remover.removed, std::vector<std::string>{name});
        EXPECT_TRUE(remover.contents[0] == bytes) << size;
        EXPECT_FALSE(fs::exists(name));
    }
}

// Symbolic links are a POSIX matter; on Windows the name is looked at, not
// followed, in the same way (WindowsFilesTest.cpp).
#ifndef _WIN32
// The preferred name already is a symbolic link, to an existing file or to
// none: neither is followed, and the measure goes to a file of its own.
TEST(ScratchFile, ALinkAtThePreferredNameIsNeverFollowed) {
    for (bool victimExists : {true, false}) {
        test::TempDir dir;
        const std::string victim = dir.file("victim.jpg");
        if (victimExists) dir.write("victim.jpg", kVictim);
        const std::string name = dir.file("1.JGP");
        fs::create_symlink(victim, name);

        RecordingRemover remover;
        {
            ScratchFile scratch(remover.function(), name);
            ASSERT_FALSE(scratch.path().empty());
            EXPECT_NE(scratch.path(), name);
            EXPECT_EQ(scratch.writeAndMeasure(someBytes(500)), std::optional<int64_t>(500));
        }
        if (victimExists)
            EXPECT_EQ(test::readFileBytes(victim), kVictim);
        else
            EXPECT_FALSE(fs::exists(victim));
        EXPECT_TRUE(fs::is_symlink(name));
        ASSERT_EQ(remover.removed.size(), 1u);
        EXPECT_NE(remover.removed[0], name);
        EXPECT_FALSE(fs::exists(remover.removed[0]));
    }
}

// Whoever can write the folder swaps the name for a link after the create:
// the bytes still go into the file created, the victim keeps its contents,
// and the link is not removed in the scratch file's place.
TEST(ScratchFile, ANameSwappedForALinkCannotRedirectTheWrite) {
    test::TempDir dir;
    const std::string victim = dir.write("victim.jpg", kVictim);
    const std::string name = dir.file("1.JGP");
    RecordingRemover remover;
    {
        ScratchFile scratch(remover.function(), name);
        ASSERT_EQ(scratch.path(), name);
        ASSERT_EQ(::unlink(name.c_str()), 0);
        fs::create_symlink(victim, name);
        EXPECT_EQ(scratch.writeAndMeasure(someBytes(2000)), std::optional<int64_t>(2000));
    }
    EXPECT_EQ(test::readFileBytes(victim), kVictim);
    EXPECT_TRUE(fs::is_symlink(name));
    EXPECT_TRUE(remover.removed.empty());
}
#endif

TEST(ScratchFile, TheTemporaryFolderStandsInAndWithoutItThereIsNoMeasure) {
    test::TempDir dir;
    RecordingRemover remover;
    {
        // A folder that does not exist cannot take the preferred name.
        ScratchFile fallback(remover.function(), dir.file("gone/1.JGP"));
        ASSERT_FALSE(fallback.path().empty());
        EXPECT_EQ(fallback.path().rfind(fs::temp_directory_path().string(), 0), 0u);
        EXPECT_EQ(fallback.writeAndMeasure(someBytes(10)), std::optional<int64_t>(10));
    }
    ASSERT_EQ(remover.removed.size(), 1u);
    EXPECT_FALSE(fs::exists(remover.removed[0]));

#ifndef _WIN32  // Windows takes its temporary folder from TMP and TEMP
    // Nor can a temporary folder that does not exist.
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    ::setenv("TMPDIR", dir.file("no-tmp").c_str(), 1);
    {
        ScratchFile none(remover.function(), dir.file("gone/1.JGP"));
        EXPECT_TRUE(none.path().empty());
        EXPECT_EQ(none.writeAndMeasure(someBytes(10)), std::nullopt);
    }
    if (previous)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(remover.removed.size(), 1u);
#endif
}

}  // namespace
}  // namespace ombrel
