// CDib::TurnUpright and CDib::CropTo: pixels moved to a new block of the
// same depth, one pixel at a time, so that every depth is exact. Memory rows
// run bottom-up; the picture coordinates of image/Orientation.h and
// image/CropBox.h run top-down, so each side converts its y once.

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "image/Dib.h"
#include "image/Orientation.h"
#include "image/RowPixels.h"

namespace ombrel {
namespace {

bool isHeldDepth(uint8_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

struct Rows {
    const uint8_t* bytes;
    int64_t width;
    int64_t height;
    int64_t stride;
    // The row of picture row y (0 at the top).
    const uint8_t* row(int64_t y) const { return bytes + (height - 1 - y) * stride; }
};

template <int Bits>
void turnPixels(const Rows& stored, int32_t orientation, uint8_t* target, int64_t width, int64_t height,
                int64_t stride) {
    for (int64_t y = 0; y < height; ++y) {
        uint8_t* out = target + (height - 1 - y) * stride;
        for (int64_t x = 0; x < width; ++x) {
            const PixelPosition from = storedPixelOf(orientation, stored.width, stored.height, x, y);
            copyPixel<Bits>(stored.row(from.y), from.x, out, x);
        }
    }
}

// The box of the upright picture, from the stored pixels: box row y (0 at
// the top) goes to the target's memory row box.height - 1 - y, written only
// when `rows` marks that memory row.
template <int Bits>
void turnBoxPixels(const Rows& stored, int32_t orientation, const CropBox& box, const std::vector<bool>* rows,
                   uint8_t* target, int64_t stride) {
    for (int64_t y = 0; y < box.height; ++y) {
        const int64_t memoryRow = box.height - 1 - y;
        if (rows && !(*rows)[static_cast<size_t>(memoryRow)]) continue;
        uint8_t* out = target + memoryRow * stride;
        for (int64_t x = 0; x < box.width; ++x) {
            const PixelPosition from = storedPixelOf(orientation, stored.width, stored.height, box.left + x, box.top + y);
            copyPixel<Bits>(stored.row(from.y), from.x, out, x);
        }
    }
}

template <int Bits>
void cropPixels(const Rows& picture, const CropBox& box, uint8_t* target, int64_t stride) {
    for (int64_t y = 0; y < box.height; ++y) {
        const uint8_t* in = picture.row(box.top + y);
        uint8_t* out = target + (box.height - 1 - y) * stride;
        if constexpr (Bits % 8 == 0) {
            std::memcpy(out, in + box.left * (Bits / 8), static_cast<size_t>(box.width * (Bits / 8)));
        } else {
            for (int64_t x = 0; x < box.width; ++x) copyPixel<Bits>(in, box.left + x, out, x);
        }
    }
}

// Runs `work` with the depth as a compile-time constant, so that each
// depth's pixel loop is compiled on its own.
template <typename Work>
void byDepth(uint8_t bits, Work&& work) {
    switch (bits) {
        case 1: work(std::integral_constant<int, 1>()); break;
        case 4: work(std::integral_constant<int, 4>()); break;
        case 8: work(std::integral_constant<int, 8>()); break;
        case 16: work(std::integral_constant<int, 16>()); break;
        case 24: work(std::integral_constant<int, 24>()); break;
        case 32: work(std::integral_constant<int, 32>()); break;
    }
}

}  // namespace

void CDib::TakeReshapedBlock(PixelBlock block, int64_t bytes, int32_t width, int32_t height) {
    SetPixelBlock(std::move(block), bytes);
    m_nWidth = width;
    m_nHeight = height;
    m_infoHeader.biWidth = width;
    m_infoHeader.biHeight = height;
}

GeometryOutcome CDib::TurnUpright(int32_t orientation) {
    if (!isOrientation(orientation) || !m_bValid || !m_pPixels || !isHeldDepth(m_nBitCount) || m_nWidth < 1 ||
        m_nHeight < 1 || GetPixelBytes() < BlockBytes64(m_nWidth, m_nBitCount, m_nHeight))
        return GeometryOutcome::kRefused;
    if (orientation == kOrientationUpright) {
        m_nOrientation = kOrientationUpright;
        return GeometryOutcome::kDone;
    }

    const bool swap = orientationSwapsSides(orientation);
    const int32_t width = swap ? m_nHeight : m_nWidth;
    const int32_t height = swap ? m_nWidth : m_nHeight;
    const int64_t bytes = BlockBytes64(width, m_nBitCount, height);
    PixelBlock block = AllocatePixels(bytes, /*zeroFill=*/true);
    if (!block) return GeometryOutcome::kOutOfMemory;

    const Rows stored{m_pPixels, m_nWidth, m_nHeight, RowBytes64(m_nWidth, m_nBitCount)};
    const int64_t stride = RowBytes64(width, m_nBitCount);
    byDepth(m_nBitCount, [&](auto bits) {
        turnPixels<decltype(bits)::value>(stored, orientation, block.get(), width, height, stride);
    });
    TakeReshapedBlock(std::move(block), bytes, width, height);
    m_nOrientation = kOrientationUpright;
    return GeometryOutcome::kDone;
}

GeometryOutcome CDib::CropTo(const CropBox& box) {
    if (!m_bValid || !m_pPixels || !isHeldDepth(m_nBitCount) ||
        GetPixelBytes() < BlockBytes64(m_nWidth, m_nBitCount, m_nHeight) ||
        fitOfBox(box, m_nWidth, m_nHeight) != CropBoxFit::kInside)
        return GeometryOutcome::kRefused;
    // Inside the picture, so both sides fit in 32 bits.
    const int32_t width = static_cast<int32_t>(box.width);
    const int32_t height = static_cast<int32_t>(box.height);
    const int64_t bytes = BlockBytes64(width, m_nBitCount, height);
    PixelBlock block = AllocatePixels(bytes, /*zeroFill=*/true);
    if (!block) return GeometryOutcome::kOutOfMemory;

    const Rows picture{m_pPixels, m_nWidth, m_nHeight, RowBytes64(m_nWidth, m_nBitCount)};
    const int64_t stride = RowBytes64(width, m_nBitCount);
    byDepth(m_nBitCount, [&](auto bits) { cropPixels<decltype(bits)::value>(picture, box, block.get(), stride); });
    TakeReshapedBlock(std::move(block), bytes, width, height);
    return GeometryOutcome::kDone;
}

GeometryOutcome CDib::TurnAndCropTo(int32_t orientation, const CropBox& box, const std::vector<bool>* rows) {
    if (!isOrientation(orientation) || !m_bValid || !m_pPixels || !isHeldDepth(m_nBitCount) || m_nWidth < 1 ||
        m_nHeight < 1 || GetPixelBytes() < BlockBytes64(m_nWidth, m_nBitCount, m_nHeight))
        return GeometryOutcome::kRefused;
    const bool swap = orientationSwapsSides(orientation);
    const int32_t uprightWidth = swap ? m_nHeight : m_nWidth;
    const int32_t uprightHeight = swap ? m_nWidth : m_nHeight;
    if (fitOfBox(box, uprightWidth, uprightHeight) != CropBoxFit::kInside ||
        (rows && rows->size() != static_cast<size_t>(box.height)))
        return GeometryOutcome::kRefused;
    // Inside the picture, so both sides fit in 32 bits.
    const int32_t width = static_cast<int32_t>(box.width);
    const int32_t height = static_cast<int32_t>(box.height);
    const int64_t bytes = BlockBytes64(width, m_nBitCount, height);
    PixelBlock block = AllocatePixels(bytes, /*zeroFill=*/true, /*sparse=*/rows != nullptr);
    if (!block) return GeometryOutcome::kOutOfMemory;

    const Rows stored{m_pPixels, m_nWidth, m_nHeight, RowBytes64(m_nWidth, m_nBitCount)};
    const int64_t stride = RowBytes64(width, m_nBitCount);
    byDepth(m_nBitCount, [&](auto bits) {
        turnBoxPixels<decltype(bits)::value>(stored, orientation, box, rows, block.get(), stride);
    });
    TakeReshapedBlock(std::move(block), bytes, width, height);
    // As TurnUpright then CropTo: a record not turned keeps its orientation.
    if (orientation != kOrientationUpright) m_nOrientation = kOrientationUpright;
    return GeometryOutcome::kDone;
}

}  // namespace ombrel
