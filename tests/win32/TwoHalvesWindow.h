#pragma once
// The Windows window opened on a picture of two halves (TwoHalves.h), for
// the tests that read back where and how large it draws the picture.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TwoHalves.h"
#include "WindowDriver.h"
#include "image/CropBox.h"
#include "res/ResourceIds.h"
#include "support/TempDir.h"
#include "ui/CompressDlg.h"
#include "ui/WindowLogic.h"

namespace ombrel::test {

class TwoHalvesWindow : public ::testing::Test {
protected:
    // The window open on a picture of width x height, its preview shown.
    void open(int32_t width, int32_t height) {
        path_ = writeTwoHalves(dir_, width, height);
        ASSERT_FALSE(path_.empty());
        CompressDialogWin32::Start start;
        start.file = path_;
        window_ = std::make_unique<WindowDriver>(start);
        ASSERT_TRUE(dialog().HasPreview());
    }
    WindowLogic& logic() { return window_->dialog().logic(); }
    CCompressDlg& dialog() { return logic().dialog(); }
    HWND frame() const { return window_->control(res::kPreviewFrame); }
    CropBox box() { return *dialog().GetCropBox(); }

    TempDir dir_;
    std::string path_;
    std::unique_ptr<WindowDriver> window_;
};

}  // namespace ombrel::test
