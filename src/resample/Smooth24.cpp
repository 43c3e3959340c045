#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/ParallelTasks.h"
#include "resample/ColumnTiles.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothResize.h"
#include "resample/SmoothRowSampler.h"
#include "resample/SmoothWindows.h"

namespace ombrel {
namespace {

inline uint8_t roundToByte(float sum) {
    if (!(sum > 0.0f)) return 0;
    if (sum >= 255.0f) return 255;
    return static_cast<uint8_t>(sum + 0.5f);
}

}  // namespace

// The windows of a run of target positions along one axis, their weights
// end to end.
struct SmoothRowSampler::WindowTable {
    std::vector<SmoothWindow> windows;
    std::vector<size_t> offsets;  // of each window's first weight
    std::vector<float> weights;

    void prepare(const SmoothWindows& axis, int32_t first, int32_t count) {
        windows.resize(static_cast<size_t>(count));
        offsets.resize(static_cast<size_t>(count));
        weights.clear();
        for (int32_t i = 0; i < count; ++i) {
            const size_t offset = weights.size();
            weights.resize(offset + static_cast<size_t>(axis.maxCount()));
            windows[i] = axis.at(first + i, weights.data() + offset);
            weights.resize(offset + static_cast<size_t>(windows[i].count));
            offsets[i] = offset;
        }
    }
    const float* weightsOf(size_t i) const { return weights.data() + offsets[i]; }
};

// A run of target columns, and the source columns it reads.
struct SmoothRowSampler::ColumnRun : WindowTable {
    int32_t spanFirst = 0;
    int32_t spanCount = 0;

    void prepare(const SmoothWindows& axis, int32_t first, int32_t count) {
        WindowTable::prepare(axis, first, count);
        // Windows move toward the last column as the target column grows.
        spanFirst = windows.front().first;
        spanCount = windows.back().first + windows.back().count - spanFirst;
    }
};

namespace {

#if defined(__GNUC__)
// Blue, green and red of one column sum and the next sum's blue, in one
// vector: each lane gets the same products and sums, in the same order, as
// three separate floats would (multiplies and adds are not fused), so the
// bytes are those of the plain loop, in a third of the instructions.
typedef float Float4 __attribute__((vector_size(16)));
#endif

#if defined(__GNUC__)
// The sum of one window of column sums, tap after tap from 0.
inline Float4 addTaps(Float4 sum, const float* weights, const float* pixels, int32_t from, int32_t to) {
    for (int32_t j = from; j < to; ++j) {
        Float4 pixel;
        std::memcpy(&pixel, pixels + 3 * static_cast<size_t>(j), sizeof pixel);
        sum += weights[j] * pixel;
    }
    return sum;
}

inline void storePixel(Float4 sum, uint8_t* out) {
    out[0] = roundToByte(sum[0]);
    out[1] = roundToByte(sum[1]);
    out[2] = roundToByte(sum[2]);
}
#endif

// One target row segment from the row of column sums the run reads. The
// sums hold one float more than the run's columns (the last lane's read).
void filterAcross(const float* sums, const SmoothRowSampler::ColumnRun& run, uint8_t* out) {
    const size_t pixels = run.windows.size();
    size_t i = 0;
#if defined(__GNUC__)
    // Two target pixels at once: their sums do not depend on each other, so
    // the adds of one need not wait for the other's. Each still takes its
    // own taps in their order.
    for (; i + 1 < pixels; i += 2) {
        const SmoothWindow& a = run.windows[i];
        const SmoothWindow& b = run.windows[i + 1];
        const float* wa = run.weightsOf(i);
        const float* wb = run.weightsOf(i + 1);
        const float* va = sums + 3 * static_cast<size_t>(a.first - run.spanFirst);
        const float* vb = sums + 3 * static_cast<size_t>(b.first - run.spanFirst);
        Float4 sa = {0.0f, 0.0f, 0.0f, 0.0f}, sb = sa;
        const int32_t both = std::min(a.count, b.count);
        for (int32_t j = 0; j < both; ++j) {
            Float4 pa, pb;
            std::memcpy(&pa, va + 3 * static_cast<size_t>(j), sizeof pa);
            std::memcpy(&pb, vb + 3 * static_cast<size_t>(j), sizeof pb);
            sa += wa[j] * pa;
            sb += wb[j] * pb;
        }
        storePixel(addTaps(sa, wa, va, both, a.count), out + 3 * i);
        storePixel(addTaps(sb, wb, vb, both, b.count), out + 3 * (i + 1));
    }
    for (; i < pixels; ++i) {
        const float* v = sums + 3 * static_cast<size_t>(run.windows[i].first - run.spanFirst);
        storePixel(addTaps(Float4{0.0f, 0.0f, 0.0f, 0.0f}, run.weightsOf(i), v, 0, run.windows[i].count), out + 3 * i);
    }
#else
    for (; i < pixels; ++i) {
        const SmoothWindow& window = run.windows[i];
        const float* w = run.weightsOf(i);
        const float* v = sums + 3 * static_cast<size_t>(window.first - run.spanFirst);
        float b = 0.0f, g = 0.0f, r = 0.0f;
        for (int32_t j = 0; j < window.count; ++j, v += 3) {
            b += w[j] * v[0];
            g += w[j] * v[1];
            r += w[j] * v[2];
        }
        out[3 * i] = roundToByte(b);
        out[3 * i + 1] = roundToByte(g);
        out[3 * i + 2] = roundToByte(r);
    }
#endif
}

}  // namespace

void smoothColumnsPlain(const uint8_t* const* rows, const float* weights, int32_t count, size_t bytes,
                        float* out) {
    std::fill(out, out + bytes, 0.0f);
    for (int32_t i = 0; i < count; ++i) {
        const float w = weights[i];
        const uint8_t* p = rows[i];
        for (size_t k = 0; k < bytes; ++k) out[k] += w * static_cast<float>(p[k]);
    }
}

// Memory rows run bottom-up: the area's bottom edge is where they start.
SmoothRowSampler::SmoothRowSampler(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                   int32_t targetHeight, SmoothColumnKernel kernel, const SmoothArea* area)
    : rows_(std::make_unique<WindowTable>()), kernel_(kernel) {
    const SmoothWindows rowAxis(sourceHeight, targetHeight, area ? sourceHeight - (area->top + area->height) : 0.0,
                                area ? area->height : static_cast<double>(sourceHeight));
    rows_->prepare(rowAxis, 0, targetHeight);
    maxRowWindow_ = rowAxis.maxCount();
    const SmoothArea whole{0.0, 0.0, static_cast<double>(sourceWidth), static_cast<double>(sourceHeight)};
    const SmoothArea& part = area ? *area : whole;
    const SmoothWindows columnAxis(sourceWidth, targetWidth, part.left, part.width);
    forEachColumnTile(targetWidth, [&](int32_t first, int32_t count) {
        runs_.emplace_back();
        runs_.back().prepare(columnAxis, first, count);
        widestSpan_ = std::max(widestSpan_, 3 * static_cast<size_t>(runs_.back().spanCount));
    });
    scratch_ = makeScratch();
}

SmoothRowSampler::~SmoothRowSampler() = default;

SmoothWindow SmoothRowSampler::rowWindow(int32_t r) const { return rows_->windows[static_cast<size_t>(r)]; }

SmoothRowSampler::Scratch SmoothRowSampler::makeScratch() const {
    Scratch scratch;
    scratch.windowRows.resize(static_cast<size_t>(maxRowWindow_));
    scratch.sums.resize(widestSpan_ + 1);
    return scratch;
}

void SmoothRowSampler::fillRows(const SourceRows& source, const TargetRows& target, RowRange rows) {
    fillRows(source, target, rows, scratch_);
}

void SmoothRowSampler::fillRows(const SourceRows& source, const TargetRows& target, RowRange rows,
                                Scratch& scratch) const {
    clearRowPadding(target, 3 * static_cast<size_t>(target.width), rows);
    int32_t first = 0;
    for (const ColumnRun& run : runs_) {
        const size_t spanBytes = 3 * static_cast<size_t>(run.spanCount);
        // The lane read past the span's last column.
        scratch.sums[spanBytes] = 0.0f;
        for (int32_t r = rows.first; r < rows.end; ++r) {
            const SmoothWindow& window = rows_->windows[static_cast<size_t>(r)];
            for (int32_t i = 0; i < window.count; ++i)
                scratch.windowRows[i] = source.row(window.first + i) + 3 * static_cast<size_t>(run.spanFirst);
            kernel_(scratch.windowRows.data(), rows_->weightsOf(static_cast<size_t>(r)), window.count, spanBytes,
                    scratch.sums.data());
            filterAcross(scratch.sums.data(), run, target.row(r) + 3 * static_cast<size_t>(first));
        }
        first += static_cast<int32_t>(run.windows.size());
    }
}

bool resampleSmooth24(const SourceRows& source, const TargetRows& target, SmoothColumnKernel kernel,
                      const SmoothArea* area, int threads) {
    try {
        SmoothRowSampler sampler(source.width, source.height, target.width, target.height, kernel, area);
        // Each target row is filled from the source alone, so bands of rows
        // filled at once give the bytes of one pass over them all.
        const int32_t bands = std::clamp(threads, 1, target.height);
        if (bands == 1) {
            sampler.fillRows(source, target, allRows(target));
            return true;
        }
        runTasks(static_cast<size_t>(bands), bands, [&](size_t band) {
            const int64_t b = static_cast<int64_t>(band);
            SmoothRowSampler::Scratch scratch = sampler.makeScratch();
            sampler.fillRows(source, target,
                             RowRange{static_cast<int32_t>(target.height * b / bands),
                                      static_cast<int32_t>(target.height * (b + 1) / bands)},
                             scratch);
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace ombrel
