// Tests of the short list kept in its owner: the same values in the same order as a std::vector
// given the same edits, in place and once moved to the heap, and copies that stand alone.
#include "geometry/InlineVector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

template <typename List> std::vector<int> Values(const List& list) {
    return std::vector<int>(list.begin(), list.end());
}

TEST(InlineVectorTest, EditsGiveWhatAVectorGives) {
    // Random pushes, inserts and erases at every place, over lists that stay in place, cross into
    // the heap and back down, and grow well past it; the values are checked after every edit.
    struct Case {
        const char* name;
        int steps;
        int eraseOneIn;
    };
    const Case cases[] = {
        {"mostly short", 300, 2},
        {"growing past the place several times", 400, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        InlineVector<int, 3> list;
        std::vector<int> expected;
        for (int step = 0; step < c.steps; ++step) {
            SCOPED_TRACE(step);
            const int action = static_cast<int>(random() % 3);
            if (!expected.empty() && random() % static_cast<unsigned>(c.eraseOneIn) == 0) {
                const std::size_t at = random() % expected.size();
                const int* next = list.erase(list.begin() + at);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
                ASSERT_EQ(next - list.begin(), static_cast<std::ptrdiff_t>(at));
            } else if (action == 0) {
                list.push_back(step);
                expected.push_back(step);
            } else {
                const std::size_t at = random() % (expected.size() + 1);
                const int* placed = list.insert(list.begin() + at, step);
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), step);
                ASSERT_EQ(*placed, step);
            }
            ASSERT_EQ(list.size(), expected.size());
            ASSERT_EQ(Values(list), expected);
            if (!expected.empty()) {
                ASSERT_EQ(list.back(), expected.back());
                ASSERT_EQ(list[0], expected[0]);
            }
        }
    }
}

TEST(InlineVectorTest, AValueOfTheListItselfIsAddedWhileTheListMoves) {
    // The value added is read from the list, which moves to the heap (or a larger block) on that
    // very addition.
    for (std::size_t start : {2u, 4u, 8u}) {
        SCOPED_TRACE(start);
        InlineVector<int, 2> pushed;
        InlineVector<int, 2> inserted;
        for (std::size_t n = 0; n < start; ++n) {
            pushed.push_back(static_cast<int>(n) + 10);
            inserted.push_back(static_cast<int>(n) + 10);
        }
        pushed.push_back(pushed[0]);
        inserted.insert(inserted.begin(), inserted.back());
        EXPECT_EQ(pushed.back(), 10);
        EXPECT_EQ(inserted[0], static_cast<int>(start) + 9);
        EXPECT_EQ(inserted.size(), start + 1);
    }
}

TEST(InlineVectorTest, CopiesStandAlone) {
    // In place and on the heap, copied into an empty list, a shorter one, a longer one and itself;
    // then the original is changed and must not show in the copy.
    for (std::size_t length : {0u, 2u, 3u, 9u}) {
        SCOPED_TRACE(length);
        InlineVector<int, 3> original;
        for (std::size_t n = 0; n < length; ++n) {
            original.push_back(static_cast<int>(n));
        }
        const std::vector<int> before = Values(original);
        InlineVector<int, 3> constructed(original);
        for (std::size_t target : {0u, 1u, 12u}) {
            SCOPED_TRACE(target);
            InlineVector<int, 3> assigned;
            for (std::size_t n = 0; n < target; ++n) {
                assigned.push_back(-1);
            }
            assigned = original;
            EXPECT_EQ(Values(assigned), before);
        }
        const InlineVector<int, 3>& same = original;
        original = same;
        EXPECT_EQ(Values(original), before);
        original.push_back(99);
        if (length > 0) {
            original[0] = 42;
        }
        EXPECT_EQ(Values(constructed), before);
        original.clear();
        EXPECT_TRUE(original.empty());
        EXPECT_EQ(Values(constructed), before);
    }
}

} // namespace
