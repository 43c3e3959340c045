#pragma once
// A dialog driven through the scripted platform, in a fresh directory that is
// the current directory for the test (as a file dialog would leave it).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "image/Dib.h"
#include "platform/ScriptedPlatform.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "ui/CompressDlg.h"

namespace ombrel::test {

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
