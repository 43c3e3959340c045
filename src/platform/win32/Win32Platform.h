#pragma once
// The desktop side of the dialog logic on Windows: the system's file
// dialogs and message boxes, the wait cursor, the dialog's controls, the
// fit-a-form panel's and the preview frame, all through the wide (UTF-16)
// calls; texts and paths are UTF-8 on this side of it. While it exists it
// is the process-wide message sink.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/CropViewDrawing.h"

namespace ombrel {

class Win32Platform final : public Platform {
public:
    // RELAYOUT is the window's own part of a change of language: its
    // controls' texts and places.
    explicit Win32Platform(HWND dialog, std::function<void(Language)> relayout = {});

    Language language() const override { return language_; }
    void showMessage(const Message& message) override;
    void beginBusy() override;
    void endBusy() override;
    void refreshControls(const ExchangedFields& fields) override;
    FrameSize measureFrame() override;
    void drawPreview(const CDib& picture, const PreviewGeometry& geometry) override;
    CloseAnswer askBeforeClosing() override;
    PanelFields readPanel() override;
    void refreshPanel(const PanelFields& fields, const std::vector<PresetItem>& presets) override;
    void drawCropView(const CDib& picture, const CropViewGeometry& geometry) override;
    // Shows it through the window the dialog gives (showPicturesWith).
    void showPicture(const PictureWindow& window) override;
    void setLanguage(Language language) override;
    std::string dialogFolder() const override { return folder_; }
    void setDialogFolder(const std::string& folder) override { folder_ = folder; }

    // Whether the controls are being written: their change notifications
    // then are not the user's.
    bool refreshing() const { return refreshing_; }
    // Whether the wait cursor is up (the dialog keeps it over its window).
    bool busy() const { return busyDepth_ > 0; }
    // Fills the preview frame with the dialog's colour: no picture to show.
    void clearPreview();
    // The tip the control `id` shows under the mouse; empty for none.
    std::string tip(int id) const;
    // The opened picture may be another now: the crop view scales it again.
    void forgetOverview() { overview_.forget(); }
    // The window that shows a picture whole, which the dialog's shell makes.
    void showPicturesWith(std::function<void(const PictureWindow&)> show) { pictureWindow_ = std::move(show); }

protected:
    void followChoice(const std::string& path) override;

private:
    void setTip(int id, const std::string& text);
    std::optional<std::string> askForFile(const FileDialogSettings& settings, FileDialogKind kind) override;

    HWND dialog_;
    std::function<void(Language)> relayout_;
    bool refreshing_ = false;
    int busyDepth_ = 0;
    HCURSOR cursorBeforeBusy_ = nullptr;
    Language language_ = kWindowLanguage;
    // The preset list's items as last written, in the list's order.
    std::vector<PresetItem> presets_;
    std::string folder_;
    // The tips of the preset list and the reductions, and which have one.
    HWND tips_ = nullptr;
    std::vector<int> tipped_;
    ScaledPicture overview_;
    std::function<void(const PictureWindow&)> pictureWindow_;
};

}  // namespace ombrel
