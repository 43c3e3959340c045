// The main dialog's template, read back from the bytes the system gets: the
// header, the font, and every control with its class, identifier, text,
// place and styles.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "text/Utf16.h"
#include "ui/win32/DialogTemplateBytes.h"

namespace ombrel {
namespace {

struct Reader {
    const std::vector<uint16_t>& words;
    size_t at = 0;
    uint16_t word() { return words.at(at++); }
    uint32_t dword() {
        const uint32_t low = word();
        return low | uint32_t{word()} << 16;
    }
    std::string text() {
        std::wstring wide;
        for (uint16_t w; (w = word()) != 0;) wide += static_cast<wchar_t>(w);
        return utf8FromUtf16(wide);
    }
};

TEST(DialogTemplateBytes, MainDialogReadsBackAsItsTemplate) {
    const res::DialogTemplate& main = *res::findDialogTemplate(res::kMainDialog);
    const std::vector<uint16_t> bytes = dialogTemplateBytes(main);
    Reader r{bytes};
    EXPECT_EQ(r.dword(), 0x90c800c0u);  // popup, visible, caption, system menu, modal frame, font
    EXPECT_EQ(r.dword(), static_cast<uint32_t>(WS_EX_APPWINDOW));
    ASSERT_EQ(r.word(), main.controlCount);
    for (int expected : {0, 0, 271, 203}) EXPECT_EQ(r.word(), expected);
    EXPECT_EQ(r.word(), 0);  // no menu
    EXPECT_EQ(r.word(), 0);  // the dialog class
    EXPECT_EQ(r.text(), "网上报名照片压缩－－Corvane");
    EXPECT_EQ(r.word(), 9);
    EXPECT_EQ(r.text(), "宋体");

    const struct {
        uint16_t windowClass;
        uint32_t style;
        uint32_t extended;
    } expected[] = {
        {0x80, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},                                  // 转换
        {0x81, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 0},     // path
        {0x80, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},                                  // 浏览
        {0x82, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0},
        {0x82, WS_CHILD | WS_VISIBLE | WS_BORDER | SS_GRAYFRAME, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE},  // preview
    };
    for (size_t i = 0; i < main.controlCount; ++i) {
        const res::ControlTemplate& c = main.controls[i];
        if (r.at % 2) {
            EXPECT_EQ(r.word(), 0) << "padding before control " << i;
        }
        const uint32_t style = r.dword(), extended = r.dword();
        EXPECT_EQ(r.word(), c.rect.x) << i;
        EXPECT_EQ(r.word(), c.rect.y) << i;
        EXPECT_EQ(r.word(), c.rect.width) << i;
        EXPECT_EQ(r.word(), c.rect.height) << i;
        EXPECT_EQ(r.word(), static_cast<uint16_t>(c.id)) << i;
        EXPECT_EQ(r.word(), 0xFFFF) << i;
        const uint16_t windowClass = r.word();
        EXPECT_EQ(r.text(), c.text) << i;
        EXPECT_EQ(r.word(), 0) << i;  // no creation data
        if (i < std::size(expected)) {
            EXPECT_EQ(windowClass, expected[i].windowClass) << i;
            EXPECT_EQ(style, expected[i].style) << i;
            EXPECT_EQ(extended, expected[i].extended) << i;
        }
    }
    EXPECT_EQ(r.at, bytes.size());
}

// The About box's icon names its resource instead of a text; its OK button
// is the default one.
TEST(DialogTemplateBytes, AboutBoxIconNamesItsResource) {
    const std::vector<uint16_t> bytes = dialogTemplateBytes(*res::findDialogTemplate(res::kAboutDialog));
    Reader r{bytes};
    r.dword();
    r.dword();
    ASSERT_EQ(r.word(), 4);
    r.at += 6;  // place, size, menu, class
    EXPECT_EQ(r.text(), "关于 Ombrel");
    r.word();
    r.text();
    if (r.at % 2) r.word();
    EXPECT_EQ(r.dword(), static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | SS_ICON));
    r.at += 2 + 4 + 1;  // extended style, place and size, identifier
    EXPECT_EQ(r.word(), 0xFFFF);
    EXPECT_EQ(r.word(), 0x82);
    EXPECT_EQ(r.word(), 0xFFFF);
    EXPECT_EQ(r.word(), res::kAppIcon);
}

}  // namespace
}  // namespace ombrel
