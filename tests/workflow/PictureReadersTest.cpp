/*
 * Checks the lookup of a picture reader by extension and by first bytes, and the texts for the
 * dialogs and the list of extensions. Lookup rows pair an input with the expected kind name, or
 * with a null pointer for no reader. The texts are compared whole, so a changed label, order or
 * separator fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "workflow/PictureReaders.h"

namespace ombrel {
namespace {

TEST(PictureReaders, ExtensionChoosesTheReader) {
    // The match is exact, so a caller has to pass capitals without the dot: bmp finds nothing.
    const struct {
        const char* extension;
        const char* kind;  // nullptr: no reader
    } cases[] = {
        {"BMP", "BMP"}, {"JPG", "JPEG"}, {"JPEG", "JPEG"}, {"bmp", nullptr}, {"JPE", nullptr},
        {"PNG", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const PictureReader* reader = readerForExtension(c.extension);
        if (c.kind == nullptr) {
            EXPECT_EQ(reader, nullptr) << c.extension;
        } else {
            // Ends the test before a null reader is dereferenced.
            ASSERT_NE(reader, nullptr) << c.extension;
            EXPECT_STREQ(reader->kindName, c.kind);
        }
    }
}

TEST(PictureReaders, SignatureChoosesTheReader) {
    const struct {
        // A bare literal ends at its first zero byte when it becomes a std::string, so the first
        // row passes three bytes.
        std::string head;
        const char* kind;
    } cases[] = {
        {"BM\x36\0\0\0", "BMP"},
        {"\xFF\xD8\xFF\xE0", "JPEG"},
        {"\xFF\xD8\xFF", "JPEG"},
        {"\xFF\xD8", nullptr},  // too short to tell
        {"B", nullptr},
        {"\x89PNG\r\n\x1a\n", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.head.data());
        const PictureReader* reader = readerForSignature(bytes, c.head.size());
        if (c.kind == nullptr)
            EXPECT_EQ(reader, nullptr) << c.head;
        else
            EXPECT_STREQ(reader ? reader->kindName : "none", c.kind) << c.head;
    }
}

// The window's dialogs keep their texts byte for byte.
TEST(PictureReaders, DialogFiltersAreBuiltFromTheTable) {
    // Each choice is a label and a pattern parted by bars, and a double bar ends the list. The
    // .jpeg extension has a reader but no pattern here.
    EXPECT_EQ(openDialogFilter(Language::kChinese),
              "所支持的文件(*.bmp,*.jpg)|*.bmp;*.jpg|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg||");
    EXPECT_EQ(saveDialogFilter(Language::kChinese), "JPEG文件(*.jpg)|*.jpg||");
    EXPECT_EQ(openDialogFilter(Language::kEnglish),
              "Supported files(*.bmp,*.jpg)|*.bmp;*.jpg|Bitmap files(*.bmp)|*.bmp|JPEG files(*.jpg)|*.jpg||");
    EXPECT_EQ(saveDialogFilter(Language::kEnglish), "JPEG files(*.jpg)|*.jpg||");
}

TEST(PictureReaders, ExtensionsListNamesEveryExtensionRead) {
    EXPECT_EQ(readExtensionsList(), ".bmp, .jpg, .jpeg");
}

}  // namespace
}  // namespace ombrel
