/*
 * Turns a toolkit-free dialog description into the stream of 16-bit words that Windows parses as a
 * dialog template. Both public functions go through templateBytes, which writes the header and
 * then has writeControls append the items of one or two control lists. Everything lands in a
 * single Words buffer, so the order of the calls is the binary layout: a word added, dropped or
 * moved shifts all that follows. The res style flags are translated to Win32 bits on the way.
 */
#include "ui/win32/DialogTemplateBytes.h"

#include <windows.h>

#include <string>

#include "text/Utf16.h"

namespace ombrel {
namespace {

using res::ControlKind;

// The predefined window classes, by their atoms.
constexpr uint16_t kButtonClass = 0x0080;
constexpr uint16_t kEditClass = 0x0081;
constexpr uint16_t kStaticClass = 0x0082;
constexpr uint16_t kComboBoxClass = 0x0085;

class Words {
public:
    void word(uint16_t w) { words_.push_back(w); }
    // The low word goes first, as a 32-bit value lies in memory on Windows: 0x00040000 becomes
    // 0x0000, 0x0004.
    void dword(uint32_t d) {
        word(static_cast<uint16_t>(d & 0xFFFF));
        word(static_cast<uint16_t>(d >> 16));
    }
    // A null pointer is written like an empty string, as the lone terminating zero.
    void text(const char* utf8) {
        for (wchar_t c : utf16FromUtf8(utf8 ? utf8 : "")) word(static_cast<uint16_t>(c));
        word(0);
    }
    // Items start on a double-word boundary.
    void alignToDword() {
        // Counted from the start of the buffer: after 33 words one zero is added, and the next
        // item begins at word 34, byte 68.
        if (words_.size() % 2) word(0);
    }
    std::vector<uint16_t> take() { return std::move(words_); }

private:
    std::vector<uint16_t> words_;
};

uint32_t dialogStyle(uint32_t styles) {
    // DS_SETFONT tells the system that a point size and a face name follow the caption.
    // templateBytes writes both without a condition, so the flag has to stay set, or those words
    // would be read as part of the first item.
    uint32_t style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    if (styles & res::kCaption) style |= WS_CAPTION;
    if (styles & res::kSystemMenu) style |= WS_SYSMENU;
    if (styles & res::kModalFrame) style |= DS_MODALFRAME;
    return style;
}

uint32_t controlStyle(const res::ControlTemplate& c) {
    uint32_t style = WS_CHILD | WS_VISIBLE;
    const uint32_t s = c.styles;
    if (s & res::kTabStop) style |= WS_TABSTOP;
    if (s & res::kGroup) style |= WS_GROUP;
    if (s & res::kBorder) style |= WS_BORDER;
    switch (c.kind) {
        case ControlKind::PushButton: style |= (s & res::kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; break;
        case ControlKind::EditBox:
            style |= ES_LEFT;
            if (s & res::kReadOnly) style |= ES_READONLY;
            if (s & res::kAutoHScroll) style |= ES_AUTOHSCROLL;
            break;
        case ControlKind::Label:
            style |= SS_LEFT;
            if (s & res::kNoPrefix) style |= SS_NOPREFIX;
            break;
        case ControlKind::Frame: style |= (s & res::kGrayFrame) ? SS_GRAYFRAME : SS_BLACKFRAME; break;
        case ControlKind::GroupBox: style |= BS_GROUPBOX; break;
        case ControlKind::Icon: style |= SS_ICON; break;
        case ControlKind::ComboBox: style |= CBS_DROPDOWNLIST | WS_VSCROLL; break;
        // The system clears the other automatic radio buttons of the same group, so kGroup in the
        // templates decides which buttons exclude each other.
        case ControlKind::RadioButton: style |= BS_AUTORADIOBUTTON; break;
    }
    return style;
}

uint32_t controlExtendedStyle(uint32_t styles) {
    uint32_t style = 0;
    if (styles & res::kStaticEdge) style |= WS_EX_STATICEDGE;
    if (styles & res::kClientEdge) style |= WS_EX_CLIENTEDGE;
    return style;
}

uint16_t windowClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::RadioButton:
        case ControlKind::GroupBox: return kButtonClass;
        case ControlKind::EditBox: return kEditClass;
        case ControlKind::ComboBox: return kComboBoxClass;
        // Labels, frames and icons share the static class; the SS_ bits from controlStyle tell
        // them apart.
        default: return kStaticClass;
    }
}

// The open list of the preset choice shows its few items without a scroll bar.
constexpr int kDroppedListHeight = 64;

void writeControls(Words& w, const res::DialogTemplate& dialog) {
    for (const res::ControlTemplate& c : dialog) {
        w.alignToDword();
        w.dword(controlStyle(c));
        w.dword(controlExtendedStyle(c.styles));
        const res::DialogUnitRect rect = systemControlRect(c);
        // The cast keeps the bit pattern, so a negative position such as -2 is stored as 0xFFFE
        // and read back by the system as a signed short.
        for (int v : {rect.x, rect.y, rect.width, rect.height}) w.word(static_cast<uint16_t>(v));
        w.word(static_cast<uint16_t>(c.id));  // -1 becomes 0xFFFF, the system's "no identifier"
        // 0xFFFF announces that the next word is a class atom and not the first letter of a class
        // name.
        w.word(0xFFFF);
        w.word(windowClass(c.kind));
        if (c.kind == ControlKind::Icon) {
            w.word(0xFFFF);  // the text names a resource
            w.word(static_cast<uint16_t>(c.resource));
        } else {
            w.text(c.text);
        }
        w.word(0);  // no creation data
    }
}

std::vector<uint16_t> templateBytes(const res::DialogTemplate& dialog, const res::DialogTemplate* area) {
    const res::DialogUnitRect& rect = area ? area->rect : dialog.rect;
    Words w;
    w.dword(dialogStyle(dialog.styles));
    w.dword((dialog.styles & res::kAppWindow) ? WS_EX_APPWINDOW : 0);
    // Must equal the number of items written below, those of the area included, since the system
    // reads that many.
    w.word(static_cast<uint16_t>(dialog.controlCount + (area ? area->controlCount : 0)));
    for (int v : {rect.x, rect.y, rect.width, rect.height}) w.word(static_cast<uint16_t>(v));
    w.word(0);  // no menu
    w.word(0);  // the dialog class
    w.text(dialog.caption);
    w.word(static_cast<uint16_t>(dialog.fontPointSize));
    w.text(dialog.fontFace);
    writeControls(w, dialog);
    if (area) writeControls(w, *area);
    return w.take();
}

}  // namespace

res::DialogUnitRect systemControlRect(const res::ControlTemplate& control) {
    res::DialogUnitRect rect = control.rect;
    // A box 12 units high is handed over as 12 + 64 = 76.
    if (control.kind == ControlKind::ComboBox) rect.height += kDroppedListHeight;
    return rect;
}

std::vector<uint16_t> dialogTemplateBytes(const res::DialogTemplate& dialog) { return templateBytes(dialog, nullptr); }

std::vector<uint16_t> dialogTemplateBytes(const res::DialogTemplate& dialog, const res::DialogTemplate& area) {
    return templateBytes(dialog, &area);
}

}  // namespace ombrel
