#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "files/FilePaths.h"
#include "text/MessageText.h"
#include "platform/qt/FileFilters.h"
#include "platform/qt/PreviewFrame.h"

namespace ombrel {
namespace {

// File names are bytes on this system; Qt decodes them with the locale.
std::string toNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QtPlatform::QtPlatform(const DialogControls& controls)
    : controls_(controls), previousSink_(setMessageSink(this)) {}

QtPlatform::~QtPlatform() { setMessageSink(previousSink_); }

std::optional<std::string> QtPlatform::chooseFile(const FileDialogSettings& settings, bool save) {
    QFileDialog dialog(controls_.owner, QString::fromStdString(settings.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(qtNameFilters(settings.filter));
    // The labels already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.overwritePrompt);
    if (!settings.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(settings.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

    std::string path = toNativePath(dialog.selectedFiles().constFirst());
    path = withDefaultExtension(path, settings.defaultExtension);
    enterFolderOf(path);
    return path;
}

std::optional<std::string> QtPlatform::chooseFileToOpen(const FileDialogSettings& settings) {
    return chooseFile(settings, /*save=*/false);
}

std::optional<std::string> QtPlatform::chooseFileToSave(const FileDialogSettings& settings) {
    return chooseFile(settings, /*save=*/true);
}

void QtPlatform::showMessage(const Message& message) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                    QString::fromStdString(renderMessage(message, kWindowLanguage)), QMessageBox::Ok,
                    controls_.owner);
    // The button speaks the window's language too, not Qt's.
    box.button(QMessageBox::Ok)->setText(QString::fromStdString(renderMessage({MessageId::kOkButton}, kWindowLanguage)));
    box.exec();
}

void QtPlatform::beginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtPlatform::endBusy() { QApplication::restoreOverrideCursor(); }

std::optional<int64_t> QtPlatform::fileSize(const std::string& path) { return localFileSize(path); }

bool QtPlatform::deleteFile(const std::string& path) { return removeLocalFile(path); }

void QtPlatform::refreshControls(const ExchangedFields& fields) {
    // setText does not emit textEdited, the signal the boxes' changes are
    // taken from, so writing the fields never reads them back.
    controls_.heightBox->setText(QString::number(fields.targetHeight));
    controls_.widthBox->setText(QString::number(fields.targetWidth));
    controls_.pathBox->setText(QFile::decodeName(QByteArray::fromStdString(fields.pathText)));
    controls_.pathBox->setCursorPosition(0);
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
