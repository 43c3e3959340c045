#pragma once
// Answers to the modal windows the main window opens (file dialogs, message
// boxes, its own windows), given from inside their loops as a person would,
// and the small BMP files the tests open.

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "support/TempDir.h"

namespace ombrel::test {

// Runs `action` on the next modal window of kind T to open, from inside its
// own loop, as a person would answer it.
// The timer belongs to `owner`, so a test that ends before the window opens
// leaves nothing behind to answer a later test's window.
template <class T>
void onNextModal(QObject* owner, std::function<void(T*)> action) {
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

inline void chooseInNextFileDialog(QObject* owner, const QString& path) {
    onNextModal<QFileDialog>(owner, [path](QFileDialog* dialog) {
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // through the file dialog's own checks
    });
}

inline void cancelNextFileDialog(QObject* owner) {
    onNextModal<QFileDialog>(owner, [](QFileDialog* dialog) { dialog->reject(); });
}

// Answers the next message box with OK and keeps its text.
inline void acknowledgeNextMessage(QObject* owner, QString* text) {
    onNextModal<QMessageBox>(owner, [text](QMessageBox* box) {
        *text = box->text();
        box->accept();
    });
}

// A 24-bit BMP file whose left half is `left` and right half `right`.
inline QString writeTwoColourBmp(const TempDir& dir, const char* name, int width, int height, QRgb left,
                                 QRgb right) {
    CDib dib;
    if (!dib.CreateBlank(width, height, 24)) return {};
    const uint32_t stride = CDib::RowBytes(width, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb c = x < width / 2 ? left : right;
            uint8_t* p = dib.GetPixels() + y * stride + 3 * x;
            p[0] = uint8_t(qBlue(c));
            p[1] = uint8_t(qGreen(c));
            p[2] = uint8_t(qRed(c));
        }
    const std::string path = dir.file(name);
    return writeBmpFile(dib, path.c_str()) ? QString::fromStdString(path) : QString();
}

}  // namespace ombrel::test
