// NameIndex: a flat index of objects by their names, one pointer a slot.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// Finds objects by name, each name once: the first object listed under a name keeps it until it
// is unlisted. The objects are not owned; an object's `Name()` (returning a std::string) must not
// change while it is listed (unlist, rename, list again).
//
// A design lists millions of nets and types, so the index is one array of pointers (open
// addressing, linear probing, at most three quarters full): about 8 to 21 bytes an object, where
// a node-based map spends some 80 on each. Removal shifts the entries after a freed slot back
// into it, so no tombstones slow later look-ups down.
template <typename T> class NameIndex {
public:
    std::size_t Size() const { return size_; }

    // The object listed under the name; null for none.
    T* Find(std::string_view name) const {
        if (size_ == 0) {
            return nullptr;
        }
        for (std::size_t at = Home(name);; at = Next(at)) {
            T* const held = slots_[at];
            if (held == nullptr) {
                return nullptr;
            }
            if (std::string_view(held->Name()) == name) {
                return held;
            }
        }
    }

    // Lists the object under its name; false (and nothing listed) when the name is taken.
    bool Insert(T& object) {
        if ((size_ + 1) * 4 > slots_.size() * 3) {
            Grow();
        }
        const std::string_view name = object.Name();
        std::size_t at = Home(name);
        for (; slots_[at] != nullptr; at = Next(at)) {
            if (std::string_view(slots_[at]->Name()) == name) {
                return false;
            }
        }
        slots_[at] = &object;
        ++size_;
        return true;
    }

    // Unlists the object when it is the one listed under its name; false otherwise.
    bool Erase(const T& object) {
        if (size_ == 0) {
            return false;
        }
        std::size_t at = Home(object.Name());
        for (; slots_[at] != &object; at = Next(at)) {
            if (slots_[at] == nullptr) {
                return false;
            }
        }
        // Each entry of the cluster after the freed slot moves back into it unless its home lies
        // cyclically in (freed, entry]: there it would be found no more.
        std::size_t freed = at;
        for (std::size_t probe = Next(freed); slots_[probe] != nullptr; probe = Next(probe)) {
            const std::size_t home = Home(slots_[probe]->Name());
            const bool staysReachable =
                freed <= probe ? (freed < home && home <= probe) : (freed < home || home <= probe);
            if (!staysReachable) {
                slots_[freed] = slots_[probe];
                freed = probe;
            }
        }
        slots_[freed] = nullptr;
        --size_;
        return true;
    }

    void Clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        size_ = 0;
    }

private:
    std::size_t Home(std::string_view name) const {
        return std::hash<std::string_view>{}(name) & (slots_.size() - 1);
    }
    std::size_t Next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

    void Grow() {
        std::vector<T*> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
        old.swap(slots_);
        for (T* held : old) {
            if (held != nullptr) {
                std::size_t at = Home(held->Name());
                while (slots_[at] != nullptr) {
                    at = Next(at);
                }
                slots_[at] = held;
            }
        }
        assert((slots_.size() & (slots_.size() - 1)) == 0);
    }

    std::vector<T*> slots_;
    std::size_t size_ = 0;
};
