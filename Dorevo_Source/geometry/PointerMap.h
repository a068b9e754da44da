// PointerMap: a map from object addresses to small values in one flat array, for the indexes that
// keep one entry per object of a design (the places of millions of pins).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Open addressing with linear probing over a power-of-two table at most seven eighths full: an
// entry costs its key and value in one slot (1.15 to 2.3 slots an entry), where a node-based map
// allocates a node of some 32 to 48 bytes per entry besides its bucket. Removal shifts the
// entries after a freed slot back into it, so no tombstones slow later look-ups down. A null key
// is not allowed. Pointers to values stay valid only until the next Insert or Erase.
template <typename Key, typename Value> class PointerMap {
public:
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // The value of `key`; null when it has none.
    Value* Find(const Key* key) {
        const std::size_t at = SlotOf(key);
        return at == kNone ? nullptr : &slots_[at].value;
    }
    const Value* Find(const Key* key) const {
        const std::size_t at = SlotOf(key);
        return at == kNone ? nullptr : &slots_[at].value;
    }
    bool Contains(const Key* key) const { return SlotOf(key) != kNone; }

    // The value of `key`, made (value-initialised) when it had none; `added` says which.
    Value& Insert(const Key* key, bool& added) {
        // Fuller than three quarters: a design holds an entry per part in these, and the longer
        // clusters of a fuller table are probed along adjacent slots, which costs less than
        // the spare slots an emptier one keeps for each of millions of parts.
        if ((size_ + 1) * 8 > slots_.size() * 7) {
            Rehash(std::max<std::size_t>(slots_.size() * 2, kSmallest));
        }
        std::size_t at = Home(key);
        for (; slots_[at].key != nullptr; at = Next(at)) {
            if (slots_[at].key == key) {
                added = false;
                return slots_[at].value;
            }
        }
        slots_[at].key = key;
        slots_[at].value = Value{};
        ++size_;
        added = true;
        return slots_[at].value;
    }
    Value& operator[](const Key* key) {
        bool added = false;
        return Insert(key, added);
    }

    // Removes `key`; false when it had no value.
    bool Erase(const Key* key) {
        std::size_t freed = SlotOf(key);
        if (freed == kNone) {
            return false;
        }
        // Each entry of the cluster after the freed slot moves back into it unless its home lies
        // cyclically in (freed, entry]: there it would be found no more.
        for (std::size_t probe = Next(freed); slots_[probe].key != nullptr; probe = Next(probe)) {
            const std::size_t home = Home(slots_[probe].key);
            const bool staysReachable =
                freed <= probe ? (freed < home && home <= probe) : (freed < home || home <= probe);
            if (!staysReachable) {
                slots_[freed] = std::move(slots_[probe]);
                freed = probe;
            }
        }
        slots_[freed] = Slot{};
        --size_;
        return true;
    }

    // Makes room for `count` entries in all without growing again.
    void Reserve(std::size_t count) {
        const std::size_t wanted =
            std::bit_ceil(std::max<std::size_t>(count * 8 / 7 + 1, kSmallest));
        if (wanted > slots_.size()) {
            Rehash(wanted);
        }
    }

    void Clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        size_ = 0;
    }

private:
    static constexpr std::size_t kSmallest = 16;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Slot {
        // Null for a free slot.
        const Key* key = nullptr;
        Value value{};
    };

    std::size_t Home(const Key* key) const {
        // The low bits of an address are its alignment: mixed in from higher up.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 32) & (slots_.size() - 1);
    }
    std::size_t Next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

    std::size_t SlotOf(const Key* key) const {
        if (size_ == 0 || key == nullptr) {
            return kNone;
        }
        for (std::size_t at = Home(key); slots_[at].key != nullptr; at = Next(at)) {
            if (slots_[at].key == key) {
                return at;
            }
        }
        return kNone;
    }

    void Rehash(std::size_t count) {
        std::vector<Slot> old(count);
        old.swap(slots_);
        for (Slot& held : old) {
            if (held.key != nullptr) {
                std::size_t at = Home(held.key);
                while (slots_[at].key != nullptr) {
                    at = Next(at);
                }
                slots_[at] = std::move(held);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};
