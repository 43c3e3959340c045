// Dialog templates 102 (the main window) and 100 (the About box), and the
// string table; the main window in English (103) and what the window adds
// beside it (104, 105).

#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace ombrel::res {
namespace {

constexpr const char* kDialogFont = "宋体";
constexpr int kDialogFontPoints = 9;

const ControlTemplate kMainControls[] = {
    {kConvertButton, ControlKind::PushButton, "转换", {153, 133, 43, 19}, kTabStop},
    {kPathBox, ControlKind::EditBox, "", {71, 9, 133, 18}, kBorder | kTabStop | kReadOnly | kAutoHScroll},
    {kBrowseButton, ControlKind::PushButton, "浏览", {211, 10, 53, 17}, kTabStop},
    {kNoIdentifier, ControlKind::Label, "打开文件路径：", {7, 14, 57, 17}, kGroup},
    {kPreviewFrame, ControlKind::Frame, "", {32, 42, 86, 117}, kBorder | kGrayFrame | kStaticEdge | kClientEdge},
    {kHeightBox, ControlKind::EditBox, "", {203, 51, 50, 17}, kBorder | kTabStop | kAutoHScroll},
    {kWidthBox, ControlKind::EditBox, "", {203, 94, 50, 17}, kBorder | kTabStop | kAutoHScroll},
    {kNoIdentifier, ControlKind::Label, "图像高度：", {160, 54, 42, 17}, kGroup},
    {kNoIdentifier, ControlKind::Label, "图像宽度：", {160, 98, 42, 17}, kGroup},
    {kSaveButton, ControlKind::PushButton, "保存", {210, 133, 40, 19}, kTabStop},
    {kNoIdentifier, ControlKind::GroupBox, "", {146, 32, 118, 156}, kNoStyle},
    {kSizeLabel, ControlKind::Label, "Static", {72, 171, 56, 14}, kGroup},
    {kNoIdentifier, ControlKind::Label, "图像大小：", {24, 171, 40, 14}, kGroup},
    {kNoIdentifier, ControlKind::GroupBox, "", {17, 32, 113, 156}, kNoStyle},
    {kHintLabel, ControlKind::Label, "操作顺序:浏览->转换->保存", {153, 165, 102, 14}, kGroup},
};

// The controls of 102 in its order, with their identifiers and styles. The
// English words are longer: the path label and the hint are wider, and the
// size line starts further left, so that "58 kb, quality 87" fits; the
// preview frame keeps its place and size, so the picture sits where it sat.
const ControlTemplate kMainControlsEnglish[] = {
    {kConvertButton, ControlKind::PushButton, "Convert", {153, 133, 43, 19}, kTabStop},
    {kPathBox, ControlKind::EditBox, "", {71, 9, 133, 18}, kBorder | kTabStop | kReadOnly | kAutoHScroll},
    {kBrowseButton, ControlKind::PushButton, "Browse...", {211, 10, 53, 17}, kTabStop},
    {kNoIdentifier, ControlKind::Label, "Opened file:", {7, 14, 62, 17}, kGroup},
    {kPreviewFrame, ControlKind::Frame, "", {32, 42, 86, 117}, kBorder | kGrayFrame | kStaticEdge | kClientEdge},
    {kHeightBox, ControlKind::EditBox, "", {203, 51, 50, 17}, kBorder | kTabStop | kAutoHScroll},
    {kWidthBox, ControlKind::EditBox, "", {203, 94, 50, 17}, kBorder | kTabStop | kAutoHScroll},
    {kNoIdentifier, ControlKind::Label, "Height:", {160, 54, 42, 17}, kGroup},
    {kNoIdentifier, ControlKind::Label, "Width:", {160, 98, 42, 17}, kGroup},
    {kSaveButton, ControlKind::PushButton, "Save", {210, 133, 40, 19}, kTabStop},
    {kNoIdentifier, ControlKind::GroupBox, "", {146, 32, 118, 156}, kNoStyle},
    {kSizeLabel, ControlKind::Label, "Static", {46, 171, 82, 14}, kGroup},
    {kNoIdentifier, ControlKind::Label, "Size:", {22, 171, 24, 14}, kGroup},
    {kNoIdentifier, ControlKind::GroupBox, "", {17, 32, 113, 156}, kNoStyle},
    {kHintLabel, ControlKind::Label, "Browse->Convert->Save", {153, 165, 108, 14}, kGroup},
};

// Beside the main dialog, right of its 271 units: the view button, the
// language menu, whose label reads in both languages so that either
// speaker finds it, and the fit-a-form panel, level with the dialog's own
// group boxes. Under all three boxes, the width of the window, the line that
// tells a form's file at length ("40,960 字节，由 2,048 字节填充而成，质量
// 100"), for which the size label, inside its box, has no room.
// One layout in both languages, so that the two lists hold the same controls
// in the same order (relayoutDialog relies on it); only the texts differ.
#define OMBREL_ADDITIONS(view, fitForm, size, fileSize, dpi, stretch, crop, smooth, bilinear, hint)              \
    {kViewButton, ControlKind::PushButton, view, {271, 10, 44, 17}, kTabStop},                                   \
    {kLanguageButton, ControlKind::PushButton, "语言/Language", {319, 10, 72, 17}, kTabStop},                    \
    {kFitPanel, ControlKind::GroupBox, fitForm, {271, 32, 120, 156}, kNoStyle},                                  \
    {kNoIdentifier, ControlKind::Label, size, {277, 42, 60, 12}, kGroup},                                        \
    {kPresetList, ControlKind::ComboBox, "", {277, 54, 108, 15}, kTabStop},                                       \
    {kNoIdentifier, ControlKind::Label, fileSize, {277, 70, 104, 12}, kGroup},                                   \
    {kKbMinBox, ControlKind::EditBox, "", {277, 82, 36, 15}, kBorder | kTabStop | kAutoHScroll},                 \
    {kNoIdentifier, ControlKind::Label, "-", {316, 84, 6, 12}, kGroup},                                          \
    {kKbMaxBox, ControlKind::EditBox, "", {324, 82, 36, 15}, kBorder | kTabStop | kAutoHScroll},                 \
    {kNoIdentifier, ControlKind::Label, "KB", {364, 84, 16, 12}, kGroup},                                        \
    {kNoIdentifier, ControlKind::Label, dpi, {277, 102, 30, 12}, kGroup},                                        \
    {kDpiBox, ControlKind::EditBox, "", {311, 99, 36, 15}, kBorder | kTabStop | kAutoHScroll},                  \
    {kStretchChoice, ControlKind::RadioButton, stretch, {277, 116, 50, 13}, kTabStop | kGroup},                  \
    {kCropChoice, ControlKind::RadioButton, crop, {330, 116, 50, 13}, kTabStop},                                 \
    {kSmoothChoice, ControlKind::RadioButton, smooth, {277, 130, 50, 13}, kTabStop | kGroup},                    \
    {kBilinearChoice, ControlKind::RadioButton, bilinear, {330, 130, 55, 13}, kTabStop},                         \
    {kNoIdentifier, ControlKind::Label, hint, {277, 145, 110, 42}, kGroup | kMultiLine},                         \
    {kFormSizeLine, ControlKind::Label, "", {17, 190, 374, 11}, kGroup},

const ControlTemplate kAdditionControls[] = {OMBREL_ADDITIONS(
    "查看", "适合表格", "规格：", "文件大小：", "DPI：", "拉伸", "裁剪", "平滑", "双线性",
    "大小留空表示不限。选“裁剪”时，预览中的框就是要剪下的部分：用鼠标拖动或用方向键移动它。")};
const ControlTemplate kAdditionControlsEnglish[] = {OMBREL_ADDITIONS(
    "View...", "Fit a form", "Size:", "File size:", "DPI:", "Stretch", "Crop", "Smooth", "Bilinear",
    "An empty size box means no limit. With Crop, the box in the preview is what is cut out: drag it or move it "
    "with the arrow keys.")};
#undef OMBREL_ADDITIONS

const ControlTemplate kAboutControls[] = {
    {kNoIdentifier, ControlKind::Icon, "", {11, 17, 20, 20}, kNoStyle, kAppIcon},
    {kNoIdentifier, ControlKind::Label, "Ombrel 1.0 版", {40, 10, 119, 8}, kGroup | kNoPrefix},
    {kNoIdentifier, ControlKind::Label, "版权所有 (C) 2026 Ombrel", {40, 25, 119, 8}, kGroup},
    {kOkButton, ControlKind::PushButton, "确定", {178, 7, 50, 14}, kGroup | kTabStop | kDefaultButton},
};

const DialogTemplate kTemplates[] = {
    {kMainDialog, "网上报名照片压缩－－Corvane", kDialogFont, kDialogFontPoints, {0, 0, 271, 203},
     kCaption | kSystemMenu | kModalFrame | kAppWindow, kMainControls, std::size(kMainControls)},
    {kMainDialogEnglish, "Registration Photo Compressor -- Corvane", kDialogFont, kDialogFontPoints,
     {0, 0, 271, 203}, kCaption | kSystemMenu | kModalFrame | kAppWindow, kMainControlsEnglish,
     std::size(kMainControlsEnglish)},
    // The additions' rectangle is the whole window they make.
    {kWindowAdditions, "", kDialogFont, kDialogFontPoints, {0, 0, 396, 203}, kNoStyle, kAdditionControls,
     std::size(kAdditionControls)},
    {kWindowAdditionsEnglish, "", kDialogFont, kDialogFontPoints, {0, 0, 396, 203}, kNoStyle,
     kAdditionControlsEnglish, std::size(kAdditionControlsEnglish)},
    {kAboutDialog, "关于 Ombrel", kDialogFont, kDialogFontPoints, {0, 0, 235, 55},
     kCaption | kSystemMenu | kModalFrame, kAboutControls, std::size(kAboutControls)},
};

struct StringEntry {
    int id;
    const char* text;
};

// Text for a system-menu item that would open the About box. The program
// adds no such item; the entry is kept with the other resources.
const StringEntry kStrings[] = {
    {kAboutMenuString, "关于 Ombrel(&A)..."},
};

}  // namespace

const DialogTemplate* findDialogTemplate(int id) {
    for (const DialogTemplate& t : kTemplates)
        if (t.id == id) return &t;
    return nullptr;
}

const char* findString(int id) {
    for (const StringEntry& s : kStrings)
        if (s.id == id) return s.text;
    return nullptr;
}

}  // namespace ombrel::res
