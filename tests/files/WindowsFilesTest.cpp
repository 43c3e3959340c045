// What the files layer promises on Windows in place of the POSIX-only
// cases: the reasons for a refused destination, read-only marks, devices,
// and scratch files that never take over what is already at their name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/SafeFileReplace.h"
#include "files/ScratchFile.h"
#include "support/TempDir.h"

#include <windows.h>

namespace ombrel {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w'};

bool writeNew(std::FILE* out) { return std::fputs("new", out) >= 0; }

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowsSafeFileReplace, SaysWhyItRefusesAFileOrAFolder) {
    test::TempDir dir;
    const std::string readOnly = dir.write("read-only.jpg", kOld);
    ASSERT_TRUE(SetFileAttributesW(fs::u8path(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directory(dir.path() / "folder");

    struct Case {
        std::string path;
        ReplaceStatus status;
        int error;
    } const cases[] = {
        {readOnly, ReplaceStatus::kFileNotWritable, EACCES},
        {dir.file("folder"), ReplaceStatus::kNotRegularFile, 0},
        {"NUL", ReplaceStatus::kNotRegularFile, 0},
        {dir.file("missing\\new.jpg"), ReplaceStatus::kFailed, ENOENT},
        {dir.file("folder\\new.jpg"), ReplaceStatus::kDone, 0},
    };
    for (const auto& c : cases) {
        ReplaceOutcome outcome;
        EXPECT_EQ(replaceFileSafely(c.path.c_str(), writeNew, &outcome), c.status == ReplaceStatus::kDone) << c.path;
        EXPECT_EQ(outcome.status, c.status) << c.path;
        EXPECT_EQ(outcome.error, c.error) << c.path;
    }
    EXPECT_EQ(test::readFileBytes(readOnly), kOld);
    EXPECT_EQ(test::readFileBytes(dir.file("folder\\new.jpg")), kNew);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder", "read-only.jpg"}));
    SetFileAttributesW(fs::u8path(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);  // so that it can be removed
}

// A file that another program holds open without sharing is not replaced,
// and nothing of the attempt is left behind.
TEST(WindowsSafeFileReplace, AFileHeldOpenByAnotherProgramStaysAsItWas) {
    test::TempDir dir;
    const std::string path = dir.write("held.jpg", kOld);
    const HANDLE held = CreateFileW(fs::u8path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ReplaceOutcome outcome;
    EXPECT_FALSE(replaceFileSafely(path.c_str(), writeNew, &outcome));
    EXPECT_EQ(outcome.status, ReplaceStatus::kFailed);
    CloseHandle(held);
    EXPECT_EQ(test::readFileBytes(path), kOld);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"held.jpg"});
}

// A relative name is replaced where it stands, as the command line gives it.
TEST(WindowsSafeFileReplace, ReplacesAFileByARelativeName) {
    test::TempDir dir;
    dir.write("relative.jpg", kOld);
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    ReplaceOutcome outcome;
    const bool replaced = replaceFileSafely("relative.jpg", writeNew, &outcome);
    fs::current_path(previous);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(outcome.bytesWritten, 3);
    EXPECT_EQ(test::readFileBytes(dir.file("relative.jpg")), kNew);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"relative.jpg"});
}

// Whatever holds the preferred name, a file or a folder, is left as it was;
// the measure goes to a new file of its own in the temporary folder.
TEST(WindowsScratchFile, ATakenNameIsNeverOpenedOrRemoved) {
    test::TempDir dir;
    const std::string taken = dir.write("1.JGP", kOld);
    fs::create_directory(dir.path() / "folder.JGP");
    for (const std::string& name : {taken, dir.file("folder.JGP")}) {
        std::vector<std::string> removed;
        {
            ScratchFile scratch(
                [&](const std::string& path) {
                    removed.push_back(path);
                    return fs::remove(fs::u8path(path));
                },
                name);
            ASSERT_FALSE(scratch.path().empty()) << name;
            EXPECT_NE(scratch.path(), name);
            EXPECT_EQ(scratch.writeAndMeasure(std::vector<uint8_t>(700, 'x')), std::optional<int64_t>(700));
        }
        ASSERT_EQ(removed.size(), 1u) << name;
        EXPECT_FALSE(fs::exists(fs::u8path(removed[0]))) << name;
    }
    EXPECT_EQ(test::readFileBytes(taken), kOld);
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.JGP"));
}

// Whoever can write the folder renames the file away after the create and
// puts another at its name: the bytes still go into the file created, the
// other keeps its contents and is not removed in the scratch file's place.
TEST(WindowsScratchFile, ANameSwappedForAnotherFileCannotRedirectTheWrite) {
    test::TempDir dir;
    const std::string name = dir.file("证件照.JGP");
    const std::string moved = dir.file("moved.JGP");
    bool removed = false;
    {
        ScratchFile scratch([&](const std::string&) { return removed = true; }, name);
        ASSERT_EQ(scratch.path(), name);
        ASSERT_TRUE(MoveFileW(fs::u8path(name).c_str(), fs::u8path(moved).c_str()));
        dir.write("证件照.JGP", kOld);
        EXPECT_EQ(scratch.writeAndMeasure(kNew), std::optional<int64_t>(3));
    }
    EXPECT_FALSE(removed);
    EXPECT_EQ(test::readFileBytes(name), kOld);
    EXPECT_EQ(test::readFileBytes(moved), kNew);
}

}  // namespace
}  // namespace ombrel
