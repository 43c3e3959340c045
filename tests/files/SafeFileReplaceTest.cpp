#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/SafeFileReplace.h"
#include "support/JpegFixtures.h"
#include "support/RunAsNobody.h"  // POSIX only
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
    ReplaceOutcome outcome;
    errno = ENOENT;
    EXPECT_FALSE(replaceFileSafely(path.c_str(), writesThenFails, &outcome));
    EXPECT_EQ(outcome.status, ReplaceStatus::kFailed);
    EXPECT_EQ(outcome.error, 0);  // the writer's own reason, not an older errno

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

// Links, permission bits and owners are POSIX matters. On Windows ReplaceFileW
// keeps the old file's attributes and security descriptor (not seen under
// Wine, whose ReplaceFileW does not copy them); WindowsFilesTest.cpp holds
// what Windows promises instead.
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


mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Whatever the destination's mode, the file being written can be read by
// no one else until it is complete; then it takes the destination's bits,
// less set-user-id and set-group-id (a copy we made must not run with the
// rights of the file's owner).
TEST(SafeFileReplace, NewFileIsPrivateUntilCompleteThenTakesTheDestinationsBits) {
    struct Case {
        mode_t before;
        mode_t after;
    } const cases[] = {{0644, 0644}, {0666, 0666}, {04755, 0755}, {02775, 0775}, {06711, 0711}, {01644, 01644}};
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir.write("photo.jpg", kOld);
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        mode_t whileWriting = 0;
        const auto watches = [&](std::FILE* out) {
            for (const auto& e : fs::directory_iterator(dir.path()))
                if (e.path().filename() != "photo.jpg") whileWriting = modeOf(e.path().string());
            return writeNew(out);
        };
        ASSERT_TRUE(replaceFileSafely(path.c_str(), watches)) << std::oct << c.before;
        EXPECT_EQ(whileWriting, 0600u) << std::oct << c.before;
        EXPECT_EQ(modeOf(path), c.after) << std::oct << c.before;
    }
}

// Root saving over another user's file must not take it over.
TEST(SafeFileReplace, RootKeepsTheOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    test::TempDir dir;
    const std::string path = dir.write("theirs.jpg", kOld);
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    ASSERT_TRUE(replaceFileSafely(path.c_str(), writeNew));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(test::readFileBytes(path), kNew);
}

// A link to a name that does not exist yet gets its target made, as a
// plain write through it would; the link stays a link.
TEST(SafeFileReplace, DanglingLinksAreWrittenThroughToTheirTarget) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink("sub/photo.jpg", dir.path() / "relative.jpg");
    fs::create_symlink(dir.file("sub/absolute.jpg"), dir.path() / "absolute.jpg");
    fs::create_symlink("relative.jpg", dir.path() / "chain.jpg");
    fs::create_symlink("../sub/up.jpg", dir.path() / "sub" / "up-link.jpg");
    struct Case {
        const char* link;
        const char* target;
    } const cases[] = {
        {"relative.jpg", "sub/photo.jpg"},
        {"absolute.jpg", "sub/absolute.jpg"},
        {"chain.jpg", "sub/photo.jpg"},
        {"sub/up-link.jpg", "sub/up.jpg"},
    };
    for (const auto& c : cases) {
        fs::remove(dir.path() / c.target);
        ReplaceOutcome outcome;
        ASSERT_TRUE(replaceFileSafely(dir.file(c.link).c_str(), writeNew, &outcome)) << c.link;
        EXPECT_TRUE(fs::is_symlink(dir.path() / c.link)) << c.link;
        EXPECT_EQ(test::readFileBytes(dir.file(c.target)), kNew) << c.link;
        EXPECT_EQ(outcome.bytesWritten, 3) << c.link;
    }
    EXPECT_EQ(test::filesIn(dir.path() / "sub"), (std::vector<std::string>{"absolute.jpg", "photo.jpg", "up-link.jpg", "up.jpg"}));
}

TEST(SafeFileReplace, ALoopOfLinksIsRefused) {
    test::TempDir dir;
    fs::create_symlink("b.jpg", dir.path() / "a.jpg");
    fs::create_symlink("a.jpg", dir.path() / "b.jpg");
    ReplaceOutcome outcome;
    EXPECT_FALSE(replaceFileSafely(dir.file("a.jpg").c_str(), writeNew, &outcome));
    EXPECT_EQ(outcome.error, ELOOP);
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}
#endif

// The size reported is that of the file written, counted before the rename.
TEST(SafeFileReplace, ReportsTheBytesOfTheFileWritten) {
    test::TempDir dir;
    const std::string path = dir.file("big.bin");
    const std::vector<char> block(1 << 20, 'x');
    ReplaceOutcome outcome;
    ASSERT_TRUE(replaceFileSafely(path.c_str(), [&](std::FILE* out) {
        return std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fputs("end", out) >= 0;
    }, &outcome));
    EXPECT_EQ(outcome.status, ReplaceStatus::kDone);
    EXPECT_EQ(outcome.bytesWritten, (1 << 20) + 3);
    EXPECT_EQ(int64_t(fs::file_size(path)), outcome.bytesWritten);
}

#ifndef _WIN32
// What an unprivileged user meets; root may write anything, so these run as
// nobody. A writable file in a folder we may not write cannot be replaced
// beside itself, and is not written in place instead.
TEST(SafeFileReplace, SaysWhyItRefusesAFileOrAFolder) {
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    fs::create_directory(dir.path() / "locked");
    const std::string inLocked = dir.write("locked/mine.jpg", kOld);
    const std::string readOnly = dir.write("read-only.jpg", kOld);
    fs::create_directory(dir.path() / "open");
    if (::geteuid() == 0) {
        for (const std::string& path : {inLocked, readOnly}) {
            ASSERT_EQ(::chown(path.c_str(), test::nobodyOrSelf(), static_cast<gid_t>(-1)), 0);
        }
    }
    ASSERT_EQ(::chmod(inLocked.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir.file("open").c_str(), 0777), 0);

    struct Case {
        std::string path;
        ReplaceStatus status;
        int error;
    } const cases[] = {
        {inLocked, ReplaceStatus::kFolderNotWritable, EACCES},
        {dir.file("locked/new.jpg"), ReplaceStatus::kFolderNotWritable, EACCES},
        {readOnly, ReplaceStatus::kFileNotWritable, EACCES},
        {dir.file("missing/new.jpg"), ReplaceStatus::kFailed, ENOENT},
        {dir.file("locked"), ReplaceStatus::kNotRegularFile, 0},
        {dir.file("open/new.jpg"), ReplaceStatus::kDone, 0},
    };
    for (const auto& c : cases) {
        const int status = test::exitStatusAsNobody([&] {
            ReplaceOutcome outcome;
            const bool replaced = replaceFileSafely(c.path.c_str(), writeNew, &outcome);
            return replaced == outcome.ok() && outcome.status == c.status && outcome.error == c.error ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << c.path;
    }
    EXPECT_EQ(test::readFileBytes(inLocked), kOld);
    EXPECT_EQ(test::readFileBytes(readOnly), kOld);
    EXPECT_EQ(test::filesIn(dir.path() / "locked"), std::vector<std::string>{"mine.jpg"});
    EXPECT_EQ(test::readFileBytes(dir.file("open/new.jpg")), kNew);
    ::chmod(dir.file("locked").c_str(), 0755);  // so that the folder can be removed
}
#endif

}  // namespace
}  // namespace ombrel
