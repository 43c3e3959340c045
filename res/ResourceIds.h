#pragma once
// Resource and control identifiers of the program.

namespace ombrel::res {

constexpr int kAboutDialog = 100;
constexpr int kAboutMenuString = 101;
constexpr int kMainDialog = 102;
// The main dialog in English: the controls of 102, in its order, laid out
// for the English texts.
constexpr int kMainDialogEnglish = 103;
// What the window adds beside the main dialog, in Chinese and in English.
constexpr int kWindowAdditions = 104;
constexpr int kWindowAdditionsEnglish = 105;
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
// Controls the window adds beside the main dialog.
constexpr int kViewButton = 1012;
constexpr int kLanguageButton = 1013;
// Under the three group boxes: the size of a form's file, at length.
constexpr int kFormSizeLine = 1014;
// The fit-a-form panel.
constexpr int kFitPanel = 1020;
constexpr int kPresetList = 1021;
constexpr int kKbMinBox = 1022;
constexpr int kKbMaxBox = 1023;
constexpr int kDpiBox = 1024;
constexpr int kStretchChoice = 1025;
constexpr int kCropChoice = 1026;
constexpr int kSmoothChoice = 1027;
constexpr int kBilinearChoice = 1028;
// The commands of the language button's menu in the Windows window.
constexpr int kChineseCommand = 1030;
constexpr int kEnglishCommand = 1031;

// The OK button of the About box.
constexpr int kOkButton = 1;

}  // namespace ombrel::res
