/*
 * Shows one picture on a canvas inside a scroll area, either scaled to the visible area or at one
 * canvas pixel per picture pixel. The canvas works out the rectangle the picture takes, and the
 * painting and the scale used for mouse drags both come from it, so they agree in either mode.
 * Drags and arrow keys end in the window's moveBox callback. The box is read back through the box
 * callback at the next paint, so the viewer holds no copy of it that could fall behind.
 */
#include "ui/qt/PictureViewer.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "image/Dib.h"
#include "platform/qt/PreviewFrame.h"
#include "text/MessageText.h"

namespace ombrel {
namespace {

QString text(const Message& message, Language language) {
    return QString::fromStdString(renderMessage(message, language));
}

}  // namespace

// The canvas: the picture at the place the view's rule gives, the crop box
// over it when there is one, which the mouse drags.
class PictureCanvas final : public QWidget {
public:
    PictureCanvas(PictureViewer& viewer, QWidget* parent) : QWidget(parent), viewer_(viewer) {}

    QRect pictureRect() const {
        const QSize picture = viewer_.image_.size();
        if (viewer_.fitted_) {
            const PixelRect r = fittedRect(width(), height(), picture.width(), picture.height());
            return QRect(r.left, r.top, r.width, r.height);
        }
        return QRect(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        // Smoothing is for the scaled picture only; at 100 % the pixels go over one to one.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, viewer_.fitted_);
        const QRect place = pictureRect();
        painter.drawImage(place, viewer_.image_);
        if (!viewer_.window_.box) return;
        const std::optional<CropBox> box = viewer_.window_.box();
        if (!box) return;
        const PixelRect r = boxInView(*box, viewer_.scale(), place.left(), place.top());
        // Light inside dark, so that it shows on any picture.
        const QRect outline = QRect(r.left, r.top, r.width, r.height).adjusted(0, 0, -1, -1);
        // A one-pixel pen covers one pixel more than the rectangle's width and height, hence the
        // outline cut by one: a box 100 wide at 10 gives a width of 99 and covers columns 10 to
        // 109. The black frame lies one pixel outside it.
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(outline.adjusted(-1, -1, 1, 1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(outline);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !viewer_.window_.moveBox) return QWidget::mousePressEvent(event);
        const QPoint at = event->position().toPoint();
        viewer_.drag_.press(at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A move event names no single button, so the held ones are asked for, unlike in the press
        // above.
        if (!(event->buttons() & Qt::LeftButton) || !viewer_.window_.moveBox) return QWidget::mouseMoveEvent(event);
        const QPoint to = event->position().toPoint();
        const CropDrag::Move move = viewer_.drag_.moveTo(to.x(), to.y(), viewer_.scale());
        viewer_.window_.moveBox(move.dx, move.dy);
        update();
    }

private:
    PictureViewer& viewer_;
};

// The picture is converted right here, so window.picture must not be null.
PictureViewer::PictureViewer(const PictureWindow& window, Language language, QWidget* parent)
    : QDialog(parent), window_(window), image_(PreviewFrame::wholePicture(*window.picture)) {
    setWindowTitle(text({MessageId::kViewTitle}, language));
    setSizeGripEnabled(true);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    canvas_ = new PictureCanvas(*this, scroll_);
    scroll_->setWidget(canvas_);

    fitButton_ = new QPushButton(text({MessageId::kViewFit}, language), this);
    actualButton_ = new QPushButton(text({MessageId::kViewActualSize}, language), this);
    // The group is exclusive: checking one button releases the other, which setFitted counts on.
    auto* scales = new QButtonGroup(this);
    for (QPushButton* button : {fitButton_, actualButton_}) {
        button->setCheckable(true);
        // Buttons in a QDialog answer Enter by default; these should not.
        button->setAutoDefault(false);
        // The arrow keys are the crop box's here, not the buttons'.
        button->setFocusPolicy(window_.moveBox ? Qt::NoFocus : Qt::StrongFocus);
        scales->addButton(button);
    }
    connect(fitButton_, &QPushButton::clicked, this, [this] { setFitted(true); });
    connect(actualButton_, &QPushButton::clicked, this, [this] { setFitted(false); });

    sizeLine_ = new QLabel(text(window.sizeLine, language), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(fitButton_);
    bar->addWidget(actualButton_);
    bar->addStretch();
    bar->addWidget(sizeLine_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addLayout(bar);

    // Comes after the scroll area, the canvas and both buttons are made, as it uses them all.
    setFitted(true);
    // Room for a form's photo at 100 % where the screen has it.
    QSize wanted = image_.size() + QSize(40, 80);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableSize() * 4 / 5);
    // The minimum is applied last and so wins over the screen's limit. A 295 x 413 picture asks
    // for 335 x 493 and, on a large screen, gets 360 x 493.
    resize(wanted.expandedTo(QSize(360, 420)));
}

// setChecked raises no clicked signal, so the buttons' handlers do not call back into this.
void PictureViewer::setFitted(bool fitted) {
    fitted_ = fitted;
    (fitted ? fitButton_ : actualButton_)->setChecked(true);
    // Fitted, the canvas fills the visible area; at 100 % it is the
    // picture's size and the area scrolls over it.
    scroll_->setWidgetResizable(fitted);
    // An area that does not resize its widget leaves the canvas at its last size, so the picture's
    // size is set by hand.
    if (!fitted) canvas_->resize(image_.size());
    canvas_->update();
}

double PictureViewer::scale() const {
    const QRect shown = pictureRect();
    return viewScale({shown.left(), shown.top(), shown.width(), shown.height()}, image_.width());
}

void PictureViewer::keyPressEvent(QKeyEvent* event) {
    const int dx = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const int dy = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (window_.moveBox && (dx != 0 || dy != 0)) {
        const int times = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        window_.moveBox(dx * times, dy * times);
        canvas_->update();
        return;
    }
    // Other keys keep the dialog's own handling, such as Escape to close.
    QDialog::keyPressEvent(event);
}

// The cast holds because the constructor alone sets canvas_, and to a PictureCanvas.
QRect PictureViewer::pictureRect() const { return static_cast<PictureCanvas*>(canvas_)->pictureRect(); }

QString PictureViewer::sizeLine() const { return sizeLine_->text(); }

}  // namespace ombrel
