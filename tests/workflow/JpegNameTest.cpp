/*
 * Checks how an output argument becomes the path of a JPEG file, through a filter on names, a
 * builder of names inside a folder, and the choice between standard output, a file and a refusal.
 * Expected values stand in tables. Only the last test touches the disk, because a folder named
 * without a trailing slash is known as one only by being there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "workflow/JpegName.h"

namespace ombrel {
namespace {

TEST(JpegName, OnlyNamesOfAnotherPictureKindAreRefused) {
    // The last extension of the last path part decides, in either case: the png of dir.png is
    // ignored, and an unknown ending such as .john passes.
    for (const char* name : {"a.jpg", "a.JPG", "a.jpeg", "dir.png/a.Jpeg", "a.txt", "tmp.Xa3kQ9", "smith.john", "a.jpe"})
        EXPECT_TRUE(isJpegName(name)) << name;
    for (const char* name : {"a.png", "a.bmp", "a.jpg.png", "a.WEBP", "a.heic", "a.tif", "a.tiff", "a.gif", "a.Svg"})
        EXPECT_FALSE(isJpegName(name)) << name;
}

TEST(JpegName, FolderGetsTheInputsNameWithJpg) {
    // Only the last extension is replaced, so the 2024 stays, and the leading dot of .hidden
    // starts no extension.
    const struct {
        const char* folder;
        const char* input;
        const char* name;
    } cases[] = {
        {"out", "photo.bmp", "out/photo.jpg"},
        {"out/", "in/photo.PNG", "out/photo.jpg"},
        {"out", "in.d/holiday.2024.heic", "out/holiday.2024.jpg"},
        {"out", "noextension", "out/noextension.jpg"},
        {"out", ".hidden", "out/.hidden.jpg"},
        {"/", "a.bmp", "/a.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(jpegNameInFolder(c.folder, c.input), c.name) << c.folder << " " << c.input;
}

TEST(JpegName, DestinationOfAnOutputName) {
    test::TempDir dir;
    const std::string folder = dir.file("existing");
    std::filesystem::create_directory(folder);
    using Kind = JpegDestination::Kind;
    // Without a trailing slash, "existing" is taken as a folder because it exists, while "new"
    // gains .jpg.
    const struct {
        std::string output;
        Kind kind;
        std::string path;
    } cases[] = {
        {"-", Kind::kStandardOutput, ""},
        {folder, Kind::kFile, folder + "/photo.jpg"},
        {folder + "/", Kind::kFile, folder + "/photo.jpg"},
        {dir.file("new") + "/", Kind::kFile, dir.file("new") + "/photo.jpg"},  // named as a folder
        {dir.file("new"), Kind::kFile, dir.file("new") + ".jpg"},
        {"out.JPEG", Kind::kFile, "out.JPEG"},
        {"out.png", Kind::kNotJpegName, "out.png"},
        {"./-", Kind::kFile, "./-.jpg"},
    };
    for (const auto& c : cases) {
        const JpegDestination destination = jpegDestination(c.output, "in/photo.bmp");
        EXPECT_EQ(destination.kind, c.kind) << c.output;
        if (c.kind != Kind::kStandardOutput) {
            EXPECT_EQ(destination.path, c.path) << c.output;
        }
    }
}

}  // namespace
}  // namespace ombrel
