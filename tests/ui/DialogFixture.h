#pragma once
// A dialog driven through the scripted platform, in a fresh directory that is
// the current directory for the test (as a file dialog would leave it), and
// builders for the picture files it opens.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "image/Dib.h"
#include "platform/ScriptedPlatform.h"
#include "support/TempDir.h"
#include "ui/CompressDlg.h"

namespace ombrel::test {

// Fills a picture with a smooth pattern, so that it is not trivially
// compressed and every row and column differs.
void fillPattern(CDib& picture);

// Writes a patterned BMP file of the given size and depth; returns its path.
std::string writeBmpPicture(const TempDir& dir, const std::string& name, int32_t width,
                            int32_t height, uint8_t bitCount = 24);
// Writes a patterned JPEG file of the given size; returns its path.
std::string writeJpegPicture(const TempDir& dir, const std::string& name, int32_t width,
                             int32_t height);

class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    // One press of Browse that picks the path, or cancels.
    void browse(const std::string& path);
    void browseCancelled();
    // One press of Save that names the path.
    void save(const std::string& path);

    std::filesystem::path previousDirectory_;
    TempDir dir;
    ScriptedPlatform platform;
    CCompressDlg dlg{platform};
};

}  // namespace ombrel::test
