// PointerSet: a set of object addresses in one flat array, for the walks that meet hundreds of
// thousands of pegs, traces and webs and must take each once.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Open addressing with linear probing over a power-of-two table at most half full: a member costs
// one pointer and a lookup reads one or two neighbouring slots, where a node-based set allocates
// a node per member (most of the cost of a walk that fills one, and as much again to free it).
// Only membership is kept: no removal, no iteration. A null pointer may be a member like any
// other. Grows by doubling; Reserve with the count expected saves the regrowths.
template <typename T> class PointerSet {
public:
    PointerSet() = default;
    explicit PointerSet(std::size_t expected) { Reserve(expected); }

    // Makes room for `count` members in all without growing again.
    void Reserve(std::size_t count) {
        const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(count * 2, kSmallest));
        if (wanted > slots_.size()) {
            Rehash(wanted);
        }
    }

    // Adds `object`; answers whether it was not a member before.
    bool Insert(const T* object) {
        if (object == nullptr) {
            const bool added = !hasNull_;
            hasNull_ = true;
            return added;
        }
        if ((count_ + 1) * 2 > slots_.size()) {
            Rehash(std::max(slots_.size() * 2, kSmallest));
        }
        const T*& slot = slots_[IndexOf(object)];
        if (slot == object) {
            return false;
        }
        slot = object;
        ++count_;
        return true;
    }

    bool Contains(const T* object) const {
        if (object == nullptr) {
            return hasNull_;
        }
        return !slots_.empty() && slots_[IndexOf(object)] == object;
    }

    std::size_t Size() const { return count_ + (hasNull_ ? 1 : 0); }

private:
    static constexpr std::size_t kSmallest = 16;

    // The slot that holds `object`, or the empty one where it would go.
    std::size_t IndexOf(const T* object) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = Hash(object) & mask;; slot = (slot + 1) & mask) {
            if (slots_[slot] == object || slots_[slot] == nullptr) {
                return slot;
            }
        }
    }

    // Objects lie at multiples of their alignment, often a fixed stride apart: the address is
    // mixed (Fibonacci hashing) so that neighbours spread over the table.
    static std::size_t Hash(const T* object) {
        const auto address = reinterpret_cast<std::uintptr_t>(object);
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 20);
    }

    void Rehash(std::size_t size) {
        std::vector<const T*> old(size, nullptr);
        old.swap(slots_);
        for (const T* object : old) {
            if (object != nullptr) {
                slots_[IndexOf(object)] = object;
            }
        }
    }

    std::vector<const T*> slots_;
    std::size_t count_ = 0;
    bool hasNull_ = false;
};
