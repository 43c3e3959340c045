/*
 * Answers the program's platform calls with Win32 dialogs and controls, reached through the
 * dialog's handle and the control ids. Text is UTF-8 on the program's side and is converted to
 * UTF-16 on its way to the system and back. refreshPanel keeps the preset list in presets_, and
 * readPanel looks the chosen position up there. While a refresh writes the controls, refreshing_
 * is set, so that the change notifications can be told from the user's. The two preview drawings
 * are composed on an off-screen canvas and reach the frame in one copy.
 */
#include "platform/win32/Win32Platform.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "image/Dib.h"
#include "platform/win32/OffscreenCanvas.h"
#include "platform/win32/Win32DeviceContext.h"
#include "res/ResourceIds.h"
#include "text/MessageText.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

// "label|patterns|label|patterns||" as the file dialogs take it: the same
// pieces, each ending in a null character, the list in two.
std::wstring dialogFilter(const std::string& filter) {
    std::wstring wide = utf16FromUtf8(filter);
    for (wchar_t& c : wide)
        if (c == L'|') c = L'\0';
    // The appended null closes the list even when the filter ends in a single bar: "A|*.a|"
    // becomes A, null, *.a, null, null.
    return wide + L'\0';
}

std::wstring rendered(const Message& message, Language language) {
    return utf16FromUtf8(renderMessage(message, language));
}

// A box's text in UTF-8.
std::string controlText(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    // One more than the length, for the closing null, so an empty control still gives a valid
    // buffer and an empty string.
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    return utf8FromUtf16(text.data());
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

Win32Platform::Win32Platform(HWND dialog, std::function<void(Language)> relayout)
    : dialog_(dialog), relayout_(std::move(relayout)) {}

std::optional<std::string> Win32Platform::askForFile(const FileDialogSettings& settings, FileDialogKind kind) {
    const bool save = kind == FileDialogKind::kSave;
    // The dialog record holds bare pointers, so these strings must live until the call returns.
    const std::wstring filter = dialogFilter(settings.filter);
    const std::wstring title = utf16FromUtf8(settings.title);
    const std::wstring extension = utf16FromUtf8(settings.defaultExtension);
    const std::wstring folder = utf16FromUtf8(folder_);
    // Room for the longest path the wide calls take.
    std::vector<wchar_t> path(32768, L'\0');
    const std::wstring suggested = utf16FromUtf8(settings.suggestedName);
    // The buffer is both input and output. A name that would leave no closing null is dropped, and
    // the dialog starts with an empty name.
    if (suggested.size() < path.size()) std::copy(suggested.begin(), suggested.end(), path.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = dialog_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // The folder of the last file chosen (or remembered from the last run);
    // the system's choice when there is none yet.
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (save && settings.overwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (!save) dialog.Flags |= OFN_FILEMUSTEXIST;
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
    return utf8FromUtf16(path.data());
}

void Win32Platform::showMessage(const Message& message) {
    const std::wstring text = rendered(message, language());
    MessageBoxW(dialog_, text.c_str(), L"Ombrel", MB_OK);
}

CloseAnswer Win32Platform::askBeforeClosing() {
    // The buttons say what they do, in the window's language, not the
    // system's Yes and No.
    const std::wstring question = rendered({MessageId::kCloseQuestion}, language());
    // Kept in variables because the button records below point into them until the box closes.
    const std::wstring save = rendered({MessageId::kSaveButton}, language());
    const std::wstring discard = rendered({MessageId::kDiscardButton}, language());
    const std::wstring cancel = rendered({MessageId::kCancelButton}, language());
    const TASKDIALOG_BUTTON buttons[] = {
        {IDYES, save.c_str()},
        {IDNO, discard.c_str()},
        {IDCANCEL, cancel.c_str()},
    };
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = dialog_;
    // Escape and the close box mean "not now".
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Ombrel";
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszContent = question.c_str();
    config.cButtons = static_cast<UINT>(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = IDYES;
    int pressed = IDCANCEL;
    // A box that could not be shown counts as Cancel, so neither Save nor Discard is reported
    // without a press.
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return CloseAnswer::kCancel;
    switch (pressed) {
        case IDYES: return CloseAnswer::kSave;
        case IDNO: return CloseAnswer::kDiscard;
        default: return CloseAnswer::kCancel;
    }
}

void Win32Platform::setLanguage(Language language) {
    // Stored before the callback, so that texts rendered during the layout can use the new
    // language.
    language_ = language;
    if (relayout_) relayout_(language);
}

PanelFields Win32Platform::readPanel() {
    PanelFields fields;
    fields.kbMin = controlText(dialog_, res::kKbMinBox);
    fields.kbMax = controlText(dialog_, res::kKbMaxBox);
    fields.dpi = controlText(dialog_, res::kDpiBox);
    fields.crop = checked(dialog_, res::kCropChoice);
    fields.bilinear = checked(dialog_, res::kBilinearChoice);
    // The position is an index into presets_, so the list must show its entries in the order
    // refreshPanel added them. With nothing chosen the message returns -1 and the preset is not
    // filled in.
    const LRESULT chosen = SendDlgItemMessageW(dialog_, res::kPresetList, CB_GETCURSEL, 0, 0);
    if (chosen >= 0 && static_cast<size_t>(chosen) < presets_.size()) fields.preset = presets_[chosen].name;
    return fields;
}

void Win32Platform::refreshPanel(const PanelFields& fields, const std::vector<PresetItem>& presets) {
    // Writing the boxes sends their change notifications, which are not
    // the user's; choosing in the list by message sends none.
    const bool before = std::exchange(refreshing_, true);
    presets_ = presets;
    SendDlgItemMessageW(dialog_, res::kPresetList, CB_RESETCONTENT, 0, 0);
    // The first entry is chosen when no name matches; of several equal names the last one wins. In
    // an empty list CB_SETCURSEL selects nothing.
    size_t chosen = 0;
    for (size_t i = 0; i < presets_.size(); ++i) {
        SendDlgItemMessageW(dialog_, res::kPresetList, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(utf16FromUtf8(presets_[i].label).c_str()));
        if (presets_[i].name == fields.preset) chosen = i;
    }
    SendDlgItemMessageW(dialog_, res::kPresetList, CB_SETCURSEL, chosen, 0);
    const auto write = [this](int id, const std::string& text) {
        // Unchanged text is left alone, so that the caret stays where it is.
        if (controlText(dialog_, id) != text) SetDlgItemTextW(dialog_, id, utf16FromUtf8(text).c_str());
    };
    write(res::kKbMinBox, fields.kbMin);
    write(res::kKbMaxBox, fields.kbMax);
    write(res::kDpiBox, fields.dpi);
    // Checks the third id and clears the other buttons in the range from the first to the second,
    // so the ids of each pair must be neighbours, in this order.
    CheckRadioButton(dialog_, res::kStretchChoice, res::kCropChoice,
                     fields.crop ? res::kCropChoice : res::kStretchChoice);
    CheckRadioButton(dialog_, res::kSmoothChoice, res::kBilinearChoice,
                     fields.bilinear ? res::kBilinearChoice : res::kSmoothChoice);
    // The earlier value goes back rather than false, so a refresh inside another one does not end
    // the outer one's mark.
    refreshing_ = before;
    setTip(res::kPresetList, presets_.empty() ? std::string() : presets_[chosen].tip);
    setTip(res::kSmoothChoice, renderMessage({MessageId::kSmoothChoiceTip}, language_));
    setTip(res::kBilinearChoice, renderMessage({MessageId::kBilinearChoiceTip}, language_));
}

void Win32Platform::setTip(int id, const std::string& text) {
    // The tooltip window is made at the first tip; if that fails the call gives up, and the next
    // one tries again.
    if (!tips_) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&classes);
        // Owned by the dialog, it goes with it.
        tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog_, nullptr, nullptr, nullptr);
        if (!tips_) return;
        // The tips of the panel's reductions are whole sentences.
        SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    std::wstring wide = utf16FromUtf8(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog_;
    // With TTF_IDISHWND the tool is named by its window handle; TTF_SUBCLASS lets the tooltip
    // watch that control's mouse messages itself, so nothing has to be relayed.
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog_, id));
    tool.lpszText = wide.data();
    // Added the first time, its text replaced after; an empty text shows no tip.
    const bool added = std::find(tipped_.begin(), tipped_.end(), id) != tipped_.end();
    SendMessageW(tips_, added ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!added) tipped_.push_back(id);
}

std::string Win32Platform::tip(int id) const {
    if (!tips_) return {};
    std::vector<wchar_t> text(1024, L'\0');
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog_, id));
    tool.lpszText = text.data();
    // The tool is found by hwnd and uId, the pair setTip registered. wParam carries the buffer's
    // size in characters, so longer text is cut.
    SendMessageW(tips_, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return utf8FromUtf16(text.data());
}

void Win32Platform::followChoice(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    // C:\pics\a.bmp gives C:\pics; a path without a separator leaves the folder as it was.
    if (slash != std::string::npos) folder_ = path.substr(0, slash);
    Platform::followChoice(path);
}

void Win32Platform::beginBusy() {
    // Calls may nest: only the first one sets the wait cursor and keeps the one before it.
    if (busyDepth_++ == 0) cursorBeforeBusy_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void Win32Platform::endBusy() {
    // Only the outermost call restores the cursor, and a call without a matching beginBusy does
    // nothing.
    if (busyDepth_ > 0 && --busyDepth_ == 0) SetCursor(cursorBeforeBusy_);
}

void Win32Platform::refreshControls(const ExchangedFields& fields) {
    const bool before = std::exchange(refreshing_, true);
    // TRUE has the value read as signed, so a negative number survives the cast to UINT and shows
    // its minus sign.
    SetDlgItemInt(dialog_, res::kHeightBox, static_cast<UINT>(fields.targetHeight), TRUE);
    SetDlgItemInt(dialog_, res::kWidthBox, static_cast<UINT>(fields.targetWidth), TRUE);
    SetDlgItemTextW(dialog_, res::kPathBox, utf16FromUtf8(fields.pathText).c_str());
    SetDlgItemTextW(dialog_, res::kSizeLabel, utf16FromUtf8(fields.sizeText).c_str());
    SetDlgItemTextW(dialog_, res::kFormSizeLine, utf16FromUtf8(fields.formSizeLine).c_str());
    refreshing_ = before;
}

FrameSize Win32Platform::measureFrame() {
    RECT client{};
    GetClientRect(GetDlgItem(dialog_, res::kPreviewFrame), &client);
    return {client.right - client.left, client.bottom - client.top};
}

void Win32Platform::drawPreview(const CDib& picture, const PreviewGeometry& geometry) {
    const HWND frame = GetDlgItem(dialog_, res::kPreviewFrame);
    // The picture goes into a canvas of the frame's size first, on the
    // dialog's face colour where it does not reach.
    const HDC surface = GetDC(frame);
    {
        const OffscreenCanvas canvas(surface, geometry.frameWidth, geometry.frameHeight);
        Win32DeviceContext dc(canvas.dc());
        // The source rectangle has the same size as the destination, so pixels go over one for one
        // and nothing is scaled here.
        picture.Draw(dc, geometry.offsetX, geometry.offsetY, geometry.displayWidth, geometry.displayHeight, 0, 0,
                     geometry.displayWidth, geometry.displayHeight, kDibRgbColors, kSrcCopy);
        // Copied while the canvas still exists: at the end of the block dc gives the palette back
        // first, then the canvas releases its context and bitmap.
        canvas.copyTo(surface);
    }
    ReleaseDC(frame, surface);
}

void Win32Platform::drawCropView(const CDib& picture, const CropViewGeometry& geometry) {
    const HWND frame = GetDlgItem(dialog_, res::kPreviewFrame);
    const HDC surface = GetDC(frame);
    {
        const OffscreenCanvas canvas(surface, geometry.frameWidth, geometry.frameHeight);
        // Qualified, because inside the class the plain name finds this method instead of the free
        // function. overview_ keeps the scaled picture between calls.
        ombrel::drawCropView(canvas.dc(), overview_, picture, geometry);
        canvas.copyTo(surface);
    }
    ReleaseDC(frame, surface);
}

void Win32Platform::showPicture(const PictureWindow& window) {
    if (pictureWindow_) pictureWindow_(window);
}

void Win32Platform::clearPreview() {
    const HWND frame = GetDlgItem(dialog_, res::kPreviewFrame);
    RECT client{};
    GetClientRect(frame, &client);
    const HDC surface = GetDC(frame);
    // One fill over the whole client area needs no canvas, as there is no half-finished picture to
    // hide.
    fillWithFace(surface, client);
    ReleaseDC(frame, surface);
}

}  // namespace ombrel
