#pragma once
// Steps taken in a modal window while its own message loop runs: a thread
// timer, which that loop dispatches, finds the window among this thread's
// and runs the steps on it, then closes the window if it is still open.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace ombrel::test {

class ModalSteps {
public:
    // `isTheWindow` tells the modal window among this thread's top-level
    // windows; `steps` run on it once.
    ModalSteps(std::function<bool(HWND)> isTheWindow, std::function<void(HWND)> steps)
        : isTheWindow_(std::move(isTheWindow)), steps_(std::move(steps)) {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 20, tick);
    }
    ~ModalSteps() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // Whether the window came and the steps ran, and the window they ran on.
    bool ran() const { return ran_; }
    HWND window() const { return window_; }

    // A top-level window of this thread, of the class given, other than `not`.
    static std::function<bool(HWND)> ofClass(std::wstring name, HWND notThis = nullptr) {
        return [name, notThis](HWND w) {
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            return w != notThis && IsWindowVisible(w) && name == cls;
        };
    }

private:
    static ModalSteps*& current() {
        static ModalSteps* steps = nullptr;
        return steps;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalSteps* self = current();
        if (self == nullptr || self->ran_) return;
        struct Search {
            ModalSteps* self;
            HWND found;
        } search{self, nullptr};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                if (!s->self->isTheWindow_(w)) return TRUE;
                s->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) return;
        self->ran_ = true;
        self->window_ = search.found;
        KillTimer(nullptr, self->timer_);
        self->steps_(search.found);
        if (IsWindow(search.found)) PostMessageW(search.found, WM_CLOSE, 0, 0);
    }

    std::function<bool(HWND)> isTheWindow_;
    std::function<void(HWND)> steps_;
    UINT_PTR timer_ = 0;
    bool ran_ = false;
    HWND window_ = nullptr;
};

}  // namespace ombrel::test
