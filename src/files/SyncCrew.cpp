#include "files/SyncCrew.h"

#include <system_error>

namespace ombrel {

SyncCrew::SyncCrew(int helpers) {
    for (int i = 0; i < helpers; ++i) {
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            break;  // no thread to spare: those started do the work
        }
    }
}

SyncCrew::~SyncCrew() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    begun_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void SyncCrew::run(size_t count, const std::function<void(size_t)>& task) {
    if (count <= 1 || threads_.empty()) {
        for (size_t i = 0; i < count; ++i) task(i);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    done_ = 0;
    lock.unlock();
    begun_.notify_all();
    lock.lock();
    takeTasks(lock);
    // A helper takes a task only while some are left, so once the last one
    // has returned none touches this run again.
    finished_.wait(lock, [this] { return done_ == count_; });
    task_ = nullptr;
}

void SyncCrew::serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        begun_.wait(lock, [this] { return ending_ || (task_ != nullptr && next_ < count_); });
        if (ending_) return;
        takeTasks(lock);
    }
}

void SyncCrew::takeTasks(std::unique_lock<std::mutex>& lock) {
    while (task_ != nullptr && next_ < count_) {
        const size_t i = next_++;
        const std::function<void(size_t)>& task = *task_;
        lock.unlock();
        task(i);
        lock.lock();
        if (++done_ == count_) finished_.notify_one();
    }
}

}  // namespace ombrel
