// Readying items on the worker threads while the calling thread uses them, in order.
#include "platform/core/WorkInOrder.h"

#include "platform/core/WorkerThreads.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// What is left to do, handed out a task at a time: to the workers, items are prepared first, in
// order, then their pieces, the earliest item's first, so that the next item to be used is ready
// soonest; the calling thread does only the tasks of the item it waits for.
class Progress {
public:
    Progress(size_t items, const std::function<size_t(size_t)>& prepare,
             const std::function<void(size_t, size_t)>& piece)
        : prepare_(prepare), piece_(piece), items_(items), pieces_(items, 0), claimed_(items, 0),
          done_(items, 0), prepared_(items, false), remaining_(items) {}

    // Does tasks until none is left or the work stopped.
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (std::optional<Task> task = Take()) {
                Do(*task, lock);
                continue;
            }
            if (stopped_ || (nextPrepare_ == items_ && preparing_ == 0)) {
                // No task is left, and none can come.
                return;
            }
            changed_.wait(lock);
        }
    }

    // Does the tasks of `item` until it and its pieces are done; throws what a task threw. Only
    // its own: a task of a later item could hold up the use of this one.
    void HelpUntilReady(size_t item) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (failure_) {
                std::rethrow_exception(failure_);
            }
            if (prepared_[item] && done_[item] == pieces_[item]) {
                return;
            }
            if (std::optional<Task> task = TakeFor(item)) {
                Do(*task, lock);
                continue;
            }
            changed_.wait(lock);
        }
    }

    // Whether every task is done.
    bool AllDone() {
        const std::lock_guard lock(mutex_);
        return remaining_ == 0;
    }

    // Hands out no more tasks.
    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

private:
    struct Task {
        size_t item;
        size_t piece;
        bool preparing;
    };

    // The next task to do, if one is there; under the lock.
    std::optional<Task> Take() {
        if (stopped_) {
            return std::nullopt;
        }
        if (nextPrepare_ < items_) {
            ++preparing_;
            return Task{nextPrepare_++, 0, true};
        }
        while (firstOpen_ < items_ && prepared_[firstOpen_] &&
               claimed_[firstOpen_] == pieces_[firstOpen_]) {
            ++firstOpen_;
        }
        for (size_t item = firstOpen_; item < items_; ++item) {
            if (prepared_[item] && claimed_[item] < pieces_[item]) {
                return Task{item, claimed_[item]++, false};
            }
        }
        return std::nullopt;
    }

    // The next task of `item` to do, if one is there; under the lock. The items before it are
    // prepared, so its own preparing is next if it is not yet taken.
    std::optional<Task> TakeFor(size_t item) {
        if (stopped_) {
            return std::nullopt;
        }
        if (nextPrepare_ == item) {
            ++preparing_;
            return Task{nextPrepare_++, 0, true};
        }
        if (prepared_[item] && claimed_[item] < pieces_[item]) {
            return Task{item, claimed_[item]++, false};
        }
        return std::nullopt;
    }

    // Does `task` without the lock, and notes it done.
    void Do(const Task& task, std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        size_t pieces = 0;
        std::exception_ptr failure;
        try {
            if (task.preparing) {
                pieces = prepare_(task.item);
            } else {
                piece_(task.item, task.piece);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (task.preparing) {
            --preparing_;
            prepared_[task.item] = true;
            pieces_[task.item] = failure ? 0 : pieces;
            remaining_ += pieces_[task.item];
        } else {
            ++done_[task.item];
        }
        --remaining_;
        if (failure && !failure_) {
            failure_ = failure;
            stopped_ = true;
        }
        changed_.notify_all();
    }

    const std::function<size_t(size_t)>& prepare_;
    const std::function<void(size_t, size_t)>& piece_;
    const size_t items_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<size_t> pieces_;
    std::vector<size_t> claimed_;
    std::vector<size_t> done_;
    std::vector<bool> prepared_;
    size_t nextPrepare_ = 0;
    size_t preparing_ = 0;
    size_t firstOpen_ = 0;
    size_t remaining_; // tasks not yet done, those of items not yet prepared not counted
    bool stopped_ = false;
    std::exception_ptr failure_;
};

} // namespace

void PrepareWhileUsingInOrder(WorkerThreads& threads, size_t items,
                              const std::function<size_t(size_t)>& prepare,
                              const std::function<void(size_t, size_t)>& piece,
                              const std::function<void(size_t)>& use) {
    Progress progress(items, prepare, piece);
    // The workers stop and are waited for however this ends, so that none runs a task after the
    // items and the functions are gone.
    struct Workers {
        WorkerThreads& threads;
        Progress& progress;
        bool working = false;
        uint64_t job = 0;
        void End() {
            if (working) {
                working = false;
                progress.Stop();
                threads.Finish(job);
            }
        }
        ~Workers() {
            try {
                End();
            } catch (...) {
                // Only when the workers themselves failed, while another exception goes on.
            }
        }
    } workers{threads, progress};
    if (items > 0 && threads.Count() > 1 && !threads.Busy()) {
        workers.job = threads.Begin(threads.Count() - 1, [&progress](size_t) { progress.Work(); });
        workers.working = true;
        // A worker leaves the job only once every task is taken, and what it leaves waits for
        // nothing but the tasks of other workers: a job a use begins may start on the workers
        // as they come free.
        threads.LetNextBegin();
        // A use that would start a job of its own may end the workers' once nothing is left.
        threads.OfferEnd([&workers, &progress] {
            if (!progress.AllDone()) {
                return false;
            }
            workers.End();
            return true;
        });
    }
    for (size_t item = 0; item < items; ++item) {
        progress.HelpUntilReady(item);
        if (workers.working && progress.AllDone()) {
            workers.End();
        }
        use(item);
    }
    workers.End();
}
