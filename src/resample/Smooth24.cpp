#include <algorithm>
#include <new>
#include <vector>

#include "resample/ColumnTiles.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothResize.h"
#include "resample/SmoothWindows.h"

namespace ombrel {
namespace {

inline uint8_t roundToByte(float sum) {
    if (!(sum > 0.0f)) return 0;
    if (sum >= 255.0f) return 255;
    return static_cast<uint8_t>(sum + 0.5f);
}

// The windows of one run of target columns, their weights end to end.
struct ColumnRun {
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

// One target row segment from the row of column sums the run reads.
void filterAcross(const float* sums, const ColumnRun& run, uint8_t* out) {
    for (size_t i = 0; i < run.windows.size(); ++i) {
        const SmoothWindow& window = run.windows[i];
        const float* w = run.weights.data() + run.offsets[i];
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

bool resampleSmooth24(const SourceRows& source, const TargetRows& target, SmoothColumnKernel kernel,
                      const SmoothArea* area) {
    clearRowPadding(target, 3 * static_cast<size_t>(target.width));
    const SmoothArea whole{0.0, 0.0, static_cast<double>(source.width), static_cast<double>(source.height)};
    const SmoothArea& part = area ? *area : whole;
    try {
        // Memory rows run bottom-up: the area's bottom edge is where they start.
        const SmoothWindows rowAxis(source.height, target.height, source.height - (part.top + part.height),
                                    part.height);
        const SmoothWindows columnAxis(source.width, target.width, part.left, part.width);
        std::vector<float> rowWeights(static_cast<size_t>(rowAxis.maxCount()));
        std::vector<const uint8_t*> rows(static_cast<size_t>(rowAxis.maxCount()));
        std::vector<float> sums;
        ColumnRun run;
        forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
            run.prepare(columnAxis, first, count);
            sums.resize(3 * static_cast<size_t>(run.spanCount));
            for (int32_t r = 0; r < target.height; ++r) {
                const SmoothWindow window = rowAxis.at(r, rowWeights.data());
                for (int32_t i = 0; i < window.count; ++i)
                    rows[i] = source.row(window.first + i) + 3 * static_cast<size_t>(run.spanFirst);
                kernel(rows.data(), rowWeights.data(), window.count, sums.size(), sums.data());
                filterAcross(sums.data(), run, target.row(r) + 3 * static_cast<size_t>(first));
            }
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace ombrel
