#pragma once
// The errno that stands for a Windows error code, so that both systems
// report a failed file call the same way (ReadOutcome, ReplaceOutcome) and
// the front ends tell the reason in the same words.

#ifdef _WIN32

namespace ombrel {

// EIO for a code without a closer match.
int errnoFromWindowsError(unsigned long error);

}  // namespace ombrel

#endif
