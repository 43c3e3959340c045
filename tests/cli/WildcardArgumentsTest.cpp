// Input names with wildcards, as the Windows program expands them: the
// rules over a folder listing made up here, the option values left alone,
// and on Windows the system's own folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/CliOptions.h"
#include "cli/WildcardArguments.h"
#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>  // after the fixtures, whose names its macros would take
#endif

namespace ombrel::cli {
namespace {

// Folders as a listing says: the pattern looked up is noted, and answered
// with the entries given for it.
class MadeUpFolders final : public FolderListing {
public:
    std::vector<std::string> existing;
    std::map<std::string, std::vector<FolderEntry>> matches;
    mutable std::vector<std::string> asked;

    bool exists(const std::string& path) const override {
        return std::find(existing.begin(), existing.end(), path) != existing.end();
    }
    std::vector<FolderEntry> matching(const std::string& pattern) const override {
        asked.push_back(pattern);
        const auto found = matches.find(pattern);
        return found == matches.end() ? std::vector<FolderEntry>{} : found->second;
    }
};

TEST(WildcardArguments, OnlyTheLastPartOfAPathIsAPattern) {
    const struct {
        const char* argument;
        bool pattern;
    } cases[] = {
        {"*.jpg", true},
        {"photo?.jpg", true},
        {"C:\\photos\\*.jpg", true},
        {"photos/IMG_*", true},
        {"C:*.jpg", true},                       // drive C's current folder
        {"\\\\?\\C:\\photos\\*.jpg", true},      // a long path's "?" is no wildcard
        {"photo.jpg", false},
        {"C:\\photos\\photo.jpg", false},
        {"\\\\?\\C:\\photos\\photo.jpg", false},
        {"photos*\\a.jpg", false},               // a folder named by a wildcard
        {"C:\\p?otos\\*.jpg", false},
        {"-", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWildcardPattern(c.argument), c.pattern) << c.argument;
}

TEST(WildcardArguments, MatchesComeSortedWithTheFolderAsTyped) {
    MadeUpFolders folders;
    folders.matches["Photos\\*.jpg"] = {
        {"b.jpg"}, {"A.jpg"}, {"a2.jpg"}, {"desktop.ini", true}, {"."}, {".."}, {"Thumbs.db", true}, {"照片.jpg"}};
    EXPECT_EQ(expandWildcards("Photos\\*.jpg", folders),
              (std::vector<std::string>{"Photos\\A.jpg", "Photos\\a2.jpg", "Photos\\b.jpg", "Photos\\照片.jpg"}));
    folders.matches["C:*.png"] = {{"x.png"}};
    EXPECT_EQ(expandWildcards("C:*.png", folders), (std::vector<std::string>{"C:x.png"}));
}

TEST(WildcardArguments, WhatMatchesNothingOrExistsAsTypedStaysAsTyped) {
    MadeUpFolders folders;
    folders.matches["*.png"] = {{"hidden.png", true}};
    folders.existing = {"odd*name.jpg"};  // a name a Unix folder may hold, seen under Wine
    folders.matches["odd*name.jpg"] = {{"oddXname.jpg"}};
    for (const char* typed : {"*.jpg", "*.png", "odd*name.jpg", "photos*\\a.jpg", "photo.jpg"})
        EXPECT_EQ(expandWildcards(typed, folders), (std::vector<std::string>{typed})) << typed;
    // Names without a wildcard are never looked up.
    EXPECT_EQ(folders.asked, (std::vector<std::string>{"*.jpg", "*.png"}));
}

std::vector<std::string> twoPhotos(const std::string& operand) {
    if (operand == "*.jpg") return {"a.jpg", "b.jpg"};
    return {operand};
}

ParseResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "ombrel-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(args.size()), argv.data(), twoPhotos);
}

// The input operands are expanded, and nothing else: "*" is a size's sign.
TEST(WildcardArguments, OnlyInputNamesAreExpanded) {
    ParseResult parsed = parse({"--size", "30*40", "-d", "out", "*.jpg", "c.png"});
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.options.inputs, (std::vector<std::string>{"a.jpg", "b.jpg", "c.png"}));
    EXPECT_EQ(parsed.options.width, 30);
    EXPECT_EQ(parsed.options.height, 40);
    // Without -d, a pattern of two files is two inputs, and says so.
    parsed = parse({"*.jpg"});
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->id, MessageId::kCliOneInputOnly);
    EXPECT_EQ(parsed.error->text, "b.jpg");
}

#ifdef _WIN32
class WildcardCommandTest : public CliTest {};

// The program as cmd.exe starts it, the pattern on its command line as typed.
TEST_F(WildcardCommandTest, TheProgramExpandsItsInputNames) {
    std::filesystem::create_directory(dir.file("in"));
    for (const char* name : {"in/a.bmp", "in/B.BMP", "in/hidden.bmp", "in/c.png"}) bmp(name, 8, 8);
    ASSERT_TRUE(SetFileAttributesW(std::filesystem::u8path(dir.file("in/hidden.bmp")).c_str(), FILE_ATTRIBUTE_HIDDEN));

    Outcome o = run({"-d", "out", "in\\*.bmp"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("2 of 2 files converted into out", 0), 0u) << o.out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/a.jpg")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/B.jpg")));

    o = run({"--size", "8*8", "in\\a.b?p"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "1 kb\n");

    // A name that matches nothing is named as typed, as a missing file.
    o = run({"in\\*.gif"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ombrel-cli: in\\*.gif: No such file or directory\n");

    o = run({"in\\*.bmp"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("ombrel-cli: one input file at a time, or -d DIR for several; unexpected 'in\\B.BMP'", 0), 0u)
        << o.err;
}

TEST(WildcardArguments, TheSystemsFoldersAreMatchedAsWindowsMatchesThem) {
    test::TempDir dir;
    for (const char* name : {"b.jpg", "a.JPG", "c.png", "照片.jpg"}) dir.write(name, std::vector<uint8_t>{1});
    const std::string folder = test::nativeSeparators(dir.path().u8string()) + "\\";
    EXPECT_EQ(expandWildcardsInFolders(folder + "*.jpg"),
              (std::vector<std::string>{folder + "a.JPG", folder + "b.jpg", folder + "照片.jpg"}));
    EXPECT_EQ(expandWildcardsInFolders(folder + "?.png"), (std::vector<std::string>{folder + "c.png"}));
    EXPECT_EQ(expandWildcardsInFolders(folder + "*.gif"), (std::vector<std::string>{folder + "*.gif"}));
}
#endif

}  // namespace
}  // namespace ombrel::cli
