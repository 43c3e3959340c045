/*
 * Makes small JPEG files in memory with libjpeg and offers helpers to look at decoded pixels and
 * at a file's segments. A maker such as quadrants() fills a JpegFixture with top-down samples, and
 * encode() passes it to encodeInto(), which runs libjpeg. A fatal libjpeg error jumps back into
 * encodeInto(), which returns false, and encode() then gives no bytes.
 */
#include "JpegFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <jpeglib.h>

#include "image/Dib.h"

namespace ombrel::test {
namespace {

struct Trap {
    // Must stay first: jumpBack turns libjpeg's pointer to this member into a pointer to the whole
    // Trap.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return; its default ends the process.
void jumpBack(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Trap*>(cinfo->err)->jump, 1); }

J_COLOR_SPACE colorSpaceOf(int components) {
    switch (components) {
        case 1: return JCS_GRAYSCALE;
        case 4: return JCS_CMYK;
        default: return JCS_RGB;
    }
}

// Plain C-style, as setjmp wants: returns false when libjpeg failed.
bool encodeInto(const JpegFixture& f, jpeg_compress_struct& c, Trap& trap, unsigned char** out,
                unsigned long* size) {
    // The error manager goes in before jpeg_create_compress, which can itself report an error.
    c.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    // A longjmp lands here and skips destructors, so no object that needs one may be created
    // below. `c` and `trap` belong to the caller and outlive the jump.
    if (setjmp(trap.jump)) return false;
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, out, size);
    c.image_width = static_cast<JDIMENSION>(f.width);
    c.image_height = static_cast<JDIMENSION>(f.height);
    c.input_components = f.components;
    c.in_color_space = colorSpaceOf(f.components);
    jpeg_set_defaults(&c);
    // Quality and progression follow jpeg_set_defaults, which would overwrite them.
    jpeg_set_quality(&c, 90, TRUE);
    if (f.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    const size_t stride = static_cast<size_t>(f.width) * static_cast<size_t>(f.components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(f.samples.data() + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    return true;
}

}  // namespace

Rgb pixelAt(const CDib& dib, int x, int y) {
    // Needs a 24-bit picture. Rows are stored bottom-up, so with height 4, y = 0 is stored row 3;
    // bytes run blue, green, red.
    const uint8_t* row = dib.GetPixels() + int64_t{dib.GetHeight() - 1 - y} * CDib::RowBytes(dib.GetWidth(), 24);
    return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance) {
    const int d[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b};
    for (int v : d)
        if (v > tolerance || v < -tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << "), want ("
                   << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ") within "
                   << tolerance;
    return ::testing::AssertionSuccess();
}

const Rgb kTopLeft{230, 20, 20}, kTopRight{20, 200, 40}, kBottomLeft{30, 40, 220},
    kBottomRight{250, 250, 250};

std::vector<uint8_t> JpegFixture::encode() const {
    if (samples.size() != static_cast<size_t>(width) * height * components) return {};
    jpeg_compress_struct c{};
    Trap trap{};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = encodeInto(*this, c, trap, &out, &size);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(out, out + size);
    std::free(out);
    return bytes;
}

JpegFixture quadrants(int width, int height) {
    JpegFixture f{width, height, 3, false, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Halves round down: at 13 x 7 the left part is 6 wide and the top part 3 high.
            const bool left = x < width / 2, top = y < height / 2;
            const Rgb c = top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
            f.samples.insert(f.samples.end(), {c.r, c.g, c.b});
        }
    return f;
}

JpegFixture noise(int width, int height, bool progressive) {
    JpegFixture f{width, height, 3, progressive, {}};
    // The fixed seed gives the same samples in every run, and the standard fixes this generator's
    // sequence.
    std::mt19937 random(11);
    f.samples.resize(static_cast<size_t>(width) * height * 3);
    for (auto& s : f.samples) s = static_cast<uint8_t>(random());
    return f;
}

// Width 5 gives 0, 63, 127, 191, 255 in each row; width 1 divides by 1 and gives 0.
JpegFixture greyRamp(int width, int height) {
    JpegFixture f{width, height, 1, false, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) f.samples.push_back(static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
    return f;
}

// Returns the offset just past the scan header, or 0 when the chain of segments breaks or ends
// before one.
size_t scanDataStart(const std::vector<uint8_t>& file) {
    // Markers follow each other from byte 2; each segment gives its length.
    size_t i = 2;
    while (i + 4 <= file.size() && file[i] == 0xFF) {
        const uint8_t marker = file[i + 1];
        const size_t length = (size_t{file[i + 2]} << 8) | file[i + 3];
        if (marker == 0xDA) return i + 2 + length;
        // The length counts its own two bytes but not the marker's: a segment of length 16 at byte
        // 2 puts the next marker at 20.
        i += 2 + length;
    }
    return 0;
}

}  // namespace ombrel::test
