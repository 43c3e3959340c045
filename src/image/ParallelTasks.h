#pragma once
// A few tasks of one job run at once, for the work a single picture's job
// can share out (the size search's encodes, the bands of a resample), where
// the result must not depend on how it was shared. The threads are started
// for the call and joined before it returns: a job that uses them is done
// with them when it ends, and nothing lives between jobs.
//
// A batch runs one file a core already; its jobs ask for one thread, so
// that they do not outnumber the cores.

#include <cstddef>
#include <functional>

namespace ombrel {

// How many threads one job may use when nothing else runs beside it: the
// processor's cores, at most kMostJobThreads (the work shared out comes in
// a few parts); 1 where the build has no threads (the browser's module).
int jobThreads();
inline constexpr int kMostJobThreads = 4;

// Runs task(0) .. task(count - 1), each once, on the calling thread and at
// most `threads` - 1 threads started for the call, and returns when every
// one is done. Tasks are taken in order as threads come free. A thread the
// system will not start leaves its share to the others (the calling thread
// at least), so the tasks all run whatever happens. The first exception a
// task throws is thrown again here, after the others are done; the tasks
// after it still run. Tasks show no messages: a thread of its own has no
// message sink of the caller's (image/MessageSink.h).
void runTasks(size_t count, int threads, const std::function<void(size_t task)>& task);

}  // namespace ombrel
