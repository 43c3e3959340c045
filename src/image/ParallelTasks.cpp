#include "image/ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define OMBREL_NO_THREADS 1
#endif

namespace ombrel {

int jobThreads() {
#ifdef OMBREL_NO_THREADS
    return 1;
#else
    // hardware_concurrency may say 0 when it cannot tell.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(cores, 1, kMostJobThreads));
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
    std::vector<std::thread> helpers;
#ifndef OMBREL_NO_THREADS
    const size_t wanted = std::min<size_t>(count, static_cast<size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
    try {
        helpers.reserve(wanted);
        for (size_t i = 0; i < wanted; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // The threads that started, and this one, share the tasks.
    } catch (const std::bad_alloc&) {
    }
#else
    (void)threads;
#endif
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ombrel
