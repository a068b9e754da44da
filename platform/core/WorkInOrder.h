// Readying items on the worker threads while the calling thread uses them, in order.
#pragma once

#include <cstddef>
#include <functional>

class WorkerThreads;

// Readies `items` items and uses each, in order, on the calling thread as soon as it is ready,
// while the worker threads ready the ones after it. `prepare(i)` readies item i and answers how
// many pieces of work it still needs; `piece(i, n)` does its piece n. Preparing and pieces, of one
// item or of several, run at once on the workers and on the calling thread while it waits for an
// item, so they must be safe to run at once; `use(i)` runs on the calling thread alone, after
// item i and all its pieces are done.
//
// The workers' job ends as soon as nothing is left to do, before the next use, or during a use,
// when it asks (WorkerThreads::EndIfDone); a job a use begins on the threads meanwhile starts on
// each worker as soon as no task is left for it. With a job already running (or no workers) the
// calling thread does everything itself. What prepare or
// piece throws stops the work and is thrown again before the next use; when a use throws, the
// workers stop before the exception goes on.
void PrepareWhileUsingInOrder(WorkerThreads& threads, size_t items,
                              const std::function<size_t(size_t)>& prepare,
                              const std::function<void(size_t, size_t)>& piece,
                              const std::function<void(size_t)>& use);
