// The centred box of the target's shape, and which boxes lie inside a picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "image/CropBox.h"

namespace ombrel {
namespace {

// With every size at this limit, 2 * H * w is about 2^63 - 2^33. Adding h for the rounding, about
// 2^31, still stays below 2^63.
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// A picture size, a target of which only the proportions matter, and the box expected. The box is
// given as left, top, width, height.
struct ShapeCase {
    const char* name;
    int32_t pictureWidth, pictureHeight, targetWidth, targetHeight;
    CropBox box;
};

// The side in excess is cut and the other kept whole. For a picture too wide, the width is (2 * H
// * w + h) / (2 * h), with H the picture's height and w x h the target; a picture too tall swaps
// the roles. The margin left over is halved and truncated, so an odd pixel goes to the right or
// bottom.
TEST(CentredBoxOfShape, CutsTheLargestCentredBoxOfTheTargetsShape) {
    const ShapeCase cases[] = {
        // 2 * 3000 * 295 + 413 = 1770413, over 826: 2143; (4000 - 2143) / 2 truncates.
        {"4:3 photo to a 1-inch form", 4000, 3000, 295, 413, {928, 0, 2143, 3000}},
        {"4:3 photo standing, 3:4 form: equal shape", 3000, 4000, 300, 400, {0, 0, 3000, 4000}},
        {"same size", 295, 413, 295, 413, {0, 0, 295, 413}},
        // 2 * 1000 * 413 + 295 = 826295, over 590: 1400; (3000 - 1400) / 2.
        {"tall picture", 1000, 3000, 295, 413, {0, 800, 1000, 1400}},
        {"wide, one-pixel target", 4000, 3000, 1, 1, {500, 0, 3000, 3000}},
        {"one-pixel picture", 1, 1, 295, 413, {0, 0, 1, 1}},
        {"one-pixel row, wide target", 1000, 1, 300, 1, {350, 0, 300, 1}},
        {"one-pixel column, tall target", 1, 1000, 1, 300, {0, 350, 1, 300}},
        // 10 x 3 to 3:2 wants a width of exactly 4.5: halves go up.
        {"wide, rounding half up", 10, 3, 3, 2, {2, 0, 5, 3}},
        {"tall, rounding half up", 3, 10, 2, 3, {0, 2, 3, 5}},
        {"wide, rounding down", 7, 3, 2, 1, {0, 0, 6, 3}},
        {"wide, odd margin truncated", 9, 3, 2, 1, {1, 0, 6, 3}},
        // The rule's width would round to 0: one pixel is kept.
        {"row far too wide for the shape", 1000, 1, 1, 1000, {499, 0, 1, 1}},
        {"column far too tall for the shape", 1, 1000, 1000, 1, {0, 499, 1, 1}},
        // 2 * H * w with both at the 32-bit maximum still fits in 64 bits.
        {"largest sizes", kMax32, kMax32, kMax32 - 1, kMax32, {0, 0, kMax32 - 1, kMax32}},
        {"largest picture, slimmest target", kMax32, kMax32, 1, kMax32, {(kMax32 - 1) / 2, 0, 1, kMax32}},
        {"largest target, small picture", 3, 4, kMax32, kMax32, {0, 0, 3, 3}},
    };
    for (const ShapeCase& c : cases) {
        const CropBox box = centredBoxOfShape(c.pictureWidth, c.pictureHeight, c.targetWidth, c.targetHeight);
        EXPECT_EQ(box.left, c.box.left) << c.name;
        EXPECT_EQ(box.top, c.box.top) << c.name;
        EXPECT_EQ(box.width, c.box.width) << c.name;
        EXPECT_EQ(box.height, c.box.height) << c.name;
        // Ties the two functions together: each box made here must also count as inside its
        // picture, and so is never empty.
        EXPECT_EQ(fitOfBox(box, c.pictureWidth, c.pictureHeight), CropBoxFit::kInside) << c.name;
    }
}

struct FitCase {
    const char* name;
    CropBox box;
    CropBoxFit fit;
};

// The edges are exclusive: a box may end at column 100 but not start there, and 91 + 10 = 101 is
// one too many. A width or height of zero or less is kEmpty rather than kOutside, even when the
// box starts within the picture.
TEST(FitOfBox, TellsInsideFromEmptyAndOutside) {
    // A 100 x 50 picture.
    const FitCase cases[] = {
        {"whole picture", {0, 0, 100, 50}, CropBoxFit::kInside},
        {"one pixel at the bottom right", {99, 49, 1, 1}, CropBoxFit::kInside},
        {"middle", {10, 5, 30, 20}, CropBoxFit::kInside},
        {"no width", {0, 0, 0, 10}, CropBoxFit::kEmpty},
        {"no height", {0, 0, 10, 0}, CropBoxFit::kEmpty},
        {"negative width", {50, 0, -10, 10}, CropBoxFit::kEmpty},
        {"left of the picture", {-1, 0, 10, 10}, CropBoxFit::kOutside},
        {"above the picture", {0, -1, 10, 10}, CropBoxFit::kOutside},
        {"one column past the right", {91, 0, 10, 10}, CropBoxFit::kOutside},
        {"one row past the bottom", {0, 41, 10, 10}, CropBoxFit::kOutside},
        {"starts at the right edge", {100, 0, 1, 1}, CropBoxFit::kOutside},
        {"starts at the bottom edge", {0, 50, 1, 1}, CropBoxFit::kOutside},
        {"sum beyond 64 bits", {1, 1, kMax64, kMax64}, CropBoxFit::kOutside},
        {"far away", {kMax64, kMax64, 1, 1}, CropBoxFit::kOutside},
    };
    // With left 1 and width kMax64, adding the two would overflow a signed 64-bit number. The
    // check must stay correct for such boxes, for instance by comparing the width with what is
    // left of the picture.
    for (const FitCase& c : cases) EXPECT_EQ(fitOfBox(c.box, 100, 50), c.fit) << c.name;
}

}  // namespace
}  // namespace ombrel
