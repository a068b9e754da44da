// The kept worker threads: every piece once, each on its own thread, failures brought back.
#include "platform/core/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Piece 0 is expected on the calling thread and the other three on three distinct workers. Each
// piece must keep its thread from job to job: `first` is taken from job 0, and every later job is
// compared with it.
TEST(WorkerThreadsTest, RunsEveryPieceOnceEachOnTheSameThreadEveryTime) {
    WorkerThreads threads(4);
    EXPECT_EQ(threads.Count(), 4u);
    std::vector<std::thread::id> first(4);
    for (int job = 0; job < 3; ++job) {
        SCOPED_TRACE(job);
        std::vector<std::thread::id> ran(4);
        std::vector<int> times(4, 0);
        threads.Run(4, [&](size_t piece) {
            ran[piece] = std::this_thread::get_id();
            ++times[piece];
        });
        EXPECT_EQ(times, std::vector<int>(4, 1));
        EXPECT_EQ(ran[0], std::this_thread::get_id());
        EXPECT_EQ(std::set<std::thread::id>(ran.begin(), ran.end()).size(), 4u);
        if (job == 0) {
            first = ran;
        }
        EXPECT_EQ(ran, first);
    }
    // Fewer pieces than threads, and more (cut to the threads).
    std::atomic<int> pieces{0};
    threads.Run(2, [&](size_t) { ++pieces; });
    EXPECT_EQ(pieces, 2);
    pieces = 0;
    // Nine pieces give four calls, not nine: a piece count above Count() is cut to Count() rather
    // than spread as extra calls over the threads.
    threads.Run(9, [&](size_t) { ++pieces; });
    EXPECT_EQ(pieces, 4);
}

TEST(WorkerThreadsTest, AFailureComesBackAfterEveryPieceEnded) {
    WorkerThreads threads(4);
    // The failing piece is either the caller's own piece 0 or worker piece 2, so the exception
    // must come back from Run whichever thread threw it.
    for (size_t failing : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(failing);
        std::atomic<int> ended{0};
        EXPECT_THROW(threads.Run(4,
                                 [&](size_t piece) {
                                     if (piece == failing) {
                                         throw std::runtime_error("piece failed");
                                     }
                                     ++ended;
                                 }),
                     std::runtime_error);
        // Exactly three ended: Run must wait for every other piece to finish before it rethrows,
        // so none is cut short.
        EXPECT_EQ(ended, 3);
    }
    // The threads still work.
    std::atomic<int> pieces{0};
    threads.Run(4, [&](size_t) { ++pieces; });
    EXPECT_EQ(pieces, 4);
}

TEST(WorkerThreadsTest, BeginReturnsAtOnceAndFinishWaits) {
    WorkerThreads threads(3);
    std::mutex gate;
    std::unique_lock closed(gate);
    std::atomic<int> ended{0};
    // Begin returns while both pieces wait on the gate this test holds, so `ended` is still 0. A
    // second Begin throws logic_error because this job is still outstanding.
    threads.Begin(2, [&](size_t) {
        const std::lock_guard waited(gate);
        ++ended;
    });
    EXPECT_EQ(ended, 0);
    EXPECT_THROW(threads.Begin(1, [](size_t) {}), std::logic_error);
    closed.unlock();
    // Unlocking before Finish matters: Finish waits for both pieces, and with the gate still held
    // it would never return.
    threads.Finish();
    EXPECT_EQ(ended, 2);

    // A piece's failure in a begun job comes back from Finish, not from Begin.
    threads.Begin(2, [](size_t piece) {
        if (piece == 1) {
            throw std::runtime_error("piece failed");
        }
    });
    EXPECT_THROW(threads.Finish(), std::runtime_error);
}

TEST(WorkerThreadsTest, AJobMayLetTheNextBeginOnTheWorkersItFrees) {
    WorkerThreads threads(3);
    std::mutex gate;
    std::unique_lock closed(gate);
    // Worker 1 is held in the first job until the gate opens; worker 0 is through with it at once.
    const uint64_t first = threads.Begin(2, [&](size_t piece) {
        if (piece == 1) {
            const std::lock_guard waited(gate);
            throw std::runtime_error("the first job's piece failed");
        }
    });
    EXPECT_FALSE(threads.EndIfDone());
    EXPECT_THROW(threads.Begin(1, [](size_t) {}), std::logic_error) << "not let begin";
    // Once LetNextBegin is called, EndIfDone turns true while piece 1 still waits on the gate, so
    // a second job may start on the freed workers.
    threads.LetNextBegin();
    EXPECT_TRUE(threads.EndIfDone());
    std::atomic<bool> opened{false};
    std::atomic<int> ranWhileHeld{0};
    std::atomic<int> ran{0};
    const uint64_t next = threads.Begin(2, [&](size_t) {
        if (!opened) {
            ++ranWhileHeld;
        }
        ++ran;
    });
    EXPECT_NE(next, first);
    // With two jobs outstanding, no third may begin, and Run is refused as well.
    EXPECT_FALSE(threads.EndIfDone()) << "two jobs at most";
    EXPECT_THROW(threads.Begin(1, [](size_t) {}), std::logic_error);
    EXPECT_THROW(threads.Run(2, [](size_t) {}), std::logic_error);
    // Polls up to 100000 times, 100 microseconds apart (about ten seconds), for a piece of the
    // second job to run while the first job's piece is still held.
    for (int attempt = 0; attempt < 100000 && ranWhileHeld == 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_EQ(ranWhileHeld, 1);
    opened = true;
    closed.unlock();
    // Each job is finished by its own: the first by number, the next as the one begun last.
    EXPECT_THROW(threads.Finish(first), std::runtime_error);
    EXPECT_TRUE(threads.Busy());
    threads.Finish();
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(threads.Busy());

    // Without a job running, one begins as before.
    EXPECT_TRUE(threads.EndIfDone());
    threads.Run(3, [&](size_t) { ++ran; });
    EXPECT_EQ(ran, 5);
}

TEST(WorkerThreadsTest, StoppedThreadsStartAgainForTheNextJob) {
    WorkerThreads threads(3);
    std::atomic<int> pieces{0};
    threads.Run(3, [&](size_t) { ++pieces; });
    // Run after Stop is expected to start the threads again and run all three pieces.
    threads.Stop();
    threads.Run(3, [&](size_t) { ++pieces; });
    EXPECT_EQ(pieces, 6);
    WorkerThreads alone(1);
    // With one thread, Run(3) is cut to a single call with piece 0.
    alone.Run(3, [&](size_t piece) { EXPECT_EQ(piece, 0u); });
}

TEST(WorkerThreadsTest, ForEachCallsEveryItemOnceSpreadOverTheThreads) {
    WorkerThreads threads(4);
    std::vector<std::atomic<int>> times(50);
    std::mutex seen;
    std::set<std::thread::id> ran;
    // Unlike Run, ForEach calls every one of the 50 items, shared over the threads. The 1 ms sleep
    // keeps one thread from taking every item before the others start.
    threads.ForEach(times.size(), [&](size_t item) {
        ++times[item];
        // Slow enough that the other threads take items too.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::lock_guard noted(seen);
        ran.insert(std::this_thread::get_id());
    });
    for (const std::atomic<int>& count : times) {
        EXPECT_EQ(count, 1);
    }
    EXPECT_GT(ran.size(), 1u);

    // A failure comes back once every item ended; the others were all called.
    std::atomic<int> called{0};
    EXPECT_THROW(threads.ForEach(20,
                                 [&](size_t item) {
                                     ++called;
                                     if (item == 7) {
                                         throw std::runtime_error("item failed");
                                     }
                                 }),
                 std::runtime_error);
    // All 20 items are still called after item 7 throws, and the exception comes back only once
    // they have all ended.
    EXPECT_EQ(called, 20);
}

TEST(WorkerThreadsTest, ForEachWhileAJobRunsCallsTheItemsOnTheCallingThread) {
    WorkerThreads threads(3);
    std::mutex gate;
    std::unique_lock closed(gate);
    // Both pieces of the begun job wait on the gate, so ForEach must run items 0 to 4 in order on
    // the calling thread. If it waited for the threads instead, the test would hang, because the
    // gate opens only after ForEach returns.
    threads.Begin(2, [&](size_t) { const std::lock_guard waited(gate); });
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> order;
    threads.ForEach(5, [&](size_t item) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(static_cast<int>(item));
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    closed.unlock();
    threads.Finish();
}

} // namespace
