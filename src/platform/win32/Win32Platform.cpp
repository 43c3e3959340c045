#include "platform/win32/Win32Platform.h"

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
    return wide + L'\0';
}

}  // namespace

Win32Platform::Win32Platform(HWND dialog) : dialog_(dialog) {}

std::optional<std::string> Win32Platform::askForFile(const FileDialogSettings& settings, FileDialogKind kind) {
    if (kind == FileDialogKind::kOpen)
        if (std::optional<std::string> given = std::exchange(nextOpen_, std::nullopt)) return given;

    const bool save = kind == FileDialogKind::kSave;
    const std::wstring filter = dialogFilter(settings.filter);
    const std::wstring title = utf16FromUtf8(settings.title);
    const std::wstring extension = utf16FromUtf8(settings.defaultExtension);
    // Room for the longest path the wide calls take.
    std::vector<wchar_t> path(32768, L'\0');
    const std::wstring suggested = utf16FromUtf8(settings.suggestedName);
    if (suggested.size() < path.size()) std::copy(suggested.begin(), suggested.end(), path.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = dialog_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (save && settings.overwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (!save) dialog.Flags |= OFN_FILEMUSTEXIST;
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
    return utf8FromUtf16(path.data());
}

void Win32Platform::showMessage(const Message& message) {
    const std::wstring text = utf16FromUtf8(renderMessage(message, language()));
    MessageBoxW(dialog_, text.c_str(), L"Ombrel", MB_OK);
}

CloseAnswer Win32Platform::askBeforeClosing() {
    const std::wstring text = utf16FromUtf8(renderMessage({MessageId::kCloseQuestion}, language()));
    switch (MessageBoxW(dialog_, text.c_str(), L"Ombrel", MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: return CloseAnswer::kSave;
        case IDNO: return CloseAnswer::kDiscard;
        default: return CloseAnswer::kCancel;
    }
}

void Win32Platform::followChoice(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos) folder_ = path.substr(0, slash);
    Platform::followChoice(path);
}

void Win32Platform::beginBusy() {
    if (busyDepth_++ == 0) cursorBeforeBusy_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void Win32Platform::endBusy() {
    if (busyDepth_ > 0 && --busyDepth_ == 0) SetCursor(cursorBeforeBusy_);
}

void Win32Platform::refreshControls(const ExchangedFields& fields) {
    refreshing_ = true;
    SetDlgItemInt(dialog_, res::kHeightBox, static_cast<UINT>(fields.targetHeight), TRUE);
    SetDlgItemInt(dialog_, res::kWidthBox, static_cast<UINT>(fields.targetWidth), TRUE);
    SetDlgItemTextW(dialog_, res::kPathBox, utf16FromUtf8(fields.pathText).c_str());
    SetDlgItemTextW(dialog_, res::kSizeLabel, utf16FromUtf8(fields.sizeText).c_str());
    refreshing_ = false;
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
        picture.Draw(dc, geometry.offsetX, geometry.offsetY, geometry.displayWidth, geometry.displayHeight, 0, 0,
                     geometry.displayWidth, geometry.displayHeight, kDibRgbColors, kSrcCopy);
        canvas.copyTo(surface);
    }
    ReleaseDC(frame, surface);
}

void Win32Platform::drawCropView(const CDib& picture, const CropViewGeometry& geometry) {
    const HWND frame = GetDlgItem(dialog_, res::kPreviewFrame);
    const HDC surface = GetDC(frame);
    {
        const OffscreenCanvas canvas(surface, geometry.frameWidth, geometry.frameHeight);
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
    fillWithFace(surface, client);
    ReleaseDC(frame, surface);
}

}  // namespace ombrel
