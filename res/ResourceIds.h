#pragma once
// Resource and control identifiers of the program.

namespace ombrel::res {

constexpr int kAboutDialog = 100;
constexpr int kAboutMenuString = 101;
constexpr int kMainDialog = 102;
constexpr int kAppIcon = 128;

// Controls of the main dialog.
constexpr int kConvertButton = 1000;
constexpr int kPathBox = 1001;
constexpr int kBrowseButton = 1002;
constexpr int kPreviewFrame = 1003;
constexpr int kHeightBox = 1004;
constexpr int kWidthBox = 1005;
constexpr int kSaveButton = 1006;
constexpr int kSizeLabel = 1010;
constexpr int kHintLabel = 1011;

// The OK button of the About box.
constexpr int kOkButton = 1;

}  // namespace ombrel::res
