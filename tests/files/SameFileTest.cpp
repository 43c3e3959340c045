// Two names of one file, however they are spelt, and names of two files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/SameFile.h"
#include "support/TempDir.h"
#include "support/WindowsSpellings.h"


namespace ombrel {
namespace {

namespace fs = std::filesystem;

class SameFileTest : public ::testing::Test {
protected:
    SameFileTest() {
        fs::create_directory(dir.path() / "sub");
        photo = dir.write("photo.jpg", {'j'});
        fs::create_hard_link(fs::u8path(photo), dir.path() / "hard.jpg");
    }

    struct Row {
        std::string first, second;
        bool same;
    };

    static void expectRows(const std::vector<Row>& rows) {
        for (const Row& row : rows)
            EXPECT_EQ(nameTheSameFile(row.first, row.second), row.same) << row.first << " and " << row.second;
    }

    test::TempDir dir;
    std::string photo;
};

TEST_F(SameFileTest, SpellingsOfOneFileAndNamesOfTwo) {
    const std::string cwd = fs::current_path().u8string();
    fs::current_path(dir.path());
    expectRows({
        // An existing file.
        {photo, "photo.jpg", true},
        {photo, "./photo.jpg", true},
        {photo, dir.file("sub/../photo.jpg"), true},
        {photo, dir.file("./sub/.././photo.jpg"), true},
        {photo, dir.file("hard.jpg"), true},
        // A file not made yet.
        {dir.file("new.jpg"), "new.jpg", true},
        {dir.file("new.jpg"), "sub/../new.jpg", true},
        {"new/deeper/a.jpg", "new/./deeper/../deeper/a.jpg", true},
        // Two files, or a file and a name beside it.
        {photo, "sub/photo.jpg", false},
        {photo, "photo.jpeg", false},
        {"new.jpg", "new.bmp", false},
        {"new/a.jpg", "a.jpg", false},
        {"sub", photo, false},
    });
    fs::current_path(fs::u8path(cwd));
}

#ifndef _WIN32
// Links lead where a write goes; names are bytes, in their case.
TEST_F(SameFileTest, OnPosixLinksAreFollowedAndCaseCounts) {
    fs::create_symlink("photo.jpg", dir.path() / "link.jpg");
    fs::create_symlink("later.jpg", dir.path() / "dangling.jpg");
    fs::create_directory_symlink("sub", dir.path() / "folder-link");
    fs::create_symlink("loop.jpg", dir.path() / "loop.jpg");
    expectRows({
        {dir.file("link.jpg"), photo, true},
        {dir.file("dangling.jpg"), dir.file("later.jpg"), true},
        {dir.file("folder-link/new.jpg"), dir.file("sub/new.jpg"), true},
        // ".." after a link to a folder leaves the link's target.
        {dir.file("folder-link/../new.jpg"), dir.file("new.jpg"), true},
        {dir.file("loop.jpg"), dir.file("loop.jpg"), true},
        {dir.file("loop.jpg"), photo, false},
        {dir.file("Photo.jpg"), photo, false},
        {dir.file("NEW.JPG"), dir.file("new.jpg"), false},
        {dir.file("sub/\xff.jpg"), dir.file("sub/\xfe.jpg"), false},
    });
}
#else
// Windows names ignore case; a drive letter in either case, "\\?\", either
// slash and Wine's drive Z: are spellings of one name.
TEST_F(SameFileTest, OnWindowsCaseAndDriveSpellingsAreOneFile) {
    std::vector<Row> rows = {
        {photo, dir.file("Photo.JPG"), true},
        {dir.file("new/Deeper/a.jpg"), dir.file("NEW/deeper/A.JPG"), true},
        {photo, dir.file("sub/../photo.jpg"), true},
        {dir.file("PHOTO.JPEG"), photo, false},
        {dir.file("sub/PHOTO.JPG"), photo, false},
    };
    for (const std::string& name : {photo, dir.file("new.jpg"), dir.file("new/deeper/a.jpg")})
        for (const std::string& spelling : test::windowsSpellingsOf(name)) rows.push_back({name, spelling, true});
    ASSERT_GE(rows.size(), 5u + 3 * 3);
    expectRows(rows);
}
#endif

}  // namespace
}  // namespace ombrel
