#pragma once
// Smooth reduction (resample/SmoothResize.h) prepared once for a source and
// target size: the weights of every target row and column worked out up
// front, so that target rows can be filled in any ranges, as a picture that
// arrives a row at a time (resample/RowResampler.h) or bands filled on
// several threads need, with the bytes of one resampleSmooth24 over the
// whole.

#include <cstdint>
#include <memory>
#include <vector>

#include "resample/PixelRows.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothResize.h"
#include "resample/SmoothWindows.h"

namespace ombrel {

class SmoothRowSampler {
public:
    // Both sizes of both at least 1; the area as resampleSmooth24 takes it.
    // Throws std::bad_alloc when its tables cannot be had.
    SmoothRowSampler(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight,
                     SmoothColumnKernel kernel, const SmoothArea* area = nullptr);
    ~SmoothRowSampler();
    SmoothRowSampler(const SmoothRowSampler&) = delete;
    SmoothRowSampler& operator=(const SmoothRowSampler&) = delete;

    // The memory rows of the source that target memory row r weighs.
    SmoothWindow rowWindow(int32_t r) const;
    // The most rows any target row weighs.
    int32_t maxRowWindow() const { return maxRowWindow_; }
    // Fills every byte of target rows rows.first .. rows.end - 1; the source
    // needs only the rows those rows weigh. Throws std::bad_alloc.
    void fillRows(const SourceRows& source, const TargetRows& target, RowRange rows);

    // What filling rows works in: one for each thread that fills rows at
    // the same time as others, each its own ranges (the tables are only
    // read). Throws std::bad_alloc.
    struct Scratch {
        std::vector<const uint8_t*> windowRows;
        std::vector<float> sums;
    };
    Scratch makeScratch() const;
    void fillRows(const SourceRows& source, const TargetRows& target, RowRange rows, Scratch& scratch) const;

    struct WindowTable;
    struct ColumnRun;

private:
    std::unique_ptr<WindowTable> rows_;
    int32_t maxRowWindow_ = 0;
    SmoothColumnKernel kernel_;
    std::vector<ColumnRun> runs_;
    size_t widestSpan_ = 0;
    Scratch scratch_;
};

}  // namespace ombrel
