// Worker threads held by a job of the test's own until it frees them, to show what waits for them.
#pragma once

#include "platform/core/WorkerThreads.h"

#include <condition_variable>
#include <mutex>

// Begins a job on `threads` that runs until Free (or the end of this object's life), so that
// the threads are busy meanwhile.
class TakenThreads {
public:
    explicit TakenThreads(WorkerThreads& threads) : threads_(threads) {
        threads_.Begin(1, [this](size_t) {
            std::unique_lock lock(mutex_);
            freed_.wait(lock, [this] { return free_; });
        });
    }
    ~TakenThreads() { Free(); }
    TakenThreads(const TakenThreads&) = delete;
    TakenThreads& operator=(const TakenThreads&) = delete;

    // Ends the job and waits for it.
    void Free() {
        if (!taken_) {
            return;
        }
        taken_ = false;
        {
            const std::lock_guard lock(mutex_);
            free_ = true;
        }
        freed_.notify_all();
        threads_.Finish();
    }

private:
    WorkerThreads& threads_;
    std::mutex mutex_;
    std::condition_variable freed_;
    bool free_ = false;
    bool taken_ = true;
};
