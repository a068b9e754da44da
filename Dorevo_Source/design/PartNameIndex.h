// PartNameIndex: the design's index from a part name to the placed and deferred parts that are or
// hold a part of that name.
#pragma once

#include "parts/PartPtr.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

// Lists top parts under names, each (name, part) pair once. An entry keeps the hash of its name,
// not the name: a name may be held by a sub-part, and an entry may outlive the name it was listed
// under (a rename leaves it), so the callers check every answer against the part's tree. Names
// whose hashes are equal share their entries; a part listed under two such names has one entry,
// which Remove takes away for both -- the callers list and unlist all names of a part at once.
//
// A part list may hold millions of parts, so the index is one array of (hash, handle) slots (open
// addressing, linear probing, at most three quarters full): 21 to 43 bytes an entry, where a
// hash map of names to vectors of handles spends some 120. The handles hold their parts, so an
// entry of a part destroyed since reads as a null part (PartPtr::Live) until it is removed.
class PartNameIndex {
public:
    // Lists `top` under the name, unless it is listed there already.
    void Add(std::string_view name, Part& top) {
        if ((size_ + 1) * 4 > slots_.size() * 3) {
            Grow();
        }
        const std::uint64_t hash = Hash(name);
        std::size_t at = Home(hash);
        for (; slots_[at].top.Raw() != nullptr; at = Next(at)) {
            if (slots_[at].hash == hash && slots_[at].top.Raw() == &top) {
                return;
            }
        }
        slots_[at].hash = hash;
        slots_[at].top = &top;
        ++size_;
    }

    // Unlists `top` from the name; nothing when it is not listed there.
    void Remove(std::string_view name, const Part& top) {
        if (size_ == 0) {
            return;
        }
        const std::uint64_t hash = Hash(name);
        std::size_t at = Home(hash);
        for (; slots_[at].hash != hash || slots_[at].top.Raw() != &top; at = Next(at)) {
            if (slots_[at].top.Raw() == nullptr) {
                return;
            }
        }
        // Each entry of the cluster after the freed slot moves back into it unless its home lies
        // cyclically in (freed, entry]: there it would be found no more.
        std::size_t freed = at;
        for (std::size_t probe = Next(freed); slots_[probe].top.Raw() != nullptr;
             probe = Next(probe)) {
            const std::size_t home = Home(slots_[probe].hash);
            const bool staysReachable =
                freed <= probe ? (freed < home && home <= probe) : (freed < home || home <= probe);
            if (!staysReachable) {
                slots_[freed] = std::move(slots_[probe]);
                freed = probe;
            }
        }
        slots_[freed].top = nullptr;
        --size_;
    }

    // Calls `visit(part)` for each entry listed under the name (or a name of the same hash), in
    // no particular order; `part` is null for a part destroyed since. Answers how many there were.
    template <typename Visit> std::size_t ForEach(std::string_view name, Visit visit) const {
        if (size_ == 0) {
            return 0;
        }
        const std::uint64_t hash = Hash(name);
        std::size_t count = 0;
        for (std::size_t at = Home(hash); slots_[at].top.Raw() != nullptr; at = Next(at)) {
            if (slots_[at].hash == hash) {
                ++count;
                visit(slots_[at].top.Live());
            }
        }
        return count;
    }

    void Clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        size_ = 0;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        // Null for a free slot.
        PartPtr top;
    };

    static std::uint64_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
    std::size_t Home(std::uint64_t hash) const {
        return static_cast<std::size_t>(hash) & (slots_.size() - 1);
    }
    std::size_t Next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

    void Grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
        old.swap(slots_);
        for (Slot& held : old) {
            if (held.top.Raw() != nullptr) {
                std::size_t at = Home(held.hash);
                while (slots_[at].top.Raw() != nullptr) {
                    at = Next(at);
                }
                slots_[at] = std::move(held);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};
