// The fit-a-form panel in the real window, offscreen: its settings reach
// Convert, a KB range gives a file in range and the size line says so, a
// range that cannot be met is told, presets, and the crop box shown over
// the preview, moved by the mouse and the keys and cut as ombrel-cli's
// --crop cuts it.

#include <QComboBox>
#include <QProcess>
#include <QRadioButton>
#include <QtTest>

#include "TestRegistry.h"
#include "WindowFixture.h"
#include "support/PictureFiles.h"
#include "text/MessageText.h"
#include "ui/qt/FitFormPanel.h"

namespace ombrel {
namespace {

using test::chooseInNextFileDialog;
using test::onNextModal;

// A BMP of noise, which a JPEG cannot make small: its sizes span a range.
QString writeNoiseBmp(const test::TempDir& dir, const char* name, int width, int height) {
    return QString::fromStdString(test::writeNoiseBmp(dir, name, width, height));
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that need
// to tell a failure apart check for emptiness first.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Drives the real window as a user would: browse to a picture, type in the boxes, click Convert,
// then read the result from the shell's logic or from the saved file. init opens the window before
// each test and cleanup closes it afterwards, so settings do not pass from one test to the next. A
// message or file dialog is modal, so its answer has to be queued before the click that raises it.
// Two tests run ombrel-cli on the same picture and compare the bytes.
class FitFormPanelTest : public QObject {
    Q_OBJECT

    test::WindowFixture w;

    FitFormPanel& panel() { return w.shell->panel(); }
    // Selecting everything first lets the typed text replace the old. An empty text sends no keys,
    // so it leaves the box as it was and does not clear it; the tests that pass one rely on the
    // box starting empty.
    void typeIn(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void convert() { QTest::mouseClick(w.button(res::kConvertButton), Qt::LeftButton); }
    // The answer is queued before the click, which returns only after the file dialog has closed.
    // The path returned is the one given to the dialog, whether or not a file was written there.
    QString save(const char* name) {
        const QString path = QString::fromStdString(w.dir->file(name));
        chooseInNextFileDialog(w.answers.get(), path);
        QTest::mouseClick(w.button(res::kSaveButton), Qt::LeftButton);
        return path;
    }

private slots:
    // A window that fails to open fails the test here, before its body runs.
    void init() { QVERIFY(w.open()); }
    void cleanup() { w.close(); }

    void aKbRangeGivesAFileInRangeAndTheSizeLineSaysSo_data() {
        QTest::addColumn<QString>("minKb");
        QTest::addColumn<QString>("maxKb");
        // An empty string leaves that end of the range open.
        QTest::newRow("at most 60 KB") << QString() << QStringLiteral("60");
        QTest::newRow("40 to 60 KB") << QStringLiteral("40") << QStringLiteral("60");
        QTest::newRow("at least 300 KB") << QStringLiteral("300") << QString();
    }
    void aKbRangeGivesAFileInRangeAndTheSizeLineSaysSo() {
        QFETCH(QString, minKb);
        QFETCH(QString, maxKb);
        w.browse(writeNoiseBmp(*w.dir, "noise.bmp", 300, 400));
        typeIn(panel().kbMinBox(), minKb);
        typeIn(panel().kbMaxBox(), maxKb);
        convert();
        // No message was queued to be answered, so none may be standing open after Convert.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const int quality = w.shell->logic().GetFittedQuality();
        QVERIFY(quality >= 1 && quality <= 100);
        const int64_t bytes = *w.shell->logic().GetDisplayBytes();
        // The exact bytes in the size label, and at length, with the quality,
        // in the line under the window.
        const QString exact = QString::fromStdString(groupedNumber(bytes));
        QCOMPARE(w.sizeText(), exact + QStringLiteral(" 字节"));
        const QString line = w.control<QLabel>(res::kFormSizeLine)->text();
        QCOMPARE(line, QString::fromStdString(w.shell->logic().GetFormSizeLine()));
        QVERIFY2(line.startsWith(exact + QStringLiteral(" 字节")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("质量 %1").arg(quality)), qPrintable(line));

        const QFileInfo saved(save("fitted.jpg"));
        QCOMPARE(saved.size(), qint64(bytes));
        // The minimum is checked at 1024 bytes per KB and the maximum at 1000, so the file is in
        // range whichever way a KB is read. For 40 to 60 KB that means 40,960 to 60,000 bytes.
        if (!minKb.isEmpty()) QVERIFY(saved.size() >= minKb.toLongLong() * 1024);
        if (!maxKb.isEmpty()) QVERIFY(saved.size() <= maxKb.toLongLong() * 1000);
        // No size was typed, so the range has to be met without changing the picture's dimensions.
        QCOMPARE(QImage(saved.filePath()).size(), QSize(300, 400));
    }

    // The boxes take a bound as --kb does, with its unit.
    void aBoundWrittenWithItsUnitIsTaken() {
        w.browse(writeNoiseBmp(*w.dir, "noise.bmp", 300, 400));
        // The two boxes get different spellings, one with a blank and capitals and one with a bare
        // small k. Together they ask for 20,480 to 50,000 bytes.
        typeIn(panel().kbMinBox(), QStringLiteral("20 KB"));
        typeIn(panel().kbMaxBox(), QStringLiteral("50k"));
        convert();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const int64_t bytes = *w.shell->logic().GetDisplayBytes();
        QVERIFY2(bytes >= 20 * 1024 && bytes <= 50 * 1000, qPrintable(QString::number(bytes)));
    }

    void aRangeThatCannotBeMetIsToldWithItsNumbers() {
        w.browse(writeNoiseBmp(*w.dir, "noise.bmp", 300, 400));
        const QString sizeBefore = w.sizeText();
        // Noise of 300 by 400 pixels does not fit in 2 KB even at the lowest quality, which the
        // message names.
        typeIn(panel().kbMaxBox(), QStringLiteral("2"));
        QString told;
        // The message text is written to told while convert() runs, so the variable must still
        // exist then.
        test::acknowledgeNextMessage(w.answers.get(), &told);
        convert();
        // Only the start and the end of the message are compared; the byte count between them is
        // left out.
        QVERIFY2(told.startsWith(QStringLiteral("300×400 时最小的文件在质量 1 下为 ")), qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("；上限为 2 KB")), qPrintable(told));
        // A refused conversion changes nothing: the size text, the unsaved state and the picture
        // shown are all as before.
        QCOMPARE(w.sizeText(), sizeBefore);
        QVERIFY(!w.shell->logic().HasUnsavedResult());
        QCOMPARE(w.shell->logic().GetDisplayDib().GetWidth(), 300);
    }

    void aRangeOfOneReadingIsToldOnceAndConverted() {
        // The picture takes only some 3,600 bytes uncompressed, so quality alone cannot bring the
        // file to the 50,000 bytes expected below.
        w.browse(test::writeTwoColourBmp(*w.dir, "photo.bmp", 40, 30, qRgb(255, 0, 0), qRgb(0, 0, 255)));
        // 50 x 1024 is above 50 x 1000: a KB is taken as 1000 bytes.
        typeIn(panel().kbMinBox(), QStringLiteral("50"));
        // With both boxes at 50 the strict range would run from 51,200 down to 50,000 and hold
        // nothing, which is why the single reading of 1000 bytes is used and told.
        typeIn(panel().kbMaxBox(), QStringLiteral("50"));
        QString told;
        test::acknowledgeNextMessage(w.answers.get(), &told);
        convert();
        QVERIFY2(told.startsWith(QStringLiteral("50-50 KB：")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("1 KB 按 1000 字节计：50,000 到 50,000 字节")), qPrintable(told));
        QCOMPARE(*w.shell->logic().GetDisplayBytes(), int64_t{50000});
        // The same range again: converted without a word.
        convert();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The answer is remembered for the same range, and the result must be the same size as the
        // first time.
        QCOMPARE(*w.shell->logic().GetDisplayBytes(), int64_t{50000});
    }

    void boxesThatHoldNoSoundNumbersAreTold_data() {
        QTest::addColumn<QString>("minKb");
        QTest::addColumn<QString>("maxKb");
        QTest::addColumn<QString>("dpi");
        QTest::addColumn<QString>("told");
        // Each box named with what it holds: the rules are the panel
        // model's (tests/ui), this is their wiring to the boxes.
        QTest::newRow("letters") << "abc" << "" << ""
                                 << QStringLiteral("文件大小最小值：“abc”不是大于 0 的整数（或者留空）！");
        QTest::newRow("zero") << "" << "0" << ""
                              << QStringLiteral("文件大小最大值：“0”不是大于 0 的整数（或者留空）！");
        QTest::newRow("negative DPI") << "" << "" << "-3"
                                      << QStringLiteral("DPI：“-3”不是大于 0 的整数（或者留空）！");
        // Unlike 50 to 50, no reading of a KB rescues this range: even 50,000 bytes is more than
        // 20 * 1024 = 20,480.
        QTest::newRow("minimum above maximum") << "50" << "20" << ""
                                               << QStringLiteral("文件大小的最小值 50 KB 大于最大值 20 KB！");
    }
    void boxesThatHoldNoSoundNumbersAreTold() {
        QFETCH(QString, minKb);
        QFETCH(QString, maxKb);
        QFETCH(QString, dpi);
        QFETCH(QString, told);
        // The picture is sound and already open, so the box contents are the only reason for
        // Convert to refuse.
        w.browse(test::writeTwoColourBmp(*w.dir, "photo.bmp", 40, 30, qRgb(255, 0, 0), qRgb(0, 0, 255)));
        typeIn(panel().kbMinBox(), minKb);
        typeIn(panel().kbMaxBox(), maxKb);
        typeIn(panel().dpiBox(), dpi);
        QString message;
        test::acknowledgeNextMessage(w.answers.get(), &message);
        convert();
        QCOMPARE(message, told);
        // The check comes before any work: no result is waiting to be saved, and the original
        // picture is still shown.
        QVERIFY(!w.shell->logic().HasUnsavedResult());
        QCOMPARE(w.shell->logic().GetDisplayDib().GetWidth(), 40);
    }

    void aPresetSetsTheSizeAndTheDensity() {
        QComboBox* list = panel().presetList();
        // Entry 0 is the custom size, followed by three presets.
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->itemText(0), QStringLiteral("自定义"));
        QCOMPARE(list->itemText(1), QStringLiteral("一寸 295×413"));
        // The pixel size follows from the tooltip: 25 / 25.4 * 300 is about 295, and 35 / 25.4 *
        // 300 about 413.
        QCOMPARE(list->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("25×35 mm，300 dpi"));
        list->setFocus();
        // One key press moves from the custom entry to the first preset, so the change arrives by
        // the same way as a user's choice.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(w.box(res::kWidthBox)->text(), QStringLiteral("295"));
        QCOMPARE(w.box(res::kHeightBox)->text(), QStringLiteral("413"));
        // The logic has to hold the new size too, not just the text boxes.
        QCOMPARE(w.shell->logic().GetTargetWidth(), 295);
        QCOMPARE(panel().dpiBox()->text(), QStringLiteral("300"));

        w.browse(test::writeTwoColourBmp(*w.dir, "photo.bmp", 64, 48, qRgb(255, 0, 0), qRgb(0, 0, 255)));
        convert();
        const QByteArray saved = fileBytes(save("preset.jpg"));
        // The JFIF header: units 1 (dots per inch), 300 across and down.
        QVERIFY(saved.size() > 18);
        // The name starts at byte 6, after the start marker, the segment marker and its length,
        // two bytes each. The explicit length 5 keeps the closing zero byte in the comparison.
        QCOMPARE(saved.mid(6, 5), QByteArray("JFIF\0", 5));
        QCOMPARE(int(saved[13]), 1);
        // Densities are stored high byte first, so 300 is 1 and 44. The casts to uchar keep bytes
        // of 128 and above from turning negative.
        QCOMPARE((uchar(saved[14]) << 8) | uchar(saved[15]), 300);
        QCOMPARE((uchar(saved[16]) << 8) | uchar(saved[17]), 300);
        QCOMPARE(QImage(QString::fromStdString(w.dir->file("preset.jpg"))).size(), QSize(295, 413));

        // Another size typed is no longer the preset.
        w.typeInto(res::kWidthBox, QStringLiteral("300"));
        // Both views of the choice must agree: the list goes back to the custom entry, and no
        // preset is reported.
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(panel().chosenPreset() == nullptr);
    }

    void theCropBoxShowsOverThePreviewAndMoves() {
        w.browse(test::writeTwoColourBmp(*w.dir, "wide.bmp", 640, 480, qRgb(255, 0, 0), qRgb(0, 0, 255)));
        PreviewFrame* preview = w.preview();
        // This plain view is kept for the last check, that leaving crop restores it pixel for
        // pixel.
        const QImage plain = preview->grab(preview->contentsRect()).toImage();
        QTest::mouseClick(panel().cropChoice(), Qt::LeftButton);
        QVERIFY(w.shell->CropViewShown());
        // The whole picture fitted into the frame, the box's outline over it.
        const QImage shown = preview->grab(preview->contentsRect()).toImage();
        QVERIFY(shown != plain);
        // The starting box is the largest of 3 to 4 shape, centred: the full height 480 allows a
        // width of 360, and (640 - 360) / 2 leaves 140 on each side.
        QCOMPARE(*w.shell->logic().GetCropBox(), (CropBox{140, 0, 360, 480}));
        const QSize area = preview->clientSize();
        // The smaller ratio is the one at which the whole picture fits into the frame.
        const double scale = std::min(area.width() / 640.0, area.height() / 480.0);
        // overviewPlace answers in the widget's coordinates, while the grabbed image begins at the
        // contents rectangle, so the frame's border is taken off.
        const QRect place = preview->overviewPlace(QSize(qRound(640 * scale), qRound(480 * scale)))
                                .translated(-preview->contentsRect().topLeft());
        const int left = place.left() + qRound(140 * scale);
        bool outlined = false;
        // Two pixels either way allow for rounding and for the thickness of the line.
        for (int dx = -2; dx <= 2 && !outlined; ++dx)
            outlined = shown.pixel(left + dx, place.center().y()) == qRgb(255, 255, 255);
        QVERIFY2(outlined, "the box's white outline at its left edge");

        // A key moves it by one pixel of the preview, in the picture's pixels.
        const int64_t step = std::max<int64_t>(1, qRound64(640 / double(place.width())));
        // The key is sent to the Convert button, not to the preview, so the box has to move
        // without the preview having focus.
        QTest::keyClick(w.button(res::kConvertButton), Qt::Key_Left);
        QCOMPARE(w.shell->logic().GetCropBox()->left, 140 - step);
        QTest::keyClick(w.button(res::kConvertButton), Qt::Key_Right, Qt::ShiftModifier);
        // Shift makes the step ten times as long, which leaves the box nine steps right of its
        // start.
        QCOMPARE(w.shell->logic().GetCropBox()->left, 140 - step + 10 * step);
        // The mouse drags it; it stops at the picture's edge.
        const QPoint from = preview->contentsRect().center();
        QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, from);
        // A drag of 500 preview pixels is far more than the box has room for, so it must stop at 0
        // and not go negative.
        QTest::mouseMove(preview, from - QPoint(500, 0));
        QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, from - QPoint(500, 0));
        QCOMPARE(w.shell->logic().GetCropBox()->left, 0);
        QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(preview, from + QPoint(5, 0));
        QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, from + QPoint(5, 0));
        // From 0 the drag measures the scale directly: 5 preview pixels are 5 / scale picture
        // pixels, rounded once and not in whole key steps.
        QCOMPARE(w.shell->logic().GetCropBox()->left, qRound64(5 / scale));

        // Back to stretch, the preview draws as it always has.
        QTest::mouseClick(panel().stretchChoice(), Qt::LeftButton);
        QCOMPARE(preview->grab(preview->contentsRect()).toImage(), plain);
    }

    void theCutBoxIsTheCommandLinesCrop() {
        const QString photo = writeNoiseBmp(*w.dir, "photo.bmp", 200, 120);
        w.browse(photo);
        QTest::mouseClick(panel().cropChoice(), Qt::LeftButton);
        // The box follows the typed size, so it now has the shape 30 to 40.
        w.typeInto(res::kHeightBox, QStringLiteral("40"));
        w.typeInto(res::kWidthBox, QStringLiteral("30"));
        // Two key steps take the box off its centred place, so that the command line has to honour
        // the numbers it is given to match.
        QTest::keyClick(w.button(res::kConvertButton), Qt::Key_Right);
        QTest::keyClick(w.button(res::kConvertButton), Qt::Key_Right);
        // The box is copied before Convert, so the numbers passed on are those that were cut.
        const CropBox box = *w.shell->logic().GetCropBox();
        // The centred box is 120 * 30 / 40 = 90 wide and starts at (200 - 90) / 2 = 55. Had the
        // keys not moved it, an ignored --crop could go unnoticed.
        QVERIFY(box.left != centredBoxOfShape(200, 120, 30, 40).left);
        convert();
        const QString saved = save("window.jpg");

        const QString cli = QStringLiteral(OMBREL_CLI);
        const QString out = QString::fromStdString(w.dir->file("cli.jpg"));
        QProcess run;
        run.start(cli, {QStringLiteral("--size"), QStringLiteral("30x40"), QStringLiteral("--crop"),
                        QStringLiteral("%1,%2,%3,%4").arg(box.left).arg(box.top).arg(box.width).arg(box.height),
                        QStringLiteral("-o"), out, photo});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        // The whole files are compared, so quality, header and pixels have to agree, not just the
        // cut.
        QCOMPARE(fileBytes(saved), fileBytes(out));
    }

    // A form's Convert reduces as the panel says, as ombrel-cli's --method
    // does; the reduction is a choice of its own, beside stretch or crop.
    void theReductionChosenIsTheCommandLinesMethod_data() {
        QTest::addColumn<bool>("bilinear");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("otherMethod");
        QTest::newRow("smooth, the start") << false << QStringLiteral("smooth") << QStringLiteral("bilinear");
        QTest::newRow("bilinear, as the original") << true << QStringLiteral("bilinear") << QStringLiteral("smooth");
    }
    void theReductionChosenIsTheCommandLinesMethod() {
        QFETCH(bool, bilinear);
        QFETCH(QString, method);
        QFETCH(QString, otherMethod);
        // Smooth is the choice at the start, and the first row depends on this because it clicks
        // nothing.
        QVERIFY(panel().smoothChoice()->isChecked());
        // Noise reduced from 200 by 120 to 30 by 40 makes the two methods give different pixels,
        // which the last comparison needs.
        const QString photo = writeNoiseBmp(*w.dir, "photo.bmp", 200, 120);
        w.browse(photo);
        w.typeInto(res::kHeightBox, QStringLiteral("40"));
        w.typeInto(res::kWidthBox, QStringLiteral("30"));
        // The density is set on both sides, since it is written into the file and a difference
        // there would spoil the byte comparison.
        typeIn(panel().dpiBox(), QStringLiteral("300"));
        if (bilinear) QTest::mouseClick(panel().bilinearChoice(), Qt::LeftButton);
        QCOMPARE(panel().bilinearChosen(), bilinear);
        // Choosing the reduction must not have touched the choice between stretch and crop.
        QVERIFY(panel().stretchChoice()->isChecked());
        convert();
        const QByteArray saved = fileBytes(save("window.jpg"));

        // Runs ombrel-cli with the window's settings and the named method. A run that times out or
        // exits with an error gives an empty array. The output is named after the method, so the
        // two runs do not overwrite each other.
        const auto cliBytes = [&](const QString& name) {
            const QString out = QString::fromStdString(w.dir->file(qPrintable(name + ".jpg")));
            QProcess run;
            run.start(QStringLiteral(OMBREL_CLI),
                      {QStringLiteral("--size"), QStringLiteral("30x40"), QStringLiteral("--dpi"),
                       QStringLiteral("300"), QStringLiteral("--fit"), QStringLiteral("stretch"),
                       QStringLiteral("--method"), name, QStringLiteral("-o"), out, photo});
            return run.waitForFinished(30000) && run.exitCode() == 0 ? fileBytes(out) : QByteArray();
        };
        const QByteArray same = cliBytes(method), other = cliBytes(otherMethod);
        // Both runs must have produced a file first; otherwise an empty other result would pass
        // the last comparison without proving anything.
        QVERIFY(!same.isEmpty() && !other.isEmpty());
        QCOMPARE(saved, same);
        // The methods must really differ on this picture, or the match above would say nothing
        // about which one was used.
        QVERIFY(saved != other);

        // The two choices do not take each other's place.
        QTest::mouseClick(panel().cropChoice(), Qt::LeftButton);
        QCOMPARE(panel().bilinearChosen(), bilinear);
        // Now the click goes to the reduction not in use, while crop is chosen. Crop has to stay
        // chosen and the reduction has to flip, which shows that the two pairs of buttons exclude
        // only within themselves.
        QTest::mouseClick(bilinear ? panel().smoothChoice() : panel().bilinearChoice(), Qt::LeftButton);
        QVERIFY(panel().cropChosen());
        QCOMPARE(panel().bilinearChosen(), !bilinear);
    }
};

OMBREL_REGISTER_TEST(FitFormPanelTest)

}  // namespace ombrel

#include "FitFormPanelTest.moc"
