/*
 * Opens the bytes as a source of rows, feeds them to a resampler as they come, and compares its
 * output with the whole picture resampled at once. Both reads must first agree on whether the
 * bytes are acceptable. Pixels are compared only when both have the same depth and the plan
 * samples.
 */
#include "RowsAsWhole.h"

#include <cstring>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "image/ByteSource.h"
#include "image/Dib.h"
#include "image/RowSource.h"
#include "resample/ImageResizer.h"
#include "resample/ResamplePlan.h"
#include "resample/RowResampler.h"

namespace ombrel::fuzz {

void checkRowsAsWhole(PictureRowsOpen open, const CDib& whole, const uint8_t* data, size_t size, uint32_t seed) {
    CDib header;
    std::unique_ptr<RowSource> rows;
    const MemoryBytes bytes(data, size);
    const ReadOutcome opened = open(header, bytes, rows);
    // Read whole only; or without pixels, which no conversion takes.
    if (opened.ok() && (!rows || header.GetWidth() < 1)) return;
    if (!opened.ok()) {
        FUZZ_CHECK(!whole.IsValid());
        return;
    }
    // Seed 1000 gives width 1 + 1 = 2, height 1 + 27 = 28 and method 1 + 0 = 1; neither side can
    // be zero.
    const int32_t width = 1 + static_cast<int32_t>(seed % 37), height = 1 + static_cast<int32_t>(seed / 37 % 29);
    const int32_t method = 1 + static_cast<int32_t>(seed / 1073 % 3);
    // A depth the whole read brings to 24 bits (a 32-bit BMP) is only read.
    const bool compared = whole.IsValid() && header.GetBitCount() == whole.GetBitCount();
    const ResamplePlan plan =
        planResample(header.GetWidth(), header.GetHeight(), header.GetBitCount(), width, height, method);
    // Without a comparison a single byte is enough, since no resampler is then made to write here.
    std::vector<uint8_t> target(CDib::BlockBytes64(width, header.GetBitCount(), height) > 0 && compared
                                    ? static_cast<size_t>(CDib::BlockBytes64(width, header.GetBitCount(), height))
                                    : 1);
    std::unique_ptr<RowResampler> resampler;
    if (compared && plan.step == ResampleStep::kSample)
        resampler = std::make_unique<RowResampler>(
            plan, RowOrder::kTopFirst,
            TargetRows{target.data(), width, height, CDib::RowBytes(width, header.GetBitCount())});
    bool read = true;
    // Rows the resampler does not want still go through readRow, with a null target, so that a
    // refusal late in the file counts.
    for (int32_t y = 0; y < header.GetHeight() && read; ++y) {
        read = rows->readRow(resampler && resampler->wantsNextRow() ? resampler->nextRow() : nullptr);
        if (read && resampler) resampler->rowDone();
    }
    read = read && rows->finish();
    FUZZ_CHECK(read == whole.IsValid());
    if (!read || !resampler) return;
    // Resampling replaces the picture, and the caller still needs whole, so a copy is used.
    CDib resampled;
    resampled.CopyFrom(&whole);
    CImageResizer().Resample(resampled, width, height, method);
    FUZZ_CHECK(resampled.GetWidth() == width && resampled.GetHeight() == height);
    FUZZ_CHECK(std::memcmp(resampled.GetPixels(), target.data(), target.size()) == 0);
}

}  // namespace ombrel::fuzz
