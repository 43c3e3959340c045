#pragma once
// What the window's "fit a form" panel asks of Convert and Save, as the
// command line's --kb, --dpi and --fit crop do. The defaults leave both
// exactly as they have always been.

#include <optional>

#include "jpeg/JpegSizeFit.h"
#include "resample/SmoothResize.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

struct FormFit {
    // The file's size: the quality is searched for it (jpeg/JpegSizeFit.h).
    std::optional<ByteRange> range;
    // The JFIF density; 0 leaves it as it has always been.
    int dotsPerInch = 0;
    // kCrop: Convert cuts the crop box out of the opened picture first.
    FitMode fit = FitMode::kStretch;
    // How a form's photo is reduced, once the panel asks anything of
    // Convert: smooth (every source pixel counts, no aliasing), or the
    // described bilinear sampling. The panel at its defaults leaves Convert
    // as it has always been, whatever this says.
    int method = kResampleSmooth;

    bool IsDefault() const { return !range && dotsPerInch == 0 && fit == FitMode::kStretch; }
};

}  // namespace ombrel
