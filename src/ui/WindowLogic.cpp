/*
 * Connects a window's events with the dialog, the fit-a-form panel and the platform. panel_ is a
 * copy of the panel's controls: the convert, preset, size and language handlers read it anew
 * before using it, and whatever changes it writes it back to the controls. CropViewNow derives the
 * crop view from the dialog's present picture and box at each call; painting, arrow keys and
 * dragging all go through it, so they agree on the scale and on whether the view is shown.
 */
#include "ui/WindowLogic.h"

#include "res/SizePresets.h"
#include "ui/CompressDlg.h"
#include "ui/FormPanel.h"

namespace ombrel {

WindowLogic::WindowLogic(Platform& platform)
    : platform_(platform), dlg_(std::make_unique<CCompressDlg>(platform)) {}

// Defined here because unique_ptr needs the complete CCompressDlg to delete it, and the header
// only declares that class.
WindowLogic::~WindowLogic() = default;

void WindowLogic::RefreshAll() {
    platform_.refreshControls(dlg_->GetExchangedFields());
    platform_.refreshPanel(panel_, presetItems(language()));
}

void WindowLogic::SetLanguage(Language language) {
    // RefreshAll writes panel_ back into the controls, so without this reading it would replace
    // newly typed text with older fields.
    ReadPanel();
    platform_.setLanguage(language);
    RefreshAll();
}

void WindowLogic::OpenFile(const std::string& path) {
    platform_.takeFolderOf(path);
    dlg_->OpenFile(path);
}

void WindowLogic::OnConvert() {
    const PanelReading reading = readPanelFields(ReadPanel());
    if (reading.problem) {
        platform_.showMessage(*reading.problem);
        return;
    }
    // Only the last text told is remembered: notices A, A, B, A are shown at the first, third and
    // fourth Convert. Unlike a problem, a notice does not stop the conversion.
    if (reading.notice && reading.notice->text != noticedKb_) {
        noticedKb_ = reading.notice->text;
        platform_.showMessage(*reading.notice);
    }
    // The dialog's OnConvert takes no arguments, so the settings have to be in place before it
    // runs.
    dlg_->SetFormFit(reading.fit);
    dlg_->OnConvert();
}

void WindowLogic::OnPresetChosen() {
    // Brings in the chosen name, and also the KB boxes as typed, which RefreshAll would otherwise
    // overwrite.
    ReadPanel();
    const res::SizePreset* preset = res::sizePresetNamed(panel_.preset);
    if (preset == nullptr) return;  // the size as typed
    dlg_->SetTargetWidth(preset->width);
    dlg_->SetTargetHeight(preset->height);
    panel_.dpi = std::to_string(preset->dotsPerInch);
    // A form's photo of the whole picture stretched to the preset's shape
    // would squash the face.
    panel_.crop = true;
    RefreshAll();
}

void WindowLogic::OnTargetTyped() {
    ReadPanel();
    const std::string kept = presetForTypedSize(panel_.preset, dlg_->GetTargetWidth(), dlg_->GetTargetHeight());
    // While the preset still fits, or none was chosen, the controls are left untouched.
    if (kept == panel_.preset) return;
    panel_.preset = kept;
    platform_.refreshPanel(panel_, presetItems(language()));
}

void WindowLogic::OnPanelChanged() { ReadPanel(); }

const PanelFields& WindowLogic::ReadPanel() {
    panel_ = platform_.readPanel();
    return panel_;
}

void WindowLogic::SetPanel(const PanelFields& fields) {
    panel_ = fields;
    // The preset is checked against the dialog's present size, so a caller restoring both sets the
    // size first.
    panel_.preset = presetForTypedSize(fields.preset, dlg_->GetTargetWidth(), dlg_->GetTargetHeight());
    RefreshAll();
}

bool WindowLogic::CropViewShown() const { return panel_.crop && dlg_->HasPreview(); }

std::optional<CropViewGeometry> WindowLogic::CropViewNow() const {
    if (!CropViewShown()) return std::nullopt;
    const std::optional<CropBox> box = dlg_->GetCropBox();
    const CDib& source = dlg_->GetSourceDib();
    return cropViewGeometry(dlg_->GetFrameSize(), source.GetWidth(), source.GetHeight(), box.value_or(CropBox{}));
}

void WindowLogic::PaintPreview() {
    // Tried first because HasPreview is also true while the crop view is shown, and the plain
    // preview would then be drawn instead.
    if (const std::optional<CropViewGeometry> view = CropViewNow()) {
        platform_.drawCropView(dlg_->GetSourceDib(), *view);
        return;
    }
    if (dlg_->HasPreview()) platform_.drawPreview(dlg_->GetDisplayDib(), dlg_->GetPreviewGeometry());
}

bool WindowLogic::MoveCropBoxInPreview(int32_t dx, int32_t dy) {
    const std::optional<CropViewGeometry> view = CropViewNow();
    if (!view) return false;
    // The scale comes from the drawn rectangle: a picture 1000 pixels wide shown 250 wide has
    // scale 0.25, so one preview pixel moves the box by 4.
    const double scale = viewScale(view->overview, dlg_->GetSourceDib().GetWidth());
    dlg_->MoveCropBox(arrowStep(dx, scale), arrowStep(dy, scale));
    return true;
}

// The press is noted whether or not the crop view is shown; OnPreviewDragged makes that check.
void WindowLogic::OnPreviewPressed(int32_t x, int32_t y) { drag_.press(x, y); }

bool WindowLogic::OnPreviewDragged(int32_t x, int32_t y) {
    const std::optional<CropViewGeometry> view = CropViewNow();
    if (!view) return false;
    const CropDrag::Move move = drag_.moveTo(x, y, viewScale(view->overview, dlg_->GetSourceDib().GetWidth()));
    dlg_->MoveCropBox(move.dx, move.dy);
    return true;
}

Message WindowLogic::ViewSizeLine(int32_t width, int32_t height, std::optional<int64_t> bytes) {
    // Without a byte count the message chosen is the one for pixels alone, and number is merely 0.
    Message line{bytes ? MessageId::kViewSizeLine : MessageId::kViewPixelsLine};
    line.text = std::to_string(width) + " × " + std::to_string(height);
    line.number = bytes.value_or(0);
    return line;
}

void WindowLogic::OnView() {
    if (!dlg_->HasPreview()) return;
    PictureWindow window;
    if (CropViewShown()) {
        // What the preview shows, whole: the opened picture and its box,
        // which is placed here pixel by pixel.
        const CDib& source = dlg_->GetSourceDib();
        window.picture = &source;
        window.sizeLine = ViewSizeLine(source.GetWidth(), source.GetHeight(), std::nullopt);
        // The box is fetched through a function, not copied, so the view window can ask again
        // after each move. The functions hold `this` and window.picture is a plain pointer, so
        // what they refer to must live as long as they are used.
        window.box = [this] { return dlg_->GetCropBox(); };
        window.moveBox = [this](int64_t dx, int64_t dy) { dlg_->MoveCropBox(dx, dy); };
    } else {
        const CDib& shown = dlg_->GetDisplayDib();
        window.picture = &shown;
        window.sizeLine = ViewSizeLine(shown.GetWidth(), shown.GetHeight(), dlg_->GetDisplayBytes());
    }
    platform_.showPicture(window);
}

bool WindowLogic::OnClose() {
    if (!dlg_->HasUnsavedResult()) return true;
    switch (platform_.askBeforeClosing()) {
        case CloseAnswer::kCancel: return false;
        case CloseAnswer::kDiscard: return true;
        case CloseAnswer::kSave:
            dlg_->OnSave();
            // A save that was cancelled or failed keeps the window.
            return !dlg_->HasUnsavedResult();
    }
    // Reached only with a value outside the three answers; the window then stays open.
    return false;
}

}  // namespace ombrel
