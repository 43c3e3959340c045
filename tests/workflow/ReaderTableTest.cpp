/*
 * Checks the table of picture readers: the lookup by extension and by first bytes, the texts built
 * from its rows, and the flag for names that the window reads by. The lookup tests do not depend
 * on the codecs built in, so a kind whose codec is left out must still have its row. The dialog
 * texts do depend on them, and the preprocessor picks which ones are compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/BuiltKinds.h"
#include "workflow/ReaderTable.h"

namespace ombrel {
namespace {

TEST(ReaderTable, ExtensionChoosesTheReader) {
    // Keys are in capitals, and several may lead to one reader: HEIC, HEIF and AVIF all give HEIF.
    const struct {
        const char* extension;
        const char* kind;  // nullptr: no reader
    } cases[] = {
        {"BMP", "BMP"},   {"JPG", "JPEG"},  {"JPEG", "JPEG"}, {"bmp", nullptr},  {"JPE", nullptr},
        {"PNG", "PNG"},   {"WEBP", "WebP"}, {"HEIC", "HEIF"}, {"HEIF", "HEIF"}, {"AVIF", "HEIF"},
        {"TIF", "TIFF"},  {"TIFF", "TIFF"}, {"GIF", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const PictureReader* reader = readerForExtension(c.extension);
        if (c.kind == nullptr) {
            EXPECT_EQ(reader, nullptr) << c.extension;
        } else {
            ASSERT_NE(reader, nullptr) << c.extension;
            EXPECT_STREQ(reader->kindName, c.kind);
        }
    }
}

TEST(ReaderTable, SignatureChoosesTheReader) {
    const struct {
        // Heads with zero bytes inside give their length, since a string made from a bare literal
        // ends at the first zero. The HEIF literal is split after \x18 because a hex escape runs
        // on over hex digits, and the f of ftyp is one.
        std::string head;
        const char* kind;
    } cases[] = {
        {"BM\x36\0\0\0", "BMP"},
        {"\xFF\xD8\xFF\xE0", "JPEG"},
        {"\xFF\xD8\xFF", "JPEG"},
        {"\xFF\xD8", nullptr},  // too short to tell
        {"B", nullptr},
        {"\x89PNG\r\n\x1a\n", "PNG"},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "WebP"},
        {std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24), "HEIF"},
        {std::string("II*\0", 4), "TIFF"},
        {std::string("MM\0*", 4), "TIFF"},
        {"GIF89a", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.head.data());
        const PictureReader* reader = readerForSignature(bytes, c.head.size());
        // A missing reader is compared as "none" below, so the check fails with a readable line
        // and no null pointer is dereferenced.
        if (c.kind == nullptr)
            EXPECT_EQ(reader, nullptr) << c.head;
        else
            EXPECT_STREQ(reader ? reader->kindName : "none", c.kind) << c.head;
    }
}

// The window's dialogs keep the texts of their BMP and JPEG choices byte for
// byte; the first choice takes every kind read.
TEST(ReaderTable, DialogFiltersAreBuiltFromTheTable) {
#if OMBREL_WITH_PNG && OMBREL_WITH_WEBP && OMBREL_WITH_HEIF && OMBREL_WITH_TIFF
    // The first choice joins the patterns with commas in its label and with semicolons in its
    // filter. A kind with several extensions, such as TIFF, does the same in its own choice.
    EXPECT_EQ(openDialogFilter(Language::kChinese),
              "所支持的文件(*.bmp,*.jpg,*.png,*.webp,*.heic,*.heif,*.avif,*.tif,*.tiff)|"
              "*.bmp;*.jpg;*.png;*.webp;*.heic;*.heif;*.avif;*.tif;*.tiff|"
              "位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|WebP文件(*.webp)|*.webp|"
              "HEIF文件(*.heic,*.heif,*.avif)|*.heic;*.heif;*.avif|TIFF文件(*.tif,*.tiff)|*.tif;*.tiff||");
    EXPECT_EQ(saveDialogFilter(Language::kChinese), "JPEG文件(*.jpg)|*.jpg||");
    EXPECT_EQ(openDialogFilter(Language::kEnglish),
              "Supported files(*.bmp,*.jpg,*.png,*.webp,*.heic,*.heif,*.avif,*.tif,*.tiff)|"
              "*.bmp;*.jpg;*.png;*.webp;*.heic;*.heif;*.avif;*.tif;*.tiff|"
              "Bitmap files(*.bmp)|*.bmp|JPEG files(*.jpg)|*.jpg|PNG files(*.png)|*.png|WebP files(*.webp)|*.webp|"
              "HEIF files(*.heic,*.heif,*.avif)|*.heic;*.heif;*.avif|TIFF files(*.tif,*.tiff)|*.tif;*.tiff||");
#elif !OMBREL_WITH_PNG && !OMBREL_WITH_WEBP && !OMBREL_WITH_HEIF && !OMBREL_WITH_TIFF
    // Without the optional codecs, the window's own filter of BMP and JPEG.
    EXPECT_EQ(openDialogFilter(Language::kChinese),
              "所支持的文件(*.bmp,*.jpg)|*.bmp;*.jpg|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg||");
    EXPECT_EQ(openDialogFilter(Language::kEnglish),
              "Supported files(*.bmp,*.jpg)|*.bmp;*.jpg|Bitmap files(*.bmp)|*.bmp|JPEG files(*.jpg)|*.jpg||");
#endif
    // Saving offers JPEG alone, whatever codecs are built in. This check stands outside the
    // conditions, so it is the one that a build with only some of the codecs still makes.
    EXPECT_EQ(saveDialogFilter(Language::kEnglish), "JPEG files(*.jpg)|*.jpg||");
}

TEST(ReaderTable, KindsListNamesEveryKindRead) {
    // The expected list comes from the test support, so no fixed text ties this check to one set
    // of codecs.
    EXPECT_EQ(readKindsList(), test::kindsReadList());
}

// The window reads only these by their names, as it always has; every other
// name by content.
TEST(ReaderTable, OnlyBmpAndJpegNamesAreReadByName) {
    // Comparing for equality works both ways: another kind with the flag set fails, and so does
    // BMP or JPEG without it.
    for (const PictureReader& reader : pictureReaders())
        EXPECT_EQ(reader.windowReadsByName, reader.kind == PictureKind::kBmp || reader.kind == PictureKind::kJpeg)
            << reader.kindName;
}

}  // namespace
}  // namespace ombrel
