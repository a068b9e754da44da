// ErasePatterns: the shares of a flat table's entries its tests take out and put back, so that
// removal is tried inside long clusters, round the end of the slots and just past a growth.
#pragma once

#include <cstddef>
#include <vector>

namespace testsupport {

struct ErasePattern {
    const char* name;
    // Entries listed; every `every`-th entry from `from` on is taken out.
    std::size_t count;
    std::size_t every;
    std::size_t from;
};

// `many` and `more` (thousands) fill a table towards its limit; the two small counts sit round
// its first growth.
inline std::vector<ErasePattern> ErasePatterns(std::size_t many, std::size_t more) {
    return {
        {"every entry", many, 1, 0},       {"every second entry", many, 2, 1},
        {"every third entry", more, 3, 0}, {"every seventh entry", more, 7, 3},
        {"a few entries", 12, 5, 2},       {"just past a growth", 13, 4, 0},
    };
}

} // namespace testsupport
