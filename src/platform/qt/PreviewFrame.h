#pragma once
// The preview frame: a sunken, grey-edged frame whose client area shows the
// display picture at its own size. Every drawing composes the picture into a
// canvas of the client area's size, filled first with the dialog's
// background, and copies the canvas into the frame in one step; the canvas
// and its drawing context live for that one drawing only.

#include <QFrame>
#include <functional>

#include "platform/Platform.h"

namespace ombrel {

class CDib;

class PreviewFrame final : public QFrame {
    Q_OBJECT
public:
    explicit PreviewFrame(QWidget* parent = nullptr);

    // Called at every repaint after the frame itself is painted; it draws the
    // preview (through draw) when there is one.
    void setPaintHandler(std::function<void()> handler) { paintHandler_ = std::move(handler); }

    // Draws the picture into the client area now. Inside a repaint it draws
    // into that repaint; otherwise it repaints the frame at once to do so.
    void draw(const CDib& picture, const PreviewGeometry& geometry);

    // The size of the client area, where the picture goes.
    QSize clientSize() const { return contentsRect().size(); }

    // The canvas a drawing of `picture` at `geometry` composes, the part the
    // picture does not cover in `fill`.
    static QImage compose(const CDib& picture, const PreviewGeometry& geometry, QColor fill);

    // The whole picture, upright, as the preview draws it.
    static QImage wholePicture(const CDib& picture);

    // Inside a repaint: `overview` at `place` of the client area, on the
    // dialog's background, with the outline of `box` (client pixels) over
    // it: where a crop box lies in the whole picture.
    void drawCropView(const QImage& overview, const QRect& place, const QRect& box);
    // Where drawCropView puts an overview of that size in the client area.
    QRect overviewPlace(QSize overview) const;

signals:
    // A double click with the left button inside the frame.
    void doubleClicked();
    // The left button pressed, and then the mouse moved with it held, at
    // these points of the client area.
    void pressed(QPoint at);
    void dragged(QPoint to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Request {
        const CDib* picture;
        PreviewGeometry geometry;
    };

    std::function<void()> paintHandler_;
    class QPainter* painter_ = nullptr;  // the painter of the repaint under way
    const Request* pending_ = nullptr;   // a drawing asked for outside a repaint
};

}  // namespace ombrel
