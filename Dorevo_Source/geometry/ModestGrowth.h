// ModestGrowth: appending to a list that may hold an entry for each of millions of parts.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A list shorter than this doubles when full, as a vector does; a longer one grows by a quarter.
inline constexpr std::size_t kModestGrowthFrom = 4096;

// Appends `value` to `items`. A full list of kModestGrowthFrom entries or more makes room for a
// quarter more, not twice as many: a list with an entry per part of a part list of millions then
// keeps at most a quarter of its entries' size spare (an eighth on average) where doubling keeps
// up to as much again. Appending stays linear: each entry is moved about four times in all rather
// than once or twice. Throws what the vector throws, leaving the list as it was.
template <class T, class Value> void AppendModestly(std::vector<T>& items, Value&& value) {
    if (items.size() == items.capacity() && items.size() >= kModestGrowthFrom) {
        items.reserve(items.size() + items.size() / 4);
    }
    items.emplace_back(std::forward<Value>(value));
}

// Gives back the spare room of a list filled by AppendModestly, once a long run of appends (a
// file read) is over: up to a quarter of its entries' size otherwise stays held while the list
// is merely kept. The next append makes room again.
template <class T> void TrimSpare(std::vector<T>& items) {
    if (items.capacity() > items.size()) {
        items.shrink_to_fit();
    }
}
