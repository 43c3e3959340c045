/*
 * Paints a picture or a crop view into the client area and reports left-button mouse events as
 * signals. Painting happens only while paintEvent has a painter open and published in painter_. A
 * draw made outside a repaint leaves its request in pending_ and forces a repaint, which calls
 * draw again with the painter set; an ordinary repaint calls the paint handler instead.
 * drawCropView has no such detour and does nothing outside a repaint.
 */
#include "platform/qt/PreviewFrame.h"

#include <QMouseEvent>
#include <QPainter>

#include "image/Dib.h"
#include "image/DeviceContext.h"
#include "platform/qt/QtDeviceContext.h"

namespace ombrel {
namespace {

// A one-pixel border, a two-pixel sunken edge and a one-pixel thin edge.
constexpr int kEdgePixels = 4;

}  // namespace

PreviewFrame::PreviewFrame(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // The frame's own line width takes the outer two pixels, so the margins add only the rest of
    // kEdgePixels.
    setContentsMargins(kEdgePixels - 2, kEdgePixels - 2, kEdgePixels - 2, kEdgePixels - 2);
}

QImage PreviewFrame::compose(const CDib& picture, const PreviewGeometry& geometry, QColor fill) {
    if (geometry.frameWidth <= 0 || geometry.frameHeight <= 0) return QImage();
    QImage canvas(geometry.frameWidth, geometry.frameHeight, QImage::Format_RGB32);
    if (canvas.isNull()) return canvas;
    canvas.fill(fill);
    QtDeviceContext dc(canvas);
    // Source and destination have the same size, so nothing is scaled. A picture 200 wide at
    // offset -40 in a frame 120 wide shows its columns 40 to 159.
    picture.Draw(dc, geometry.offsetX, geometry.offsetY, geometry.displayWidth,
                 geometry.displayHeight, 0, 0, geometry.displayWidth, geometry.displayHeight,
                 kDibRgbColors, kSrcCopy);
    return canvas;
}

QImage PreviewFrame::wholePicture(const CDib& picture) {
    const int32_t width = picture.GetWidth(), height = picture.GetHeight();
    return compose(picture, {width, height, 0, 0, width, height}, Qt::white);
}

QRect PreviewFrame::overviewPlace(QSize overview) const {
    const QSize area = clientSize();
    return QRect(contentsRect().topLeft() + QPoint((area.width() - overview.width()) / 2,
                                                   (area.height() - overview.height()) / 2),
                 overview);
}

void PreviewFrame::drawCropView(const QImage& overview, const QRect& place, const QRect& box) {
    if (painter_ == nullptr) return;
    painter_->fillRect(contentsRect(), palette().color(QPalette::Window));
    const QPoint client = contentsRect().topLeft();
    painter_->drawImage(place.topLeft() + client, overview);
    // Light inside dark, so that it shows on any picture.
    const QRect outline = box.translated(client).adjusted(0, 0, -1, -1);
    painter_->setPen(QPen(Qt::black, 1));
    // A one-pixel pen covers one pixel more than the rectangle's width, which is why the outline
    // was shrunk by one. For a box on columns 0 to 9 the white line lies on 0 and 9, the black one
    // on -1 and 10.
    painter_->drawRect(outline.adjusted(-1, -1, 1, 1));
    painter_->setPen(QPen(Qt::white, 1));
    painter_->drawRect(outline);
}

void PreviewFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    emit pressed(event->position().toPoint() - contentsRect().topLeft());
}

void PreviewFrame::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no button of its own; the held ones are in buttons().
    if (!(event->buttons() & Qt::LeftButton)) return QFrame::mouseMoveEvent(event);
    emit dragged(event->position().toPoint() - contentsRect().topLeft());
}

void PreviewFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
        event->accept();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

void PreviewFrame::draw(const CDib& picture, const PreviewGeometry& geometry) {
    if (painter_ == nullptr) {
        // The request lives on this stack frame. That works because repaint() paints before it
        // returns, and pending_ is cleared right after. On a hidden widget repaint() paints
        // nothing, and the request is dropped.
        const Request request{&picture, geometry};
        pending_ = &request;
        repaint();
        pending_ = nullptr;
        return;
    }
    const QImage canvas = compose(picture, geometry, palette().color(QPalette::Window));
    if (!canvas.isNull()) painter_->drawImage(contentsRect().topLeft(), canvas);
}

void PreviewFrame::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The grey frame line inside the edges, as the frame shows it empty.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(contentsRect().adjusted(0, 0, -1, -1));

    painter_ = &painter;
    // A pending request takes the place of the handler for this repaint. painter_ must be set
    // before either runs, or draw would ask for another repaint from inside this one.
    if (pending_ != nullptr)
        draw(*pending_->picture, pending_->geometry);
    else if (paintHandler_)
        paintHandler_();
    painter_ = nullptr;
}

}  // namespace ombrel
