#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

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

// The windows of one run of target columns, their weights end to end.
struct SmoothRowSampler::ColumnRun {
    std::vector<SmoothWindow> windows;
    std::vector<size_t> offsets;  // of each window's first weight
    std::vector<float> weights;
    int32_t spanFirst = 0;        // the source columns the run reads
    int32_t spanCount = 0;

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

// One target row segment from the row of column sums the run reads. The
// sums hold one float more than the run's columns (the last lane's read).
void filterAcross(const float* sums, const SmoothRowSampler::ColumnRun& run, uint8_t* out) {
    for (size_t i = 0; i < run.windows.size(); ++i) {
        const SmoothWindow& window = run.windows[i];
        const float* w = run.weights.data() + run.offsets[i];
        const float* v = sums + 3 * static_cast<size_t>(window.first - run.spanFirst);
#if defined(__GNUC__)
        Float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int32_t j = 0; j < window.count; ++j, v += 3) {
            Float4 pixel;
            std::memcpy(&pixel, v, sizeof pixel);
            sum += w[j] * pixel;
        }
        const float b = sum[0], g = sum[1], r = sum[2];
#else
        float b = 0.0f, g = 0.0f, r = 0.0f;
        for (int32_t j = 0; j < window.count; ++j, v += 3) {
            b += w[j] * v[0];
            g += w[j] * v[1];
            r += w[j] * v[2];
        }
#endif
        out[3 * i] = roundToByte(b);
        out[3 * i + 1] = roundToByte(g);
        out[3 * i + 2] = roundToByte(r);
    }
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
    : rowAxis_(sourceHeight, targetHeight,
               area ? sourceHeight - (area->top + area->height) : 0.0,
               area ? area->height : static_cast<double>(sourceHeight)),
      kernel_(kernel) {
    const SmoothArea whole{0.0, 0.0, static_cast<double>(sourceWidth), static_cast<double>(sourceHeight)};
    const SmoothArea& part = area ? *area : whole;
    const SmoothWindows columnAxis(sourceWidth, targetWidth, part.left, part.width);
    size_t widestSpan = 0;
    forEachColumnTile(targetWidth, [&](int32_t first, int32_t count) {
        runs_.emplace_back();
        runs_.back().prepare(columnAxis, first, count);
        widestSpan = std::max(widestSpan, 3 * static_cast<size_t>(runs_.back().spanCount));
    });
    rowWeights_.resize(static_cast<size_t>(rowAxis_.maxCount()));
    windowRows_.resize(static_cast<size_t>(rowAxis_.maxCount()));
    sums_.resize(widestSpan + 1);
}

SmoothRowSampler::~SmoothRowSampler() = default;

SmoothWindow SmoothRowSampler::rowWindow(int32_t r) const {
    std::vector<float> weights(static_cast<size_t>(rowAxis_.maxCount()));
    return rowAxis_.at(r, weights.data());
}

void SmoothRowSampler::fillRows(const SourceRows& source, const TargetRows& target, RowRange rows) {
    clearRowPadding(target, 3 * static_cast<size_t>(target.width), rows);
    int32_t first = 0;
    for (const ColumnRun& run : runs_) {
        const size_t spanBytes = 3 * static_cast<size_t>(run.spanCount);
        // The lane read past the span's last column.
        sums_[spanBytes] = 0.0f;
        for (int32_t r = rows.first; r < rows.end; ++r) {
            const SmoothWindow window = rowAxis_.at(r, rowWeights_.data());
            for (int32_t i = 0; i < window.count; ++i)
                windowRows_[i] = source.row(window.first + i) + 3 * static_cast<size_t>(run.spanFirst);
            kernel_(windowRows_.data(), rowWeights_.data(), window.count, spanBytes, sums_.data());
            filterAcross(sums_.data(), run, target.row(r) + 3 * static_cast<size_t>(first));
        }
        first += static_cast<int32_t>(run.windows.size());
    }
}

bool resampleSmooth24(const SourceRows& source, const TargetRows& target, SmoothColumnKernel kernel,
                      const SmoothArea* area) {
    try {
        SmoothRowSampler sampler(source.width, source.height, target.width, target.height, kernel, area);
        sampler.fillRows(source, target, allRows(target));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace ombrel
