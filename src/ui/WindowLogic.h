#pragma once
// What the window adds around the described dialog (CCompressDlg), without
// any toolkit: the fit-a-form panel's Convert and presets, the crop box
// over the preview, the view window, the language, files opened without
// the dialog (dropped, or named at start-up) and the question before
// closing. Each window routes its controls' events here and draws what the
// platform is asked to draw; the rules are this class's, once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "ui/CropView.h"

namespace ombrel {

class CCompressDlg;

class WindowLogic {
public:
    // The platform must outlive the window.
    explicit WindowLogic(Platform& platform);
    ~WindowLogic();
    WindowLogic(const WindowLogic&) = delete;
    WindowLogic& operator=(const WindowLogic&) = delete;

    CCompressDlg& dialog() { return *dlg_; }
    const CCompressDlg& dialog() const { return *dlg_; }
    Platform& platform() { return platform_; }
    const Platform& platform() const { return platform_; }

    // Writes the dialog's fields and the panel into their controls.
    void RefreshAll();

    Language language() const { return platform_.language(); }
    // Every text of the window in `language`: the controls', the panel's
    // list and the size line, which is kept as a message, not as text.
    void SetLanguage(Language language);

    // Opens the file as Browse opens the one chosen (dropped on the window,
    // or named at start-up): its folder becomes the dialogs'.
    void OpenFile(const std::string& path);

    // The Convert button: the panel's settings, when they are sound, then
    // the dialog's Convert by them. A range that one reading of a KB only
    // can hold is told once, not at every Convert.
    void OnConvert();
    // A preset chosen from the list: its size and its DPI.
    void OnPresetChosen();
    // After the dimension boxes were taken: a size unlike the chosen
    // preset's makes the choice the size as typed.
    void OnTargetTyped();
    // After a change of the panel's choices (stretch or crop).
    void OnPanelChanged();

    // The panel's fields as its controls hold them, and as the window last
    // knew them.
    const PanelFields& ReadPanel();
    const PanelFields& panel() const { return panel_; }
    // Puts the fields into the panel (remembered settings).
    void SetPanel(const PanelFields& fields);

    // With crop chosen and a picture open, the preview shows the whole
    // opened picture with its crop box, which a drag and the arrow keys
    // move; otherwise it draws as it always has.
    bool CropViewShown() const;
    std::optional<CropViewGeometry> CropViewNow() const;
    // The preview at a repaint.
    void PaintPreview();
    // Arrow keys in the preview: so many preview pixels (the window
    // multiplies by ten with Shift). False when the crop view is not shown,
    // and the keys are the window's own.
    bool MoveCropBoxInPreview(int32_t dx, int32_t dy);
    void OnPreviewPressed(int32_t x, int32_t y);
    // True when the box moved.
    bool OnPreviewDragged(int32_t x, int32_t y);

    // The View button: the preview's picture whole in a window of its own,
    // with the crop box to place there while it is shown in the preview.
    void OnView();
    // The size line the view window shows of a picture.
    static Message ViewSizeLine(int32_t width, int32_t height, std::optional<int64_t> bytes);

    // Closing (Escape, the close box) while a converted picture has not
    // been saved asks first: save (the window closes once it is saved),
    // discard, or cancel. True when the window may close.
    bool OnClose();

private:
    Platform& platform_;
    std::unique_ptr<CCompressDlg> dlg_;
    PanelFields panel_;
    CropDrag drag_;
    // The KB range last told to hold for one reading only, as written.
    std::string noticedKb_;
};

}  // namespace ombrel
