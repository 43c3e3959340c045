// What the window adds around the original dialog, offscreen: the view
// window, files dropped on the window, the question before closing with a
// converted picture not saved, and the path box showing the path's end.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QUrl>
#include <QtTest>
#include <filesystem>

#include "TestRegistry.h"
#include "WindowFixture.h"
#include "ui/qt/PictureViewer.h"

namespace ombrel {
namespace {

using test::acknowledgeNextMessage;
using test::cancelNextFileDialog;
using test::chooseInNextFileDialog;
using test::onNextModal;
using test::writeTwoColourBmp;

const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);

// Each channel may be off by 8, since scaling and conversion shift colours slightly: against a red
// of 255, 247 passes and 246 does not.
bool nearColour(QRgb actual, QRgb expected) {
    return std::abs(qRed(actual) - qRed(expected)) <= 8 && std::abs(qGreen(actual) - qGreen(expected)) <= 8 &&
           std::abs(qBlue(actual) - qBlue(expected)) <= 8;
}

// What the view window showed, taken while it was open.
struct ViewSeen {
    // Stays false if no viewer appears, so a test checks it first; the other members would then
    // hold only their defaults.
    bool opened = false;
    bool fittedAtFirst = false;
    QRect fitted, actual;
    QSize canvasFitted, canvasActual;
    QString sizeLine;
    QRgb leftColour = 0, rightColour = 0;
};

// Records the next view window in both scales, then closes it with Escape.
void watchNextViewer(QObject* owner, ViewSeen* seen) {
    // `seen` is filled later, from inside the viewer's loop, so it must outlive the action that
    // opens the viewer. The fitted values are read first, because the click on the actual size
    // button changes what the same calls return.
    test::onNextModal<PictureViewer>(owner, [seen](PictureViewer* viewer) {
        seen->opened = true;
        seen->fittedAtFirst = viewer->isFitted();
        seen->fitted = viewer->pictureRect();
        seen->canvasFitted = viewer->canvas()->size();
        seen->sizeLine = viewer->sizeLine();
        // The canvas alone is grabbed, so pictureRect's coordinates can be used directly as pixel
        // positions.
        const QImage pixels = viewer->canvas()->grab().toImage();
        const QRect r = seen->fitted;
        // The samples lie in the middle of each half, away from the seam where scaling mixes the
        // colours. In a picture 300 wide they are at 75 and 225, with the seam at 150.
        seen->leftColour = pixels.pixel(r.left() + r.width() / 4, r.center().y());
        seen->rightColour = pixels.pixel(r.left() + 3 * r.width() / 4, r.center().y());
        QTest::mouseClick(viewer->actualSizeButton(), Qt::LeftButton);
        seen->actual = viewer->pictureRect();
        seen->canvasActual = viewer->canvas()->size();
        // Escape ends the viewer's loop; until then the click that opened it does not return.
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
}

// Whether a modal window opens within a short wait.
bool aModalOpens(const std::function<void()>& action) {
    // Unlike onNextModal this accepts any kind of modal window and goes on watching after the
    // first, closing each one it finds. The timer is local, so it stops when the function returns.
    bool opened = false;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    // Started before the action, because a modal window would hold the action in its own loop; the
    // timer fires there too and closes it.
    watch.start();
    action();
    // Leaves time for a window that opens from a later event, after the action itself has
    // returned.
    QTest::qWait(30);
    return opened;
}

// Both events are delivered directly and handled before this returns. They do not take ownership
// of `data`, so the caller can keep it on the stack.
void sendDrop(QWidget* target, QMimeData* data, bool* enterAccepted) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    *enterAccepted = enter.isAccepted();
    // The drop is sent even if the enter event was refused, which a real drag would not do, so a
    // test can also see that a refused drop changes nothing.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

}  // namespace

// Each test starts with a newly opened window from init, so counts, paths and unsaved results do
// not carry over from one test to the next.
class WindowAdditionsTest : public QObject {
    Q_OBJECT

    test::WindowFixture w;

private slots:
    void init() { QVERIFY(w.open()); }
    void cleanup() { w.close(); }

    void viewShowsTheConvertedPictureWholeWithItsMeasuredBytes() {
        w.openAndConvert(200, 200, 300, 400);
        QVERIFY(w.button(res::kViewButton)->isEnabled());
        // Taken before the view opens, then held against both the viewer's text and the size of
        // the saved file.
        const std::optional<int64_t> measured = w.shell->logic().GetDisplayBytes();
        QVERIFY(measured.has_value());

        ViewSeen seen;
        watchNextViewer(w.answers.get(), &seen);
        QTest::mouseClick(w.button(res::kViewButton), Qt::LeftButton);
        QVERIFY(seen.opened);
        QVERIFY(seen.fittedAtFirst);
        QCOMPARE(seen.sizeLine, QStringLiteral("300 × 400 像素，%1 字节").arg(*measured));

        // Fitted: all of it inside the window, its shape kept, as large as fits.
        QVERIFY(QRect(QPoint(0, 0), seen.canvasFitted).contains(seen.fitted));
        // Compares the two shapes by cross-multiplying, without division. 150 by 200 gives 0; 151
        // by 200 gives 400 and still passes, so the width may be one pixel off through rounding.
        QVERIFY(std::abs(seen.fitted.width() * 400 - seen.fitted.height() * 300) <= 400);
        // At least one side must fill the canvas; a picture that merely fits inside would pass the
        // checks above at any smaller size.
        QVERIFY(seen.fitted.width() == seen.canvasFitted.width() ||
                seen.fitted.height() == seen.canvasFitted.height());
        QVERIFY2(nearColour(seen.leftColour, kRed), qPrintable(QString::number(seen.leftColour, 16)));
        QVERIFY2(nearColour(seen.rightColour, kBlue), qPrintable(QString::number(seen.rightColour, 16)));
        // 100 %: a pixel for a pixel, on a canvas of the picture's size.
        QCOMPARE(seen.actual.size(), QSize(300, 400));
        QCOMPARE(seen.canvasActual, QSize(300, 400));

        // The bytes named are those a save writes.
        const QString saved = QString::fromStdString(w.dir->file("result.jpg"));
        // The click on Save blocks in the file dialog, so its answer has to be waiting already.
        chooseInNextFileDialog(w.answers.get(), saved);
        QTest::mouseClick(w.button(res::kSaveButton), Qt::LeftButton);
        QCOMPARE(QFileInfo(saved).size(), qint64(*measured));
    }

    void doubleClickOnThePreviewOpensTheView() {
        w.openAndConvert(60, 80, 30, 40);
        ViewSeen seen;
        watchNextViewer(w.answers.get(), &seen);
        QTest::mouseDClick(w.preview(), Qt::LeftButton, Qt::NoModifier, w.preview()->rect().center());
        QVERIFY(seen.opened);
        // 30 by 40 is the converted size; the opened file was 60 by 80, so this also tells which
        // of the two is shown.
        QCOMPARE(seen.actual.size(), QSize(30, 40));
    }

    void viewBeforeAConversionShowsTheOpenedFile() {
        const QString path = writeTwoColourBmp(*w.dir, "photo.bmp", 40, 30, kRed, kBlue);
        w.browse(path);
        ViewSeen seen;
        watchNextViewer(w.answers.get(), &seen);
        QTest::mouseClick(w.button(res::kViewButton), Qt::LeftButton);
        QVERIFY(seen.opened);
        // With no conversion yet, the byte count is that of the file on disk.
        QCOMPARE(seen.sizeLine, QStringLiteral("40 × 30 像素，%1 字节").arg(QFileInfo(path).size()));
    }

    void nothingToViewWithoutAPicture() {
        QVERIFY(!w.button(res::kViewButton)->isEnabled());
        // The preview can be double-clicked although the button is disabled, so this way in needs
        // its own check.
        QVERIFY(!aModalOpens([&] {
            QTest::mouseDClick(w.preview(), Qt::LeftButton, Qt::NoModifier, w.preview()->rect().center());
        }));
        // A refused file leaves nothing to view either.
        const std::string broken = w.dir->write("broken.bmp", std::vector<uint8_t>(64, 'x'));
        QString first, second;
        // This answer and the one below wait at the same time without disturbing each other,
        // because each reacts only to its own kind of window.
        chooseInNextFileDialog(w.answers.get(), QString::fromStdString(broken));
        // The second box's answer is set up from inside the first. If both were set up beforehand,
        // both timers would match the first box. The new timer cannot fire until this handler
        // returns, and by then accept has hidden the first box.
        onNextModal<QMessageBox>(w.answers.get(), [&](QMessageBox* box) {
            first = box->text();
            acknowledgeNextMessage(w.answers.get(), &second);
            box->accept();
        });
        QTest::mouseClick(w.button(res::kBrowseButton), Qt::LeftButton);
        QVERIFY(!w.button(res::kViewButton)->isEnabled());
    }

    void aDroppedFileOpensAsBrowseOpensIt() {
        const QString path = writeTwoColourBmp(*w.dir, "dropped.bmp", 40, 30, kRed, kBlue);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        bool accepted = false;
        sendDrop(w.shell.get(), &data, &accepted);
        QVERIFY(accepted);
        QCOMPARE(w.box(res::kPathBox)->text(), path);
        // A row is 40 × 3 = 120 bytes and needs no padding; 30 rows make 3600, and the BMP headers
        // add 54.
        QCOMPARE(w.sizeText(), QStringLiteral("4 kb"));  // 3654 bytes
        QVERIFY(w.shell->logic().HasPreview());
        QCOMPARE(w.shell->logic().GetBrowseCount(), 1);
        // The frame is measured as on a first Browse, so the picture is centred.
        QCOMPARE(w.shell->logic().GetFrameSize().width, w.preview()->clientSize().width());
        const PreviewGeometry g = w.shell->logic().GetPreviewGeometry();
        // Only the contents rectangle is grabbed, so the geometry's offsets count from its corner
        // and not from the widget's border.
        const QImage pixels = w.preview()->grab(w.preview()->contentsRect()).toImage();
        QCOMPARE(pixels.pixel(g.offsetX, g.offsetY), kRed);
        // The opposite corner, at 39 and 29, is the last pixel of a 40 by 30 picture. Exact
        // colours can be asked for here because the picture is shown unscaled.
        QCOMPARE(pixels.pixel(g.offsetX + 39, g.offsetY + 29), kBlue);
        // The next file dialog opens where the dropped file is.
        QCOMPARE(w.shell->platform().folder(), QFileInfo(path).absolutePath());
    }

    void aDroppedFileIsReadTwiceLikeABrowsedOne() {
        const std::string broken = w.dir->write("broken.bmp", std::vector<uint8_t>(64, 'x'));
        QString first, second;
        // If the file were read only once, no second box would open, `second` would stay empty and
        // the comparison below would fail.
        onNextModal<QMessageBox>(w.answers.get(), [&](QMessageBox* box) {
            first = box->text();
            acknowledgeNextMessage(w.answers.get(), &second);
            box->accept();
        });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(broken))});
        bool accepted = false;
        sendDrop(w.shell.get(), &data, &accepted);
        QCOMPARE(first, QStringLiteral("This is not a bitmap file!"));
        QCOMPARE(second, QStringLiteral("This is not a bitmap file!"));
        QVERIFY(!w.shell->logic().HasPreview());
    }

    void onlyLocalFilesAreTakenFromADrop() {
        QMimeData data;
        data.setUrls({QUrl(QStringLiteral("https://example.org/photo.jpg"))});
        // Starts as the opposite of what is expected, so a pass cannot come from the initial
        // value.
        bool accepted = true;
        sendDrop(w.shell.get(), &data, &accepted);
        QVERIFY(!accepted);
        QMimeData text;
        // The text names a local path, but it is plain text and not a URL, so it is refused as
        // well.
        text.setText(QStringLiteral("/tmp/photo.jpg"));
        sendDrop(w.shell.get(), &text, &accepted);
        QVERIFY(!accepted);
        // sendDrop delivers the drop after the refusal too, so this shows that the drop itself was
        // ignored.
        QCOMPARE(w.shell->logic().GetBrowseCount(), 0);
        QCOMPARE(w.box(res::kPathBox)->text(), QString());
    }

    // Gives six rows, each of the three answers for both ways of closing. `staysOpen` is true only
    // for Cancel and `saved` only for Save.
    void closingWithAnUnsavedResultAsks_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<bool>("saved");
        for (bool escape : {true, false}) {
            const char* how = escape ? "Escape, " : "close box, ";
            QTest::newRow(qPrintable(QString(how) + "save")) << escape << int(QMessageBox::Save) << false << true;
            QTest::newRow(qPrintable(QString(how) + "discard")) << escape << int(QMessageBox::Discard) << false << false;
            QTest::newRow(qPrintable(QString(how) + "cancel")) << escape << int(QMessageBox::Cancel) << true << false;
        }
    }
    void closingWithAnUnsavedResultAsks() {
        QFETCH(bool, byEscape);
        QFETCH(int, answer);
        QFETCH(bool, staysOpen);
        QFETCH(bool, saved);
        w.openAndConvert(64, 48, 30, 40);
        // Without an unsaved result no question would come, and the rest of the test would have
        // nothing to answer.
        QVERIFY(w.shell->logic().HasUnsavedResult());

        const QString file = QString::fromStdString(w.dir->file("kept.jpg"));
        QString question;
        QStringList buttons;
        onNextModal<QMessageBox>(w.answers.get(), [&, answer](QMessageBox* box) {
            question = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            // The file dialog opens as a result of the click below, so its answer comes first. It
            // is set up for Save alone, since the other answers open no file dialog.
            if (answer == QMessageBox::Save) chooseInNextFileDialog(w.answers.get(), file);
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        // QDialog handles the two differently: Escape calls reject, while close sends a close
        // event. Both have to lead to the question.
        if (byEscape)
            QTest::keyClick(w.shell.get(), Qt::Key_Escape);
        else
            w.shell->close();

        QCOMPARE(question, QStringLiteral("转换后的图片还没有保存。关闭前要保存吗？"));
        // The order of the buttons in a message box depends on the platform's style, so both lists
        // are sorted and only the texts are compared.
        buttons.sort();
        QStringList expected{QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")};
        expected.sort();
        QCOMPARE(buttons, expected);
        QCOMPARE(w.shell->isVisible(), staysOpen);
        QCOMPARE(QFile::exists(file), saved);
        // The saved file must hold the converted 30 by 40 picture, not the 64 by 48 one that was
        // opened.
        if (saved) QCOMPARE(QImage(file).size(), QSize(30, 40));
    }

    // Save is chosen, but the file dialog that follows is cancelled. Closing now would lose the
    // picture, so the window must stay and the result must still count as unsaved.
    void aCancelledSaveKeepsTheWindow() {
        w.openAndConvert(64, 48, 30, 40);
        onNextModal<QMessageBox>(w.answers.get(), [&](QMessageBox* box) {
            cancelNextFileDialog(w.answers.get());
            box->button(QMessageBox::Save)->click();
        });
        QTest::keyClick(w.shell.get(), Qt::Key_Escape);
        QVERIFY(w.shell->isVisible());
        QVERIFY(w.shell->logic().HasUnsavedResult());
    }

    // `save` also decides whether a file is opened at all, so false and true together mean opened
    // but neither converted nor saved.
    void noQuestionWhenNothingWouldBeLost_data() {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<bool>("save");
        QTest::newRow("nothing opened") << false << false;
        QTest::newRow("opened, not converted") << false << true;
        QTest::newRow("converted and saved") << true << true;
    }
    void noQuestionWhenNothingWouldBeLost() {
        QFETCH(bool, convert);
        QFETCH(bool, save);
        if (save) w.browse(writeTwoColourBmp(*w.dir, "photo.bmp", 20, 20, kRed, kBlue));
        if (convert) w.convertTo(10, 10);
        // Saving needs a converted picture, so the row with `save` alone skips this step.
        if (convert && save) {
            chooseInNextFileDialog(w.answers.get(), QString::fromStdString(w.dir->file("out.jpg")));
            QTest::mouseClick(w.button(res::kSaveButton), Qt::LeftButton);
        }
        // Two things are checked: no modal window of any kind appeared, and the main window did
        // close.
        QVERIFY(!aModalOpens([&] { QTest::keyClick(w.shell.get(), Qt::Key_Escape); }));
        QVERIFY(!w.shell->isVisible());
    }

    void thePathBoxShowsTheEndOfALongPath() {
        std::filesystem::path folder = w.dir->path();
        // Four nested folders with names of 30 letters add at least 120 characters, to make the
        // path wider than the box.
        for (int i = 0; i < 4; ++i) folder /= std::string(30, char('a' + i));
        std::filesystem::create_directories(folder);
        const test::TempDir& dir = *w.dir;
        // The helper takes a name relative to the test folder, so that part is removed from the
        // path. The temporary path behind c_str lives until the call is over.
        const QString path = writeTwoColourBmp(dir, (folder.lexically_relative(dir.path()) / "photo.bmp").c_str(),
                                               8, 8, kRed, kBlue);
        QVERIFY(!path.isEmpty());
        w.browse(path);
        QLineEdit* box = w.box(res::kPathBox);
        QCOMPARE(box->text(), path);
        // Checks the premise: if the path fitted in the box, its end would be visible without any
        // scrolling and the test would prove nothing.
        QVERIFY(box->fontMetrics().horizontalAdvance(path) > box->width());
        // QLineEdit works out its horizontal scrolling while painting, so the cursor rectangle
        // read below is up to date only after a repaint.
        box->repaint();
        QCOMPARE(box->cursorPosition(), int(path.size()));
        // The end of the text is where the box shows it, inside the box.
        const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(cursor.left() >= 0 && cursor.right() <= box->width(), qPrintable(QString::number(cursor.left())));
    }
};

// The macro uses the bare class name, so it has to stand where that name is visible, here inside
// the namespace.
OMBREL_REGISTER_TEST(WindowAdditionsTest)

}  // namespace ombrel

#include "WindowAdditionsTest.moc"
