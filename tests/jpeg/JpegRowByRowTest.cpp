// The codec's rows one at a time (jpegReadRow): every row read is byte for
// byte the row a whole decode gives, whichever rows are passed over; damage
// anywhere, passed over or not, fails by the end; calls out of turn are
// refused.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/ByteSource.h"
#include "jpeg/JpegCodec.h"
#include "support/JpegFixtures.h"

namespace ombrel {
namespace {

struct Session {
    explicit Session(const std::vector<uint8_t>& file) : source(file.data(), file.size()), session(props) {
        EXPECT_EQ(jpegInitialise(props), kJpegOk);
        props.jpegSource = &source;
        header = jpegRead(props, JpegRead::Params);
        props.jpegColor = props.jpegChannels == 1 ? kJpegColorGray : kJpegColorYcbcr;
        props.dibChannels = 3;
        props.dibColor = kDibColorBgr;
    }
    MemoryBytes source;
    JpegProperties props;
    JpegSession session;
    int32_t header;
};

// The whole picture, top row first, rows of 3 * width bytes.
std::vector<uint8_t> wholeDecode(const std::vector<uint8_t>& file) {
    Session s(file);
    std::vector<uint8_t> pixels(size_t(3) * s.props.jpegWidth * s.props.jpegHeight);
    s.props.dibBytes = pixels.data();
    s.props.dibWidth = s.props.jpegWidth;
    s.props.dibHeight = s.props.jpegHeight;
    EXPECT_EQ(jpegRead(s.props, JpegRead::WholeImage), kJpegOk);
    return pixels;
}

TEST(JpegRowByRow, EachRowReadIsTheWholeDecodesRow) {
    std::mt19937 random(3);
    for (const test::NamedFixture& file : test::rowLayouts()) {
        const std::vector<uint8_t> bytes = file.fixture.encode();
        const std::vector<uint8_t> whole = wholeDecode(bytes);
        const int width = file.fixture.width, height = file.fixture.height;
        const size_t rowBytes = size_t(3) * width;
        for (const double density : {1.0, 0.5, 0.1, 0.0}) {
            SCOPED_TRACE(file.name + ", density " + std::to_string(density));
            std::bernoulli_distribution pick(density);
            Session s(bytes);
            ASSERT_EQ(s.header, kJpegOk);
            s.props.dibWidth = width;
            s.props.dibHeight = 1;
            ASSERT_EQ(jpegRead(s.props, JpegRead::Rows), kJpegOk);
            std::vector<uint8_t> row(rowBytes + 1, 0xAB);
            for (int y = 0; y < height; ++y) {
                // Runs of rows passed over, long and short.
                if (!pick(random) && y != height / 2) {
                    ASSERT_EQ(jpegReadRow(s.props, nullptr), kJpegOk);
                    continue;
                }
                ASSERT_EQ(jpegReadRow(s.props, row.data()), kJpegOk) << "row " << y;
                ASSERT_EQ(std::memcmp(row.data(), whole.data() + y * rowBytes, rowBytes), 0) << "row " << y;
                ASSERT_EQ(row[rowBytes], 0xAB) << "row " << y << ": written past its pixels";
            }
            EXPECT_EQ(jpegReadRow(s.props, row.data()), kJpegBadArgument);  // no row after the last
            EXPECT_EQ(jpegFinishRows(s.props), kJpegOk);
        }
    }
}

TEST(JpegRowByRow, DamageAnywhereFailsByTheEnd) {
    for (const test::DamageCase& c : test::damageNearTheEnd(64, 96)) {
        // The first rows read, every other passed over: the damage lies
        // among those passed over.
        Session s(c.bytes);
        ASSERT_EQ(s.header, kJpegOk) << c.name;
        s.props.dibWidth = s.props.jpegWidth;
        s.props.dibHeight = 1;
        int32_t result = jpegRead(s.props, JpegRead::Rows);
        std::vector<uint8_t> row(size_t(3) * s.props.jpegWidth);
        for (int y = 0; y < s.props.jpegHeight && result == kJpegOk; ++y)
            result = jpegReadRow(s.props, y < 4 ? row.data() : nullptr);
        if (result == kJpegOk) result = jpegFinishRows(s.props);
        EXPECT_EQ(result == kJpegOk, c.valid) << c.name;
    }
}

TEST(JpegRowByRow, CallsOutOfTurnAreRefused) {
    const std::vector<uint8_t> bytes = test::busy(20, 10, 3, 1).encode();
    Session s(bytes);
    std::vector<uint8_t> row(60);
    EXPECT_EQ(jpegReadRow(s.props, row.data()), kJpegBadArgument);  // not started
    EXPECT_EQ(jpegFinishRows(s.props), kJpegBadArgument);
    s.props.dibWidth = 19;
    s.props.dibHeight = 1;
    EXPECT_EQ(jpegRead(s.props, JpegRead::Rows), kJpegBadArgument);  // a row of another width
    s.props.dibWidth = 20;
    ASSERT_EQ(jpegRead(s.props, JpegRead::Rows), kJpegOk);
    EXPECT_EQ(jpegRead(s.props, JpegRead::Rows), kJpegBadArgument);  // once
    ASSERT_EQ(jpegReadRow(s.props, row.data()), kJpegOk);
    EXPECT_EQ(jpegFinishRows(s.props), kJpegBadArgument);  // rows left
    for (int y = 1; y < 10; ++y) ASSERT_EQ(jpegReadRow(s.props, nullptr), kJpegOk);
    EXPECT_EQ(jpegReadRow(s.props, nullptr), kJpegBadArgument);
    EXPECT_EQ(jpegFinishRows(s.props), kJpegOk);
    EXPECT_EQ(jpegFinishRows(s.props), kJpegBadArgument);  // once
}

}  // namespace
}  // namespace ombrel
