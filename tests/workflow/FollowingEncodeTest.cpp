// An encode that follows parts filling a picture's rows, each part a range
// of rows top row first, filled from threads of their own in any order:
// the bytes of the finished picture's encode once every part is filled,
// and none, without waiting for ever, where a part stops short.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "image/Dib.h"
#include "jpeg/JpegEncoder.h"
#include "workflow/FollowingEncode.h"

namespace ombrel {
namespace {

constexpr int32_t kWidth = 53, kHeight = 77;

struct Pictures {
    CDib finished;
    std::vector<uint8_t> block;  // filled as the parts go, from garbage
    TargetRows target() { return {block.data(), kWidth, kHeight, CDib::RowBytes(kWidth, 24)}; }

    Pictures() : block(CDib::RowBytes(kWidth, 24) * kHeight, 0xEE) {
        EXPECT_TRUE(finished.CreateBlank(kWidth, kHeight, 24));
        for (int64_t i = 0; i < finished.GetPixelBytes(); ++i) finished.GetPixels()[i] = uint8_t(i * 7 % 251);
    }
    // Row `fromTop` of the finished picture into the block (rows bottom-up).
    void fillRow(int32_t fromTop) {
        const size_t stride = CDib::RowBytes(kWidth, 24);
        const size_t at = static_cast<size_t>(kHeight - 1 - fromTop) * stride;
        std::memcpy(block.data() + at, finished.GetPixels() + at, stride);
    }
};

// Each part's rows, a row at a time, told as they are filled; `stopAt`:
// the row before which each part stops.
void fillParts(Pictures& pictures, FollowingEncode& encode, const std::vector<int32_t>& ends,
               const std::vector<size_t>& order, int32_t stopAt = kHeight) {
    std::vector<std::thread> threads;
    for (size_t part : order)
        threads.emplace_back([&, part] {
            for (int32_t row = part == 0 ? 0 : ends[part - 1]; row < ends[part] && row < stopAt; ++row) {
                pictures.fillRow(row);
                encode.filled(part, row + 1);
            }
        });
    for (std::thread& thread : threads) thread.join();
}

TEST(FollowingEncodeTest, GivesTheFinishedPicturesBytesWhateverOrderThePartsFillIn) {
    JpegSettings settings;
    settings.dotsPerInch = 96;
    const struct {
        const char* name;
        std::vector<int32_t> ends;
        std::vector<size_t> order;
    } cases[] = {
        {"one part", {kHeight}, {0}},
        {"two parts, the lower first", {50, kHeight}, {1, 0}},
        {"three parts at once", {16, 17, kHeight}, {0, 1, 2}},
        {"four parts, last to first", {5, 40, 70, kHeight}, {3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pictures pictures;
        const EncodedJpeg whole = encodeJpeg(pictures.finished, settings);
        ASSERT_EQ(whole.status, EncodeStatus::kDone);
        FollowingEncode encode(pictures.target(), settings, c.ends);
        encode.start();
        fillParts(pictures, encode, c.ends, c.order);
        const std::optional<EncodedJpeg> encoded = encode.finish(true);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_TRUE(encoded->bytes == whole.bytes);
    }
}

TEST(FollowingEncodeTest, APartThatStopsShortLeavesNoEncode) {
    const std::vector<int32_t> ends{30, 60, kHeight};
    for (int32_t stopAt : {0, 20, 45, kHeight - 1}) {
        SCOPED_TRACE(stopAt);
        Pictures pictures;
        FollowingEncode encode(pictures.target(), {}, ends);
        encode.start();
        fillParts(pictures, encode, ends, {2, 0, 1}, stopAt);
        EXPECT_FALSE(encode.finish(false).has_value());
    }
    // Left without a finish, it is stopped as it goes.
    Pictures pictures;
    FollowingEncode encode(pictures.target(), {}, ends);
    encode.start();
    fillParts(pictures, encode, ends, {0}, 10);
}

}  // namespace
}  // namespace ombrel
