// Tests of the query visitors, fed peg by peg.
#include "support/CopperFixture.h"

#include "geometry/BigRect.h"
#include "geometry/QueryOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class QueryOpsTest : public CopperTest {};

TEST_F(QueryOpsTest, GatherPegsAtKeepsThePegsExactlyOnThePoint) {
    CopperBuilder copper;
    LayerPeg* on = copper.NewPeg(5, 5);
    LayerPeg* beside = copper.NewPeg(6, 5);
    LayerPeg* alsoOn = copper.NewPeg(5, 5);
    OpGatherPegsAt gather(Peg(5, 5), 0);
    for (LayerPeg* peg : {on, beside, alsoOn}) {
        gather.Op(*peg, nullptr);
        EXPECT_FALSE(gather.Break());
    }
    EXPECT_EQ(gather.PegVector(), (std::vector<LayerPeg*>{on, alsoOn}));

    // Free copper is of no sub-design.
    OpGatherPegsAt ofSubDesign(Peg(5, 5), 2);
    ofSubDesign.Op(*on, nullptr);
    EXPECT_TRUE(ofSubDesign.PegVector().empty());
}

TEST_F(QueryOpsTest, InAreaStopsAtTheFirstPegInsideIncludingTheEdges) {
    BigRect area;
    area.left = 0;
    area.right = 100;
    area.bottom = 0;
    area.top = 50;
    struct Case {
        const char* name;
        Peg position;
        bool inside;
    };
    const Case cases[] = {
        {"inside", Peg(50, 25), true},
        {"on the top edge", Peg(100, 50), true},
        {"just outside", Peg(101, 50), false},
        {"below", Peg(50, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        OpInArea inArea(area);
        inArea.Op(*copper.NewPeg(c.position.X(), c.position.Y()), nullptr);
        EXPECT_EQ(inArea.Inside(), c.inside);
        EXPECT_EQ(inArea.Break(), c.inside);
    }
}

TEST_F(QueryOpsTest, CountMatchesCountsOnlyTheGivenPegAndTrace) {
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(10, 0);
    Trace* trace = copper.Join(a, b);
    OpCountMatches count(b, trace);
    count.Op(*a, nullptr);
    count.Op(*b, trace);
    count.Op(*b, nullptr);
    EXPECT_EQ(count.PegCount(), 2);
    EXPECT_EQ(count.TraceCount(), 1);
    // A null trace counts no arrival, not even the walk's first peg.
    OpCountMatches pegsOnly(a, nullptr);
    pegsOnly.Op(*a, nullptr);
    EXPECT_EQ(pegsOnly.PegCount(), 1);
    EXPECT_EQ(pegsOnly.TraceCount(), 0);
}

} // namespace
