// The kept worker threads.
#include "platform/core/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <utility>

namespace {

// The processors this program may run on: a program started pinned to a few processors uses only
// those.
size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<size_t>(std::max(CPU_COUNT(&set), 1));
    }
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

} // namespace

WorkerThreads& WorkerThreads::Shared() {
    static WorkerThreads shared(std::min(UsableProcessors(), kMaxThreads));
    return shared;
}

WorkerThreads::WorkerThreads(size_t count) : count_(std::max<size_t>(count, 1)) {}

WorkerThreads::~WorkerThreads() {
    Stop();
}

void WorkerThreads::Run(size_t pieces, const std::function<void(size_t)>& piece) {
    pieces = std::min(pieces, count_);
    if (pieces == 0) {
        return;
    }
    if (pieces > 1) {
        Begin(pieces - 1, [&piece](size_t index) { piece(index + 1); });
    }
    std::exception_ptr mine;
    try {
        piece(0);
    } catch (...) {
        mine = std::current_exception();
    }
    if (pieces > 1) {
        try {
            Finish();
        } catch (...) {
            if (!mine) {
                throw;
            }
        }
    }
    if (mine) {
        std::rethrow_exception(mine);
    }
}

void WorkerThreads::ForEach(size_t items, const std::function<void(size_t)>& item) {
    bool alone = items < 2 || count_ < 2;
    if (!alone) {
        std::lock_guard lock(mutex_);
        alone = busy_;
    }
    if (alone) {
        for (size_t index = 0; index < items; ++index) {
            item(index);
        }
        return;
    }
    std::atomic<size_t> next{0};
    Run(std::min(items, count_), [&](size_t) {
        for (size_t index = next.fetch_add(1); index < items; index = next.fetch_add(1)) {
            item(index);
        }
    });
}

void WorkerThreads::Begin(size_t pieces, std::function<void(size_t)> piece) {
    pieces = std::min(pieces, count_ - 1);
    {
        std::lock_guard lock(mutex_);
        if (busy_) {
            throw std::logic_error("a job of the worker threads began while one runs");
        }
        if (threads_.empty()) {
            stopping_ = false;
            for (size_t index = 0; index + 1 < count_; ++index) {
                threads_.emplace_back([this, index] { Work(index); });
            }
        }
        busy_ = true;
        piece_ = std::move(piece);
        pieces_ = pieces;
        pending_ = pieces;
        failure_ = nullptr;
        ++generation_;
    }
    wake_.notify_all();
}

void WorkerThreads::Finish() {
    std::unique_lock lock(mutex_);
    ender_ = nullptr;
    done_.wait(lock, [this] { return pending_ == 0; });
    busy_ = false;
    piece_ = nullptr;
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
}

bool WorkerThreads::Busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

void WorkerThreads::OfferEnd(std::function<bool()> ender) {
    const std::lock_guard lock(mutex_);
    ender_ = std::move(ender);
    enderThread_ = std::this_thread::get_id();
}

bool WorkerThreads::EndIfDone() {
    std::function<bool()> ender;
    {
        // Taken out while it runs, as ending the job forgets it.
        const std::lock_guard lock(mutex_);
        if (ender_ && enderThread_ == std::this_thread::get_id()) {
            ender = std::exchange(ender_, nullptr);
        }
    }
    if (ender && !ender()) {
        const std::lock_guard lock(mutex_);
        ender_ = std::move(ender);
    }
    return !Busy();
}

void WorkerThreads::Stop() {
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

void WorkerThreads::Work(size_t index) {
    // Named so that a profiler or debugger tells the workers from the thread that started them.
    pthread_setname_np(pthread_self(), "tavrin-worker");
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) {
            return;
        }
        seen = generation_;
        if (index >= pieces_) {
            continue;
        }
        lock.unlock();
        std::exception_ptr failure;
        try {
            piece_(index);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_) {
            failure_ = failure;
        }
        if (--pending_ == 0) {
            done_.notify_all();
        }
    }
}
