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

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/qt/DialogBuilder.h"

class QLineEdit;

namespace ombrel {

class CCompressDlg;
class QtPlatform;

class CompressDialogShell final : public QDialog {
    Q_OBJECT
public:
    explicit CompressDialogShell(QWidget* parent = nullptr);
    ~CompressDialogShell() override;

    CCompressDlg& logic() { return *dlg_; }
    // The control with the template identifier `id`, or nullptr.
    QWidget* control(int id) const { return built_.control(id); }

    // Opens the About box; set by the application.
    void setAboutHandler(std::function<void()> handler) { aboutHandler_ = std::move(handler); }

    // The system command `id`: identifiers 0x0010 to 0x001F open the About
    // box, every other one gets the standard handling.
    void OnSysCommand(unsigned id, intptr_t lParam);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Writes the fields into the controls, sets the icon, focuses "转换".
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

    BuiltDialog built_;
    QLineEdit* heightBox_ = nullptr;
    QLineEdit* widthBox_ = nullptr;
    std::unique_ptr<QtPlatform> platform_;
    std::unique_ptr<CCompressDlg> dlg_;
    std::function<void()> aboutHandler_;
};

}  // namespace ombrel
