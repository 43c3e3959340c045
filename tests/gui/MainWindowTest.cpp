// The real main window, offscreen: its controls, Browse through the file
// dialog, Convert and the preview's pixels, the boxes' exchange and the
// integer prompt, the keyboard, the red hint and the About box.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/AboutDlg.h"
#include "app/CompressApp.h"
#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "platform/qt/PreviewFrame.h"
#include "platform/qt/QtDeviceContext.h"
#include "res/ResourceIds.h"
#include "support/TempDir.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "ui/CompressDlg.h"
#include "ui/qt/CompressDialogShell.h"
#include "ui/qt/SysCommandEvent.h"

namespace ombrel {
namespace {

// qRgb sets alpha to 255, as does pixel() on an RGB32 image, so these values can be compared
// directly with what previewPixels() returns.
const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kGreen = qRgb(0, 255, 0);

using test::acknowledgeNextMessage;
using test::cancelNextFileDialog;
using test::chooseInNextFileDialog;
using test::onNextModal;
using test::writeTwoColourBmp;

// An 8-bit BMP file with a two-entry colour table: left half entry 0 (`left`),
// right half entry 1 (`right`).
QString writePaletteBmp(const test::TempDir& dir, const char* name, int width, int height,
                        QRgb left, QRgb right) {
    CDib dib;
    // An empty string stands for failure, here and when the file cannot be written.
    if (!dib.CreateBlank(width, height, 8, 2)) return {};
    // The colour table stores blue first: orange, (255, 128, 0), becomes {0, 128, 255, 0}.
    dib.GetColorTable()[0] = RgbQuad{uint8_t(qBlue(left)), uint8_t(qGreen(left)), uint8_t(qRed(left)), 0};
    dib.GetColorTable()[1] = RgbQuad{uint8_t(qBlue(right)), uint8_t(qGreen(right)), uint8_t(qRed(right)), 0};
    // Rows of a bitmap are padded to a multiple of four bytes, so a row starts at y * stride and
    // not at y * width.
    const uint32_t stride = CDib::RowBytes(width, 8);
    // Just the right half is written; the left half relies on the blank bitmap's pixels being 0.
    // At a width of 80, columns 40 to 79 get index 1. Since all rows are alike, it does not matter
    // whether they are stored top-down or bottom-up.
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) dib.GetPixels()[y * stride + x] = 1;
    const std::string path = dir.file(name);
    return writeBmpFile(dib, path.c_str()) ? QString::fromStdString(path) : QString();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the widget still paints itself while it is being counted.
        return false;
    }
};

// Close enough to a colour for a JPEG-free preview of a resampled picture.
bool near(QRgb actual, QRgb expected) {
    // Each channel may be off by 2: (253, 2, 0) still counts as red, (252, 0, 0) does not.
    return std::abs(qRed(actual) - qRed(expected)) <= 2 &&
           std::abs(qGreen(actual) - qGreen(expected)) <= 2 &&
           std::abs(qBlue(actual) - qBlue(expected)) <= 2;
}

}  // namespace

// The window and the steps a person takes in it come from the fixture.
class MainWindowTest : public QObject, private test::WindowFixture {
    Q_OBJECT

    // What the frame's client area shows now.
    QImage previewPixels() {
        // grab() has the widget paint itself into a pixmap, so the result does not depend on what
        // has reached the screen. Cutting to contentsRect() leaves out the frame's border, which
        // makes pixel (0, 0) the client area's corner, the origin that the preview's offsets count
        // from.
        return preview()->grab(preview()->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRgb background() { return shell->palette().color(QPalette::Window).rgb(); }

private slots:
    // QtTest runs this before each test and each data row, so each one starts from a new window
    // with its defaults. If opening fails, the test itself is not run.
    void init() { QVERIFY(open()); }
    void cleanup() { close(); }

    void opensWithDefaultsAndFocusOnConvert() {
        QCOMPARE(box(res::kHeightBox)->text(), QStringLiteral("400"));
        QCOMPARE(box(res::kWidthBox)->text(), QStringLiteral("300"));
        QCOMPARE(box(res::kPathBox)->text(), QString());
        QCOMPARE(control<QLabel>(res::kSizeLabel)->text(), QString());  // never "Static"
        QCOMPARE(QApplication::focusWidget(), shell->control(res::kConvertButton));
        QCOMPARE(shell->windowTitle(), QStringLiteral("网上报名照片压缩－－Corvane"));
        QVERIFY(!shell->windowIcon().isNull());
        QVERIFY(box(res::kPathBox)->isReadOnly());
        // Equal limits mean that the window cannot be resized.
        QCOMPARE(shell->minimumSize(), shell->maximumSize());
    }

    void hintAloneIsRed() {
        auto* hint = control<QLabel>(res::kHintLabel);
        QCOMPARE(hint->text(), QStringLiteral("操作顺序:浏览->转换->保存"));
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The size label stands for the other labels here: the red must belong to the hint and not
        // to the window's palette.
        QVERIFY(control<QLabel>(res::kSizeLabel)->palette().color(QPalette::WindowText) != QColor(255, 0, 0));
        // The hint's pixels: some red text on the dialog's background.
        const QImage pixels = hint->grab().toImage();
        // Smoothed letter edges mix red with the background, so a range is accepted: (230, 60, 60)
        // counts as red, a grey pixel does not. The search ends at the first hit.
        bool red = false;
        for (int y = 0; y < pixels.height() && !red; ++y)
            for (int x = 0; x < pixels.width() && !red; ++x) {
                const QRgb p = pixels.pixel(x, y);
                red = qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        QVERIFY(red);
    }

    void browseLoadsTheChosenFile() {
        const QString path = writeTwoColourBmp(*dir, "photo.bmp", 40, 30, kRed, kBlue);
        QVERIFY(!path.isEmpty());
        browse(path);
        QCOMPARE(box(res::kPathBox)->text(), path);
        // 54 + 40 x 3 x 30 bytes = 3654 bytes.
        QCOMPARE(control<QLabel>(res::kSizeLabel)->text(), QStringLiteral("4 kb"));
        QVERIFY(shell->logic().HasPreview());
        // The logic centres the picture with its own copy of the frame's size. If that differed
        // from the widget's client area, the offsets used below would point to the wrong pixels.
        const QSize client = preview()->clientSize();
        QCOMPARE(shell->logic().GetFrameSize().width, client.width());
        QCOMPARE(shell->logic().GetFrameSize().height, client.height());
        // The opened picture shows at the next repaint, centred.
        const PreviewGeometry g = shell->logic().GetPreviewGeometry();
        const QImage pixels = previewPixels();
        // The picture's first pixel is red and its last one, at column 39 and row 29 of 40 by 30,
        // is blue. The pixel just left of the first still shows the background, so the picture is
        // neither shifted nor stretched.
        QCOMPARE(pixels.pixel(g.offsetX, g.offsetY), kRed);
        QCOMPARE(pixels.pixel(g.offsetX + 39, g.offsetY + 29), kBlue);
        QCOMPARE(pixels.pixel(g.offsetX - 1, g.offsetY), background());
    }

    void refusedFileDrawsNothing() {
        // 64 bytes of x lack the BM mark that a bitmap file begins with, so the file is refused at
        // once.
        const std::string path = dir->write("broken.bmp", std::vector<uint8_t>(64, 'x'));
        // Each of the two readings tells the user; answer both.
        QString first, second;
        chooseInNextFileDialog(answers.get(), QString::fromStdString(path));
        // The answer to the second box is set up inside the first one's handler, before accept():
        // the second box opens during the same click, before the test gets control back.
        onNextModal<QMessageBox>(answers.get(), [&](QMessageBox* box) {
            first = box->text();
            acknowledgeNextMessage(answers.get(), &second);
            box->accept();
        });
        // Returns after the file dialog and both boxes have been closed, so first and second are
        // filled by then.
        QTest::mouseClick(control<QPushButton>(res::kBrowseButton), Qt::LeftButton);
        QCOMPARE(first, QStringLiteral("This is not a bitmap file!"));
        QCOMPARE(second, QStringLiteral("This is not a bitmap file!"));
        QVERIFY(!shell->logic().HasPreview());
        const QImage pixels = previewPixels();
        QCOMPARE(pixels.pixel(pixels.width() / 2, pixels.height() / 2), background());
    }

    // A file its reader refuses without a word: one box that names it and
    // says why; the path box, the size and the preview keep the picture
    // they showed.
    void silentlyRefusedFileKeepsThePicture() {
        const QString path = writeTwoColourBmp(*dir, "photo.bmp", 40, 30, kRed, kBlue);
        browse(path);
        // The headers of such a file take 54 bytes. Cut to 40, it still begins with the right mark
        // but ends inside the headers, so it gets further than broken.bmp does.
        const std::vector<uint8_t> bytes = test::readFileBytes(path.toStdString());
        const std::string cut = dir->write("short.bmp", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
        QString told;
        acknowledgeNextMessage(answers.get(), &told);
        browse(QString::fromStdString(cut));
        QCOMPARE(told, QString::fromStdString("无法打开文件：" + cut + "\n数据已损坏或不完整"));
        QCOMPARE(box(res::kPathBox)->text(), path);
        QCOMPARE(control<QLabel>(res::kSizeLabel)->text(), QStringLiteral("4 kb"));
        const PreviewGeometry g = shell->logic().GetPreviewGeometry();
        // The old picture's first pixel is still red at its old offset, so the failed reading has
        // not touched it.
        QCOMPARE(previewPixels().pixel(g.offsetX, g.offsetY), kRed);
    }

    // After a refused Open, Save asks for a picture first and opens no file
    // dialog.
    void saveAfterARefusedOpenAsksForAPicture() {
        // A good picture is opened first so that the later check means something: this kind of
        // refusal drops the preview, whereas the file cut short above leaves it in place.
        browse(writeTwoColourBmp(*dir, "photo.bmp", 40, 30, kRed, kBlue));
        const std::string broken = dir->write("broken.bmp", std::vector<uint8_t>(64, 'x'));
        // Each of the two readings tells the user; answer both.
        QString second;
        // The first box's text is checked in refusedFileDrawsNothing; here the handler just gets
        // past it and prepares the answer to the second.
        onNextModal<QMessageBox>(answers.get(), [&](QMessageBox* box) {
            acknowledgeNextMessage(answers.get(), &second);
            box->accept();
        });
        browse(QString::fromStdString(broken));
        QCOMPARE(second, QStringLiteral("This is not a bitmap file!"));
        QVERIFY(!shell->logic().HasPreview());

        bool dialogShown = false;
        // Set up for a dialog that must not come. Should it come after all, it is noted and
        // rejected, and the test fails instead of waiting in a modal loop.
        onNextModal<QFileDialog>(answers.get(), [&](QFileDialog* dialog) {
            dialogShown = true;
            dialog->reject();
        });
        QString told;
        acknowledgeNextMessage(answers.get(), &told);
        QTest::mouseClick(control<QPushButton>(res::kSaveButton), Qt::LeftButton);
        QCOMPARE(told, QStringLiteral("请先打开一幅图片!"));
        QVERIFY(!dialogShown);
    }

    // The desktop's save dialog keeps an extension typed by the user; a name
    // of another kind is refused and nothing is written.
    void saveUnderAnotherExtensionWritesNothing() {
        browse(writeTwoColourBmp(*dir, "photo.bmp", 40, 30, kRed, kBlue));
        const QString target = QString::fromStdString(dir->file("copy.bmp"));
        QString told;
        chooseInNextFileDialog(answers.get(), target);
        // Both answers are in place before the click, because the file dialog and the refusal
        // follow each other within it.
        acknowledgeNextMessage(answers.get(), &told);
        QTest::mouseClick(control<QPushButton>(res::kSaveButton), Qt::LeftButton);
        QCOMPARE(told, QStringLiteral("未保存：") + target + QStringLiteral("\n只能保存 JPEG 文件，请用以 .jpg 或 .jpeg 结尾的文件名，不要用其他图片格式的扩展名。"));
        // Neither the name as typed nor the same name with .jpg added may exist: the refusal must
        // not turn into saving under another name.
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".jpg")));
        QVERIFY(shell->logic().HasPreview());
    }

    // Frame, target width and height, and where the picture's columns land.
    void convertShowsThePictureCentred_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        QTest::newRow("smaller than the frame") << 100 << 100;
        // The frame's size is not known here, because QtTest collects the rows before init() has
        // opened the window. The -1 is replaced inside the test.
        QTest::newRow("the frame's size") << -1 << -1;
        QTest::newRow("larger than the frame") << 400 << 300;
    }
    void convertShowsThePictureCentred() {
        QFETCH(int, height);
        QFETCH(int, width);
        const QSize frame = preview()->clientSize();
        if (height < 0) {
            height = frame.height();
            width = frame.width();
        }
        // Red and blue halves of equal width keep their border at the middle of the converted
        // picture, whatever its size.
        browse(writeTwoColourBmp(*dir, "photo.bmp", 200, 200, kRed, kBlue));
        convertTo(height, width);
        QCOMPARE(shell->logic().GetDisplayDib().GetWidth(), width);
        QCOMPARE(shell->logic().GetDisplayDib().GetHeight(), height);
        // Just the unit is checked, since the number depends on how well the JPEG encoder
        // compresses the picture.
        QVERIFY(control<QLabel>(res::kSizeLabel)->text().endsWith(QStringLiteral(" kb")));

        // In a frame 200 wide, a picture of 100 starts at (200 - 100 + 1) / 2 = 50. One of 300
        // starts at -99 / 2 = -49, since integer division rounds towards zero, so its first 49
        // columns lie outside the frame.
        const int offsetX = (frame.width() - width + 1) / 2;
        const int offsetY = (frame.height() - height + 1) / 2;
        const QImage pixels = previewPixels();
        const int y = frame.height() / 2;
        for (int x = 0; x < frame.width(); ++x) {
            // Turns a column of the frame into one of the picture; below 0 or from width on, the
            // pixel lies beside the picture.
            const int column = x - offsetX;
            const QRgb p = pixels.pixel(x, y);
            // Columns near the middle go unchecked because resampling blends the two colours
            // there. At a width of 100, columns 0 to 47 must be red and 53 to 99 blue, while 48 to
            // 52 may be anything.
            if (column < 0 || column >= width)
                QCOMPARE(p, background());
            else if (column < width / 2 - 2)
                QVERIFY2(near(p, kRed), qPrintable(QString::number(x)));
            else if (column > width / 2 + 2)
                QVERIFY2(near(p, kBlue), qPrintable(QString::number(x)));
        }
        // With a negative offset the picture's corner is outside the frame, so the frame's own
        // corner is looked at instead.
        const int top = std::max(offsetY, 0);
        QCOMPARE(pixels.pixel(std::max(offsetX, 0), top) == background(), false);
        // There is a row above the picture to look at just when the picture is lower than the
        // frame.
        if (offsetY > 0) QCOMPARE(pixels.pixel(frame.width() / 2, offsetY - 1), background());
    }

    void palettePictureIsShownInItsColours() {
        // Orange would become (0, 128, 255) if red and blue were swapped on the way through the
        // colour table, so a wrong order shows at once.
        const QRgb orange = qRgb(255, 128, 0), teal = qRgb(0, 128, 128);
        browse(writePaletteBmp(*dir, "palette.bmp", 80, 40, orange, teal));
        QCOMPARE(shell->logic().GetDisplayDib().GetBitCount(), uint8_t{8});
        convertTo(20, 40);
        // Converting keeps the displayed bitmap at 8 bits, so its pixels are still indices and the
        // colours must still come from a table.
        QCOMPARE(shell->logic().GetDisplayDib().GetBitCount(), uint8_t{8});
        const PreviewGeometry g = shell->logic().GetPreviewGeometry();
        const QImage pixels = previewPixels();
        // Columns 2 and 37 of 40 lie well away from the border at 20, and row 10 is the middle of
        // 20. The colours are compared exactly, unlike the blended ones of a full-colour picture.
        QCOMPARE(pixels.pixel(g.offsetX + 2, g.offsetY + 10), orange);
        QCOMPARE(pixels.pixel(g.offsetX + 37, g.offsetY + 10), teal);
    }

    void convertDrawsThePreviewAtOnce() {
        browse(writeTwoColourBmp(*dir, "photo.bmp", 50, 50, kRed, kRed));
        // Carries out the repaint still pending from Browse before the counter is installed;
        // otherwise it could be counted as the click's.
        QCoreApplication::processEvents();
        PaintCounter counter;
        preview()->installEventFilter(&counter);
        // The click is delivered directly; only a drawing made inside it counts.
        QTest::mouseClick(control<QPushButton>(res::kConvertButton), Qt::LeftButton);
        preview()->removeEventFilter(&counter);
        // A mere update() would leave its paint event in the queue and the count at 0, because no
        // events are processed between the click and this check.
        QVERIFY(counter.paints >= 1);
    }

    void everyRepaintRedrawsTheFrameAndKeepsNothing() {
        browse(writeTwoColourBmp(*dir, "photo.bmp", 60, 60, kGreen, kGreen));
        convertTo(50, 50);
        // Counted before the repaints: an object left behind by a paint would raise the number by
        // 2000.
        const int objects = shell->findChildren<QObject*>().size();
        // repaint() paints before it returns. The same number of update() calls would be merged
        // into far fewer paints.
        for (int i = 0; i < 2000; ++i) preview()->repaint();
        QCOMPARE(QtDeviceContext::liveCount(), 0);
        QCOMPARE(shell->findChildren<QObject*>().size(), objects);
        const QSize frame = preview()->clientSize();
        // The last picture is still right after so many repaints, not merely painted without
        // leftovers.
        QVERIFY(near(previewPixels().pixel(frame.width() / 2, frame.height() / 2), kGreen));
    }

    void nothingIsDrawnBeforeAnOpen() {
        // Kept as a whole so that the click on Convert can be shown to change no pixel of the
        // empty preview.
        const QImage pixels = previewPixels();
        QCOMPARE(pixels.pixel(pixels.width() / 2, pixels.height() / 2), background());
        QTest::mouseClick(control<QPushButton>(res::kConvertButton), Qt::LeftButton);
        QCOMPARE(previewPixels(), pixels);
    }

    void typedDigitsAreTakenAtOnce() {
        typeInto(res::kHeightBox, QStringLiteral("5"));
        QCOMPARE(box(res::kHeightBox)->text(), QStringLiteral("5"));
        // The field has the value although the focus has not left the box and Enter has not been
        // pressed: the boxes are read at each change.
        QCOMPARE(shell->logic().GetTargetHeight(), 5);
        // Zero is an integer, so the exchange takes it without a prompt.
        typeInto(res::kWidthBox, QStringLiteral("0"));
        QCOMPARE(shell->logic().GetTargetWidth(), 0);
    }

    void notAnIntegerPromptsAndSelectsTheBox() {
        QString prompt;
        acknowledgeNextMessage(answers.get(), &prompt);
        typeInto(res::kHeightBox, QStringLiteral("x"));
        QCOMPARE(prompt, QStringLiteral("请输入一个整数。"));
        QCOMPARE(shell->focusWidget(), shell->control(res::kHeightBox));
        QCOMPARE(box(res::kHeightBox)->selectedText(), QStringLiteral("x"));
        // The field keeps its last good value while the box shows the rejected text.
        QCOMPARE(shell->logic().GetTargetHeight(), 400);

        // While the height box holds no integer, a change of the width box
        // prompts for the height box and the width is not taken.
        prompt.clear();
        // An answer serves one message box, so a new one is needed here. The text was cleared
        // first, so the earlier prompt cannot satisfy the check below.
        acknowledgeNextMessage(answers.get(), &prompt);
        box(res::kWidthBox)->setFocus();
        box(res::kWidthBox)->selectAll();
        // With the whole text selected, the digit replaces it, and the field would hold 9 if the
        // width were taken.
        QTest::keyClick(box(res::kWidthBox), Qt::Key_9);
        QCOMPARE(prompt, QStringLiteral("请输入一个整数。"));
        QCOMPARE(shell->focusWidget(), shell->control(res::kHeightBox));
        // The height box is read before the width box and its failure ends the exchange, which is
        // why the width keeps its default.
        QCOMPARE(shell->logic().GetTargetWidth(), 300);
    }

    void emptyBoxPrompts() {
        // One OK button, the application's name as caption.
        QString prompt, caption;
        QStringList buttons;
        onNextModal<QMessageBox>(answers.get(), [&](QMessageBox* box) {
            prompt = box->text();
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            box->accept();
        });
        box(res::kHeightBox)->setFocus();
        // Selecting the text empties the box in one change and gives one prompt. Deleting digit by
        // digit would pass through 40 and 4, which are valid and would change the field before the
        // box is empty.
        box(res::kHeightBox)->selectAll();
        QTest::keyClick(box(res::kHeightBox), Qt::Key_Backspace);
        QCOMPARE(prompt, QStringLiteral("请输入一个整数。"));
        QCOMPARE(caption, QStringLiteral("Ombrel"));
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
        QCOMPARE(shell->logic().GetTargetHeight(), 400);
    }

    void refreshDoesNotReadTheBoxesBack() {
        // Convert with nothing open refreshes nothing; a Browse that is
        // cancelled refreshes the boxes from the fields without a prompt.
        QString prompt;
        acknowledgeNextMessage(answers.get(), &prompt);
        // From here on the box shows q while the field still holds 400, so the two can be told
        // apart after the refresh.
        typeInto(res::kHeightBox, QStringLiteral("q"));
        QCOMPARE(prompt, QStringLiteral("请输入一个整数。"));
        cancelNextFileDialog(answers.get());
        QTest::mouseClick(control<QPushButton>(res::kBrowseButton), Qt::LeftButton);
        // The refresh has written the field's 400 over the q. Had it read the box first, the q
        // would have brought up the prompt again.
        QCOMPARE(box(res::kHeightBox)->text(), QStringLiteral("400"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void enterInABoxTakesTheValueAndKeepsTheWindow() {
        typeInto(res::kWidthBox, QStringLiteral("250"));
        QTest::keyClick(box(res::kWidthBox), Qt::Key_Return);
        QVERIFY(shell->isVisible());
        // The result is still 0, so Return has not accepted the dialog the way a default button
        // would.
        QCOMPARE(shell->result(), 0);
        QCOMPARE(shell->logic().GetTargetWidth(), 250);
        // The keypad's Enter is a key of its own in Qt, so it is tried separately from Return.
        QTest::keyClick(box(res::kHeightBox), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(shell->isVisible());
    }

    void enterOnAButtonPressesIt() {
        control<QPushButton>(res::kBrowseButton)->setFocus();
        cancelNextFileDialog(answers.get());
        QTest::keyClick(control<QPushButton>(res::kBrowseButton), Qt::Key_Return);
        // The counter goes up even though the dialog was cancelled, which shows that the key
        // reached the button's handler, and did so once.
        QCOMPARE(shell->logic().GetBrowseCount(), 1);
        QVERIFY(shell->isVisible());
    }

    void escapeEndsTheDialog() {
        QTest::keyClick(shell.get(), Qt::Key_Escape);
        // QDialog::Rejected is 0, which is also the result of a dialog still running, so it is the
        // visibility that shows the dialog has ended. No picture has been converted, so no
        // question about saving comes first.
        QVERIFY(!shell->isVisible());
        QCOMPARE(shell->result(), int(QDialog::Rejected));
    }

    void closeBoxEndsTheDialog() {
        // close() returns false when a widget refuses to close, so this also shows that an
        // untouched window raises no objection.
        QVERIFY(shell->close());
        QVERIFY(!shell->isVisible());
    }

    void saveWritesAJpegNamedByTheUser() {
        browse(writeTwoColourBmp(*dir, "photo.bmp", 64, 48, kRed, kBlue));
        convertTo(40, 30);
        // The name is given without an extension; Save is expected to add .jpg.
        const QString saved = QString::fromStdString(dir->file("result"));
        chooseInNextFileDialog(answers.get(), saved);
        QTest::mouseClick(control<QPushButton>(res::kSaveButton), Qt::LeftButton);
        QVERIFY(QFile::exists(saved + QStringLiteral(".jpg")));
        // convertTo takes the height first and QSize the width first, so 40 and 30 change places.
        QCOMPARE(QImage(saved + QStringLiteral(".jpg")).size(), QSize(30, 40));
        // After saving, the logic's path names the written file, with the extension added, and no
        // longer the one that was opened.
        QCOMPARE(QString::fromStdString(shell->logic().GetPath()), saved + QStringLiteral(".jpg"));
    }

    // Windows reserves the low four bits of a system command, so 0x0010 to 0x001F are one command.
    // 0x000F and 0x0020 lie just outside on either side, and 0xF010 ends in the same byte but
    // differs above it.
    void systemCommandOpensTheAboutBox_data() {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<bool>("opens");
        QTest::newRow("0x0010") << 0x0010u << true;
        QTest::newRow("0x0011") << 0x0011u << true;
        QTest::newRow("0x001F") << 0x001Fu << true;
        QTest::newRow("0x0020") << 0x0020u << false;
        QTest::newRow("0x000F") << 0x000Fu << false;
        QTest::newRow("move") << 0xF010u << false;
    }
    void systemCommandOpensTheAboutBox() {
        QFETCH(unsigned, id);
        QFETCH(bool, opens);
        bool opened = false;
        QStringList texts;
        // A repeating timer suits both kinds of row: it finds the box if one opens and does no
        // harm if none does. It goes on firing while the box is open, because a modal dialog runs
        // its own event loop.
        auto* watch = new QTimer(answers.get());
        watch->setInterval(5);
        connect(watch, &QTimer::timeout, [&] {
            if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
                opened = true;
                for (QLabel* l : about->findChildren<QLabel*>()) texts << l->text();
                for (QPushButton* b : about->findChildren<QPushButton*>()) texts << b->text();
                // Escape closes the box and so ends its event loop; without it sendEvent below
                // would not return.
                QTest::keyClick(about, Qt::Key_Escape);
            }
        });
        watch->start();
        SysCommandEvent command(id, 0);
        // sendEvent delivers the command at once, so the box has been opened and closed by the
        // time it returns, and the event may live on the stack.
        QCoreApplication::sendEvent(shell.get(), &command);
        // Gives the timer a few more ticks, so that a box opened late would be noticed in the rows
        // that expect none.
        QTest::qWait(20);
        // The timer belongs to the fixture's answers object and its handler refers to this
        // function's locals, so it must not fire after the function has ended.
        watch->stop();
        QCOMPARE(opened, opens);
        QVERIFY(shell->isVisible());
        if (opens) {
            QVERIFY(texts.contains(QStringLiteral("Ombrel 1.0 版")));
            QVERIFY(texts.contains(QStringLiteral("确定")));
        }
    }

    void aboutBoxClosesWithOk() {
        bool closed = false;
        // closed is set in the handler, so it stays false if no About box comes up and the check
        // after the command fails.
        onNextModal<CAboutDlg>(answers.get(), [&](CAboutDlg* about) {
            QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
            closed = true;
        });
        SysCommandEvent command(0x0010, 0);
        QCoreApplication::sendEvent(shell.get(), &command);
        QVERIFY(closed);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void closeCommandEndsTheDialog() {
        SysCommandEvent command(kScClose, 0);
        // Closing through the system command has to end the dialog just as close() and Escape do.
        QCoreApplication::sendEvent(shell.get(), &command);
        QVERIFY(!shell->isVisible());
    }
};

// As in the language test, moc's output is included below because the Q_OBJECT class is declared
// in this source file.
OMBREL_REGISTER_TEST(MainWindowTest)

}  // namespace ombrel

#include "MainWindowTest.moc"
