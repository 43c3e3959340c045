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
// English words are longer: the labels and the hint are wider, the path box
// starts further right; the preview frame keeps its place and size, so the
// picture sits where it sat.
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
    {kSizeLabel, ControlKind::Label, "Static", {72, 171, 56, 14}, kGroup},
    {kNoIdentifier, ControlKind::Label, "Size:", {24, 171, 40, 14}, kGroup},
    {kNoIdentifier, ControlKind::GroupBox, "", {17, 32, 113, 156}, kNoStyle},
    {kHintLabel, ControlKind::Label, "Browse->Convert->Save", {153, 165, 108, 14}, kGroup},
};

// Beside the main dialog, right of its 271 units: the view button and the
// language menu, whose label reads in both languages so that either
// speaker finds it.
const ControlTemplate kAdditionControls[] = {
    {kViewButton, ControlKind::PushButton, "查看", {271, 10, 44, 17}, kTabStop},
    {kLanguageButton, ControlKind::PushButton, "语言/Language", {319, 10, 72, 17}, kTabStop},
};
const ControlTemplate kAdditionControlsEnglish[] = {
    {kViewButton, ControlKind::PushButton, "View...", {271, 10, 44, 17}, kTabStop},
    {kLanguageButton, ControlKind::PushButton, "语言/Language", {319, 10, 72, 17}, kTabStop},
};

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
