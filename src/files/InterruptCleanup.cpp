/*
 * Holds the fixed table of paths and the single notice that an interrupt handler reads without
 * locks. Text is filled in first and published last with a release store, so a reader that sees
 * the flag or pointer set also sees the whole text.
 */
#include "files/InterruptCleanup.h"

#include <cstring>

#include "files/TrackedSlots.h"

namespace ombrel {

TrackedSlot trackedSlots[kTrackedSlots];
NoticeSlot interruptNotice;

namespace {

void copyCut(char* to, size_t room, const std::string& text) {
    // One byte stays for the terminator: with a room of 8, 7 characters fit whole and 8 are cut to
    // 7.
    const size_t length = text.size() < room ? text.size() : room - 1;
    std::memcpy(to, text.data(), length);
    to[length] = '\0';
}

}  // namespace

InterruptNotice::InterruptNotice(const std::string& before, const std::atomic<int64_t>& count,
                                 const std::string& after) {
    copyCut(interruptNotice.before, sizeof interruptNotice.before, before);
    copyCut(interruptNotice.after, sizeof interruptNotice.after, after);
    interruptNotice.count.store(&count, std::memory_order_release);
}

InterruptNotice::~InterruptNotice() {
    // Disarmed for good before the count it points at goes.
    const InterruptsHeld held;
    interruptNotice.count.store(nullptr, std::memory_order_release);
}

size_t interruptNoticeText(char* out) {
    const std::atomic<int64_t>* count = interruptNotice.count.load(std::memory_order_acquire);
    if (count == nullptr) return 0;
    size_t length = 0;
    for (const char* c = interruptNotice.before; *c != '\0'; ++c) out[length++] = *c;
    int64_t value = count->load();
    char digits[24];
    size_t n = 0;
    // Digits come lowest first, 120 as 0, 2, 1, and are copied out in reverse; a count of 0 still
    // gives one digit.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < sizeof digits);
    while (n > 0) out[length++] = digits[--n];
    for (const char* c = interruptNotice.after; *c != '\0'; ++c) out[length++] = *c;
    return length;
}

void TrackedFile::track(const std::string& path) {
    release();
    if (path.empty() || path.size() >= sizeof trackedSlots[0].path) return;
    for (int i = 0; i < kTrackedSlots; ++i) {
        // True back means another entry owns the slot.
        if (trackedSlots[i].claimed.exchange(true, std::memory_order_acquire)) continue;
        std::memcpy(trackedSlots[i].path, path.c_str(), path.size() + 1);
        trackedSlots[i].armed.store(true, std::memory_order_release);
        slot_ = i;
        return;
    }
}

void TrackedFile::release() {
    if (slot_ < 0) return;
    // Disarmed before it is given up: the other way round, a new owner could arm the slot and this
    // store would disarm its file.
    trackedSlots[slot_].armed.store(false, std::memory_order_release);
    trackedSlots[slot_].claimed.store(false, std::memory_order_release);
    slot_ = -1;
}

}  // namespace ombrel
