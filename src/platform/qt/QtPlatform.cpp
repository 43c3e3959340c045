#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
    if (kind == FileDialogKind::kOpen)
        if (std::optional<std::string> given = std::exchange(nextOpen_, std::nullopt)) return given;

    const bool save = kind == FileDialogKind::kSave;
    QFileDialog dialog(controls_.owner, QString::fromStdString(settings.title), folder_);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(qtNameFilters(settings.filter));
    // The labels already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.overwritePrompt);
    if (!settings.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(settings.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

    return toNativePath(dialog.selectedFiles().constFirst());
}

void QtPlatform::followChoice(const std::string& path) {
    folder_ = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath();
    Platform::followChoice(path);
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
}

FrameSize QtPlatform::measureFrame() {
    const QSize size = controls_.preview->clientSize();
    return {size.width(), size.height()};
}

void QtPlatform::drawPreview(const CDib& picture, const PreviewGeometry& geometry) {
    controls_.preview->draw(picture, geometry);
}

}  // namespace ombrel
