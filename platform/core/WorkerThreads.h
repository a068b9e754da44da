// A few threads kept for work that splits into pieces that can run at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs the pieces of a job on threads kept between jobs. Piece i runs on the same thread every
// time, so what a thread keeps for its piece (the shapes it measured to paint again) is still
// there for the next job. One job runs at a time, but for one that lets the next begin behind it
// (LetNextBegin); a piece never starts another job.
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
    // returns at once, answering the job's number; the calling thread goes on with other work.
    // Finish waits for them and throws again the first exception a piece threw. Every Begin is
    // followed by one Finish: of the job begun last, or of the job numbered.
    uint64_t Begin(size_t pieces, std::function<void(size_t)> piece);
    void Finish();
    void Finish(uint64_t job);
    // Whether a job begun has not been finished yet.
    bool Busy() const;
    // Lets the next job begin while the one begun last runs: each worker starts its piece of the
    // next job as soon as its piece of this one has returned. Only for a job whose pieces wait
    // for nothing that the next job's pieces or its beginner do; it is then finished by number.
    void LetNextBegin();
    // Lets the thread that began the job begun last end it early from code it calls meanwhile:
    // `ender` finishes the job if its work is done and answers whether it did. Forgotten when
    // the job is finished.
    void OfferEnd(std::function<bool()> ender);
    // Whether a job may begin now: the threads are free, after ending the one running through
    // its ender when it offered one on this thread and its work is done; or the job running lets
    // the next begin behind it.
    bool EndIfDone();

    // Ends the worker threads, and what they kept with them; the next job starts them again.
    void Stop();

private:
    // A job begun and not yet finished.
    struct Job {
        uint64_t number = 0;
        std::function<void(size_t)> piece;
        size_t pieces = 0;
        size_t pending = 0;
        bool letsNextBegin = false;
        std::exception_ptr failure;
    };

    // The thread of piece `index` of each job, from job number `first` on.
    void Work(size_t index, uint64_t first);
    // Whether a job may begin behind those begun; under the lock.
    bool MayBegin() const;
    // The job numbered `number`, or null once it is finished; under the lock.
    Job* Find(uint64_t number);

    size_t count_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    // The jobs begun and not finished, oldest first: at most one running and one behind it.
    // Jobs are numbered from 1 as they are begun; `begun_` is the last number given.
    std::deque<Job> jobs_;
    uint64_t begun_ = 0;
    bool stopping_ = false;
    // A running job's ender, the job and the thread that offered it (only that thread calls it).
    std::function<bool()> ender_;
    uint64_t enderJob_ = 0;
    std::thread::id enderThread_;
};
