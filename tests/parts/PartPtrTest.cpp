// Tests of the counted part handle: reading through a handle to a destroyed part, copies,
// ordering, assignment, and when the part's memory goes.
#include "parts/PartPtr.h"
#include "parts/Part.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

class PartPtrTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(Part::Count(), 0) << "parts left alive"; }
};

TEST_F(PartPtrTest, HandlesReadNullOnceThePartIsDestroyedAndTheLastHoldFreesIt) {
    struct Case {
        const char* name;
        // Runs with a live part held by `held`; destroys the part somewhere and checks.
        std::function<void(Part*, PartPtr&)> run;
    };
    const Case cases[] = {
        {"a destroyed part reads null and nulls the handle",
         [](Part* part, PartPtr& held) {
             part->Destroy();
             EXPECT_EQ(Part::Count(), 1) << "the handle keeps the memory";
             EXPECT_EQ(held.Raw(), part);
             EXPECT_TRUE(held == nullptr);
             EXPECT_EQ(held.Raw(), nullptr);
             EXPECT_EQ(Part::Count(), 0) << "the handle was the last hold";
             EXPECT_EQ(held.Ptr(), nullptr);
         }},
        {"Ptr of a destroyed part is null",
         [](Part* part, PartPtr& held) {
             part->Destroy();
             EXPECT_EQ(held.Ptr(), nullptr);
             EXPECT_EQ(Part::Count(), 0);
         }},
        {"a copy of a dead handle holds the memory until its first use",
         [](Part* part, PartPtr& held) {
             part->Destroy();
             PartPtr copy(held);
             EXPECT_EQ(copy.Raw(), part);
             EXPECT_EQ(held.Ptr(), nullptr);
             EXPECT_EQ(Part::Count(), 1) << "the copy still holds it";
             EXPECT_EQ(copy.Ptr(), nullptr);
             EXPECT_EQ(Part::Count(), 0);
         }},
        {"operator< keeps its order after the part dies",
         [](Part* part, PartPtr& held) {
             auto* other = new Part;
             std::set<PartPtr> sorted{held, PartPtr(other)};
             const bool partFirst = std::less<const Part*>()(part, other);
             part->Destroy();
             EXPECT_EQ(sorted.begin()->Raw(), partFirst ? part : other);
             EXPECT_EQ(sorted.count(held), 1u) << "found by its raw pointer";
             sorted.clear();
             other->Destroy();
         }},
        {"self-assignment changes no count",
         [](Part* part, PartPtr& held) {
             held = part;
             held = held;
             PartPtr same(held);
             held = same;
             part->Destroy();
             same = nullptr;
             EXPECT_EQ(Part::Count(), 1) << "held still holds it once";
             held = nullptr;
             EXPECT_EQ(Part::Count(), 0);
         }},
        {"destroying the last handle frees a destroyed part",
         [](Part* part, PartPtr& held) {
             {
                 PartPtr inner(*part);
                 held = nullptr;
                 part->Destroy();
                 EXPECT_EQ(Part::Count(), 1);
             }
             EXPECT_EQ(Part::Count(), 0);
         }},
        {"reassigning the last handle frees a destroyed part",
         [](Part* part, PartPtr& held) {
             part->Destroy();
             auto* next = new Part;
             held = next;
             EXPECT_EQ(Part::Count(), 1) << "only the new part is left";
             held = PartPtr();
             EXPECT_EQ(Part::Count(), 1) << "a live part keeps its creator's reference";
             next->Destroy();
             EXPECT_EQ(Part::Count(), 0);
         }},
        {"a part destroyed with no handle goes at once",
         [](Part* part, PartPtr& held) {
             held = nullptr;
             EXPECT_EQ(Part::Count(), 1);
             part->Destroy();
             EXPECT_EQ(Part::Count(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* part = new Part;
        {
            PartPtr held(part);
            c.run(part, held);
        }
        EXPECT_EQ(Part::Count(), 0);
    }
}

TEST_F(PartPtrTest, ComparisonsCheckBothSidesAndTreatNullAlike) {
    auto* a = new Part;
    auto* b = new Part;
    PartPtr first(a);
    PartPtr second(b);
    PartPtr none;
    EXPECT_TRUE(first == a);
    EXPECT_TRUE(first != b);
    EXPECT_TRUE(first != second);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(none.Ptr(), nullptr);
    b->Destroy();
    EXPECT_TRUE(second == none) << "a dead handle equals a null one";
    EXPECT_EQ(second.Raw(), nullptr);
    EXPECT_TRUE(first != second);
    a->Destroy();
    EXPECT_TRUE(first == second);
    EXPECT_EQ(Part::Count(), 0);
}

} // namespace
