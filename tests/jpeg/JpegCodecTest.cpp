/*
 * Drives the JPEG codec through its property record, with small pictures, and checks the status
 * codes and the bytes left behind. A decode takes two steps: OpenRead loads a file and reads its
 * parameters, then describe() lays out a buffer from those parameters for the pixel read to fill.
 * An encode starts from Encode, whose record is already complete, so a test changes only what it
 * needs before jpegEncode. A session reads parameters once and encodes once, so the loops build a
 * new one for each case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/ByteSource.h"
#include "jpeg/JpegCodec.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

// A session that has read the parameters of the file `path`.
struct OpenRead {
    // Members are built in the order they are declared, so the bytes exist before `source` takes
    // their address, and `props` exists before `session` is tied to it. Destruction runs the other
    // way, so the session goes while the record and the bytes are still there.
    explicit OpenRead(const std::string& path)
        : bytes(test::readFileBytes(path)), source(bytes.data(), bytes.size()), session(props) {
        EXPECT_EQ(jpegInitialise(props), kJpegOk);
        props.jpegSource = &source;
        // Kept rather than asserted: some tests expect this read to fail, and a constructor cannot
        // hold a gtest ASSERT.
        result = jpegRead(props, JpegRead::Params);
    }
    std::vector<uint8_t> bytes;
    MemoryBytes source;
    JpegProperties props;
    JpegSession session;
    int32_t result;
};

// Describes `buffer` as W x H three-byte pixels with `padding` after each row.
void describe(JpegProperties& p, std::vector<uint8_t>& buffer, int padding, bool bottomUp) {
    // The size comes from the record, so the parameters must have been read first.
    const int w = p.jpegWidth, h = p.jpegHeight;
    // The fill value marks bytes nobody has written, padding included. For 11 x 6 pixels and 2
    // bytes of padding this is (33 + 2) * 6 = 210 bytes. The record keeps only a pointer, so the
    // vector must outlive the read and keep its size.
    buffer.assign(size_t(3 * w + padding) * h, 0xAB);
    p.dibBytes = buffer.data();
    p.dibWidth = w;
    // A negative height means bottom-up rows here, the opposite of the sign in a Windows bitmap
    // header.
    p.dibHeight = bottomUp ? -h : h;
    p.dibPadding = padding;
    p.dibChannels = 3;
    p.dibColor = kDibColorBgr;
    p.jpegColor = p.jpegChannels == 1 ? kJpegColorGray : p.jpegChannels == 3 ? kJpegColorYcbcr : kColorOther;
}

TEST(JpegCodec, CallsOutOfOrderAreRefused) {
    const std::vector<uint8_t> file = test::quadrants(8, 8).encode();
    const MemoryBytes source(file.data(), file.size());
    JpegProperties props;
    EXPECT_EQ(jpegFree(props), kJpegOk);  // harmless before initialise
    // Set before jpegInitialise and not again, so the parameter read that succeeds below also
    // shows that initialising keeps the source.
    props.jpegSource = &source;
    EXPECT_EQ(jpegRead(props, JpegRead::Params), kJpegNotInitialised);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(jpegEncode(props, bytes), kJpegNotInitialised);

    ASSERT_EQ(jpegInitialise(props), kJpegOk);
    EXPECT_EQ(jpegRead(props, JpegRead::WholeImage), kJpegBadArgument);  // no parameters yet
    EXPECT_EQ(jpegRead(props, JpegRead::Params), kJpegOk);
    EXPECT_EQ(jpegRead(props, JpegRead::Params), kJpegBadArgument);     // once per session
    EXPECT_EQ(jpegEncode(props, bytes), kJpegBadArgument);              // a reading session
    EXPECT_EQ(jpegFree(props), kJpegOk);
    EXPECT_EQ(jpegFree(props), kJpegOk);
}

// 13 x 7 and 5 x 9 are not whole numbers of 8 x 8 blocks, so a size rounded up to blocks would
// show.
TEST(JpegCodec, ParametersComeFromTheHeader) {
    test::TempDir dir;
    struct Case {
        test::JpegFixture fixture;
        int channels;
    } const cases[] = {
        {test::quadrants(13, 7), 3},
        {test::greyRamp(5, 9), 1},
        {test::JpegFixture{6, 2, 4, false, std::vector<uint8_t>(6 * 2 * 4, 7)}, 4},
    };
    for (const auto& c : cases) {
        // OpenRead holds the whole file in memory, so the next turn can write the same name again.
        OpenRead read(dir.write("p.jpg", c.fixture.encode()));
        ASSERT_EQ(read.result, kJpegOk);
        EXPECT_EQ(read.props.jpegWidth, c.fixture.width);
        EXPECT_EQ(read.props.jpegHeight, c.fixture.height);
        EXPECT_EQ(read.props.jpegChannels, c.channels);
    }
    OpenRead empty(dir.write("e.jpg", {}));
    EXPECT_EQ(empty.result, kJpegNotJpeg);
    OpenRead text(dir.write("t.jpg", {'n', 'o'}));
    EXPECT_EQ(text.result, kJpegNotJpeg);
}

// Rows run either way and only the pixel bytes are written: a top-down
// decode with padding holds the bottom-up decode's rows in reverse order.
TEST(JpegCodec, DecodesIntoEitherRowOrderAndLeavesPaddingAlone) {
    test::TempDir dir;
    // Noise makes the rows differ from each other, so a wrong row order cannot pass unnoticed.
    const std::string path = dir.write("n.jpg", test::noise(11, 6).encode());
    std::vector<uint8_t> up, down;
    {
        OpenRead read(path);
        describe(read.props, up, 2, /*bottomUp=*/true);
        ASSERT_EQ(jpegRead(read.props, JpegRead::WholeImage), kJpegOk);
    }
    {
        OpenRead read(path);
        describe(read.props, down, 2, /*bottomUp=*/false);
        ASSERT_EQ(jpegRead(read.props, JpegRead::WholeImage), kJpegOk);
    }
    const size_t pixels = 33, stride = 35;
    for (size_t r = 0; r < 6; ++r) {
        // Row 0 here is compared with row 5 of the bottom-up buffer, which starts at byte 5 * 35 =
        // 175.
        EXPECT_EQ(std::memcmp(&down[r * stride], &up[(5 - r) * stride], pixels), 0) << "row " << r;
        EXPECT_EQ(down[r * stride + pixels], 0xAB);
        EXPECT_EQ(down[r * stride + pixels + 1], 0xAB);
    }
}

TEST(JpegCodec, BufferThatDoesNotFitTheFileIsRefusedUntouched) {
    test::TempDir dir;
    const std::string path = dir.write("q.jpg", test::quadrants(8, 4).encode());
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so the table needs no
        // wrapper type.
        void (*spoil)(JpegProperties&);
    } const cases[] = {
        {"narrower", [](JpegProperties& p) { p.dibWidth = 7; }},
        {"shorter", [](JpegProperties& p) { p.dibHeight = -3; }},
        {"four bytes a pixel", [](JpegProperties& p) { p.dibChannels = 4; }},
        {"negative padding", [](JpegProperties& p) { p.dibPadding = -1; }},
        {"no buffer", [](JpegProperties& p) { p.dibBytes = nullptr; }},
        {"grey model for a colour file", [](JpegProperties& p) { p.jpegColor = kJpegColorGray; }},
        {"other buffer model", [](JpegProperties& p) { p.dibColor = kColorOther; }},
        {"file width changed", [](JpegProperties& p) { p.jpegWidth = 9; p.dibWidth = 9; }},
    };
    // In the last case both widths say 9 and agree with each other, so only a comparison with the
    // file's own 8 can refuse them. The height of -3 keeps the bottom-up sign, so it is the row
    // count that does not match.
    for (const auto& c : cases) {
        OpenRead read(path);
        std::vector<uint8_t> buffer;
        describe(read.props, buffer, 0, true);
        c.spoil(read.props);
        EXPECT_EQ(jpegRead(read.props, JpegRead::WholeImage), kJpegBadArgument) << c.name;
        EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xAB)) << c.name;
    }
}

TEST(JpegCodec, FourChannelFilesAreUnsupported) {
    test::TempDir dir;
    test::JpegFixture cmyk{8, 8, 4, false, std::vector<uint8_t>(8 * 8 * 4, 60)};
    OpenRead read(dir.write("cmyk.jpg", cmyk.encode()));
    // A four-channel file still gives its parameters; the refusal comes with the pixels.
    ASSERT_EQ(read.result, kJpegOk);
    std::vector<uint8_t> buffer;
    describe(read.props, buffer, 0, true);
    // The file side is already kColorOther from describe(), so now both sides say the same and the
    // answer is kJpegUnsupported, not the kJpegBadArgument that a colour file gets for this buffer
    // model.
    read.props.dibColor = kColorOther;
    EXPECT_EQ(jpegRead(read.props, JpegRead::WholeImage), kJpegUnsupported);
}

TEST(JpegCodec, TruncatedDataIsCorrupt) {
    test::TempDir dir;
    const std::vector<uint8_t> file = test::noise(32, 32).encode();
    // The cut must fall behind the frame header, so that the parameters still read and the loss is
    // met in the pixel read. Noise compresses poorly, which leaves plenty of scan data to lose.
    OpenRead read(dir.write("cut.jpg", std::vector<uint8_t>(file.begin(), file.begin() + file.size() / 2)));
    ASSERT_EQ(read.result, kJpegOk);
    std::vector<uint8_t> buffer;
    describe(read.props, buffer, 0, true);
    EXPECT_EQ(jpegRead(read.props, JpegRead::WholeImage), kJpegCorrupt);
}

// A tiny progressive file that claims 18000 x 18000 pixels at full chroma
// would make the decoder take almost 2 GB for its coefficients; it stops at
// its cap before it takes them.
TEST(JpegCodec, HugeProgressiveFileStopsAtTheMemoryCap) {
    test::TempDir dir;
    test::JpegFixture f = test::noise(16, 16, true);
    f.fullChroma = true;
    std::vector<uint8_t> file = f.encode();
    test::setFrameSize(file, 18000, 18000);
    OpenRead read(dir.write("huge.jpg", file));
    ASSERT_EQ(read.result, kJpegOk);
    ASSERT_EQ(read.props.jpegWidth, 18000);
    // Zeroed pages are only mapped, not touched, unless the decoder writes.
    const size_t bytes = size_t{18000} * 3 * 18000;
    // describe() would write its fill value over all 972,000,000 bytes, so the record is filled by
    // hand below. Memory from calloc has to go back through free, hence the deleter.
    std::unique_ptr<uint8_t, void (*)(void*)> buffer(static_cast<uint8_t*>(std::calloc(bytes, 1)), std::free);
    ASSERT_NE(buffer, nullptr);
    JpegProperties& p = read.props;
    p.dibBytes = buffer.get();
    p.dibWidth = 18000;
    p.dibHeight = -18000;
    p.dibPadding = 0;
    p.dibChannels = 3;
    p.dibColor = kDibColorBgr;
    p.jpegColor = kJpegColorYcbcr;
    // The buffer matches the claimed size, so the answer is about memory and not a bad argument.
    EXPECT_EQ(jpegRead(p, JpegRead::WholeImage), kJpegOutOfMemory);
}

// An encoding session over a 6 x 4 picture of noise.
struct Encode {
    // Stores the fixture's top-down rows in the order asked for and makes the record agree with
    // them, so an encode succeeds as it stands. The record points into this object's own buffer; a
    // copy would still refer to the first object's rows.
    explicit Encode(bool bottomUp = true) : session(props) {
        EXPECT_EQ(jpegInitialise(props), kJpegOk);
        const test::JpegFixture f = test::noise(6, 4);
        const size_t stride = 20;  // 18 bytes of pixels, 2 of padding
        buffer.assign(stride * 4, 0);
        for (size_t y = 0; y < 4; ++y) {
            // Bottom-up, picture row 0 goes to buffer row 3, which starts at byte 60.
            const size_t row = bottomUp ? 3 - y : y;
            for (size_t i = 0; i < 18; ++i) buffer[row * stride + i] = f.samples[y * 18 + i];
        }
        props.dibBytes = buffer.data();
        props.dibWidth = 6;
        props.dibHeight = bottomUp ? -4 : 4;
        props.dibPadding = 2;
        props.dibChannels = 3;
        props.dibColor = kDibColorBgr;
        props.jpegWidth = 6;
        props.jpegHeight = 4;
        props.jpegChannels = 3;
        props.jpegColor = kJpegColorYcbcr;
        props.jpegSubsampling = kSubsampling420;
        props.jpegQuality = 75;
    }
    std::vector<uint8_t> buffer;
    JpegProperties props;
    JpegSession session;
};

TEST(JpegCodec, EncodesEitherRowOrderToTheSameBytes) {
    Encode up(true), down(false);
    std::vector<uint8_t> a, b;
    ASSERT_EQ(jpegEncode(up.props, a), kJpegOk);
    ASSERT_EQ(jpegEncode(down.props, b), kJpegOk);
    // Two empty results would also compare equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(JpegCodec, EncodeFieldsThatDoNotFitAreRefusedWithoutBytes) {
    struct Case {
        const char* name;
        void (*spoil)(JpegProperties&);
    } const cases[] = {
        {"other subsampling", [](JpegProperties& p) { p.jpegSubsampling = 0; }},
        {"one channel", [](JpegProperties& p) { p.jpegChannels = 1; }},
        {"grey model", [](JpegProperties& p) { p.jpegColor = kJpegColorGray; }},
        {"four bytes a pixel", [](JpegProperties& p) { p.dibChannels = 4; }},
        {"file wider than the buffer", [](JpegProperties& p) { p.jpegWidth = 7; }},
        {"file taller than the buffer", [](JpegProperties& p) { p.jpegHeight = 5; }},
        {"no rows", [](JpegProperties& p) { p.dibHeight = 0; p.jpegHeight = 0; }},
        {"no buffer", [](JpegProperties& p) { p.dibBytes = nullptr; }},
        {"no quality", [](JpegProperties& p) { p.jpegQuality = 0; }},
        {"quality above 100", [](JpegProperties& p) { p.jpegQuality = 101; }},
        {"negative density", [](JpegProperties& p) { p.jpegDotsPerInch = -1; }},
        {"density beyond 16 bits", [](JpegProperties& p) { p.jpegDotsPerInch = 65536; }},
    };
    // "no rows" sets both heights to 0, so they agree and it is the emptiness that is refused.
    // 65536 is one more than 16 bits can hold.
    for (const auto& c : cases) {
        Encode e;
        c.spoil(e.props);
        // Old content in the output shows up a call that clears it as well as one that writes to
        // it.
        std::vector<uint8_t> bytes = {1, 2, 3};
        EXPECT_EQ(jpegEncode(e.props, bytes), kJpegBadArgument) << c.name;
        // The extra parentheses stop the macro from splitting its argument at the commas inside
        // the braces.
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << c.name;
    }
}

// Every encoding path ends with the encoder and its growing output released,
// the failed ones too (the leak checker of the sanitised build watches).
TEST(JpegCodec, EncoderFailureIsReportedAndLeavesTheBytes) {
    Encode e;
    // The single row takes 3 * 65536 = 196608 bytes, which the vector covers.
    std::vector<uint8_t> wide(3 * 65536 + 4, 0);
    e.props.dibBytes = wide.data();
    e.props.dibWidth = e.props.jpegWidth = 65536;  // beyond what a JPEG file holds
    e.props.dibHeight = -1;
    e.props.jpegHeight = 1;
    e.props.dibPadding = 0;
    std::vector<uint8_t> bytes = {7};
    // Buffer and file sizes agree, so the failure is the encoder's own and not a refused argument.
    EXPECT_EQ(jpegEncode(e.props, bytes), kJpegEncodeFailed);
    EXPECT_EQ(bytes, std::vector<uint8_t>{7});
    // Once per session.
    Encode once;
    ASSERT_EQ(jpegEncode(once.props, bytes), kJpegOk);
    // The same fields worked a moment ago, so it is the used session that is refused.
    EXPECT_EQ(jpegEncode(once.props, bytes), kJpegBadArgument);
}

}  // namespace
}  // namespace ombrel
