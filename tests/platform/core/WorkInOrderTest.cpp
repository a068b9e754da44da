// Readying items on the worker threads while the calling thread uses them in order: each item is
// used once, after its preparing and every piece of it, and failures come back without a worker
// left running.
#include "platform/core/WorkInOrder.h"

#include "platform/core/WorkerThreads.h"
#include "support/TakenThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(WorkInOrderTest, UsesEachItemInOrderOnceItAndAllItsPiecesAreDone) {
    struct Case {
        const char* name;
        size_t threads;
        bool busy; // another job holds the threads
        std::vector<size_t> pieces;
    };
    const Case cases[] = {
        {"pieces on every thread", 4, false, {3, 0, 7, 1, 16, 0, 2}},
        {"one thread", 1, false, {2, 5, 0}},
        {"the threads running another job", 4, true, {4, 4}},
        {"no items", 4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerThreads threads(c.threads);
        std::optional<TakenThreads> taken;
        if (c.busy) {
            taken.emplace(threads);
        }
        const size_t items = c.pieces.size();
        // Pieces done per item, and the threads that did any work.
        std::vector<std::atomic<size_t>> done(items);
        std::vector<std::atomic<bool>> prepared(items);
        std::mutex seenMutex;
        std::set<std::thread::id> workedOn;
        std::vector<size_t> used;
        PrepareWhileUsingInOrder(
            threads, items,
            [&](size_t item) {
                EXPECT_FALSE(prepared[item].exchange(true)) << "prepared twice: " << item;
                const std::lock_guard lock(seenMutex);
                workedOn.insert(std::this_thread::get_id());
                return c.pieces[item];
            },
            [&](size_t item, size_t piece) {
                EXPECT_TRUE(prepared[item]);
                EXPECT_LT(piece, c.pieces[item]);
                ++done[item];
                // Long enough for the other threads to take pieces meanwhile.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                const std::lock_guard lock(seenMutex);
                workedOn.insert(std::this_thread::get_id());
            },
            [&](size_t item) {
                EXPECT_TRUE(prepared[item]);
                EXPECT_EQ(done[item], c.pieces[item]) << "item " << item;
                used.push_back(item);
            });
        std::vector<size_t> inOrder(items);
        for (size_t item = 0; item < items; ++item) {
            inOrder[item] = item;
        }
        EXPECT_EQ(used, inOrder);
        if (c.threads > 1 && !c.busy && items > 0) {
            EXPECT_GT(workedOn.size(), 1u) << "the workers took part";
            EXPECT_FALSE(threads.Busy()) << "the workers' job ended";
        }
        if (c.busy) {
            EXPECT_EQ(workedOn, std::set{std::this_thread::get_id()});
            taken->Free();
        }
    }
}

TEST(WorkInOrderTest, AUseMayBeginAJobBehindTheWorkersAndEndThemOnceNothingIsLeftToDo) {
    // The first use asks for the threads while the last item's only piece is held back: a job of
    // its own may begin at once, and it runs on the workers left with nothing to do while that
    // piece is still held. Once every item is ready, asking again ends the workers' job, and the
    // use runs a job on all the threads; another thread asking does not end it. The other items
    // are still used, in order, after it.
    WorkerThreads threads(4);
    constexpr size_t kItems = 6;
    const auto piecesOf = [](size_t item) -> size_t { return item == kItems - 1 ? 1 : 3; };
    std::vector<std::atomic<size_t>> done(kItems);
    std::vector<size_t> used;
    bool mayBeginBeforeDone = false;
    bool busyBeforeDone = false;
    int followedWhileHeld = 0;
    bool busyAfterAnotherThread = false;
    bool freeWhenDone = false;
    std::atomic<int> ranMeanwhile{0};
    std::atomic<bool> released{false};
    const auto waitFor = [](const auto& condition) {
        for (int attempt = 0; attempt < 100000 && !condition(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    PrepareWhileUsingInOrder(
        threads, kItems, piecesOf,
        [&](size_t item, size_t) {
            waitFor([&] { return item != kItems - 1 || released; });
            ++done[item];
        },
        [&](size_t item) {
            EXPECT_EQ(done[item], piecesOf(item)) << "item " << item;
            if (item == 0) {
                mayBeginBeforeDone = threads.EndIfDone();
                busyBeforeDone = threads.Busy();
                // One worker holds the last piece; the two others come to this job.
                std::atomic<int> followed{0};
                const uint64_t job = threads.Begin(3, [&](size_t) {
                    if (!released) {
                        ++followed;
                    }
                });
                waitFor([&] { return followed == 2; });
                followedWhileHeld = followed;
                released = true;
                threads.Finish(job);
                waitFor([&] {
                    for (const std::atomic<size_t>& count : done) {
                        if (count == 0) {
                            return false;
                        }
                    }
                    return done[kItems - 1] == 1;
                });
                std::thread([&] {
                    threads.EndIfDone();
                    busyAfterAnotherThread = threads.Busy();
                }).join();
                // The last piece is counted before its task is: ask until the work is done.
                waitFor([&] {
                    threads.EndIfDone();
                    freeWhenDone = !threads.Busy();
                    return freeWhenDone;
                });
                threads.Run(4, [&](size_t) { ++ranMeanwhile; });
            }
            used.push_back(item);
        });
    EXPECT_TRUE(mayBeginBeforeDone);
    EXPECT_TRUE(busyBeforeDone) << "the workers still had a piece to do";
    EXPECT_EQ(followedWhileHeld, 2);
    EXPECT_TRUE(busyAfterAnotherThread);
    EXPECT_TRUE(freeWhenDone);
    EXPECT_EQ(ranMeanwhile, 4);
    EXPECT_EQ(used, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(threads.Busy());
}

TEST(WorkInOrderTest, AFailureStopsTheWorkAndComesBackWithTheThreadsFree) {
    struct Case {
        const char* name;
        int failingPrepare = -1;
        int failingPiece = -1;
        int failingUse = -1;
        size_t usedBefore; // items used before the failure comes back
    };
    const Case cases[] = {
        {"a prepare", 3, -1, -1, 3},
        {"a piece", -1, 2, -1, 2},
        {"a use", -1, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerThreads threads(4);
        size_t used = 0;
        EXPECT_THROW(PrepareWhileUsingInOrder(
                         threads, 8,
                         [&](size_t item) -> size_t {
                             if (static_cast<int>(item) == c.failingPrepare) {
                                 throw std::runtime_error("prepare");
                             }
                             return 3;
                         },
                         [&](size_t item, size_t) {
                             if (static_cast<int>(item) == c.failingPiece) {
                                 throw std::runtime_error("piece");
                             }
                         },
                         [&](size_t item) {
                             if (static_cast<int>(item) == c.failingUse) {
                                 throw std::runtime_error("use");
                             }
                             ++used;
                         }),
                     std::runtime_error);
        EXPECT_LE(used, c.usedBefore);
        EXPECT_FALSE(threads.Busy());
        // The threads take the next job.
        std::atomic<int> ran{0};
        threads.Run(4, [&](size_t) { ++ran; });
        EXPECT_EQ(ran, 4);
    }
}

} // namespace
