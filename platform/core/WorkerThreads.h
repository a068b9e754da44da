// A few threads kept for work that splits into pieces that can run at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs the pieces of a job on threads kept between jobs. Piece i runs on the same thread every
// time, so what a thread keeps for its piece (the shapes it measured to paint again) is still
// there for the next job. One job runs at a time; a piece never starts another job.
class WorkerThreads {
public:
    // The threads the whole program shares: one for each processor the program may run on (the
    // calling thread counted), at most kMaxThreads.
    static WorkerThreads& Shared();
    static constexpr size_t kMaxThreads = 8;

    // Threads for `count` pieces at once, the calling thread counted (at least 1).
    explicit WorkerThreads(size_t count);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // How many pieces run at once, the calling thread's counted.
    size_t Count() const { return count_; }

    // Runs piece(i) for every i below `pieces` (at most Count()), piece 0 on the calling thread,
    // and returns when every one has ended. The first exception a piece threw is thrown again
    // here, after all have ended.
    void Run(size_t pieces, const std::function<void(size_t)>& piece);

    // Calls item(i) for every i below `items`, each on whichever thread comes free first (the
    // calling thread among them), and returns when all have ended; the first exception an item
    // threw is thrown again. While a job begun runs, or with one thread, the calling thread calls
    // them all in order. Items must be safe to run at once.
    void ForEach(size_t items, const std::function<void(size_t)>& item);

    // Starts piece(i) for every i below `pieces` (at most Count() - 1) on the worker threads and
    // returns at once; the calling thread goes on with other work. Finish waits for them and
    // throws again the first exception a piece threw. Every Begin is followed by one Finish.
    void Begin(size_t pieces, std::function<void(size_t)> piece);
    void Finish();
    // Whether a job begun has not been finished yet.
    bool Busy() const;
    // Lets the thread that began the job running end it early from code it calls meanwhile:
    // `ender` finishes the job if its work is done and answers whether it did. Forgotten when
    // the job is finished.
    void OfferEnd(std::function<bool()> ender);
    // Whether the threads are free for a job, after ending the one running through its ender,
    // when it offered one on this thread and its work is done.
    bool EndIfDone();

    // Ends the worker threads, and what they kept with them; the next job starts them again.
    void Stop();

private:
    void Work(size_t index);

    size_t count_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    std::function<void(size_t)> piece_;
    size_t pieces_ = 0;
    size_t pending_ = 0;
    uint64_t generation_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    // The running job's ender, and the thread that offered it (only that thread calls it).
    std::function<bool()> ender_;
    std::thread::id enderThread_;
};
