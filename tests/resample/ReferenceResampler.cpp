/*
 * Fills a target picture from a source by plain loops, one pixel at a time. referenceResample
 * makes a working copy, reallocates it to the target size and hands it to sample24 for 24 bits,
 * which honours the method, or to samplePalette for 8, 4 and 1 bits, which picks one source index
 * whatever the method. Both read the picture while writing the copy, so the picture must stay
 * unchanged until the closing CopyFrom. Scales and chosen intermediates go through single, and
 * moving or dropping one such rounding can change a pixel by a level or shift its source row.
 */
#include "ReferenceResampler.h"

#include <cmath>

namespace ombrel::test {
namespace {

// Independent of the production helper: a volatile store is a rounding no
// optimiser may remove.
double single(double value) {
    volatile float rounded = static_cast<float>(value);
    return rounded;
}

// Repeats the edge pixel for indices outside the picture. size must be at least 1, since size 0
// would turn index 0 into -1.
int32_t clampIndex(int32_t i, int32_t size) { return i < 0 ? 0 : (i > size - 1 ? size - 1 : i); }

// Cubic convolution kernel, negative between 1 and 2. At half a pixel the four taps weigh -0.125,
// 0.625, 0.625 and -0.125, which add up to 1.
double cubicWeight(float x) {
    const double t = std::fabs(static_cast<double>(x));
    const double t2 = single(t * t);
    // The cube starts from the unrounded square, not from t2, so it is rounded once only.
    const double t3 = single((t * t) * t);
    if (t < 1) return (1 - 2 * t2) + t3;
    if (t < 2) return ((4 - 8 * t) + 5 * t2) - t3;
    return 0;
}

void sample24(const CDib& picture, CDib& temp, int32_t Wd, int32_t Hd, int32_t method) {
    const int32_t Ws = picture.GetWidth(), Hs = picture.GetHeight();
    const uint32_t Ss = CDib::RowBytes(Ws, 24);
    const uint8_t* src = picture.GetPixels();
    uint8_t* out = temp.GetPixels();
    const double sx = single(static_cast<double>(Ws) / Wd);
    const double sy = single(static_cast<double>(Hs) / Hd);
    auto P = [&](int32_t r, int32_t c, int k) -> double { return src[r * Ss + 3 * c + k]; };

    for (int32_t R = 0; R < Hd; ++R) {
        for (int32_t C = 0; C < Wd; ++C) {
            // Positions count back from the last row and column. Going from 4 columns to 2, sx is
            // 2: C = 0 gives x = 1 and source column 1, C = 1 gives column 3.
            const int32_t x = Wd - 1 - C, y = Hd - 1 - R;
            const double u = x * sx, v = y * sy;
            const int32_t ix = static_cast<int32_t>(u), iy = static_cast<int32_t>(v);
            const int32_t r0 = Hs - 1 - iy, c0 = Ws - 1 - ix;
            for (int k = 0; k < 3; ++k) {
                double value = P(r0, c0, k);
                // The neighbours lie at r0 - 1 and c0 - 1, so an anchor in row 0 or column 0 has
                // none and is copied unchanged.
                if (method == 2 && iy != Hs - 1 && ix != Ws - 1) {
                    // fx stays in double here while fy is rounded; the bicubic branch rounds both.
                    const double fx = u - ix;
                    const double fy = single(v - iy);
                    const double wD = single(fx * fy);
                    const double wA = single(((1 - fx) - fy) + wD);
                    const double wB = single(fy - wD);
                    const double wC = single(fx - wD);
                    double s = ((P(r0 - 1, c0, k) * wB + P(r0, c0 - 1, k) * wC) +
                                P(r0 - 1, c0 - 1, k) * wD) +
                               P(r0, c0, k) * wA;
                    if (s < 0) s = 0;
                    else if (s > 255) s = 255;
                    // Truncated, not rounded: a sum just short of 40 gives 39.
                    value = std::trunc(s);
                } else if (method == 3) {
                    const double fx = single(u - ix), fy = single(v - iy);
                    // Distances to the taps at c0 + 1, c0, c0 - 1 and c0 - 2, in the order m and n
                    // visit them.
                    const double colArg[4] = {fx + 1, fx, 1 - fx, 2 - fx};
                    const double rowArg[4] = {fy + 1, fy, 1 - fy, 2 - fy};
                    double result = 0;
                    for (int m = 0; m < 4; ++m) {
                        const int32_t col = clampIndex(c0 + 1 - m, Ws);
                        double sum = 0;
                        for (int n = 0; n < 4; ++n) {
                            const int32_t row = clampIndex(r0 + 1 - n, Hs);
                            const double wy = single(cubicWeight(static_cast<float>(single(rowArg[n]))));
                            sum = sum + wy * P(row, col, k);
                        }
                        const double wx = cubicWeight(static_cast<float>(single(colArg[m])));
                        result = result + wx * single(sum);
                    }
                    // Negative kernel weights can push the sum outside 0..255 near sharp edges, so
                    // it is limited before the cast to a byte.
                    if (result < 0) result = 0;
                    if (result > 255) result = 255;
                    value = std::floor(result + 0.5);
                }
                *out++ = static_cast<uint8_t>(value);
            }
        }
        // 3 * Wd + Wd % 4 is a multiple of 4: 5 pixels take 15 bytes and 1 fill byte. This also
        // brings out to the next row's start.
        for (int32_t i = 0; i < Wd % 4; ++i) *out++ = 0;
    }
}

void samplePalette(const CDib& picture, CDib& temp, int32_t Wd, int32_t Hd) {
    const uint8_t D = picture.GetBitCount();
    const int32_t Ws = picture.GetWidth(), Hs = picture.GetHeight();
    const uint32_t Ss = CDib::RowBytes(Ws, D), Sd = CDib::RowBytes(Wd, D);
    const uint8_t* src = picture.GetPixels();
    uint8_t* dst = temp.GetPixels();
    // Clears fill bytes and the unused low bits of a row's last byte, which the loops below never
    // write.
    for (uint32_t i = 0; i < Sd * static_cast<uint32_t>(Hd); ++i) dst[i] = 0;
    const double sx = single(static_cast<double>(Ws) / Wd);
    const double sy = single(static_cast<double>(Hs) / Hd);
    for (int32_t R = 0; R < Hd; ++R) {
        for (int32_t C = 0; C < Wd; ++C) {
            if (D == 8) {
                const int32_t r0 = Hs - 1 - static_cast<int32_t>((Hd - 1 - R) * sy);
                const int32_t c0 = Ws - 1 - static_cast<int32_t>((Wd - 1 - C) * sx);
                dst[R * Sd + C] = src[r0 * Ss + c0];
                continue;
            }
            // 4 and 1 bits count from the first row and column, unlike 8 bits: 4 columns to 2
            // picks 0 and 2, not 1 and 3.
            const int32_t r0 = static_cast<int32_t>(R * sy);
            const int32_t c0 = static_cast<int32_t>(C * sx);
            if (D == 4) {
                uint8_t nibble = src[r0 * Ss + c0 / 2] & (c0 % 2 == 0 ? 0xF0 : 0x0F);
                // Even columns sit in the high nibble, so a pixel changing parity must move: 0x70
                // from column 2 becomes 0x07 in column 1.
                if (c0 % 2 == 0 && C % 2 == 1) nibble >>= 4;
                if (c0 % 2 == 1 && C % 2 == 0) nibble <<= 4;
                uint8_t& d = dst[R * Sd + C / 2];
                d = (d & (C % 2 == 0 ? 0x0F : 0xF0)) | nibble;
            } else {
                // The leftmost pixel is the top bit: column 10 is in byte 1, shifted by 5.
                const int sourceShift = 7 - c0 % 8, targetShift = 7 - C % 8;
                const int bit = (src[r0 * Ss + c0 / 8] >> sourceShift) & 1;
                uint8_t& d = dst[R * Sd + C / 8];
                d = static_cast<uint8_t>((d & ~(1 << targetShift)) | (bit << targetShift));
            }
        }
    }
}

}  // namespace

void referenceResample(CDib& picture, int32_t width, int32_t height, int32_t method) {
    CDib temp;
    temp.CopyFrom(&picture);
    const uint8_t D = picture.GetBitCount();
    if (D == 24) {
        temp.Reallocate(width, height, 24);
        if (temp.GetPixels() && method >= 1 && method <= 3 && width > 0 && height > 0)
            sample24(picture, temp, width, height, method);
    } else if (D == 8 || D == 4 || D == 1) {
        temp.Reallocate(width, height, D);
        if (temp.GetPixels() && width > 0 && height > 0) samplePalette(picture, temp, width, height);
    }
    // For other depths temp is still a plain copy, so size and content stay as they were.
    picture.CopyFrom(&temp);
}

}  // namespace ombrel::test
