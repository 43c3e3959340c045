#pragma once
// A few tasks of one job run at once, for the work a single picture's job
// can share out (the size search's encodes, the bands of a resample, two
// decoders of one file, a reduction that follows a decode), where the
// result must not depend on how it was shared. The tasks are done when the
// call that runs them returns, or when their TaskThread is joined: a job
// that uses them is done with them when it ends.
//
// The threads they run on are kept for later tasks: a job's tasks one after
// another (the decoders, the reduction that follows them, the encodes after
// them) run on the same few threads instead of each paying the system for a
// new thread, its stack and its memory, which on a loaded machine takes a
// millisecond or more before the new thread first runs. A kept thread waits
// without using the processor; as many are kept as were ever busy at once.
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
// most `threads` - 1 threads besides, and returns when every one is done.
// Tasks are taken in order as threads come free. A thread the system will
// not start leaves its share to the others (the calling thread at least),
// so the tasks all run whatever happens. The first exception a task throws
// is thrown again here, after the others are done; the tasks after it
// still run. Tasks show no messages: a thread of its own has no message
// sink of the caller's (image/MessageSink.h).
void runTasks(size_t count, int threads, const std::function<void(size_t task)>& task);

struct KeptThread;

// One task on a thread of its own, a kept one when one is free.
class TaskThread {
public:
    TaskThread() = default;
    // Waits for the task, as join() does.
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Runs `task`, which must not throw, on another thread, once any task
    // started before has been joined; false when no thread can be had (the
    // task is then not run), as where the build has no threads.
    bool start(std::function<void()> task);
    // A task was started and is not joined yet.
    bool joinable() const { return thread_ != nullptr; }
    // Returns once the task has run.
    void join();

private:
    KeptThread* thread_ = nullptr;
};

}  // namespace ombrel
