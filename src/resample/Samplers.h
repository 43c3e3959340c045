#pragma once
// The samplers behind CImageResizer, one per depth and method. Each fills
// every byte of the target rows of a range (pixels and fill bytes) from the
// source rows those rows read, on the grid of the resample's plan
// (resample/ResamplePlan.h), whose sizes are those of the two views;
// neither view may be empty, and the target's previous contents do not
// matter. A target row's bytes depend only on its own source rows, so a
// target filled range by range is the one filled at once.

#include <optional>

#include "resample/BilinearRow.h"
#include "resample/PixelRows.h"
#include "resample/ResamplePlan.h"
#include "resample/SamplingGrid.h"

namespace ombrel {

// 24 bits per pixel, grid anchored at the far end of the buffer.
void resampleNearest24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                       RowRange rows);
void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                        RowRange rows);
// The same with a chosen inner loop (for comparing them), the range or
// every row.
void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                        RowRange rows, BilinearRowKernel kernel);
void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                        BilinearRowKernel kernel);
void resampleBicubic24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                       RowRange rows);

// resampleBilinear24 called many times over a row or two, as a picture's
// rows arrive (resample/RowResampler.h): what each target column needs is
// worked out once instead of at every call, for a target no wider than one
// run of columns (resample/ColumnTiles.h). The same bytes.
class BilinearRowSampler {
public:
    BilinearRowSampler(const SamplingGrid& grid, int32_t targetWidth);
    void fill(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid, RowRange rows) const;

private:
    BilinearRowKernel kernel_;
    std::optional<BilinearColumns> columns_;
};

// Colour indices by nearest neighbour: 8 bits with the grid anchored at the
// far end, 4 and 1 bits with the grid anchored at the start.
void resampleIndices8(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                      RowRange rows);
void resampleIndices4(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                      RowRange rows);
void resampleIndices1(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                      RowRange rows);

// The plan's sampler (a plan of step kSample) over the rows of the range.
void runSampler(const ResamplePlan& plan, const SourceRows& source, const TargetRows& target, RowRange rows);

}  // namespace ombrel
