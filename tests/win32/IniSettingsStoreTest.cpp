// The Windows window's settings file: what it holds comes back, in a new
// file that took the old one's place whole, and what is not its own is
// left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "ui/win32/IniSettingsStore.h"

namespace ombrel {
namespace {

std::string fileText(const std::string& path) {
    const std::vector<uint8_t> bytes = test::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(IniSettingsStore, WhatIsSavedIsReadBackInANewStore) {
    test::TempDir dir;
    const std::string file = dir.file("Ombrel\\settings.ini");
    {
        IniSettingsStore store(file);
        EXPECT_FALSE(store.value("folder"));
        store.setValue("folder", "C:\\照片\\a=b");
        store.setValue("targetWidth", "295");
        store.setValue("kbMin", "");
        ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(fileText(file), "[Ombrel]\r\nfolder=C:\\照片\\a=b\r\nkbMin=\r\ntargetWidth=295\r\n");
    // Only the file itself is left in its folder: the new one took its place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "Ombrel"),
                            std::filesystem::directory_iterator()),
              1);
    IniSettingsStore again(file);
    EXPECT_EQ(again.value("folder"), "C:\\照片\\a=b");
    EXPECT_EQ(again.value("targetWidth"), "295");
    EXPECT_EQ(again.value("kbMin"), "");
    EXPECT_FALSE(again.value("language"));
}

TEST(IniSettingsStore, ReadsWhatAnEditorMayHaveMadeOfIt) {
    const auto values = IniSettingsStore::valuesOf(
        "\xEF\xBB\xBF; a comment\n[Ombrel]\r\nlanguage=en\nno equals sign\n=no key\ndpi=300");
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"dpi", "300"}, {"language", "en"}}));
    EXPECT_TRUE(IniSettingsStore::valuesOf("").empty());
}

TEST(IniSettingsStore, KeepsNoValueThatWouldBreakItsLines) {
    test::TempDir dir;
    IniSettingsStore store(dir.file("settings.ini"));
    store.setValue("folder", "one\r\nlanguage=zh");
    store.setValue("two=keys", "x");
    store.setValue("[section", "x");
    store.setValue("", "x");
    EXPECT_FALSE(store.value("folder"));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(fileText(dir.file("settings.ini")), "[Ombrel]\r\n");
}

TEST(IniSettingsStore, AFileThatIsNoSettingsFileHoldsNothing) {
    test::TempDir dir;
    // A folder where the file would be, and a store without a file.
    std::filesystem::create_directory(dir.path() / "settings.ini");
    IniSettingsStore folder(dir.file("settings.ini"));
    EXPECT_FALSE(folder.value("folder"));
    folder.setValue("dpi", "300");
    EXPECT_FALSE(folder.save());
    EXPECT_FALSE(IniSettingsStore("").save());
}

}  // namespace
}  // namespace ombrel
