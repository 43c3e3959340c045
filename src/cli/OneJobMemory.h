#pragma once
// How the C library's allocator serves one file's job, set before the job
// starts its threads. The job's steps free blocks that the next steps ask
// for again at about the same size (the decoders' rows, then the size
// search's encodes, each with its coefficient and output buffers). By
// default glibc gives each thread an arena of its own and hands large
// blocks back to the system when they are freed, so each encode on a kept
// thread faults its memory in afresh: about a third of the job's page
// faults. One arena that keeps what is freed lets each step reuse the
// memory the step before touched. A batch keeps the default: its workers
// allocate at once, a core each, and one arena would make them queue.
// Nothing is done where the C library is not glibc.

namespace ombrel::cli {

void keepFreedMemoryForOneJob();

}  // namespace ombrel::cli
