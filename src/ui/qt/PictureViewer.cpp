#include "ui/qt/PictureViewer.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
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

// Where a picture of `picture` pixels goes in an area of `area` pixels:
// fitted, as large as fits with its shape kept; otherwise at its own size.
// Centred either way.
QRect placeIn(QSize area, QSize picture, bool fitted) {
    const QSize size = fitted ? picture.scaled(area, Qt::KeepAspectRatio) : picture;
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

// The canvas: draws the picture at the place placeIn gives for its own size.
class PictureCanvas final : public QWidget {
public:
    PictureCanvas(const QImage& image, const bool& fitted, QWidget* parent)
        : QWidget(parent), image_(image), fitted_(fitted) {}

    QRect pictureRect() const { return placeIn(size(), image_.size(), fitted_); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, fitted_);
        painter.drawImage(pictureRect(), image_);
    }

private:
    const QImage& image_;
    const bool& fitted_;
};

QString text(const Message& message, Language language) {
    return QString::fromStdString(renderMessage(message, language));
}

}  // namespace

PictureViewer::PictureViewer(const CDib& picture, std::optional<int64_t> bytes, Language language,
                             QWidget* parent)
    : QDialog(parent), image_(PreviewFrame::wholePicture(picture)) {
    setWindowTitle(text({MessageId::kViewTitle}, language));
    setSizeGripEnabled(true);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    canvas_ = new PictureCanvas(image_, fitted_, scroll_);
    scroll_->setWidget(canvas_);

    fitButton_ = new QPushButton(text({MessageId::kViewFit}, language), this);
    actualButton_ = new QPushButton(text({MessageId::kViewActualSize}, language), this);
    auto* scales = new QButtonGroup(this);
    for (QPushButton* button : {fitButton_, actualButton_}) {
        button->setCheckable(true);
        button->setAutoDefault(false);
        scales->addButton(button);
    }
    connect(fitButton_, &QPushButton::clicked, this, [this] { setFitted(true); });
    connect(actualButton_, &QPushButton::clicked, this, [this] { setFitted(false); });

    Message size{bytes ? MessageId::kViewSizeLine : MessageId::kViewPixelsLine};
    size.text = std::to_string(picture.GetWidth()) + " × " + std::to_string(picture.GetHeight());
    size.number = bytes.value_or(0);
    sizeLine_ = new QLabel(text(size, language), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(fitButton_);
    bar->addWidget(actualButton_);
    bar->addStretch();
    bar->addWidget(sizeLine_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addLayout(bar);

    setFitted(true);
    // Room for a form's photo at 100 % where the screen has it.
    QSize wanted = image_.size() + QSize(40, 80);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableSize() * 4 / 5);
    resize(wanted.expandedTo(QSize(360, 420)));
}

void PictureViewer::setFitted(bool fitted) {
    fitted_ = fitted;
    (fitted ? fitButton_ : actualButton_)->setChecked(true);
    // Fitted, the canvas fills the visible area; at 100 % it is the
    // picture's size and the area scrolls over it.
    scroll_->setWidgetResizable(fitted);
    if (!fitted) canvas_->resize(image_.size());
    canvas_->update();
}

QRect PictureViewer::pictureRect() const { return static_cast<PictureCanvas*>(canvas_)->pictureRect(); }

QString PictureViewer::sizeLine() const { return sizeLine_->text(); }

}  // namespace ombrel
