#include "image/ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define OMBREL_NO_THREADS 1
#endif

namespace ombrel {

// A thread that runs the tasks it is given, one at a time, and waits in
// between.
struct KeptThread {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> task;  // under mutex: the task to run, empty when none
    bool ran = true;             // under mutex: the task last given has run
};

namespace {

#ifndef OMBREL_NO_THREADS
// The kept threads waiting for a task. Never destroyed, as they wait in it
// until the process ends.
struct WaitingThreads {
    std::mutex mutex;
    std::vector<KeptThread*> threads;
};

WaitingThreads& waitingThreads() {
    static WaitingThreads* waiting = new WaitingThreads;
    return *waiting;
}

[[noreturn]] void serve(KeptThread* kept) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(kept->mutex);
            kept->changed.wait(lock, [&] { return static_cast<bool>(kept->task); });
            task = std::move(kept->task);
            kept->task = nullptr;
        }
        task();
        // What the task holds goes before it is told done.
        task = nullptr;
        {
            const std::lock_guard<std::mutex> lock(kept->mutex);
            kept->ran = true;
        }
        kept->changed.notify_all();
    }
}
#endif

}  // namespace

int jobThreads() {
#ifdef OMBREL_NO_THREADS
    return 1;
#else
    // hardware_concurrency may say 0 when it cannot tell.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(cores, 1, kMostJobThreads));
#endif
}

TaskThread::~TaskThread() { join(); }

bool TaskThread::start(std::function<void()> task) {
    join();
#ifdef OMBREL_NO_THREADS
    (void)task;
    return false;
#else
    KeptThread* kept = nullptr;
    {
        WaitingThreads& waiting = waitingThreads();
        const std::lock_guard<std::mutex> lock(waiting.mutex);
        if (!waiting.threads.empty()) {
            kept = waiting.threads.back();
            waiting.threads.pop_back();
        }
    }
    if (!kept) {
        try {
            auto made = std::make_unique<KeptThread>();
            std::thread(serve, made.get()).detach();
            kept = made.release();
        } catch (const std::system_error&) {
            return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(kept->mutex);
        kept->task = std::move(task);
        kept->ran = false;
    }
    kept->changed.notify_all();
    thread_ = kept;
    return true;
#endif
}

void TaskThread::join() {
#ifndef OMBREL_NO_THREADS
    if (!thread_) return;
    KeptThread* kept = thread_;
    thread_ = nullptr;
    {
        std::unique_lock<std::mutex> lock(kept->mutex);
        kept->changed.wait(lock, [&] { return kept->ran; });
    }
    WaitingThreads& waiting = waitingThreads();
    const std::lock_guard<std::mutex> lock(waiting.mutex);
    try {
        waiting.threads.push_back(kept);
    } catch (const std::bad_alloc&) {
        // It waits unused: a thread costs no more than before.
    }
#endif
}

void runTasks(size_t count, int threads, const std::function<void(size_t task)>& task) {
    std::atomic<size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    const size_t wanted = std::min<size_t>(count, static_cast<size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
    std::unique_ptr<TaskThread[]> helpers;
    if (wanted > 0) {
        try {
            helpers.reset(new TaskThread[wanted]);
            for (size_t i = 0; i < wanted; ++i)
                if (!helpers[i].start(work)) break;
        } catch (const std::bad_alloc&) {
            // The threads that started, and this one, share the tasks.
        }
    }
    work();
    if (helpers)
        for (size_t i = 0; i < wanted; ++i) helpers[i].join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ombrel
