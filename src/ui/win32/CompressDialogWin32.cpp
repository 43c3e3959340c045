/*
 * Runs the main dialog on the Win32 API: builds it from templates, hands its messages to the
 * window's rules and brings the controls up to date afterwards. dialogProc ties the window to its
 * object at WM_INITDIALOG and from then on passes messages to handle, which picks the method to
 * call. Those methods work through logic_, which is built on platform_, and the ones that may
 * change the picture end in AfterPictureChange. OnInitDialog makes platform_, logic_ and input_ in
 * that order, and the destructor releases them in reverse, as each uses the one before.
 */
#include "ui/win32/CompressDialogWin32.h"

#include <shellapi.h>

#include <utility>
#include <vector>

#include "platform/win32/Win32Platform.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "text/MessageText.h"
#include "text/Utf16.h"
#include "ui/CompressDlg.h"
#include "ui/RememberedSettings.h"
#include "ui/WindowLogic.h"
#include "ui/win32/DialogTemplateBytes.h"
#include "ui/win32/PictureWindowWin32.h"
#include "ui/win32/PreviewFrameInput.h"

namespace ombrel {
namespace {

constexpr COLORREF kHintColour = RGB(255, 0, 0);
// Posted to itself at the start: open the file the program was started with.
constexpr UINT kOpenStartMessage = WM_APP + 1;

// The main dialog and what the window adds beside it, in one language.
struct WindowTemplates {
    const res::DialogTemplate* dialog;
    const res::DialogTemplate* additions;
};

WindowTemplates windowTemplates(Language language) {
    const bool english = language == Language::kEnglish;
    return {res::findDialogTemplate(english ? res::kMainDialogEnglish : res::kMainDialog),
            res::findDialogTemplate(english ? res::kWindowAdditionsEnglish : res::kWindowAdditions)};
}

// Runs template `id` modally with `proc`, handing it `parameter`.
INT_PTR runTemplate(HINSTANCE instance, HWND owner, int id, DLGPROC proc, LPARAM parameter) {
    // The template must exist, as the result is followed unchecked. The bytes can live in this
    // function because the modal call returns only once the dialog has closed.
    const std::vector<uint16_t> bytes = dialogTemplateBytes(*res::findDialogTemplate(id));
    return DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, proc,
                                   parameter);
}

// The About box: the framework's plain dialog, which OK and Escape close.
INT_PTR CALLBACK aboutProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    // Escape and the title bar's close both arrive as IDCANCEL, even where the dialog has no such
    // button.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Whether a control of that kind shows its template's text; the boxes and
// the list hold the program's.
bool showsTemplateText(res::ControlKind kind) {
    switch (kind) {
        case res::ControlKind::PushButton:
        case res::ControlKind::RadioButton:
        case res::ControlKind::Label:
        case res::ControlKind::GroupBox: return true;
        // Relayout would otherwise overwrite what the user has typed or chosen whenever the
        // language changes.
        default: return false;
    }
}

}  // namespace

CompressDialogWin32::CompressDialogWin32(HINSTANCE instance, Start start)
    : instance_(instance), start_(std::move(start)) {}

CompressDialogWin32::~CompressDialogWin32() {
    // A modal window is already gone when DoModal returns; one from Create is destroyed here. This
    // comes first because destroying sends messages to dialogProc and frameProc, which still use
    // the members.
    if (!modal_ && window_) DestroyWindow(window_);
    // The rules go before the platform they use, their input before them.
    input_.reset();
    logic_.reset();
    platform_.reset();
    // The icons were loaded without LR_SHARED, so they belong to this object; they go after the
    // window that showed them.
    if (bigIcon_) DestroyIcon(bigIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

void CompressDialogWin32::DoModal() {
    const WindowTemplates chinese = windowTemplates(Language::kChinese);
    // Built from the Chinese templates whatever the start language is; Relayout later rewrites the
    // same controls for another language, so the window is never made anew.
    const std::vector<uint16_t> bytes = dialogTemplateBytes(*chinese.dialog, *chinese.additions);
    DialogBoxIndirectParamW(instance_, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr, dialogProc,
                            reinterpret_cast<LPARAM>(this));
    // The handle is dead once the modal call returns.
    window_ = nullptr;
}

HWND CompressDialogWin32::Create() {
    // Makes OnClose hide the window instead of calling EndDialog, which is for modal dialogs, and
    // leaves its destruction to the destructor.
    modal_ = false;
    const WindowTemplates chinese = windowTemplates(Language::kChinese);
    const std::vector<uint16_t> bytes = dialogTemplateBytes(*chinese.dialog, *chinese.additions);
    // The system has read the template by the time this returns, so the local bytes may go.
    // window_ is set during the call, by dialogProc.
    return CreateDialogIndirectParamW(instance_, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                      dialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CompressDialogWin32::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CompressDialogWin32*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
    }
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no object stored yet and
    // get the standard handling.
    auto* self = reinterpret_cast<CompressDialogWin32*>(GetWindowLongPtrW(window, DWLP_USER));
    return self ? self->handle(message, wParam, lParam) : FALSE;
}

LRESULT CALLBACK CompressDialogWin32::frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CompressDialogWin32*>(GetWindowLongPtrW(frame, GWLP_USERDATA));
    switch (message) {
        // Claiming the erasing as done also avoids a flash of background before each painting.
        case WM_ERASEBKGND: return 1;  // the painting covers the whole client area
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // The pair draws nothing but marks the frame as painted; without it WM_PAINT would
            // keep coming. The drawing follows in OnPaintFrame.
            BeginPaint(frame, &paint);
            EndPaint(frame, &paint);
            self->OnPaintFrame();
            return 0;
        }
        default: return CallWindowProcW(self->frameDefault_, frame, message, wParam, lParam);
    }
}

// FALSE leaves a message to the system's dialog handling, TRUE says it is dealt with.
INT_PTR CompressDialogWin32::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return FALSE;  // the focus is set
        case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case kOpenStartMessage: OnOpenStart(); return TRUE;
        case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
        case WM_CTLCOLORSTATIC: {
            // The base colours and brush for every control; the hint's text red.
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != res::kHintLabel) return FALSE;
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, kHintColour);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // The system owns this brush, so it can be returned at each message and is never
            // deleted.
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_SYSCOMMAND:
            // Identifiers 0x0010 to 0x001F open the About box; every other
            // one gets the standard handling.
            if ((wParam & 0xFFF0) != 0x0010) return FALSE;
            OnAbout();
            return TRUE;
        case WM_SETCURSOR:
            // The cursor can be asked for before OnInitDialog has made the platform.
            if (!platform_ || !platform_->busy()) return FALSE;
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            // A dialog procedure hands back a message's result through this slot; TRUE here stops
            // further handling, which would set the arrow again.
            SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
            return TRUE;
        default: return FALSE;
    }
}

void CompressDialogWin32::OnInitDialog() {
    // The dialog made its controls in template order, each below the one
    // before: its children from the top are that order.
    for (HWND c = GetWindow(window_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls_.push_back(c);

    // Needs controls_ filled first, since the callback leads to Relayout, which walks that list.
    platform_ = std::make_unique<Win32Platform>(window_, [this](Language l) { Relayout(l); });
    logic_ = std::make_unique<WindowLogic>(*platform_);
    frame_ = GetDlgItem(window_, res::kPreviewFrame);
    // Stored before frameProc is put in place, because frameProc uses the pointer without a test.
    SetWindowLongPtrW(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    frameDefault_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc)));
    input_ = std::make_unique<PreviewFrameInput>(
        *logic_, window_, frame_, [this] { RedrawFrame(); }, [this] { OnView(); });
    // The language is asked for when a picture is shown, not now, so the viewer opens in the one
    // then in use.
    platform_->showPicturesWith([this](const PictureWindow& picture) {
        PictureWindowWin32(instance_, window_, picture, platform_->language()).runModal();
    });

    // The language and the remembered settings go in before RefreshAll, so that one refresh covers
    // both.
    logic_->SetLanguage(start_.language);
    if (start_.settings) restoreSettings(*logic_, *start_.settings);
    logic_->RefreshAll();
    const auto icon = [this](int metric) {
        return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(res::kAppIcon), IMAGE_ICON,
                                             GetSystemMetrics(metric), GetSystemMetrics(metric), 0));
    };
    bigIcon_ = icon(SM_CXICON);
    smallIcon_ = icon(SM_CXSMICON);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    DragAcceptFiles(window_, TRUE);
    AfterPictureChange();
    // Setting the focus by hand is why WM_INITDIALOG is answered with FALSE; with TRUE the system
    // would choose the control itself.
    SetFocus(GetDlgItem(window_, res::kConvertButton));
    // Once the window shows, so that what the opening says has it as owner.
    if (start_.file) PostMessageW(window_, kOpenStartMessage, 0, 0);
}

void CompressDialogWin32::OnOpenStart() {
    if (!start_.file) return;
    // The name is taken out of start_ before the file is opened, so a second such message finds
    // nothing to open.
    logic_->OpenFile(*std::exchange(start_.file, std::nullopt));
    AfterPictureChange();
}

void CompressDialogWin32::OnDropFiles(HDROP drop) {
    // Several files at once open the first.
    std::vector<wchar_t> name(static_cast<size_t>(DragQueryFileW(drop, 0, nullptr, 0)) + 1, L'\0');
    // The length asked for above leaves out the closing zero, hence the one added: a name of 10
    // characters gets a buffer of 11.
    const bool named = DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())) > 0;
    // Frees the drop's memory, so it follows the reading of the name and precedes the early
    // return.
    DragFinish(drop);
    if (!named) return;
    logic_->OpenFile(utf8FromUtf16(name.data()));
    AfterPictureChange();
}

void CompressDialogWin32::OnCommand(int id, int code) {
    CCompressDlg& dialog = logic_->dialog();
    switch (id) {
        case res::kBrowseButton:
            if (code != BN_CLICKED) return;
            dialog.OnBrowse();
            AfterPictureChange();
            return;
        case res::kConvertButton:
            if (code != BN_CLICKED) return;
            logic_->OnConvert();
            AfterPictureChange();
            return;
        case res::kSaveButton:
            if (code != BN_CLICKED) return;
            dialog.OnSave();
            AfterPictureChange();
            return;
        case res::kViewButton:
            if (code == BN_CLICKED) OnView();
            return;
        case res::kLanguageButton:
            if (code == BN_CLICKED) ShowLanguageMenu();
            return;
        case res::kChineseCommand:
        case res::kEnglishCommand:
            // Menu commands carry no notification code, so none is checked here.
            logic_->SetLanguage(id == res::kChineseCommand ? Language::kChinese : Language::kEnglish);
            AfterPictureChange();
            return;
        case res::kHeightBox:
        case res::kWidthBox:
            // Text the program puts into a box raises EN_CHANGE too; without the refreshing test
            // it would be read back as if typed.
            if (code != EN_CHANGE || platform_->refreshing()) return;
            if (UpdateDataFromControls()) logic_->OnTargetTyped();
            // The crop box follows the target's shape.
            if (logic_->CropViewShown()) InvalidateRect(frame_, nullptr, FALSE);
            return;
        case res::kPresetList:
            if (code != CBN_SELCHANGE || platform_->refreshing()) return;
            logic_->OnPresetChosen();
            AfterPictureChange();
            return;
        case res::kStretchChoice:
        case res::kCropChoice:
            // The refreshing test keeps the program's own updates of the panel from counting as
            // the user's choice.
            if (code != BN_CLICKED || platform_->refreshing()) return;
            logic_->OnPanelChanged();
            AfterPictureChange();
            return;
        // The boxes are read and the window stays open, since nothing here ends the dialog.
        case IDOK: UpdateDataFromControls(); return;  // Enter in a box
        // Escape and the title bar's close button both come this way.
        case IDCANCEL: OnClose(); return;
        default: return;
    }
}

bool CompressDialogWin32::UpdateDataFromControls() {
    // Height is read before width and each is stored at once. With "413" and "abc" the height
    // becomes 413, then the prompt appears for the width and the result is false; the old width
    // stays.
    const struct {
        int box;
        void (CCompressDlg::*set)(int32_t);
    } exchanges[] = {
        {res::kHeightBox, &CCompressDlg::SetTargetHeight},
        {res::kWidthBox, &CCompressDlg::SetTargetWidth},
    };
    for (const auto& e : exchanges) {
        // The system's own reading of a decimal integer, signed.
        BOOL read = FALSE;
        const int value = static_cast<int>(GetDlgItemInt(window_, e.box, &read, TRUE));
        if (!read) {
            platform_->showMessage({MessageId::kIntegerPrompt});
            const HWND box = GetDlgItem(window_, e.box);
            SetFocus(box);
            // Selects the whole text, so the next key typed replaces it.
            SendMessageW(box, EM_SETSEL, 0, -1);
            return false;
        }
        (logic_->dialog().*e.set)(value);
    }
    // The path box and the size label are read-only: taking their texts
    // unchanged leaves the fields as they are.
    return true;
}

void CompressDialogWin32::OnPaintFrame() {
    // With no preview the frame has to be cleared here, because frameProc suppresses the usual
    // erasing of the background.
    if (logic_ && logic_->dialog().HasPreview())
        logic_->PaintPreview();
    else if (platform_)
        platform_->clearPreview();
}

void CompressDialogWin32::OnAbout() { runTemplate(instance_, window_, res::kAboutDialog, aboutProc, 0); }

void CompressDialogWin32::ShowLanguageMenu() {
    const HMENU menu = CreatePopupMenu();
    const auto add = [&](int command, MessageId name, Language language) {
        // Each language is named in its own words.
        const std::wstring text = utf16FromUtf8(renderMessage({name}, language));
        // The mark goes to the language in use, so the menu also shows the present choice.
        const UINT flags = MF_STRING | (logic_->language() == language ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuW(menu, flags, static_cast<UINT_PTR>(command), text.c_str());
    };
    add(res::kChineseCommand, MessageId::kChineseLanguage, Language::kChinese);
    add(res::kEnglishCommand, MessageId::kEnglishLanguage, Language::kEnglish);
    RECT button{};
    GetWindowRect(GetDlgItem(window_, res::kLanguageButton), &button);
    // The choice comes back as the menu item's command.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, button.left, button.bottom, 0, window_,
                   nullptr);
    // The chosen command is posted to the window and handled later, so it does not need the menu
    // any more.
    DestroyMenu(menu);
}

bool CompressDialogWin32::OnClose() {
    const bool mayClose = logic_->OnClose();
    // Done before the answer is looked at, so that a refused close leaves the frame and the view
    // button current as well.
    AfterPictureChange();
    if (!mayClose) return false;
    // Read from the controls while they are still there.
    if (start_.settings) saveSettings(*logic_, *start_.settings);
    ended_ = true;
    // A window from Create is only hidden, so its controls and objects stay usable until the
    // destructor runs.
    if (modal_)
        EndDialog(window_, IDCANCEL);
    else
        ShowWindow(window_, SW_HIDE);
    return true;
}

// Every step is a cheap mark or switch, so callers may run this even when the picture did not
// change. The view button is enabled only while there is a preview to show.
void CompressDialogWin32::AfterPictureChange() {
    platform_->forgetOverview();  // the opened picture may be another now
    InvalidateRect(frame_, nullptr, FALSE);  // shown at the next repaint
    EnableWindow(GetDlgItem(window_, res::kViewButton), logic_->dialog().HasPreview());
}

void CompressDialogWin32::RedrawFrame() {
    InvalidateRect(frame_, nullptr, FALSE);
    // Paints at once instead of waiting for the message queue to empty, so the frame keeps up with
    // the input that asked for it.
    UpdateWindow(frame_);
}

void CompressDialogWin32::OnView() {
    logic_->OnView();
    AfterPictureChange();  // the box may have moved there
}

// Controls are matched to templates by position alone: the dialog's first, then the additions.
// Both languages must therefore list the same controls in the same order, or texts and places land
// on the wrong ones.
void CompressDialogWin32::Relayout(Language language) {
    const WindowTemplates templates = windowTemplates(language);
    SetWindowTextW(window_, utf16FromUtf8(templates.dialog->caption).c_str());
    size_t next = 0;
    for (const res::DialogTemplate* t : {templates.dialog, templates.additions})
        for (const res::ControlTemplate& c : *t) {
            // Stops when the templates name more controls than the window was created with.
            if (next >= controls_.size()) return;
            const HWND control = controls_[next++];
            if (showsTemplateText(c.kind)) SetWindowTextW(control, utf16FromUtf8(c.text).c_str());
            const res::DialogUnitRect units = systemControlRect(c);
            // MapDialogRect converts edges, not sizes, so the right and bottom edges are passed
            // and the size is taken from the result. With a font 6 pixels wide on average, x 10
            // and width 50 give edges 15 and 90, a width of 75. SWP_NOZORDER below keeps the
            // stacking, which is also the Tab order.
            RECT place{units.x, units.y, units.x + units.width, units.y + units.height};
            MapDialogRect(window_, &place);
            SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    // The whole background is erased too, as moved controls leave their old places uncovered.
    InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace ombrel
