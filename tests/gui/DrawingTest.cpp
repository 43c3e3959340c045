// Pictures of every depth drawn into a canvas through the desktop's drawing
// surface, and the preview's composition at the centring offsets.

#include <QtTest>
#include <cstring>
#include <vector>

#include "image/Dib.h"
#include "image/DeviceContext.h"
#include "platform/qt/PreviewFrame.h"
#include "platform/qt/QtDeviceContext.h"
#include "TestRegistry.h"

namespace ombrel {
namespace {

// qRgb makes opaque colours, which is what pixel() returns for an image without alpha. kFill
// equals none of the colours drawn in these tests, so an undrawn pixel cannot pass for a drawn
// one.
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kWhite = qRgb(255, 255, 255), kFill = qRgb(10, 20, 30);

// Row 0 is the first in memory and the lowest on screen. The bytes may be fewer than the stride,
// which includes padding, but must not be more.
void setRow(CDib& dib, int memoryRow, const std::vector<uint8_t>& bytes) {
    const uint32_t stride = CDib::RowBytes(dib.GetWidth(), dib.GetBitCount());
    std::memcpy(dib.GetPixels() + memoryRow * stride, bytes.data(), bytes.size());
}

void setTable(CDib& dib, const std::vector<QRgb>& colours) {
    // Table entries hold blue first and red third. Entries after the given colours are left alone,
    // and the table must have room for all those given.
    for (size_t i = 0; i < colours.size(); ++i)
        dib.GetColorTable()[i] = RgbQuad{uint8_t(qBlue(colours[i])), uint8_t(qGreen(colours[i])),
                                         uint8_t(qRed(colours[i])), 0};
}

// A 24-bit picture whose pixel (x, y), y counted from the top, has red x % 256
// and green y % 256.
void makeCoordinatePicture(CDib& dib, int width, int height) {
    // QVERIFY returns from the enclosing function, so this helper has to return void, and a
    // failure here ends the helper but not its caller.
    QVERIFY(dib.CreateBlank(width, height, 24));
    const uint32_t stride = CDib::RowBytes(width, 24);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up: with a height of 4, the top row y = 0 is memory row 3.
        uint8_t* row = dib.GetPixels() + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            // The blue byte is not written; the tests expect the 0 that a blank picture starts
            // with. The casts wrap, so row 278 gets green 22.
            row[3 * x + 1] = uint8_t(y);
            row[3 * x + 2] = uint8_t(x);
        }
    }
}

BitmapInfoHeader header24(int32_t width, int32_t height) {
    BitmapInfoHeader header;
    header.biSize = 40;
    // A positive height means rows stored from the bottom up, a negative one rows from the top
    // down.
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    return header;
}

// Takes the frame first, whereas PreviewGeometry begins with the picture. The offsets are passed
// through as given, not computed.
PreviewGeometry centred(int frameWidth, int frameHeight, int pictureWidth, int pictureHeight,
                        int offsetX, int offsetY) {
    return {pictureWidth, pictureHeight, offsetX, offsetY, frameWidth, frameHeight};
}

}  // namespace

// Draws small pictures with known pixels and reads the canvas back pixel by pixel. Most tests go
// through PreviewFrame::compose with an explicit geometry; two call StretchDIBits directly to hand
// over headers and blocks that a CDib built here would not have. The fill colour marks what was
// not drawn. Each test makes its own picture and canvas, and only the context count is shared.
class DrawingTest : public QObject {
    Q_OBJECT
private slots:
    // Every depth: top row red, green; bottom row blue, white; shown upright.
    void drawsEveryDepthUpright_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QList<QRgb>>("expected");  // top-left, top-right, bottom-left, bottom-right
        const QList<QRgb> exact{kRed, kGreen, kBlue, kWhite};
        // One bit can tell just two colours apart, so the bottom row repeats them in reverse.
        QTest::newRow("1-bit") << 1 << QList<QRgb>{kRed, kGreen, kGreen, kRed};
        QTest::newRow("4-bit") << 4 << exact;
        QTest::newRow("8-bit") << 8 << exact;
        // The 5-bit and 6-bit channels are shifted up with zeros below: 31 becomes 248 and 63
        // becomes 252, not 255.
        QTest::newRow("16-bit 5-6-5")
            << 16 << QList<QRgb>{qRgb(248, 0, 0), qRgb(0, 252, 0), qRgb(0, 0, 248), qRgb(248, 252, 248)};
        QTest::newRow("24-bit") << 24 << exact;
        QTest::newRow("32-bit") << 32 << exact;
    }
    void drawsEveryDepthUpright() {
        QFETCH(int, bits);
        QFETCH(QList<QRgb>, expected);
        CDib dib;
        QVERIFY(dib.CreateBlank(2, 2, uint8_t(bits)));
        switch (bits) {
            // The highest bit is the left pixel: 0x40 starts with bits 0, 1 and 0x80 with 1, 0.
            // Memory row 1 is the top row in all these cases.
            case 1: setTable(dib, {kRed, kGreen}); setRow(dib, 1, {0x40}); setRow(dib, 0, {0x80}); break;
            // The high half of the byte is the left pixel, so 0x23 is index 2, then index 3.
            case 4: setTable(dib, {kRed, kGreen, kBlue, kWhite}); setRow(dib, 1, {0x01}); setRow(dib, 0, {0x23}); break;
            case 8: setTable(dib, {kRed, kGreen, kBlue, kWhite}); setRow(dib, 1, {0, 1}); setRow(dib, 0, {2, 3}); break;
            // Pixels are little-endian words: 00 F8 is 0xF800, all red, and E0 07 is 0x07E0, all
            // green.
            case 16: setRow(dib, 1, {0x00, 0xF8, 0xE0, 0x07}); setRow(dib, 0, {0x1F, 0x00, 0xFF, 0xFF}); break;
            case 24: setRow(dib, 1, {0, 0, 255, 0, 255, 0}); setRow(dib, 0, {255, 0, 0, 255, 255, 255}); break;
            // The fourth byte of a pixel is set to 7 to show that it does not affect the colour
            // drawn.
            case 32: setRow(dib, 1, {0, 0, 255, 7, 0, 255, 0, 7}); setRow(dib, 0, {255, 0, 0, 7, 255, 255, 255, 7}); break;
        }
        const QImage canvas = PreviewFrame::compose(dib, centred(2, 2, 2, 2, 0, 0), kFill);
        QCOMPARE(canvas.pixel(0, 0), expected[0]);
        QCOMPARE(canvas.pixel(1, 0), expected[1]);
        QCOMPARE(canvas.pixel(0, 1), expected[2]);
        QCOMPARE(canvas.pixel(1, 1), expected[3]);
    }

    void palettePictureCopyIsDrawnInItsColours() {
        // A copy carries the colour table and goes through the composed block
        // and the palette; its colours must come through all the same.
        CDib original;
        QVERIFY(original.CreateBlank(3, 1, 8, 3));
        setTable(original, {kBlue, kWhite, kRed});
        // The indices are out of table order, so a mix-up of index and position would show.
        setRow(original, 0, {2, 0, 1});
        CDib copy;
        copy.CopyFrom(&original);
        const QImage canvas = PreviewFrame::compose(copy, centred(3, 1, 3, 1, 0, 0), kFill);
        QCOMPARE(canvas.pixel(0, 0), kRed);
        QCOMPARE(canvas.pixel(1, 0), kBlue);
        QCOMPARE(canvas.pixel(2, 0), kWhite);
    }

    void indexPastTheTableIsBlack() {
        CDib dib;
        // The table has one entry, while the second pixel asks for entry 200.
        QVERIFY(dib.CreateBlank(2, 1, 8, 1));
        setTable(dib, {kGreen});
        setRow(dib, 0, {0, 200});
        const QImage canvas = PreviewFrame::compose(dib, centred(2, 1, 2, 1, 0, 0), kFill);
        QCOMPARE(canvas.pixel(0, 0), kGreen);
        // Such a pixel is still drawn, in black; it does not let the fill through.
        QCOMPARE(canvas.pixel(1, 0), qRgb(0, 0, 0));
    }

    // Offsets as the centring rule gives them: frame, picture, offset.
    void previewIsPlacedAtTheOffsetAndFilledAround_data() {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("offset");
        // The offsets match (frame - picture + 1) / 2 cut towards zero: (121 - 100 + 1) / 2 = 11,
        // and for the larger picture (120 - 300 + 1) / 2 = -89.
        QTest::newRow("smaller, odd margin") << 121 << 100 << 11;
        QTest::newRow("smaller, even margin") << 120 << 100 << 10;
        QTest::newRow("equal") << 100 << 100 << 0;
        QTest::newRow("larger, even excess") << 120 << 300 << -89;
        QTest::newRow("larger, odd excess") << 100 << 103 << -1;
    }
    void previewIsPlacedAtTheOffsetAndFilledAround() {
        QFETCH(int, frame);
        QFETCH(int, picture);
        QFETCH(int, offset);
        CDib dib;
        // Picture and frame are both 4 rows high, so only the horizontal placing varies; row 2 is
        // sampled and must have green 2.
        makeCoordinatePicture(dib, picture, 4);
        const QImage canvas = PreviewFrame::compose(dib, centred(frame, 4, picture, 4, offset, 0), kFill);
        QCOMPARE(canvas.size(), QSize(frame, 4));
        for (int x = 0; x < frame; ++x) {
            const int column = x - offset;
            // With frame 121 and offset 11, x from 0 to 10 and from 111 to 120 is fill, and x from
            // 11 to 110 shows columns 0 to 99.
            if (column < 0 || column >= picture)
                QCOMPARE(canvas.pixel(x, 2), kFill);
            else
                QCOMPARE(canvas.pixel(x, 2), qRgb(column % 256, 2, 0));
        }
    }

    void largerPictureShowsItsCentralPart() {
        // 300 by 400 in a 120 by 160 frame: columns 89 to 208 and rows 119 to
        // 278 are visible.
        CDib dib;
        makeCoordinatePicture(dib, 300, 400);
        const QImage canvas = PreviewFrame::compose(dib, centred(120, 160, 300, 400, -89, -119), kFill);
        QCOMPARE(canvas.pixel(0, 0), qRgb(89, 119, 0));
        QCOMPARE(canvas.pixel(119, 159), qRgb(208, 278 % 256, 0));
    }

    void topDownRowsAreDrawnUpright() {
        const BitmapInfoHeader header = header24(1, -2);
        // Each one-pixel row takes 4 bytes, three of colour and one of padding.
        const uint8_t rows[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // first row red, then blue
        QImage canvas(1, 2, QImage::Format_RGB32);
        canvas.fill(kFill);
        QtDeviceContext dc(canvas);
        // The result is the number of rows drawn. A 24-bit picture needs no colour table, hence
        // the null pointer and the count 0.
        QCOMPARE(dc.StretchDIBits(0, 0, 1, 2, 0, 0, 1, 2, rows, sizeof rows, &header, nullptr, 0,
                                  kDibRgbColors, kSrcCopy), 2);
        QCOMPARE(canvas.pixel(0, 0), kRed);
        QCOMPARE(canvas.pixel(0, 1), kBlue);
    }

    void rowsBeyondTheBlockAreNotRead() {
        // The header claims three rows, the block holds one (the bottom row).
        const BitmapInfoHeader header = header24(1, 3);
        const uint8_t block[4] = {0, 255, 0, 0};
        QImage canvas(1, 3, QImage::Format_RGB32);
        canvas.fill(kFill);
        QtDeviceContext dc(canvas);
        // Only the row that lies wholly in the block is drawn and counted, although three were
        // asked for.
        QCOMPARE(dc.StretchDIBits(0, 0, 1, 3, 0, 0, 1, 3, block, sizeof block, &header, nullptr, 0,
                                  kDibRgbColors, kSrcCopy), 1);
        QCOMPARE(canvas.pixel(0, 0), kFill);
        QCOMPARE(canvas.pixel(0, 1), kFill);
        // Bottom-up order puts the first row of the block at the bottom, y = 2.
        QCOMPARE(canvas.pixel(0, 2), kGreen);
    }

    void invalidPictureDrawsNothing() {
        // No CreateBlank call is made, so the picture has no pixels; compose still returns a
        // canvas filled with the fill colour.
        CDib empty;
        const QImage canvas = PreviewFrame::compose(empty, centred(4, 4, 4, 4, 0, 0), kFill);
        QCOMPARE(canvas.pixel(1, 1), kFill);
    }

    void drawingLeavesNoContextBehind() {
        CDib dib;
        QVERIFY(dib.CreateBlank(8, 8, 8));
        // The count is compared with its earlier value, not with 0, so contexts alive elsewhere do
        // not disturb the test.
        const int before = QtDeviceContext::liveCount();
        for (int i = 0; i < 2000; ++i) PreviewFrame::compose(dib, centred(10, 10, 8, 8, 1, 1), kFill);
        QCOMPARE(QtDeviceContext::liveCount(), before);
    }
};

OMBREL_REGISTER_TEST(DrawingTest)

}  // namespace ombrel

#include "DrawingTest.moc"
