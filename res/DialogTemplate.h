#pragma once
// Dialog templates as data: every control of a dialog with its identifier,
// kind, text, place and size in dialog units, and styles, in template order
// (which is also the tab order). A builder in the desktop shell turns a
// template into widgets; keeping the layout here, apart from any toolkit,
// lets a test read it without a display.

#include <cstddef>
#include <cstdint>

namespace ombrel::res {

enum class ControlKind {
    PushButton,
    EditBox,
    Label,     // static text, left-aligned
    Frame,     // static frame (the preview)
    GroupBox,
    Icon,      // static icon, showing the icon resource named by the control
    ComboBox,  // a drop-down list to choose from; its items come from the program
    RadioButton,
};

// Control styles, as bit flags.
enum ControlStyle : uint32_t {
    kNoStyle = 0,
    kTabStop = 1u << 0,
    kBorder = 1u << 1,
    kReadOnly = 1u << 2,
    kAutoHScroll = 1u << 3,   // the text scrolls horizontally as it grows
    kGroup = 1u << 4,         // starts a group
    kDefaultButton = 1u << 5,
    kNoPrefix = 1u << 6,      // '&' is shown, not taken as a mnemonic
    kGrayFrame = 1u << 7,
    kStaticEdge = 1u << 8,    // extended style: thin sunken edge
    kClientEdge = 1u << 9,    // extended style: sunken client edge
    kMultiLine = 1u << 10,    // a label's text wraps at word breaks
};

// Dialog styles, as bit flags.
enum DialogStyle : uint32_t {
    kCaption = 1u << 0,
    kSystemMenu = 1u << 1,   // a close box
    kModalFrame = 1u << 2,   // fixed size, no minimise or maximise box
    kAppWindow = 1u << 3,    // shown on the task bar
};

constexpr int kNoIdentifier = -1;

struct DialogUnitRect {
    int x, y, width, height;
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8; "" for none
    DialogUnitRect rect;
    uint32_t styles;
    int resource = 0;  // the icon resource of an Icon control
};

struct DialogTemplate {
    int id;
    const char* caption;   // UTF-8
    const char* fontFace;  // UTF-8
    int fontPointSize;
    DialogUnitRect rect;
    uint32_t styles;
    const ControlTemplate* controls;
    size_t controlCount;

    const ControlTemplate* begin() const { return controls; }
    const ControlTemplate* end() const { return controls + controlCount; }
};

// The template with resource identifier `id`, or nullptr.
const DialogTemplate* findDialogTemplate(int id);

// The string-table entry `id` (UTF-8), or nullptr.
const char* findString(int id);

}  // namespace ombrel::res
