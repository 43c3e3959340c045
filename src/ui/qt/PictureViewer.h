#pragma once
// The window that shows a picture whole, where the preview shows only its
// middle: fitted to the window (as it opens) or at 100 %, scrolled, with
// its size in pixels and, when known, in bytes. It shows a copy, so the
// main window's pictures are never touched; it is modal over that window.
// Given a crop box, it draws it over the picture, and the mouse and the
// arrow keys move it there: one picture pixel per key (ten with Shift), at
// any zoom.

#include <QDialog>
#include <QImage>

#include "platform/Platform.h"
#include "ui/CropView.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace ombrel {

class PictureViewer final : public QDialog {
    Q_OBJECT
public:
    PictureViewer(const PictureWindow& window, Language language, QWidget* parent = nullptr);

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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class PictureCanvas;
    // Canvas pixels per picture pixel.
    double scale() const;

    PictureWindow window_;
    QImage image_;
    bool fitted_ = true;
    CropDrag drag_;
    QScrollArea* scroll_ = nullptr;
    QWidget* canvas_ = nullptr;
    QPushButton* fitButton_ = nullptr;
    QPushButton* actualButton_ = nullptr;
    QLabel* sizeLine_ = nullptr;
};

}  // namespace ombrel
