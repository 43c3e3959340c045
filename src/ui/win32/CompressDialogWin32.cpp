#include "ui/win32/CompressDialogWin32.h"

#include <utility>
#include <vector>

#include "platform/win32/Win32Platform.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "ui/CompressDlg.h"
#include "ui/WindowLogic.h"
#include "ui/win32/DialogTemplateBytes.h"
#include "ui/win32/PictureWindowWin32.h"
#include "ui/win32/PreviewFrameInput.h"

namespace ombrel {
namespace {

constexpr COLORREF kHintColour = RGB(255, 0, 0);
// Posted to itself at the start: open the file the program was started with.
constexpr UINT kOpenStartMessage = WM_APP + 1;

// Runs template `id` modally with `proc`, handing it `parameter`.
INT_PTR runTemplate(HINSTANCE instance, HWND owner, int id, DLGPROC proc, LPARAM parameter) {
    const std::vector<uint16_t> bytes = dialogTemplateBytes(*res::findDialogTemplate(id));
    return DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, proc,
                                   parameter);
}

// Template `id` as a modeless dialog with `proc`.
HWND createTemplate(HINSTANCE instance, HWND owner, int id, DLGPROC proc, LPARAM parameter) {
    const std::vector<uint16_t> bytes = dialogTemplateBytes(*res::findDialogTemplate(id));
    return CreateDialogIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, proc,
                                      parameter);
}

// The About box: the framework's plain dialog, which OK and Escape close.
INT_PTR CALLBACK aboutProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

CompressDialogWin32::CompressDialogWin32(HINSTANCE instance, std::optional<std::string> start)
    : instance_(instance), start_(std::move(start)) {}

CompressDialogWin32::~CompressDialogWin32() {
    if (modeless_ && IsWindow(window_)) DestroyWindow(window_);
    input_.reset();
    logic_.reset();
    platform_.reset();
    if (bigIcon_) DestroyIcon(bigIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

void CompressDialogWin32::DoModal() {
    runTemplate(instance_, nullptr, res::kMainDialog, dialogProc, reinterpret_cast<LPARAM>(this));
    // The logic goes before the platform it uses.
    input_.reset();
    logic_.reset();
    platform_.reset();
}

HWND CompressDialogWin32::Create() {
    modeless_ = true;
    return createTemplate(instance_, nullptr, res::kMainDialog, dialogProc, reinterpret_cast<LPARAM>(this));
}

CCompressDlg& CompressDialogWin32::dlg() { return logic_->dialog(); }

INT_PTR CALLBACK CompressDialogWin32::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CompressDialogWin32*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
    }
    auto* self = reinterpret_cast<CompressDialogWin32*>(GetWindowLongPtrW(window, DWLP_USER));
    return self ? self->handle(message, wParam, lParam) : FALSE;
}

LRESULT CALLBACK CompressDialogWin32::frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CompressDialogWin32*>(GetWindowLongPtrW(frame, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND: return 1;  // the painting covers the whole client area
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(frame, &paint);
            EndPaint(frame, &paint);
            self->OnPaintFrame();
            return 0;
        }
        default: return CallWindowProcW(self->frameDefault_, frame, message, wParam, lParam);
    }
}

INT_PTR CompressDialogWin32::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return FALSE;  // the focus is set
        case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case kOpenStartMessage: OnOpenStart(); return TRUE;
        case WM_CTLCOLORSTATIC: {
            // The base colours and brush for every control; the hint's text red.
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != res::kHintLabel) return FALSE;
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, kHintColour);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_SYSCOMMAND:
            // Identifiers 0x0010 to 0x001F open the About box; every other
            // one gets the standard handling.
            if ((wParam & 0xFFF0) != 0x0010) return FALSE;
            OnAbout();
            return TRUE;
        case WM_SETCURSOR:
            if (!platform_ || !platform_->busy()) return FALSE;
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
            return TRUE;
        default: return FALSE;
    }
}

void CompressDialogWin32::OnInitDialog() {
    platform_ = std::make_unique<Win32Platform>(window_);
    logic_ = std::make_unique<WindowLogic>(*platform_);
    frame_ = GetDlgItem(window_, res::kPreviewFrame);
    SetWindowLongPtrW(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    frameDefault_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc)));
    input_ = std::make_unique<PreviewFrameInput>(
        *logic_, window_, frame_, [this] { RedrawFrame(); }, [this] { OnView(); });
    platform_->showPicturesWith([this](const PictureWindow& picture) {
        PictureWindowWin32(instance_, window_, picture, platform_->language()).runModal();
    });

    logic_->RefreshAll();
    const auto icon = [this](int metric) {
        return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(res::kAppIcon), IMAGE_ICON,
                                             GetSystemMetrics(metric), GetSystemMetrics(metric), 0));
    };
    bigIcon_ = icon(SM_CXICON);
    smallIcon_ = icon(SM_CXSMICON);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    SetFocus(GetDlgItem(window_, res::kConvertButton));
    // Once the window shows, so that what the opening says has it as owner.
    if (start_) PostMessageW(window_, kOpenStartMessage, 0, 0);
}

void CompressDialogWin32::OnOpenStart() {
    if (!start_) return;
    platform_->answerNextOpenWith(*std::exchange(start_, std::nullopt));
    dlg().OnBrowse();
    AfterPictureChange();
}

void CompressDialogWin32::OnCommand(int id, int code) {
    switch (id) {
        case res::kBrowseButton:
            if (code != BN_CLICKED) return;
            dlg().OnBrowse();
            AfterPictureChange();  // shown at the next repaint
            return;
        case res::kConvertButton:
            if (code != BN_CLICKED) return;
            logic_->OnConvert();
            AfterPictureChange();
            return;
        case res::kSaveButton:
            if (code != BN_CLICKED) return;
            dlg().OnSave();
            AfterPictureChange();
            return;
        case res::kViewButton:
            if (code == BN_CLICKED) OnView();
            return;
        case res::kHeightBox:
        case res::kWidthBox:
            if (code != EN_CHANGE || platform_->refreshing()) return;
            if (UpdateDataFromControls()) logic_->OnTargetTyped();
            // The crop box follows the target's shape.
            if (logic_->CropViewShown()) InvalidateRect(frame_, nullptr, FALSE);
            return;
        case IDOK: UpdateDataFromControls(); return;  // Enter in a box
        case IDCANCEL: EndDialog(window_, IDCANCEL); return;
        default: return;
    }
}

bool CompressDialogWin32::UpdateDataFromControls() {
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
            SendMessageW(box, EM_SETSEL, 0, -1);
            return false;
        }
        (dlg().*e.set)(value);
    }
    // The path box and the size label are read-only: taking their texts
    // unchanged leaves the fields as they are.
    return true;
}

void CompressDialogWin32::OnPaintFrame() {
    if (logic_ && dlg().HasPreview())
        logic_->PaintPreview();
    else if (platform_)
        platform_->clearPreview();
}

void CompressDialogWin32::RedrawFrame() {
    InvalidateRect(frame_, nullptr, FALSE);
    UpdateWindow(frame_);
}

void CompressDialogWin32::AfterPictureChange() {
    platform_->forgetOverview();  // the opened picture may be another now
    InvalidateRect(frame_, nullptr, FALSE);
    if (const HWND view = GetDlgItem(window_, res::kViewButton)) EnableWindow(view, dlg().HasPreview());
}

void CompressDialogWin32::OnView() {
    logic_->OnView();
    AfterPictureChange();  // the box may have moved there
}

void CompressDialogWin32::OnAbout() { runTemplate(instance_, window_, res::kAboutDialog, aboutProc, 0); }

}  // namespace ombrel
