#pragma once
// The window that shows a picture whole, where the preview shows only its
// middle: fitted to the window (as it opens) or at 100 %, scrolled, with
// its size in pixels and, when known, in bytes. It shows a copy, so the
// main window's pictures are never touched; it is modal over that window.

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <optional>

#include "text/Message.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace ombrel {

class CDib;

class PictureViewer final : public QDialog {
    Q_OBJECT
public:
    PictureViewer(const CDib& picture, std::optional<int64_t> bytes, Language language,
                  QWidget* parent = nullptr);

    // Fitted: the whole picture scaled into the window, its shape kept.
    // Otherwise one pixel of the picture is one pixel of the screen.
    bool isFitted() const { return fitted_; }
    void setFitted(bool fitted);

    // The rectangle of the canvas the picture is drawn into, in the
    // canvas's own pixels, and the canvas itself.
    QRect pictureRect() const;
    QWidget* canvas() const { return canvas_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QPushButton* fitButton() const { return fitButton_; }
    QPushButton* actualSizeButton() const { return actualButton_; }
    QString sizeLine() const;

private:
    QImage image_;
    bool fitted_ = true;
    QScrollArea* scroll_ = nullptr;
    QWidget* canvas_ = nullptr;
    QPushButton* fitButton_ = nullptr;
    QPushButton* actualButton_ = nullptr;
    QLabel* sizeLine_ = nullptr;
};

}  // namespace ombrel
