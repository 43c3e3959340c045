/*
 * Checks how a path's extension is found and supplied, and how a local file is measured and
 * removed. Both extension functions look only at the last part of the path, so what counts as a
 * folder separator decides their results.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/FilePaths.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

// A dot in a folder's name does not count, a trailing dot gives an empty extension, and a name
// that starts with its only dot is all extension.
TEST(ExtensionOf, TakesWhatFollowsTheNamesLastDot) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"/home/u/photo.Jpeg", "Jpeg"}, {"/home/u/PHOTO.BMP", "BMP"}, {"photo.tar.jpg", "jpg"},
        {"/home/u/photo", ""},          {"/home/u.d/photo", ""},      {"photo.", ""},
        {"", ""},                       {"/a/b/.jpg", "jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
}

TEST(WithDefaultExtension, AppendsOnlyToANameWithoutADot) {
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"/home/u/photo", "/home/u/photo.jpg"},
        {"/home/u.d/photo", "/home/u.d/photo.jpg"},
        {"/home/u/photo.bmp", "/home/u/photo.bmp"},
        {"/home/u/photo.JPG", "/home/u/photo.JPG"},
    };
    for (const auto& c : cases) EXPECT_EQ(withDefaultExtension(c.path, "jpg"), c.result) << c.path;
    // An empty default adds nothing, not even a dot.
    EXPECT_EQ(withDefaultExtension("/home/u/photo", ""), "/home/u/photo");
}

// A backslash separates folders on Windows and is part of a name elsewhere.
TEST(ExtensionOf, TakesTheSystemsFolderSeparators) {
#ifdef _WIN32
    EXPECT_EQ(extensionOf("C:\\Users\\u.d\\photo"), "");
    EXPECT_EQ(extensionOf("C:\\Users\\u\\photo.Jpeg"), "Jpeg");
    EXPECT_EQ(withDefaultExtension("C:\\Users\\u.d\\photo", "jpg"), "C:\\Users\\u.d\\photo.jpg");
#else
    // The name here is a.d\photo, so its last dot lies before the backslash.
    EXPECT_EQ(extensionOf("/home/u/a.d\\photo"), "d\\photo");
    EXPECT_EQ(withDefaultExtension("/home/u/a.d\\photo", "jpg"), "/home/u/a.d\\photo");
#endif
}

// Sizes and removal by a name in any script: UTF-8 inside.
TEST(LocalFiles, MeasureAndRemoveANameInAnyScript) {
    test::TempDir dir;
    const std::string path = dir.write("证件照 Ünïcode.jpg", std::vector<uint8_t>(1234, 7));
    EXPECT_EQ(localFileSize(path), std::optional<int64_t>(1234));
    EXPECT_TRUE(removeLocalFile(path));
    EXPECT_EQ(localFileSize(path), std::nullopt);
    // Removing a file that is already gone reports false.
    EXPECT_FALSE(removeLocalFile(path));
}

}  // namespace
}  // namespace ombrel
