#pragma once
// The main window shown offscreen with a fresh folder for its files, and
// the steps a person takes in it, for the tests of what the window adds.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "ModalAnswers.h"
#include "app/CompressApp.h"
#include "platform/qt/PreviewFrame.h"
#include "platform/qt/QtPlatform.h"
#include "res/ResourceIds.h"
#include "support/TempDir.h"
#include "ui/CompressDlg.h"
#include "ui/qt/CompressDialogShell.h"

namespace ombrel::test {

struct WindowFixture {
    std::unique_ptr<CompressDialogShell> shell;
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<QObject> answers;  // owns the pending answers to modal windows

    // Shows a new window; false when it does not become active.
    bool open(Language language = kWindowLanguage) {
        dir = std::make_unique<TempDir>();
        answers = std::make_unique<QObject>();
        shell = std::make_unique<CompressDialogShell>(language);
        installAboutBox(*shell);
        shell->show();
        return QTest::qWaitForWindowActive(shell.get());
    }
    void close() {
        answers.reset();
        shell.reset();
        dir.reset();
    }

    template <class T>
    T* control(int id) const { return qobject_cast<T*>(shell->control(id)); }
    QPushButton* button(int id) const { return control<QPushButton>(id); }
    QLineEdit* box(int id) const { return control<QLineEdit>(id); }
    PreviewFrame* preview() const { return control<PreviewFrame>(res::kPreviewFrame); }
    QString sizeText() const { return control<QLabel>(res::kSizeLabel)->text(); }

    void typeInto(int id, const QString& text) {
        QLineEdit* b = box(id);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    void browse(const QString& path) {
        chooseInNextFileDialog(answers.get(), path);
        QTest::mouseClick(button(res::kBrowseButton), Qt::LeftButton);
    }
    void convertTo(int height, int width) {
        typeInto(res::kHeightBox, QString::number(height));
        typeInto(res::kWidthBox, QString::number(width));
        QTest::mouseClick(button(res::kConvertButton), Qt::LeftButton);
    }
    // Opens a two-colour picture of `width` x `height` and converts it to
    // `toWidth` x `toHeight`.
    void openAndConvert(int width, int height, int toWidth, int toHeight) {
        browse(writeTwoColourBmp(*dir, "photo.bmp", width, height, qRgb(255, 0, 0), qRgb(0, 0, 255)));
        convertTo(toHeight, toWidth);
    }
};

}  // namespace ombrel::test
