#pragma once
// Opening a picture file for reading, regular files only. Opening a FIFO
// would wait for a writer that may never come, and a device or a folder can
// deliver endless bytes or none: every reader refuses them before it reads.

#include <cstdio>

#include "image/ReadOutcome.h"

namespace ombrel {

// Opens `path` for reading ("rb"). On success `file` is the open stream and
// the outcome is done; otherwise `file` is null and the outcome says why:
// kCannotOpen with the errno, or kNotRegularFile. Never blocks on a FIFO.
ReadOutcome openRegularFile(const char* path, std::FILE*& file);

}  // namespace ombrel
