// The group commit: each file handed takes its name with its group and is
// told only then; a name another file took meanwhile is kept where it was
// meant to be free; a rename that fails is that file's failure alone, and
// no new file is left beside the names.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/GroupCommit.h"
#include "files/SafeFileReplace.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

std::string textOf(const std::string& path) {
    const std::vector<uint8_t> bytes = test::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A new file beside `path` holding "new", written and not yet synced.
std::unique_ptr<WrittenReplacement> writtenBeside(const std::string& path, int64_t& bytes) {
    ReplaceOutcome outcome;
    std::unique_ptr<WrittenReplacement> written =
        writeReplacement(path.c_str(), [](std::FILE* out) { return std::fputs("new", out) >= 0; }, outcome);
    EXPECT_TRUE(outcome.ok()) << path;
    bytes = outcome.bytesWritten;
    return written;
}

TEST(GroupCommit, EachFileTakesItsNameBeforeItIsTold) {
    enum Meanwhile { kNothing, kAFile, kAFolder };
    struct Case {
        const char* name;
        const char* before;   // the file at the name before the write, or none
        Meanwhile meanwhile;  // what takes the name between the write and the rename
        PlaceMode mode;
        ReplaceStatus told;
        const char* after;    // what the name then holds ("" for a folder)
    };
    const Case cases[] = {
        {"new.jpg", nullptr, kNothing, PlaceMode::kKeepExisting, ReplaceStatus::kDone, "new"},
        {"old.jpg", "old", kNothing, PlaceMode::kReplace, ReplaceStatus::kDone, "new"},
        // The plan found the name free: another program's file stays.
        {"taken.jpg", nullptr, kAFile, PlaceMode::kKeepExisting, ReplaceStatus::kNameTaken, "theirs"},
        // The plan meant to replace: so it does, whoever wrote the file.
        {"replaced.jpg", "old", kAFile, PlaceMode::kReplace, ReplaceStatus::kDone, "new"},
        // No rename puts a file over a folder.
        {"folder.jpg", nullptr, kAFolder, PlaceMode::kReplace, ReplaceStatus::kFailed, ""},
    };
    test::TempDir dir;
    for (const Case& c : cases)
        if (c.before != nullptr) dir.write(c.name, std::vector<uint8_t>(c.before, c.before + 3));

    std::atomic<int64_t> settled{0};
    std::map<std::string, ReplaceOutcome> told;
    std::map<std::string, std::string> heldWhenTold;
    {
        GroupCommit commit(8, &settled);
        // Every file is written before the first is handed, so the first
        // group's syncs come after every write.
        commit.beforePlacing = [&] {
            for (const Case& c : cases) {
                const fs::path at = dir.path() / c.name;
                if (c.meanwhile == kAFile && textOf(at.string()) != "theirs") dir.write(c.name, {'t', 'h', 'e', 'i', 'r', 's'});
                if (c.meanwhile == kAFolder) fs::create_directories(at / "inside");
            }
        };
        std::vector<std::unique_ptr<WrittenReplacement>> written;
        std::vector<int64_t> sizes(std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i) written.push_back(writtenBeside(dir.file(cases[i].name), sizes[i]));
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string name = cases[i].name;
            commit.hand(std::move(written[i]), sizes[i], cases[i].mode, [&, name](const ReplaceOutcome& outcome) {
                told[name] = outcome;
                const fs::path at = dir.path() / name;
                heldWhenTold[name] = fs::is_regular_file(at) ? textOf(at.string()) : "";
            });
        }
        commit.finish();
    }
    EXPECT_EQ(settled.load(), static_cast<int64_t>(std::size(cases)));
    for (const Case& c : cases) {
        ASSERT_EQ(told.count(c.name), 1u) << c.name;
        EXPECT_EQ(told[c.name].status, c.told) << c.name;
        EXPECT_EQ(heldWhenTold[c.name], c.after) << c.name;  // in place before it is told
        const fs::path at = dir.path() / c.name;
        EXPECT_EQ(fs::is_regular_file(at) ? textOf(at.string()) : "", c.after) << c.name;
        if (c.told == ReplaceStatus::kDone) {
            EXPECT_EQ(told[c.name].bytesWritten, 3) << c.name;
        }
    }
    // No new file is left beside the names, placed or not.
    std::vector<std::string> names = test::filesIn(dir.path());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.jpg", "new.jpg", "old.jpg", "replaced.jpg", "taken.jpg"}));
}

// More files than the commit holds at once: a hand-off waits for room, and
// every file is told once.
TEST(GroupCommit, AHandOffWaitsForRoom) {
    test::TempDir dir;
    std::atomic<int64_t> settled{0};
    std::atomic<int> told{0};
    {
        GroupCommit commit(2, &settled);
        for (int i = 0; i < 12; ++i) {
            int64_t bytes = 0;
            const std::string path = dir.file("f" + std::to_string(i) + ".jpg");
            commit.hand(writtenBeside(path, bytes), bytes, PlaceMode::kKeepExisting, [&](const ReplaceOutcome& outcome) {
                EXPECT_TRUE(outcome.ok());
                ++told;
            });
        }
    }
    EXPECT_EQ(told.load(), 12);
    EXPECT_EQ(settled.load(), 12);
    EXPECT_EQ(test::filesIn(dir.path()).size(), 12u);
}

}  // namespace
}  // namespace ombrel
