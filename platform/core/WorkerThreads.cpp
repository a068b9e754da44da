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
        {
            // Finish would end the job running instead of this one.
            const std::lock_guard lock(mutex_);
            if (!jobs_.empty()) {
                throw std::logic_error("a job of the worker threads began while one runs");
            }
        }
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
        alone = !jobs_.empty();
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

bool WorkerThreads::MayBegin() const {
    return jobs_.empty() || (jobs_.size() == 1 && jobs_.front().letsNextBegin);
}

WorkerThreads::Job* WorkerThreads::Find(uint64_t number) {
    for (Job& job : jobs_) {
        if (job.number == number) {
            return &job;
        }
    }
    return nullptr;
}

uint64_t WorkerThreads::Begin(size_t pieces, std::function<void(size_t)> piece) {
    pieces = std::min(pieces, count_ - 1);
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        if (!MayBegin()) {
            throw std::logic_error("a job of the worker threads began while one runs");
        }
        number = ++begun_;
        if (threads_.empty()) {
            stopping_ = false;
            // The threads start with the job being begun.
            for (size_t index = 0; index + 1 < count_; ++index) {
                threads_.emplace_back([this, index, number] { Work(index, number); });
            }
        }
        Job& job = jobs_.emplace_back();
        job.number = number;
        job.piece = std::move(piece);
        job.pieces = pieces;
        job.pending = pieces;
    }
    wake_.notify_all();
    return number;
}

void WorkerThreads::Finish() {
    uint64_t last = 0;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) {
            return;
        }
        last = jobs_.back().number;
    }
    Finish(last);
}

void WorkerThreads::Finish(uint64_t number) {
    std::unique_lock lock(mutex_);
    if (number == enderJob_) {
        ender_ = nullptr;
    }
    Job* job = Find(number);
    if (job == nullptr) {
        return;
    }
    done_.wait(lock, [job] { return job->pending == 0; });
    const std::exception_ptr failure = std::move(job->failure);
    // At most two jobs run: the one finished is at one end.
    if (job == &jobs_.front()) {
        jobs_.pop_front();
    } else {
        jobs_.pop_back();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool WorkerThreads::Busy() const {
    std::lock_guard lock(mutex_);
    return !jobs_.empty();
}

void WorkerThreads::LetNextBegin() {
    const std::lock_guard lock(mutex_);
    if (!jobs_.empty()) {
        jobs_.back().letsNextBegin = true;
    }
}

void WorkerThreads::OfferEnd(std::function<bool()> ender) {
    const std::lock_guard lock(mutex_);
    ender_ = std::move(ender);
    enderJob_ = jobs_.empty() ? 0 : jobs_.back().number;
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
    const bool ended = ender && ender();
    const std::lock_guard lock(mutex_);
    if (ender && !ended) {
        ender_ = std::move(ender);
    }
    return MayBegin();
}

void WorkerThreads::Stop() {
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] {
            return std::all_of(jobs_.begin(), jobs_.end(),
                               [](const Job& job) { return job.pending == 0; });
        });
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

void WorkerThreads::Work(size_t index, uint64_t first) {
    // Named so that a profiler or debugger tells the workers from the thread that started them.
    pthread_setname_np(pthread_self(), "tavrin-worker");
    std::unique_lock lock(mutex_);
    // The number of the next job to look at.
    uint64_t next = first;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || next <= begun_; });
        if (stopping_) {
            return;
        }
        // A job finished before this thread came to it had no piece for it. The job stays where
        // it is while the thread runs its piece: a job is not finished before its pieces end,
        // and only the jobs at the ends of the queue come and go.
        Job* found = Find(next++);
        if (found == nullptr || index >= found->pieces) {
            continue;
        }
        Job& job = *found;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job.piece(index);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !job.failure) {
            job.failure = failure;
        }
        if (--job.pending == 0) {
            done_.notify_all();
        }
    }
}
