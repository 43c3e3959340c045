#pragma once
// The samplers behind CImageResizer, one per depth and method. Each fills
// every byte of the target rows (pixels and fill bytes) from the source rows,
// on the grid of the resample's plan (resample/ResamplePlan.h), whose sizes
// are those of the two views; neither view may be empty, and the target's
// previous contents do not matter.

#include "resample/BilinearRow.h"
#include "resample/PixelRows.h"
#include "resample/SamplingGrid.h"

namespace ombrel {

// 24 bits per pixel, grid anchored at the far end of the buffer.
void resampleNearest24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid);
void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid);
// The same with a chosen inner loop (for comparing them).
void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                        BilinearRowKernel kernel);
void resampleBicubic24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid);

// Colour indices by nearest neighbour: 8 bits with the grid anchored at the
// far end, 4 and 1 bits with the grid anchored at the start.
void resampleIndices8(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid);
void resampleIndices4(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid);
void resampleIndices1(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid);

}  // namespace ombrel
