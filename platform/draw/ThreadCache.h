// One cache for each thread that draws, which any thread can have every thread empty.
#pragma once

#include <atomic>
#include <cstdint>

// The calling thread's own `Cache` (default-constructed, with a Clear() that empties it), used
// without locks. ForgetOnEveryThread has each thread's cache emptied the next time that thread
// asks for it, so that no thread touches another's.
template <typename Cache> class ThreadCache {
public:
    static Cache& OfThisThread() {
        thread_local Cache cache;
        thread_local uint64_t seen = 0;
        const uint64_t wanted = forgetting_.load(std::memory_order_relaxed);
        if (seen != wanted) {
            cache.Clear();
            seen = wanted;
        }
        return cache;
    }

    static void ForgetOnEveryThread() { forgetting_.fetch_add(1, std::memory_order_relaxed); }
    // How many times every thread was to forget what its cache keeps.
    static uint64_t Forgettings() { return forgetting_.load(std::memory_order_relaxed); }

private:
    // Raised each time every thread is to forget what its cache keeps.
    static inline std::atomic<uint64_t> forgetting_{0};
};
