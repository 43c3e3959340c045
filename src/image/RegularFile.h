#pragma once
// Opening a picture file for reading, regular files only. Opening a FIFO
// would wait for a writer that may never come, and a device or a folder can
// deliver endless bytes or none: every reader refuses them before it reads.
// Paths are bytes on POSIX and UTF-8 on Windows.

#include <cstdio>

#include "image/ReadOutcome.h"

namespace ombrel {

// Opens `path` for reading and returns its descriptor in `fd`, or -1 with
// the outcome saying why: kCannotOpen with the errno, or kNotRegularFile.
// Never blocks on a FIFO. The descriptor is the C library's (read, lseek,
// fdopen take it on every system).
ReadOutcome openRegularDescriptor(const char* path, int& fd);

// The same as a stream ("rb"): `file` is null when the outcome is not done.
ReadOutcome openRegularFile(const char* path, std::FILE*& file);

}  // namespace ombrel
