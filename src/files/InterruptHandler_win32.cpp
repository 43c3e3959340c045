// The handler of files/InterruptCleanup.h on Windows: Ctrl+C, Ctrl+Break
// and closing the console window, on a thread the system starts for it.

#include <windows.h>

#include <mutex>

#include "files/InterruptCleanup.h"
#include "files/TrackedSlots.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

// Held by InterruptsHeld, and taken for good by the handler's thread, which
// so waits for a file and its entry to come or go together, and afterwards
// keeps the program from making new ones until the process ends.
std::recursive_mutex held;

BOOL WINAPI removeTrackedFiles(DWORD) {
    held.lock();
    for (TrackedSlot& slot : trackedSlots)
        if (slot.armed.load(std::memory_order_acquire)) DeleteFileW(utf16FromUtf8(slot.path).c_str());
    static char notice[2 * sizeof interruptNotice.before + 32];
    if (const size_t length = interruptNoticeText(notice); length > 0) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), notice, static_cast<DWORD>(length), &written, nullptr);
    }
    return FALSE;  // the next handler, the system's, ends the process
}

}  // namespace

void removeTrackedFilesOnInterrupt() { SetConsoleCtrlHandler(removeTrackedFiles, TRUE); }

InterruptsHeld::InterruptsHeld() { held.lock(); }

InterruptsHeld::~InterruptsHeld() { held.unlock(); }

}  // namespace ombrel
