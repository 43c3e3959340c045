#include <gtest/gtest.h>

#include "files/FilePaths.h"

namespace ombrel {
namespace {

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
    EXPECT_EQ(withDefaultExtension("/home/u/photo", ""), "/home/u/photo");
}

}  // namespace
}  // namespace ombrel
