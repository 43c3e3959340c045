#pragma once
// A plain reading of the resampling rules, pixel by pixel, kept apart from
// the optimised code so that the two can be compared on random pictures.
// It follows the frame literally: a temporary deep copy of the picture,
// reallocated to the target and filled, then copied back.

#include <cstdint>

#include "image/Dib.h"

namespace ombrel::test {

void referenceResample(CDib& picture, int32_t width, int32_t height, int32_t method);

}  // namespace ombrel::test
