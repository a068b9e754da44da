// Tests of the walks' pending-step stack: last in, first out, across its inline part and the
// steps it spills into the heap.
#include "geometry/WalkStack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
    int peg;
    int arriving;
};

TEST(WalkStackTest, GivesStepsBackLastInFirstOutOnEitherSideOfItsInlinePart) {
    // Counts below, at and past the inline capacity, and pushes interleaved with pops that cross
    // the boundary between the inline steps and the spilled ones.
    for (const int count : {1, 3, 4, 5, 9, 20}) {
        SCOPED_TRACE(count);
        WalkStack<Step, 4> stack({0, -0});
        std::vector<int> expected{0};
        for (int index = 1; index < count; ++index) {
            stack.Push({index, -index});
            expected.push_back(index);
        }
        // Two off and one back on, across the boundary.
        for (int round = 0; round < 2 && expected.size() >= 2; ++round) {
            for (int take = 0; take < 2; ++take) {
                const Step step = stack.Pop();
                EXPECT_EQ(step.peg, expected.back());
                EXPECT_EQ(step.arriving, -expected.back());
                expected.pop_back();
            }
            stack.Push({100 + round, -(100 + round)});
            expected.push_back(100 + round);
        }
        while (!expected.empty()) {
            ASSERT_FALSE(stack.Empty());
            EXPECT_EQ(stack.Pop().peg, expected.back());
            expected.pop_back();
        }
        EXPECT_TRUE(stack.Empty());
    }
}

} // namespace
