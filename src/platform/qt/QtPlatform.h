#pragma once
// The desktop platform: Qt file dialogs and message boxes, the wait cursor,
// local files, and the controls of the main dialog that the logic refreshes,
// measures and draws into. While it exists it is the process-wide message
// sink.

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Platform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace ombrel {

class PreviewFrame;

// The controls the platform writes to and draws into.
struct DialogControls {
    QWidget* owner = nullptr;  // parent of the file dialogs and message boxes
    QLineEdit* heightBox = nullptr;
    QLineEdit* widthBox = nullptr;
    QLineEdit* pathBox = nullptr;
    QLabel* sizeLabel = nullptr;
    QLabel* formSizeLine = nullptr;
    PreviewFrame* preview = nullptr;
    // The fit-a-form panel.
    QComboBox* presetList = nullptr;
    QLineEdit* kbMinBox = nullptr;
    QLineEdit* kbMaxBox = nullptr;
    QLineEdit* dpiBox = nullptr;
    QRadioButton* stretchChoice = nullptr;
    QRadioButton* cropChoice = nullptr;
    QRadioButton* smoothChoice = nullptr;
    QRadioButton* bilinearChoice = nullptr;
    // What the window's own layer does: lay its controls out again in a
    // language, and run the view window.
    std::function<void(Language)> relayout;
    std::function<void(const PictureWindow&)> showPicture;
};

class QtPlatform final : public Platform {
public:
    explicit QtPlatform(const DialogControls& controls);

    Language language() const override { return language_; }
    void setLanguage(Language language) override;

    // The folder the file dialogs open in; after each confirmed choice, the
    // chosen file's folder. Empty: the current directory.
    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }

    CloseAnswer askBeforeClosing() override;
    PanelFields readPanel() override;
    void refreshPanel(const PanelFields& fields, const std::vector<PresetItem>& presets) override;
    // The overview is scaled once per picture shown (forgetOverview).
    void drawCropView(const CDib& picture, const CropViewGeometry& geometry) override;
    void showPicture(const PictureWindow& window) override;
    std::string dialogFolder() const override;
    void setDialogFolder(const std::string& folder) override;
    // The opened picture may be another now: the crop view scales it again.
    void forgetOverview() { overview_ = QImage(); }

    // A modal box with one OK button, captioned with the application's name.
    void showMessage(const Message& message) override;
    void beginBusy() override;
    void endBusy() override;
    void refreshControls(const ExchangedFields& fields) override;
    FrameSize measureFrame() override;
    void drawPreview(const CDib& picture, const PreviewGeometry& geometry) override;

private:
    std::optional<std::string> askForFile(const FileDialogSettings& settings, FileDialogKind kind) override;

    // Takes a chosen path as the file dialogs do: remembers its folder, for
    // the next dialog and the saved settings, and enters it.
    void followChoice(const std::string& path) override;

    DialogControls controls_;
    Language language_ = kWindowLanguage;
    QString folder_;
    QImage overview_;
};

}  // namespace ombrel
