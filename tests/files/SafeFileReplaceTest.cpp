#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "files/SafeFileReplace.h"
#include "support/TempDir.h"


namespace ombrel {
namespace {

namespace fs = std::filesystem;


bool writeNew(std::FILE* out) { return std::fputs("new", out) >= 0; }

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w'};

TEST(SafeFileReplace, CreatesAndReplacesFiles) {
    test::TempDir dir;
    const std::string path = dir.file("a.jpg");
    ASSERT_TRUE(replaceFileSafely(path.c_str(), writeNew));
    EXPECT_EQ(test::readFileBytes(path), kNew);

    dir.write("b.jpg", kOld);
    ASSERT_TRUE(replaceFileSafely(dir.file("b.jpg").c_str(), writeNew));
    EXPECT_EQ(test::readFileBytes(dir.file("b.jpg")), kNew);
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

// However the writing fails, the file that was there stays as it was and
// the new file is gone.
TEST(SafeFileReplace, FailureLeavesTheOldFileAndNoPartialFile) {
    test::TempDir dir;
    const std::string path = dir.write("photo.jpg", kOld);
    const auto writesThenFails = [](std::FILE* out) {
        std::fputs("partial", out);
        return false;
    };
    EXPECT_FALSE(replaceFileSafely(path.c_str(), writesThenFails));
    EXPECT_EQ(test::readFileBytes(path), kOld);
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.jpg"});

    const auto throws = [](std::FILE* out) -> bool {
        std::fputs("partial", out);
        throw std::runtime_error("interrupted");
    };
    EXPECT_THROW(replaceFileSafely(path.c_str(), throws), std::runtime_error);
    EXPECT_EQ(test::readFileBytes(path), kOld);
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.jpg"});
}

TEST(SafeFileReplace, RefusesWhatADirectWriteWouldRefuse) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "folder");
    const std::string readOnly = dir.write("locked.jpg", kOld);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    bool called = false;
    const auto tracks = [&](std::FILE* out) {
        called = true;
        return writeNew(out);
    };

    for (const std::string& path : {dir.file("folder"), dir.file("missing/a.jpg"), std::string()}) {
        EXPECT_FALSE(replaceFileSafely(path.c_str(), tracks)) << path;
    }
    // Root may write anything; the check is for everyone else. On Windows
    // the read-only mark holds for everyone.
#ifdef _WIN32
    if (true) {
#else
    if (::geteuid() != 0) {
#endif
        EXPECT_FALSE(replaceFileSafely(readOnly.c_str(), tracks));
        EXPECT_EQ(test::readFileBytes(readOnly), kOld);
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"folder", "locked.jpg"}));
}

// Any name the user can pick: UTF-8 inside, whatever the system spells
// names in underneath.
TEST(SafeFileReplace, WritesAndReplacesANameInAnyScript) {
    test::TempDir dir;
    const std::string path = dir.file("证件照 Ünïcode.jpg");
    ASSERT_TRUE(replaceFileSafely(path.c_str(), writeNew));
    EXPECT_EQ(test::readFileBytes(path), kNew);
    dir.write("证件照 Ünïcode.jpg", kOld);
    ASSERT_TRUE(replaceFileSafely(path.c_str(), writeNew));
    EXPECT_EQ(test::readFileBytes(path), kNew);
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"证件照 Ünïcode.jpg"});
}

// Links and permission bits are POSIX matters; on Windows ReplaceFileW keeps
// the old file's attributes and security descriptor (not seen under Wine,
// whose ReplaceFileW does not copy them).
#ifndef _WIN32
TEST(SafeFileReplace, KeepsLinksAndPermissions) {
    test::TempDir dir;
    const std::string target = dir.write("target.jpg", kOld);
    ::chmod(target.c_str(), 0640);
    fs::create_symlink("target.jpg", dir.path() / "link.jpg");

    ASSERT_TRUE(replaceFileSafely(dir.file("link.jpg").c_str(), writeNew));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.jpg"));
    EXPECT_EQ(test::readFileBytes(target), kNew);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A new file gets the permissions the process gives new files.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(replaceFileSafely(dir.file("fresh.jpg").c_str(), writeNew));
    ::umask(mask);
    ASSERT_EQ(::stat(dir.file("fresh.jpg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}
#endif

}  // namespace
}  // namespace ombrel
