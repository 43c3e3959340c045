#pragma once
// The arrow keys that move a crop box: one step each, ten with Shift held,
// as the key's message finds the keyboard.

#include <windows.h>

#include <cstdint>

namespace ombrel {

struct ArrowStep {
    int32_t dx = 0;
    int32_t dy = 0;
    explicit operator bool() const { return dx != 0 || dy != 0; }
};

// The step of a WM_KEYDOWN's virtual key; none for a key that is not an arrow.
inline ArrowStep arrowStepOf(WPARAM key) {
    ArrowStep step;
    switch (key) {
        case VK_LEFT: step.dx = -1; break;
        case VK_RIGHT: step.dx = 1; break;
        case VK_UP: step.dy = -1; break;
        case VK_DOWN: step.dy = 1; break;
        default: return step;
    }
    if (GetKeyState(VK_SHIFT) < 0) {
        step.dx *= 10;
        step.dy *= 10;
    }
    return step;
}

}  // namespace ombrel
