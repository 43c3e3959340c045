/*
 * Answers the program's platform calls with Qt widgets: the logic hands over plain records and
 * strings, and the methods turn them into dialogs, control texts or drawings and give plain values
 * back. The methods share the pointers in controls_; apart from the owner, the form size line and
 * the two callbacks, these must be set before a call that uses them. language_ chooses the text of
 * boxes and tips, and folder_ carries the last folder from one file dialog to the next. overview_
 * keeps the scaled picture between drawings of the crop view.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

#include "text/MessageText.h"
#include "platform/qt/FileFilters.h"
#include "platform/qt/PreviewFrame.h"

namespace ombrel {
namespace {

// File names are bytes on this system; Qt decodes them with the locale.
std::string toNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString rendered(const Message& message, Language language) {
    return QString::fromStdString(renderMessage(message, language));
}

}  // namespace

QtPlatform::QtPlatform(const DialogControls& controls) : controls_(controls) {}

std::optional<std::string> QtPlatform::askForFile(const FileDialogSettings& settings, FileDialogKind kind) {
    const bool save = kind == FileDialogKind::kSave;
    QFileDialog dialog(controls_.owner, QString::fromStdString(settings.title), folder_);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(qtNameFilters(settings.filter));
    // The labels already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Qt's option is the negative of the setting: with overwritePrompt true the option is off, and
    // Qt asks before an existing file is taken.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.overwritePrompt);
    if (!settings.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(settings.defaultExtension));
    if (!settings.suggestedName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(settings.suggestedName)));
    // Cancelling and an accepted dialog without a file give the same empty answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

    return toNativePath(dialog.selectedFiles().constFirst());
}

void QtPlatform::followChoice(const std::string& path) {
    // absolutePath drops the file's name, so /home/a/x.bmp leaves /home/a. folder_ is up to date
    // before the base class takes the path.
    folder_ = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath();
    Platform::followChoice(path);
}

// Encoded with the same file name conversion that setDialogFolder decodes with, so a stored folder
// can be handed back.
std::string QtPlatform::dialogFolder() const { return toNativePath(folder_); }

void QtPlatform::setDialogFolder(const std::string& folder) {
    folder_ = QFile::decodeName(QByteArray::fromStdString(folder));
}

void QtPlatform::showMessage(const Message& message) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), rendered(message, language_),
                    QMessageBox::Ok, controls_.owner);
    // The button speaks the window's language too, not Qt's.
    box.button(QMessageBox::Ok)->setText(rendered({MessageId::kOkButton}, language_));
    box.exec();
}

CloseAnswer QtPlatform::askBeforeClosing() {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    rendered({MessageId::kCloseQuestion}, language_),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, controls_.owner);
    // Only the captions change: exec still returns the standard button, which the switch below
    // relies on.
    box.button(QMessageBox::Save)->setText(rendered({MessageId::kSaveButton}, language_));
    box.button(QMessageBox::Discard)->setText(rendered({MessageId::kDiscardButton}, language_));
    box.button(QMessageBox::Cancel)->setText(rendered({MessageId::kCancelButton}, language_));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the box's close button mean "not now".
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save: return CloseAnswer::kSave;
        case QMessageBox::Discard: return CloseAnswer::kDiscard;
        default: return CloseAnswer::kCancel;
    }
}

void QtPlatform::setLanguage(Language language) {
    language_ = language;
    // language_ is set first, so that anything the callback asks of this object already sees the
    // new language.
    if (controls_.relayout) controls_.relayout(language);
}

PanelFields QtPlatform::readPanel() {
    PanelFields fields;
    fields.kbMin = controls_.kbMinBox->text().toStdString();
    fields.kbMax = controls_.kbMaxBox->text().toStdString();
    fields.dpi = controls_.dpiBox->text().toStdString();
    fields.crop = controls_.cropChoice->isChecked();
    fields.bilinear = controls_.bilinearChoice->isChecked();
    // The item's data is the preset's name as refreshPanel stored it, not the label shown; an
    // empty list gives an empty name.
    fields.preset = controls_.presetList->currentData().toString().toStdString();
    return fields;
}

void QtPlatform::refreshPanel(const PanelFields& fields, const std::vector<PresetItem>& presets) {
    // Signals blocked: writing is not the user's choosing.
    const QSignalBlocker quietList(controls_.presetList);
    // Both buttons of a pair are blocked, since checking one can clear the other and that change
    // is signalled too.
    const QSignalBlocker quietCrop(controls_.cropChoice);
    const QSignalBlocker quietStretch(controls_.stretchChoice);
    const QSignalBlocker quietSmooth(controls_.smoothChoice);
    const QSignalBlocker quietBilinear(controls_.bilinearChoice);
    QComboBox* list = controls_.presetList;
    list->clear();
    for (const PresetItem& item : presets) {
        list->addItem(QString::fromStdString(item.label), QString::fromStdString(item.name));
        if (!item.tip.empty())
            list->setItemData(list->count() - 1, QString::fromStdString(item.tip), Qt::ToolTipRole);
    }
    // A name that is not in the list gives -1, which max turns into 0, the first entry; in an
    // empty list nothing is then selected.
    list->setCurrentIndex(std::max(list->findData(QString::fromStdString(fields.preset)), 0));
    // setText moves the caret to the end, so a box whose text already agrees is left alone while
    // the user types in it.
    const auto write = [](QLineEdit* box, const std::string& text) {
        if (box->text().toStdString() != text) box->setText(QString::fromStdString(text));
    };
    write(controls_.kbMinBox, fields.kbMin);
    write(controls_.kbMaxBox, fields.kbMax);
    write(controls_.dpiBox, fields.dpi);
    (fields.crop ? controls_.cropChoice : controls_.stretchChoice)->setChecked(true);
    (fields.bilinear ? controls_.bilinearChoice : controls_.smoothChoice)->setChecked(true);
    controls_.smoothChoice->setToolTip(rendered({MessageId::kSmoothChoiceTip}, language_));
    controls_.bilinearChoice->setToolTip(rendered({MessageId::kBilinearChoiceTip}, language_));
}

void QtPlatform::drawCropView(const CDib& picture, const CropViewGeometry& geometry) {
    const QSize size(geometry.overview.width, geometry.overview.height);
    // Only the size is compared, so another picture with the same overview size needs
    // forgetOverview first. A drag that moves just the box reuses the image. The scaling ignores
    // the aspect ratio because the geometry has already fixed both sides.
    if (overview_.size() != size)
        overview_ = PreviewFrame::wholePicture(picture).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto rect = [](const PixelRect& r) { return QRect(r.left, r.top, r.width, r.height); };
    controls_.preview->drawCropView(overview_, rect(geometry.overview), rect(geometry.box));
}

void QtPlatform::showPicture(const PictureWindow& window) {
    if (controls_.showPicture) controls_.showPicture(window);
}

// Qt stacks override cursors: each call needs its own endBusy, and the wait cursor stays until the
// last one.
void QtPlatform::beginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtPlatform::endBusy() { QApplication::restoreOverrideCursor(); }

void QtPlatform::refreshControls(const ExchangedFields& fields) {
    // setText does not emit textEdited, the signal the boxes' changes are
    // taken from, so writing the fields never reads them back.
    controls_.heightBox->setText(QString::number(fields.targetHeight));
    controls_.widthBox->setText(QString::number(fields.targetWidth));
    controls_.pathBox->setText(QFile::decodeName(QByteArray::fromStdString(fields.pathText)));
    // A long path shows its end, the file's name, rather than its start.
    controls_.pathBox->setCursorPosition(controls_.pathBox->text().size());
    controls_.sizeLabel->setText(QString::fromStdString(fields.sizeText));
    if (controls_.formSizeLine) controls_.formSizeLine->setText(QString::fromStdString(fields.formSizeLine));
}

FrameSize QtPlatform::measureFrame() {
    const QSize size = controls_.preview->clientSize();
    return {size.width(), size.height()};
}

void QtPlatform::drawPreview(const CDib& picture, const PreviewGeometry& geometry) {
    controls_.preview->draw(picture, geometry);
}

}  // namespace ombrel
