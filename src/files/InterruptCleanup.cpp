#include "files/InterruptCleanup.h"

#include <cstring>

#include "files/TrackedSlots.h"

namespace ombrel {

TrackedSlot trackedSlots[kTrackedSlots];

void TrackedFile::track(const std::string& path) {
    release();
    if (path.empty() || path.size() >= sizeof trackedSlots[0].path) return;
    for (int i = 0; i < kTrackedSlots; ++i) {
        if (trackedSlots[i].claimed.exchange(true, std::memory_order_acquire)) continue;
        std::memcpy(trackedSlots[i].path, path.c_str(), path.size() + 1);
        trackedSlots[i].armed.store(true, std::memory_order_release);
        slot_ = i;
        return;
    }
}

void TrackedFile::release() {
    if (slot_ < 0) return;
    trackedSlots[slot_].armed.store(false, std::memory_order_release);
    trackedSlots[slot_].claimed.store(false, std::memory_order_release);
    slot_ = -1;
}

}  // namespace ombrel
