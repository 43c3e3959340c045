#pragma once
// The main window: dialog template 102 built into a Qt dialog over the
// toolkit-free dialog logic (CCompressDlg). It routes the buttons to the
// logic's handlers, exchanges the dimension boxes with its fields, paints
// the preview, draws the hint in red and opens the About box on its system
// command.
//
// Keys: Escape and the close box end the dialog. Enter on a button presses
// it; Enter in a box takes the boxes' values like any change in them and
// leaves the window open, so a converted picture is never lost to a stray
// Enter.
//
// Around template 102, which stays as it is in Chinese, the window adds
// (template 104 beside it): a View button and a double click on the preview
// that show the picture whole; a language menu (Chinese or English, the
// English layout being templates 103 and 105); the fit-a-form panel, whose
// crop box the preview shows while crop is chosen; files dropped on the
// window opened as Browse opens them; and a question before closing while
// a converted picture has not been saved.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "ui/qt/DialogBuilder.h"

#include <QImage>
#include <QPoint>

class QAction;
class QLineEdit;

namespace ombrel {

class CCompressDlg;
class FitFormPanel;
class QtPlatform;

class CompressDialogShell final : public QDialog {
    Q_OBJECT
public:
    explicit CompressDialogShell(Language language = kWindowLanguage, QWidget* parent = nullptr);
    ~CompressDialogShell() override;

    CCompressDlg& logic() { return *dlg_; }
    const CCompressDlg& logic() const { return *dlg_; }
    QtPlatform& platform() { return *platform_; }
    const QtPlatform& platform() const { return *platform_; }
    FitFormPanel& panel() { return *panel_; }
    const FitFormPanel& panel() const { return *panel_; }
    // The control with the template identifier `id`, or nullptr.
    QWidget* control(int id) const { return built_.control(id); }

    // Opens the About box; set by the application.
    void setAboutHandler(std::function<void()> handler) { aboutHandler_ = std::move(handler); }

    // The system command `id`: identifiers 0x0010 to 0x001F open the About
    // box, every other one gets the standard handling.
    void OnSysCommand(unsigned id, intptr_t lParam);

    // The language the window speaks: its controls, messages and dialogs.
    Language language() const;
    void setLanguage(Language language);

    // Opens the file as Browse does when the user chooses it: both readings,
    // the path, the size and the preview. `path` is complete, in the
    // system's bytes.
    void openFile(const std::string& path);

    // Shows the display picture whole in a window of its own, when there
    // is one.
    void OnView();

    // The Convert button: the panel's settings, when they are sound, then
    // the dialog's Convert by them.
    void OnConvertClicked();
    // A preset chosen from the panel's list: its size and its DPI.
    void OnPresetChosen();

    // With crop chosen and a picture open, the preview shows the whole
    // opened picture with its crop box, which the mouse and the arrow keys
    // move; otherwise it draws as it always has.
    bool CropViewShown() const;
    // Moves the crop box by that many pixels of the preview.
    void MoveCropBoxInPreview(QPoint by);

    // Closing (Escape, the close box, the close command) while a converted
    // picture has not been saved asks first: save (the window closes once
    // it is saved), discard, or cancel (the window stays).
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Writes the fields into the controls, sets the icon, focuses the Convert button.
    void OnInitDialog();
    // Every change in a dimension box takes the boxes' values.
    void OnChangeDimension();
    // Takes the controls' values in exchange order, height box first. At a
    // box that does not hold an integer it prompts, puts the focus back in
    // that box with its text selected, and stops; returns false then.
    bool UpdateDataFromControls();
    // The colours of a control: the hint is red, the rest as the style has them.
    void OnCtlColor(QWidget* control);
    // The preview at every repaint of the frame, when there is a picture.
    void OnPaint();
    // What the platform does with a system command the dialog leaves alone.
    void DefaultSysCommand(unsigned id);
    // After an operation that may change the pictures: the preview at its
    // next repaint, the View button as there is a picture to view.
    void AfterPictureChange();
    void BuildLanguageMenu();
    // The opened picture scaled into the preview for the crop view.
    const QImage& CropOverview();
    // Preview pixels to the opened picture's, and back.
    double CropOverviewScale();
    void OnPreviewPressed(QPoint at);
    void OnPreviewDragged(QPoint to);

    BuiltDialog built_;
    QLineEdit* heightBox_ = nullptr;
    QLineEdit* widthBox_ = nullptr;
    std::unique_ptr<QtPlatform> platform_;
    std::unique_ptr<CCompressDlg> dlg_;
    std::function<void()> aboutHandler_;
    QAction* chineseAction_ = nullptr;
    QAction* englishAction_ = nullptr;
    std::unique_ptr<FitFormPanel> panel_;
    QImage overview_;  // made when first drawn after a change of the pictures
    QPoint dragStart_;
    QPoint dragMoved_;  // in the opened picture's pixels
    // The KB range last told to hold for one reading only, as written: told
    // once, not at every Convert.
    std::string noticedKb_;
};

}  // namespace ombrel
