// Tests of layer pegs: the trace slots and their search orders, clearance distances, the octagon
// (Whereat, the corner tables, PegAt, Interferes), fillet and cleanup tests, extraction, ties on
// deletion, swapping, bounds, peg order and the part-type leg reader's errors.
#include "support/CopperFixture.h"
#include "support/PadFixture.h"

#include "geometry/BigRect.h"
#include "geometry/DesignUnits.h"
#include "geometry/PegOperation.h"
#include "geometry/SuperWeb.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Converts a length in mils to the dots the geometry works in, so 10 * kMil is 25,400 dots; web
// texts and WebPegAt take mils and scale by it.
constexpr int32_t kMil = 2540;

// Every test gets the CopperTest fixture's setup and teardown; the tests themselves only build
// pegs and webs through CopperBuilder and CopperBoard.
class LayerPegTest : public CopperTest {};

// A peg with a trace in each of the given slots (0-based), to its own far peg.
struct SlotPeg {
    // The peg under test, at the origin; each of its traces runs to a separate far peg on the x
    // axis.
    LayerPeg* peg;
    // Indexed like TraceN: slot[i] is the trace expected at index i, or null where that slot was
    // left empty.
    Trace* slot[3];
};

// Joins all three traces first and then removes the unwanted ones from both of their ends. This
// keeps each kept trace at the index it was joined at, so layouts with gaps, such as slot 2 empty
// while slot 3 is filled, can be built; the far pegs sit at x = 100, 200 and 300.
SlotPeg MakeSlotPeg(CopperBuilder& copper, const bool filled[3]) {
    SlotPeg result{copper.NewPeg(0, 0), {nullptr, nullptr, nullptr}};
    Trace* all[3];
    for (int i = 0; i < 3; ++i) {
        // Join(x, y) makes x the trace's Peg1, so the shared peg is Peg1 and each far peg is Peg2
        // of its trace.
        all[i] = copper.Join(result.peg, copper.NewPeg(100 * (i + 1), 0));
    }
    for (int i = 0; i < 3; ++i) {
        if (filled[i]) {
            result.slot[i] = all[i];
        } else {
            result.peg->RemoveTrace(all[i]);
            // The far peg must also drop the trace, or it would still count it and point back at
            // an empty slot.
            all[i]->OtherSide(result.peg)->RemoveTrace(all[i]);
        }
    }
    return result;
}

TEST_F(LayerPegTest, SlotAccessorsFollowTheirSearchOrders) {
    // Expected results as slot numbers 1..3, 0 for none.
    struct Case {
        const char* name;
        bool filled[3];
        int first;
        int second;
        int third;
        int otherThan;
        int count;
    };
    // Columns give slot numbers 1 to 3 (0 for none) for FirstTrace, SecondTrace, ThirdTrace and
    // the argument-free OtherThan, then the trace count. FirstTrace and SecondTrace search upward
    // from slot 1, while OtherThan starts from slot 3. With slots 1 and 2 filled, for example,
    // OtherThan finds slot 2.
    const Case cases[] = {
        {"all three slots", {true, true, true}, 1, 2, 3, 3, 3},
        {"slots 2 and 3", {false, true, true}, 2, 3, 0, 3, 2},
        {"slots 1 and 3", {true, false, true}, 1, 3, 0, 3, 2},
        {"slots 1 and 2", {true, true, false}, 1, 2, 0, 2, 2},
        {"slot 1 alone", {true, false, false}, 1, 0, 0, 1, 1},
        {"slot 2 alone", {false, true, false}, 2, 0, 0, 2, 1},
        {"slot 3 alone has no second trace", {false, false, true}, 3, 0, 0, 3, 1},
        {"no slot", {false, false, false}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        SlotPeg made = MakeSlotPeg(copper, c.filled);
        // Turns a slot number from the table into the expected trace; 0 maps to null so that empty
        // answers compare equal.
        auto slot = [&made](int number) { return number == 0 ? nullptr : made.slot[number - 1]; };
        EXPECT_EQ(made.peg->FirstTrace(), slot(c.first));
        EXPECT_EQ(made.peg->AnyTrace(), slot(c.first));
        EXPECT_EQ(made.peg->SecondTrace(), slot(c.second));
        EXPECT_EQ(made.peg->ThirdTrace(), slot(c.third));
        EXPECT_EQ(made.peg->OtherThan(), slot(c.otherThan));
        EXPECT_EQ(made.peg->TraceCount(), c.count);
        EXPECT_EQ(made.peg->full(), c.count == 3);
        EXPECT_EQ(made.peg->isolated(), c.count == 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(made.peg->TraceN(i), made.slot[i]);
        }
        // The touch pegs are read straight from slots 1 and 3 and do not search, so they are null
        // whenever that exact slot is empty.
        EXPECT_EQ(made.peg->TouchPeg1(), made.slot[0] ? made.slot[0]->Peg2() : nullptr);
        EXPECT_EQ(made.peg->TouchPeg3(), made.slot[2] ? made.slot[2]->Peg2() : nullptr);
        // The neighbours follow the same search as FirstTrace and SecondTrace and return the far
        // end (Peg2) of the trace found.
        EXPECT_EQ(made.peg->FirstNeighbor(),
                  slot(c.first) != nullptr ? slot(c.first)->Peg2() : nullptr);
        EXPECT_EQ(made.peg->SecondNeighbor(),
                  slot(c.second) != nullptr ? slot(c.second)->Peg2() : nullptr);
    }
}

TEST_F(LayerPegTest, OtherThanSearchesFromSlotThreeSkippingTheGivenTraces) {
    CopperBuilder copper;
    const bool all[3] = {true, true, true};
    SlotPeg made = MakeSlotPeg(copper, all);
    Trace* const* t = made.slot;
    // OtherThan walks from slot 3 down to slot 1 and returns the first trace that is not among its
    // arguments. Skipping slot 3 finds slot 2; skipping slots 3 and 2 finds slot 1; skipping all
    // three leaves nothing.
    EXPECT_EQ(made.peg->OtherThan(t[2]), t[1]);
    EXPECT_EQ(made.peg->OtherThan(t[2], t[1]), t[0]);
    EXPECT_EQ(made.peg->OtherThan(t[1], t[2]), t[0]);
    EXPECT_EQ(made.peg->OtherThan(t[0], t[1], t[2]), nullptr);
    // Null arguments exclude nothing, so only t[2] is skipped here.
    EXPECT_EQ(made.peg->OtherThan(nullptr, t[2], nullptr), t[1]);
}

TEST_F(LayerPegTest, OtherSideAnswersOnlyForATwoTraceBend) {
    CopperBuilder copper;
    const bool two[3] = {true, false, true};
    SlotPeg bend = MakeSlotPeg(copper, two);
    // A bend needs exactly two traces; empty slots between them do not matter, so slots 1 and 3
    // still pair up.
    EXPECT_EQ(bend.peg->OtherSide(bend.slot[0]), bend.slot[2]);
    EXPECT_EQ(bend.peg->OtherSide(bend.slot[2]), bend.slot[0]);

    const bool three[3] = {true, true, true};
    SlotPeg branch = MakeSlotPeg(copper, three);
    // With three traces there is no single other side, so the answer is null.
    EXPECT_EQ(branch.peg->OtherSide(branch.slot[0]), nullptr);

    const bool one[3] = {false, true, false};
    SlotPeg end = MakeSlotPeg(copper, one);
    EXPECT_EQ(end.peg->OtherSide(end.slot[1]), nullptr);
}

TEST_F(LayerPegTest, AFourthTraceIsAPointerErrorAndRemovalFreesTheSlot) {
    CopperBuilder copper;
    const bool all[3] = {true, true, true};
    SlotPeg made = MakeSlotPeg(copper, all);
    // NewTrace does not place the trace in made.peg's slots, because the peg is already full at
    // this point. AddTrace is the call that tries to fit it as a fourth.
    Trace* extra = copper.NewTrace(made.peg, copper.NewPeg(9, 9));
    try {
        made.peg->AddTrace(extra);
        FAIL() << "a fourth trace was accepted";
    } catch (const TvError& error) {
        EXPECT_STREQ(error.Message(), "Pointer error");
    }
    // A refused add leaves the peg exactly as it was, still with three traces.
    EXPECT_EQ(made.peg->TraceCount(), 3);

    made.peg->RemoveTrace(made.slot[1]);
    // AddTrace fills the slot that RemoveTrace freed, here slot 2, rather than appending.
    made.peg->AddTrace(extra);
    EXPECT_EQ(made.peg->Trace2(), extra);
}

TEST_F(LayerPegTest, TraceConnectingFindsTheTraceToANeighbour) {
    CopperBuilder copper;
    LayerPeg* centre = copper.NewPeg(0, 0);
    LayerPeg* left = copper.NewPeg(-10, 0);
    LayerPeg* right = copper.NewPeg(10, 0);
    LayerPeg* stranger = copper.NewPeg(0, 10);
    Trace* toLeft = copper.Join(left, centre);
    Trace* toRight = copper.Join(centre, right);
    // The lookup works whichever end of the trace the peg is on: centre is Peg2 of toLeft and Peg1
    // of toRight.
    EXPECT_EQ(centre->TraceConnecting(left), toLeft);
    EXPECT_EQ(centre->TraceConnecting(right), toRight);
    EXPECT_EQ(centre->TraceConnecting(stranger), nullptr);
}

TEST_F(LayerPegTest, PlainPegKinds) {
    CopperBuilder copper;
    LayerPeg* lone = copper.NewPeg(0, 0);
    LayerPeg* end = copper.NewPeg(10, 0);
    LayerPeg* bend = copper.NewPeg(20, 0);
    LayerPeg* branch = copper.NewPeg(30, 0);
    copper.Join(end, bend);
    copper.Join(bend, branch);
    copper.Join(branch, copper.NewPeg(40, 0));
    copper.Join(branch, copper.NewPeg(30, 10));
    struct Case {
        const char* name;
        const LayerPeg* peg;
        bool orphan;
        bool splinter;
        bool stopper;
    };
    // Orphan means no traces and Splinter means exactly one. Stopper holds for every kind except a
    // two-trace bend, so a lone peg and a loose end both stop a walk along the copper.
    const Case cases[] = {
        {"a peg without traces", lone, true, false, true},
        {"a loose end", end, false, true, true},
        {"a bend", bend, false, false, false},
        {"a branch point", branch, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.peg->Orphan(), c.orphan);
        EXPECT_EQ(c.peg->Splinter(), c.splinter);
        EXPECT_EQ(c.peg->Stopper(), c.stopper);
    }
}

// CopperBuilder pegs belong to no web or layer, so every lookup through the layer, signal, pin or
// part comes back null.
TEST_F(LayerPegTest, APegInNoWebHasNoLayerAndPlantsNothing) {
    CopperBuilder copper;
    LayerPeg* peg = copper.NewPeg(5, 5);
    copper.Join(peg, copper.NewPeg(50, 5));
    EXPECT_EQ(peg->MyLayerReference().GetLayerGroup(), nullptr);
    EXPECT_EQ(peg->GetSignal(), nullptr);
    EXPECT_EQ(peg->MyPin(), nullptr);
    EXPECT_EQ(peg->MyPart(), nullptr);
    // Even the peg's own position is not reported as contained when the peg has no layer.
    EXPECT_FALSE(peg->ContainsPoint(Peg(5, 5)));
    // Each planting and removal call is expected to return quietly without a web, and the peg
    // still ends up unplanted.
    EXPECT_NO_THROW(peg->Plant());
    EXPECT_NO_THROW(peg->Unplant());
    EXPECT_NO_THROW(peg->Install());
    EXPECT_NO_THROW(peg->ExtractFromLayer());
    EXPECT_NO_THROW(peg->DeleteWeb());
    EXPECT_NO_THROW(peg->Discard());
    EXPECT_FALSE(peg->IsPlanted());
}

TEST_F(LayerPegTest, JoinRefusalsThatNeedNoWeb) {
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(10, 0);
    // A null target is refused before anything else is checked.
    EXPECT_EQ(a->JoinPeg(nullptr), nullptr);
    // A peg in no web cannot start a join.
    EXPECT_EQ(a->JoinPeg(b), nullptr);
    // Neither refusal may leave a half-made trace in either peg's slots.
    EXPECT_TRUE(a->isolated());
    EXPECT_TRUE(b->isolated());
}

// A peg of a web at a point in mils.
LayerPeg* WebPegAt(PegWeb& web, int32_t xMils, int32_t yMils) {
    // Visits every peg of the web and keeps the last one found at the point, so the result is null
    // when no peg lies there.
    struct Find : PegOperation {
        void Op(LayerPeg& peg, Trace*) override {
            if (peg.Pos() == point) {
                found = &peg;
            }
        }
        Peg point;
        LayerPeg* found = nullptr;
    } find;
    // The point is given in mils, the same units as the web text, and scaled to dots here.
    find.point = Peg(xMils * kMil, yMils * kMil);
    web.ForAllPegs(find);
    return find.found;
}

TEST_F(LayerPegTest, JoinRefusalsBetweenWebs) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        Peg from;
        Peg to;
    };
    // In the web text each pair of numbers is a point, and a nested brace is a branch from the
    // point before it. In "{ 0 0 10 0 { 10 10 } 20 0 }" the peg at (10,0) has traces to (0,0),
    // (10,10) and (20,0), so all three of its slots are full.
    const Case cases[] = {
        {"both pegs in one web", "{ 0 0 10 0 20 0 }", nullptr, Peg(0, 0), Peg(20, 0)},
        {"this peg full", "{ 0 0 10 0 { 10 10 } 20 0 }", "{ 50 50 }", Peg(10, 0), Peg(50, 50)},
        {"the other peg full", "{ 50 50 }", "{ 0 0 10 0 { 10 10 } 20 0 }", Peg(50, 50), Peg(10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board;
        PegWeb* first = board.Web(c.first);
        // A null second text means both pegs are taken from the one web.
        PegWeb* second = c.second != nullptr ? board.Web(c.second) : first;
        LayerPeg* from = WebPegAt(*first, c.from.X(), c.from.Y());
        LayerPeg* to = WebPegAt(*second, c.to.X(), c.to.Y());
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        // Trace::Count counts every live trace, so an unchanged count shows the refusal created no
        // trace, not even one that was deleted again.
        const int traces = Trace::Count();
        EXPECT_EQ(from->JoinPeg(to), nullptr);
        EXPECT_EQ(Trace::Count(), traces);
        // The other peg must stay in its own web; a refused join does not merge anything.
        EXPECT_EQ(to->GetLayerWeb(), second);
    }
}

TEST_F(LayerPegTest, JoinRefusalsBetweenNets) {
    Signal netA("netA");
    Signal netB("netB");
    SuperWeb onA(&netA);
    SuperWeb alsoOnA(&netA);
    SuperWeb onB(&netB);
    struct Case {
        const char* name;
        SuperWeb* first;
        SuperWeb* second;
        bool joins;
    };
    // The check depends on direction: a peg with no net may join a peg on a net, but a peg on a
    // net may not join a peg with no net.
    const Case cases[] = {
        {"a net and no net", &onA, nullptr, false},
        {"two nets", &onA, &onB, false},
        {"no net and a net", nullptr, &onA, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board;
        PegWeb* first = board.Web("{ 0 0 }");
        PegWeb* second = board.Web("{ 10 0 }");
        first->FirstPeg()->SetSignalWeb(c.first);
        second->FirstPeg()->SetSignalWeb(c.second);
        Trace* joined = first->FirstPeg()->JoinPeg(second->FirstPeg());
        EXPECT_EQ(joined != nullptr, c.joins);
        // The signal webs are cleared before the board and the super webs go out of scope. The
        // second peg is cleared only when no join took place.
        first->FirstPeg()->SetSignalWeb(nullptr);
        if (!c.joins) {
            second->FirstPeg()->SetSignalWeb(nullptr);
        }
    }
    // Forget is called on each super web after its pegs have been cleared, before the super webs
    // are destroyed at the end of the scope.
    onA.Forget();
    alsoOnA.Forget();
    onB.Forget();

    // Two webs of one net merge, and so do their super webs (of no signal here: taking a web off
    // a signal's list comes with the signals).
    CopperBoard board;
    PegWeb* first = board.Web("{ 0 0 }");
    PegWeb* second = board.Web("{ 10 0 }");
    SuperWeb kept(nullptr);
    kept.SetPeg(first->FirstPeg());
    // Made with new, unlike kept; the test never deletes it, and after the join no peg refers to
    // it any more.
    auto* absorbed = new SuperWeb(nullptr);
    absorbed->SetPeg(second->FirstPeg());
    first->FirstPeg()->SetSignalWeb(&kept);
    second->FirstPeg()->SetSignalWeb(absorbed);
    LayerPeg* far = second->FirstPeg();
    ASSERT_NE(first->FirstPeg()->JoinPeg(far), nullptr);
    // The joined peg takes the calling peg's super web and layer web.
    EXPECT_EQ(far->GetSignalWeb(), &kept);
    EXPECT_EQ(far->GetLayerWeb(), first);
    // The two webs merged into one, so a single PegWeb remains alive.
    EXPECT_EQ(PegWeb::Count(), 1);
    kept.Forget();
    first->FirstPeg()->SetSignalWeb(nullptr);
    far->SetSignalWeb(nullptr);
}

// Each peg is made in its own web, but the first three share the point (0,0) on layer 0.
TEST_F(LayerPegTest, IDLRanksThePegsOnOnePointOfTheLayer) {
    CopperBoard board;
    PegWeb* lone = board.Web("{ 500 500 }");
    EXPECT_EQ(lone->FirstPeg()->IDL(), 0);
    // Three pegs on (0,0), in three webs: no trace, one trace, two traces.
    PegWeb* two = board.Web("{ 0 0 { 0 10 } 10 0 }");
    PegWeb* none = board.Web("{ 0 0 }");
    PegWeb* one = board.Web("{ 0 0 20 0 }");
    EXPECT_EQ(none->FirstPeg()->IDL(), 0);
    EXPECT_EQ(one->FirstPeg()->IDL(), -1);
    EXPECT_EQ(two->FirstPeg()->IDL(), -2);
    // A peg on another layer does not count.
    PegWeb* elsewhere = board.Web("{ 0 0 }", 1);
    // The second argument to Web puts this web on layer 1, so it does not share a point with the
    // layer 0 pegs.
    EXPECT_EQ(elsewhere->FirstPeg()->IDL(), 0);
}

TEST_F(LayerPegTest, SpacingNeededTakesTheLargerSpacingAndHalfTheWidths) {
    CopperBuilder copper;
    LayerPeg* peg = copper.NewPeg(0, 0);
    // With no traces both maxima are zero, so SpacingNeeded reduces to max(0, 10) + (0 + 8) / 2 =
    // 14 mil.
    EXPECT_DOUBLE_EQ(peg->MaxTraceWidth(), 0.0);
    EXPECT_DOUBLE_EQ(peg->MaxSpacing(), 0.0);
    EXPECT_DOUBLE_EQ(peg->SpacingNeeded(10 * kMil, 8 * kMil), 10 * kMil + 4 * kMil);

    // The Join arguments after the two pegs are the width and then the spacing: width 10 and
    // spacing 8 here, width 12 and spacing 6 next.
    copper.Join(peg, copper.NewPeg(100, 0), 10 * kMil, 8 * kMil);
    copper.Join(copper.NewPeg(0, 100), peg, 12 * kMil, 6 * kMil);
    // The maxima are taken over both traces, whichever end of each trace the peg is on: widths 10
    // and 12, spacings 8 and 6.
    EXPECT_DOUBLE_EQ(peg->MaxTraceWidth(), 12 * kMil);
    EXPECT_DOUBLE_EQ(peg->MaxSpacing(), 8 * kMil);
    // max(8, 10) + (12 + 8) / 2 = 20 mil.
    EXPECT_DOUBLE_EQ(peg->SpacingNeeded(10 * kMil, 8 * kMil), 20 * kMil);
    EXPECT_DOUBLE_EQ(peg->BareTraceSpacing(10 * kMil, 8 * kMil), 20 * kMil);
    // The peg's own spacing wins over a smaller one asked for: max(8, 5) + (12 + 0) / 2.
    EXPECT_DOUBLE_EQ(peg->SpacingNeeded(5 * kMil, 0), 14 * kMil);
    // A plain peg has no pad, so its pad spacing is zero while the trace spacing matches
    // SpacingNeeded.
    EXPECT_DOUBLE_EQ(peg->BarePadSpacing(10 * kMil, 8 * kMil), 0.0);
}

TEST_F(LayerPegTest, WhereatSetsTheFacesThePointLiesBeyond) {
    struct Case {
        const char* name;
        Peg point;
        int mask;
    };
    // Every face of the octagon lies 1000 dots from the centre; the corner faces are measured
    // along the diagonal, where (x + y) / sqrt(2) = 1000.
    const double distance = 1000;
    // Bit i stands for face i. Going counterclockwise from the upper right corner face, face 1 is
    // the top, face 3 the left, face 5 the bottom and face 7 the right. For (1000, 0) only the
    // right face is reached, because the diagonal distance is 1000 / sqrt(2), about 707, which is
    // less than 1000.
    const Case cases[] = {
        {"straight right at twice the distance", Peg(2000, 0), 0x01 | 0x40 | 0x80},
        {"straight up at twice the distance", Peg(0, 2000), 0x01 | 0x02 | 0x04},
        {"down and left", Peg(-2000, -2000), 0x08 | 0x10 | 0x20},
        {"on the right face counts as beyond it", Peg(1000, 0), 0x80},
        {"just inside the right face", Peg(999, 0), 0},
        {"at the centre", Peg(0, 0), 0},
        {"inside near a corner", Peg(500, 500), 0},
    };
    CopperBuilder copper;
    LayerPeg* shape = copper.NewPeg(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerPeg* point = copper.NewPeg(c.point.X(), c.point.Y());
        // The point is the peg that Whereat is called on, and shape is the octagon it is measured
        // against.
        EXPECT_EQ(point->Whereat(*shape, distance), c.mask);
    }
    // The mask is relative to the shape's position.
    LayerPeg* moved = copper.NewPeg(5000, 7000);
    LayerPeg* right = copper.NewPeg(7000, 7000);
    // The offset from (5000,7000) to (7000,7000) is (2000,0), so this gives the same mask as the
    // first case.
    EXPECT_EQ(right->Whereat(*moved, distance), 0x01 | 0x40 | 0x80);
}

TEST_F(LayerPegTest, CornerTablesNameTheEndsOfOneRunOfFaces) {
    struct Case {
        const char* name;
        int mask;
        int left;
        int right;
    };
    // For one unbroken run of faces from face a up to face b, counting modulo 8, the right corner
    // is a and the left corner is b + 1. Faces 6, 7 and 0 give 6 and 1, and faces 0 to 6 give 0
    // and 7. An empty mask, a full mask or a mask with more than one run has no such ends.
    const Case cases[] = {
        {"face 0", 0x01, 1, 0},
        {"face 7", 0x80, 0, 7},
        {"faces 0 to 2", 0x07, 3, 0},
        {"faces 6, 7 and 0 wrap round", 0xC1, 1, 6},
        {"seven faces", 0x7F, 7, 0},
        {"no face", 0x00, LayerPeg::kNoCorner, LayerPeg::kNoCorner},
        {"all faces", 0xFF, LayerPeg::kNoCorner, LayerPeg::kNoCorner},
        {"two runs", 0x05, LayerPeg::kNoCorner, LayerPeg::kNoCorner},
        {"four runs", 0x55, LayerPeg::kNoCorner, LayerPeg::kNoCorner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerPeg::LeftCorner(c.mask), c.left);
        EXPECT_EQ(LayerPeg::RightCorner(c.mask), c.right);
    }
}

TEST_F(LayerPegTest, PegAtStepsAlongTheCornerDirectionRoundingAwayFromZero) {
    CopperBuilder copper;
    // Corner 0 lies at (+d, +0.414d) from the peg and corner 2 at (-0.414d, +d); corners 5 and 7
    // mirror these below the x axis.
    LayerPeg* peg = copper.NewPeg(1000, 2000);
    // 0.414213562 x 10000 = 4142.13562, which rounds away from zero.
    EXPECT_EQ(peg->PegAt(0, 10000), Peg(11000, 6143));
    EXPECT_EQ(peg->PegAt(2, 10000), Peg(1000 - 4143, 12000));
    EXPECT_EQ(peg->PegAt(5, 10000), Peg(1000 - 4143, -8000));
    EXPECT_EQ(peg->PegAt(7, 10000), Peg(11000, 2000 - 4143));
    // For a plain peg the bare line corner is the same as PegAt, while the bare pad corner
    // collapses to the peg's own position, since there is no pad.
    EXPECT_EQ(peg->BareLinePegAt(0, 10000), peg->PegAt(0, 10000));
    EXPECT_EQ(peg->BarePadPegAt(0, 10000), peg->Pos());
}

TEST_F(LayerPegTest, InterferesInsideTheGrownOctagonOnly) {
    // A bare peg at the origin and traces of spacing 100,000 and width 0: the octagon grown by
    // 100,000 dots, whose top face is y = 100,000 and whose corner faces lie at
    // (x + y) / sqrt(2) = 100,000, that is x + y = 141,421.
    struct Case {
        const char* name;
        Peg from;
        Peg to;
        bool interferes;
    };
    // Each slanted case runs along x + y = constant. With 141,000 the line is below 141,421 and
    // inside; with 142,000 it is outside.
    const Case cases[] = {
        {"level, just inside the top face", Peg(-500000, 99000), Peg(500000, 99000), true},
        {"level, just outside the top face", Peg(-500000, 101000), Peg(500000, 101000), false},
        {"upright, just inside the right face", Peg(99000, -500000), Peg(99000, 500000), true},
        {"upright, just outside the right face", Peg(101000, 500000), Peg(101000, -500000), false},
        {"slanted, just inside a corner face", Peg(-300000, 441000), Peg(441000, -300000), true},
        {"slanted, just outside a corner face", Peg(-300000, 442000), Peg(442000, -300000), false},
        {"an end inside, pointing away", Peg(50000, 0), Peg(900000, 0), true},
        {"both ends inside", Peg(-10, 0), Peg(10, 0), true},
        {"stopping short of the octagon", Peg(-500000, 0), Peg(-150000, 0), false},
        {"passing far away", Peg(-500000, 500000), Peg(500000, 500000), false},
        {"through the centre", Peg(-500000, -500000), Peg(500000, 500000), true},
    };
    // Only the trace is tested; the peg has no traces of its own, so its maximum width and spacing
    // are both zero.
    CopperBuilder copper;
    LayerPeg* peg = copper.NewPeg(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NewTrace takes the width and then the spacing, the same order as Join.
        Trace* trace = copper.NewTrace(copper.NewPeg(c.from.X(), c.from.Y()),
                                       copper.NewPeg(c.to.X(), c.to.Y()), 0, 100000);
        EXPECT_EQ(peg->Interferes(*trace), c.interferes);
        // The test does not depend on the trace's direction.
        Trace* reversed = copper.NewTrace(trace->Peg2(), trace->Peg1(), 0, 100000);
        EXPECT_EQ(peg->Interferes(*reversed), c.interferes);
    }
}

TEST_F(LayerPegTest, APinPadInterferesByItsOwnOutlineAndSpacing) {
    // A pad at the origin, a rectangle of 200,000 x 100,000 dots (corners cut by one dot), and
    // traces of spacing 50,000 and width 0: its faces grown by 50,000 lie at x = 150,000 and
    // y = 100,000, its corner faces at x + y = 149,999 + 50,000 x sqrt(2) = 220,710. With a
    // spacing of 20,000 on the shape itself, each lies 20,000 further out.
    DumpPadsAtEnd dumpShapes;
    struct Case {
        const char* name;
        Peg from;
        Peg to;
        bool interferes;
        bool withShapeSpacing;
    };
    // The last column says whether the pad with a spacing of 20,000 of its own interferes anyway.
    // For example, 101,000 lies between the grown top face at 100,000 and 120,000. At 121,000 the
    // line is beyond both, and for the slants 221,500 is beyond 220,710 but within 220,710 +
    // 20,000 x sqrt(2), about 248,994.
    const Case cases[] = {
        {"level, just inside the top face", Peg(-500000, 99000), Peg(500000, 99000), true, true},
        {"level, just outside the top face", Peg(-500000, 101000), Peg(500000, 101000), false,
         true},
        {"level, outside even the spacing", Peg(-500000, 121000), Peg(500000, 121000), false,
         false},
        {"upright, just inside the right face", Peg(149000, -500000), Peg(149000, 500000), true,
         true},
        {"upright, just outside the right face", Peg(151000, 500000), Peg(151000, -500000), false,
         true},
        {"slanted, just inside a corner face", Peg(-300000, 520000), Peg(520000, -300000), true,
         true},
        {"slanted, just outside a corner face", Peg(-300000, 521500), Peg(521500, -300000), false,
         true},
    };
    CopperBuilder copper;
    // The two pads differ only in the spacing set in their pad type. Neither has a pin or a web;
    // each gets only an isolated pad shape.
    PinPeg pad;
    PinPeg spaced;
    pad.SetIsolatedPadType(PadType::BuildPad('R', 200000, 100000, 0, 0.0));
    spaced.SetIsolatedPadType(PadType::BuildPad('R', 200000, 100000, 20000, 0.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace* trace = copper.NewTrace(copper.NewPeg(c.from.X(), c.from.Y()),
                                       copper.NewPeg(c.to.X(), c.to.Y()), 0, 50000);
        EXPECT_EQ(pad.Interferes(*trace), c.interferes);
        EXPECT_EQ(spaced.Interferes(*trace), c.interferes || c.withShapeSpacing);
    }
    // A bare peg keeps only the spacing: the trace inside the pad's top face passes it.
    Trace* level =
        copper.NewTrace(copper.NewPeg(-500000, 99000), copper.NewPeg(500000, 99000), 0, 50000);
    // For the bare peg the needed distance is max(0, 50,000) + 0 = 50,000, and the line at y =
    // 99,000 stays outside that.
    EXPECT_FALSE(copper.NewPeg(0, 0)->Interferes(*level));
}

TEST_F(LayerPegTest, AFaceMaskNamingNoCornerCountsAsInterfering) {
    // A width of -400,000 makes the needed distance -200,000: both ends then lie beyond all eight
    // faces, a mask that names no corner of the eight-entry tables.
    CopperBuilder copper;
    LayerPeg* peg = copper.NewPeg(0, 0);
    // The trace is built with width -400,000 and spacing 0, so SpacingNeeded(0, -400,000) = max(0,
    // 0) + (0 - 400,000) / 2 = -200,000.
    Trace* trace = copper.NewTrace(copper.NewPeg(100000, 0), copper.NewPeg(0, 100000), -400000, 0);
    // With a negative distance every face lies behind the point (100,000, 0), so all eight bits
    // are set.
    ASSERT_EQ(trace->Peg1()->Whereat(*peg, peg->SpacingNeeded(0, -400000)), 0xFF);
    EXPECT_TRUE(peg->Interferes(*trace));
}

TEST_F(LayerPegTest, PointsTowardsLooksAtTheFirstTwoNeighbours) {
    CopperBuilder copper;
    LayerPeg* bend = copper.NewPeg(0, 0);
    copper.Join(bend, copper.NewPeg(100, 0));
    copper.Join(bend, copper.NewPeg(-100, 0));
    LayerPeg* end = copper.NewPeg(500, 500);
    copper.Join(end, copper.NewPeg(600, 500));
    const bool three[3] = {true, true, true};
    SlotPeg branch = MakeSlotPeg(copper, three);
    struct Case {
        const char* name;
        const LayerPeg* peg;
        FloatVector target;
        bool towards;
    };
    // For the bend at the origin, with arms to (100,0) and (-100,0), the target (0,100) lies
    // across both arms. (100,50) leans along the first arm and (-100,50) along the second; a full
    // peg answers true whatever the target.
    const Case cases[] = {
        {"across both arms", bend, FloatVector(0, 100), true},
        {"along the first arm", bend, FloatVector(100, 50), false},
        {"along the second arm", bend, FloatVector(-100, 50), false},
        {"a loose end, away from its arm", end, FloatVector(400, 500), true},
        {"a loose end, along its arm", end, FloatVector(700, 500), false},
        {"a full peg always", branch.peg, FloatVector(100, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.peg->PointsTowards(c.target), c.towards);
    }
}

TEST_F(LayerPegTest, UnstableBends) {
    struct Case {
        const char* name;
        Peg first;
        Peg second;
        int32_t secondWidth;
        int tieCorner; // -1: the bend is held by no tie
        bool unstable;
    };
    // Cases are given as the two far ends, the second trace's width and the optional tie corner.
    // Both traces have spacing 5 and the first has width 10. A straight run counts as unstable
    // only when both widths match. An acute angle counts only when tied. A tied right angle
    // depends on which corner holds it, so corner 4 gives unstable while corner 0 does not.
    const Case cases[] = {
        {"straight through", Peg(-1000, 0), Peg(1000, 0), 10, -1, true},
        {"straight through, another width", Peg(-1000, 0), Peg(1000, 0), 12, -1, false},
        {"a right angle, untied", Peg(-1000, 0), Peg(0, -1000), 10, -1, false},
        {"an acute angle, untied", Peg(-1000, 0), Peg(-1000, -100), 10, -1, false},
        {"an acute angle, tied", Peg(-1000, 0), Peg(-1000, -100), 10, 0, true},
        {"a right angle opening away from the tie", Peg(-1000, 0), Peg(0, -1000), 10, 4, true},
        {"a right angle opening towards the tie", Peg(-1000, 0), Peg(0, -1000), 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        LayerPeg* bend = copper.NewPeg(0, 0);
        copper.Join(copper.NewPeg(c.first.X(), c.first.Y()), bend, 10, 5);
        copper.Join(bend, copper.NewPeg(c.second.X(), c.second.Y()), c.secondWidth, 5);
        if (c.tieCorner >= 0) {
            (new Supporter(copper.NewPeg(5000, 5000), bend, c.tieCorner))->Attach();
        }
        EXPECT_EQ(bend->Unstable(), c.unstable);
    }

    CopperBuilder copper;
    LayerPeg* lone = copper.NewPeg(0, 0);
    LayerPeg* end = copper.NewPeg(10, 0);
    copper.Join(end, copper.NewPeg(20, 0));
    const bool three[3] = {true, true, true};
    SlotPeg branch = MakeSlotPeg(copper, three);
    // A peg with no trace, a loose end and a full peg are never reported unstable; only two-trace
    // bends are classified.
    EXPECT_FALSE(lone->Unstable());
    EXPECT_FALSE(end->Unstable());
    EXPECT_FALSE(branch.peg->Unstable());
}

// The structure of one peg: its position and, per slot, the trace and that trace's two ends.
struct PegShape {
    // Pointer identity only; the test compares objects, never positions.
    const LayerPeg* peg;
    const Trace* slot[3];
    // ends[i] holds Peg1 and Peg2 of slot i's trace, or two nulls when the slot is empty.
    const LayerPeg* ends[3][2];
};

PegShape ShapeOf(const LayerPeg* peg) {
    PegShape shape{peg, {}, {}};
    for (int i = 0; i < 3; ++i) {
        shape.slot[i] = peg->TraceN(i);
        shape.ends[i][0] = shape.slot[i] ? shape.slot[i]->Peg1() : nullptr;
        shape.ends[i][1] = shape.slot[i] ? shape.slot[i]->Peg2() : nullptr;
    }
    return shape;
}

void ExpectSameShape(const PegShape& before, const PegShape& after) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The same Trace object must sit in the same slot, not just a trace between the same pegs.
        EXPECT_EQ(after.slot[i], before.slot[i]);
        // Only which two pegs a trace joins counts; its direction is not kept.
        if (before.slot[i] != nullptr && after.slot[i] != nullptr) {
            const bool same =
                after.ends[i][0] == before.ends[i][0] && after.ends[i][1] == before.ends[i][1];
            const bool swapped =
                after.ends[i][0] == before.ends[i][1] && after.ends[i][1] == before.ends[i][0];
            EXPECT_TRUE(same || swapped);
        }
    }
}

TEST_F(LayerPegTest, ExtractThenInsertPegRestoresTheBend) {
    // Extraction keeps one trace between the two neighbours and drops the other; inserting the
    // peg back with the dropped trace (the undo of an extraction) must give back the same
    // objects in the same places, whichever trace was kept.
    struct Case {
        const char* name;
        bool keepFirst;
    };
    // Both directions are run because the kept trace is a different object in each, and the undo
    // must restore the objects to their original slots whichever one was kept.
    const Case cases[] = {
        {"keeping the second trace", false},
        {"keeping the first trace", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        LayerPeg* a = copper.NewPeg(0, 0);
        LayerPeg* bend = copper.NewPeg(100, 50);
        LayerPeg* b = copper.NewPeg(200, 0);
        // This extra trace fills a's slot 1, so the trace to the bend sits in slot 2 and the
        // restore has to put it back there.
        copper.Join(a, copper.NewPeg(0, 100)); // a has another trace before this one
        Trace* first = copper.Join(bend, a, 10, 5);
        Trace* second = copper.Join(bend, b, 12, 6);
        copper.Join(b, copper.NewPeg(300, 0));
        const PegShape beforeA = ShapeOf(a);
        const PegShape beforeBend = ShapeOf(bend);
        const PegShape beforeB = ShapeOf(b);

        Trace* kept = c.keepFirst ? first : second;
        Trace* dropped = c.keepFirst ? second : first;
        // Extract moves the kept trace so that it runs from a to b and takes the bend out of both
        // traces.
        bend->Extract(kept);
        EXPECT_TRUE(bend->isolated());
        EXPECT_EQ(a->TraceConnecting(b), kept);
        EXPECT_EQ(b->TraceConnecting(a), kept);
        // The kept trace runs from a to b in both cases, even though the bend was Peg1 of both
        // traces before.
        EXPECT_EQ(kept->Peg1(), a);
        EXPECT_EQ(kept->Peg2(), b);
        // Each neighbour keeps two traces: its other trace plus the kept one, which now stands for
        // the dropped one.
        EXPECT_EQ(a->TraceCount(), 2);
        EXPECT_EQ(b->TraceCount(), 2);

        // Giving InsertPeg the dropped trace makes it reuse that object instead of making a new
        // one.
        kept->InsertPeg(bend, dropped);
        ExpectSameShape(beforeA, ShapeOf(a));
        ExpectSameShape(beforeBend, ShapeOf(bend));
        ExpectSameShape(beforeB, ShapeOf(b));
        // Widths stay with their own trace objects; the kept trace does not take on the dropped
        // trace's width.
        EXPECT_EQ(first->GetWidth(), 10);
        EXPECT_EQ(second->GetWidth(), 12);
    }
}

TEST_F(LayerPegTest, InsertPegWithoutATraceMakesTheHalfTowardsPegOne) {
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(200, 0);
    LayerPeg* middle = copper.NewPeg(100, 0);
    // The trace is width 10 and spacing 5, and it is selected, so the test can check that each of
    // these is copied to the new half.
    Trace* trace = copper.Join(a, b, 10, 5);
    trace->SetSelected(true);
    // With no trace given, InsertPeg makes a new trace for the half towards Peg1, a, and keeps the
    // original for the half towards b.
    trace->InsertPeg(middle);
    Trace* half = a->TraceConnecting(middle);
    ASSERT_NE(half, nullptr);
    // The new half was made by InsertPeg, not by the builder, so it is passed to the builder here.
    copper.Adopt(half);
    EXPECT_EQ(half->Peg1(), middle);
    EXPECT_EQ(half->Peg2(), a);
    EXPECT_EQ(half->GetWidth(), 10);
    EXPECT_EQ(half->GetSpacing(), 5);
    EXPECT_TRUE(half->Selected());
    EXPECT_EQ(trace->Peg1(), middle);
    EXPECT_EQ(trace->Peg2(), b);
    EXPECT_EQ(middle->FirstTrace(), half);
    EXPECT_EQ(middle->SecondTrace(), trace);
    // The two outer pegs are no longer joined directly; each now links only to the middle peg.
    EXPECT_EQ(a->TraceConnecting(b), nullptr);
}

TEST_F(LayerPegTest, DeletingAPegDetachesEveryTieOnIt) {
    struct Case {
        const char* name;
        bool deleteBase;
    };
    const Case cases[] = {
        {"the base of two ties", true},
        {"a corner held by a tie", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pegs are held by unique_ptr so that reset runs the peg's destructor at a chosen
        // moment in the test.
        auto base = std::make_unique<LayerPeg>();
        auto corner = std::make_unique<LayerPeg>();
        auto other = std::make_unique<LayerPeg>();
        auto* held = new Supporter(base.get(), corner.get(), 2);
        held->Attach();
        auto* second = new Supporter(base.get(), other.get(), 5);
        second->Attach();
        // Attach puts the newest tie at the head of the base's list, so second comes first and
        // links on to held.
        ASSERT_EQ(base->Supports(), second);
        ASSERT_EQ(second->Next(), held);
        ASSERT_EQ(corner->Support(), held);
        if (c.deleteBase) {
            // Destroying the base takes every tie on it out of the count and clears the Support of
            // both held pegs.
            base.reset();
            EXPECT_EQ(corner->Support(), nullptr);
            EXPECT_EQ(other->Support(), nullptr);
            EXPECT_EQ(Supporter::Count(), 0);
        } else {
            // Destroying a held peg removes only its own tie, which is unlinked from the base's
            // list, and the other tie stays attached.
            corner.reset();
            EXPECT_EQ(base->Supports(), second);
            EXPECT_EQ(second->Next(), nullptr);
            EXPECT_EQ(Supporter::Count(), 1);
        }
    }
}

TEST_F(LayerPegTest, DetachUnlinksATieFromTheMiddleOfItsBasesList) {
    auto base = std::make_unique<LayerPeg>();
    auto first = std::make_unique<LayerPeg>();
    auto middle = std::make_unique<LayerPeg>();
    auto last = std::make_unique<LayerPeg>();
    // The ties are made in order 0, 1 and 2, so after attaching, the base's list runs last,
    // middle, first.
    auto* tieFirst = new Supporter(base.get(), first.get(), 0);
    auto* tieMiddle = new Supporter(base.get(), middle.get(), 1);
    auto* tieLast = new Supporter(base.get(), last.get(), 2);
    tieFirst->Attach();
    tieMiddle->Attach();
    tieLast->Attach();
    // Detach clears the held peg's Support and links the previous entry straight to the next, but
    // it leaves the tie object alive.
    tieMiddle->Detach();
    EXPECT_EQ(base->Supports(), tieLast);
    EXPECT_EQ(tieLast->Next(), tieFirst);
    EXPECT_EQ(middle->Support(), nullptr);
    // The detached tie is deleted here. The two still attached are left to base's destructor,
    // which removes them as the previous test shows.
    delete tieMiddle;
}

TEST_F(LayerPegTest, SwapSignalWithExchangesTraceSlotsAndRepointsTheTraces) {
    CopperBuilder copper;
    LayerPeg* left = copper.NewPeg(0, 0);
    LayerPeg* right = copper.NewPeg(100, 0);
    Trace* fromLeft = copper.Join(left, copper.NewPeg(0, 50));
    Trace* fromRight = copper.Join(copper.NewPeg(100, 50), right);
    Trace* between = copper.Join(left, right);
    // Both pegs begin with a trace in slot 1, and the trace between them is in slot 2 of each.
    left->SwapSignalWith(*right);
    EXPECT_EQ(right->Trace1(), fromLeft);
    EXPECT_EQ(left->Trace1(), fromRight);
    // The traces are repointed at whichever end held the old peg: Peg1 for fromLeft and Peg2 for
    // fromRight.
    EXPECT_EQ(fromLeft->Peg1(), right);
    EXPECT_EQ(fromRight->Peg2(), left);
    // The trace joining the two still joins them.
    EXPECT_EQ(left->TraceConnecting(right), between);
    EXPECT_EQ(right->TraceConnecting(left), between);
}

TEST_F(LayerPegTest, BoundsGrowByHalfTheWidestTrace) {
    CopperBuilder copper;
    LayerPeg* peg = copper.NewPeg(1000, 2000);
    copper.Join(peg, copper.NewPeg(5000, 2000), 9, 0);
    copper.Join(peg, copper.NewPeg(1000, 5000), 4, 0);
    // The rectangle starts as the peg's own point; top is the larger y here, so y grows upward.
    BigRect rect;
    rect.left = rect.right = 1000;
    rect.top = rect.bottom = 2000;
    // Only the widest trace counts, so width 4 changes nothing.
    peg->ExpandRect(rect);
    // (9 + 1) / 2 = 5 dots on each side.
    EXPECT_EQ(rect.left, 995);
    EXPECT_EQ(rect.right, 1005);
    EXPECT_EQ(rect.bottom, 1995);
    EXPECT_EQ(rect.top, 2005);

    Peg lowerLeft(3000, 1000);
    Peg upperRight(4000, 1500);
    // FindBounds widens the corners to take in the peg's position but never shrinks them. Its x of
    // 1000 lowers the left edge, and its y of 2000 raises the top edge, while the bottom keeps
    // 1000 and the right keeps 4000.
    peg->FindBounds(lowerLeft, upperRight);
    EXPECT_EQ(lowerLeft, Peg(1000, 1000));
    EXPECT_EQ(upperRight, Peg(4000, 2000));
}

TEST_F(LayerPegTest, RotateTurnsAPlainPegAboutTheCentre) {
    CopperBuilder copper;
    LayerPeg* peg = copper.NewPeg(2000, 1000);
    // The peg is offset (1000, 0) from the centre; turning that by 90 degrees gives (0, 1000), so
    // the peg lands at (1000, 2000).
    peg->Rotate(Peg(1000, 1000), 90, Sine(90), Cosine(90));
    EXPECT_EQ(peg->Pos(), Peg(1000, 2000));
}

TEST_F(LayerPegTest, LayerPegsCompOrdersPlainPegsByTheirTraces) {
    CopperBuilder copper;
    // All five pegs share the point (0,0), so only their traces can order them.
    LayerPeg* bare = copper.NewPeg(0, 0);
    LayerPeg* oneNear = copper.NewPeg(0, 0);
    LayerPeg* oneFar = copper.NewPeg(0, 0);
    LayerPeg* oneWide = copper.NewPeg(0, 0);
    LayerPeg* two = copper.NewPeg(0, 0);
    copper.Join(oneNear, copper.NewPeg(10, 0), 5, 5);
    copper.Join(copper.NewPeg(20, 0), oneFar, 5, 5); // the far end may be either end
    copper.Join(oneWide, copper.NewPeg(10, 0), 6, 5);
    // Rows are sorted before comparing, so slot order does not matter.
    copper.Join(two, copper.NewPeg(30, 0), 5, 5);
    copper.Join(two, copper.NewPeg(10, 0), 5, 5);
    // Fewer traces sort first. Among single traces the far end's position decides before width
    // does: oneNear and oneWide both end at (10,0) and are ordered by width 5 before 6, and
    // oneFar, ending at (20,0), comes after both.
    const LayerPeg* ordered[] = {bare, oneNear, oneWide, oneFar, two};
    for (std::size_t i = 0; i < std::size(ordered); ++i) {
        SCOPED_TRACE(i);
        // Each check runs both ways and against the peg itself, so the ordering is strict:
        // irreflexive and one-sided.
        EXPECT_FALSE(LayerPegsComp(ordered[i], ordered[i]));
        for (std::size_t j = i + 1; j < std::size(ordered); ++j) {
            EXPECT_TRUE(LayerPegsComp(ordered[i], ordered[j]));
            EXPECT_FALSE(LayerPegsComp(ordered[j], ordered[i]));
        }
    }
    // Pegs with the same copper cannot be told apart: neither sorts first.
    LayerPeg* twin = copper.NewPeg(0, 0);
    copper.Join(twin, copper.NewPeg(10, 0), 5, 5);
    EXPECT_FALSE(LayerPegsComp(twin, oneNear));
    EXPECT_FALSE(LayerPegsComp(oneNear, twin));
}

TEST_F(LayerPegTest, LayerPegsCompPutsNetsThenPadsThenTraces) {
    DumpPadsAtEnd dumpShapes;
    Signal netA("netA");
    Signal netB("netB");
    SuperWeb onA(&netA);
    SuperWeb onB(&netB);
    Pin first;
    Pin second;
    first.SetName("1");
    second.SetName("2");
    // Both pad types are circles ('C') that differ only in size, 10,000 against 20,000 dots.
    const PadType* small = PadType::BuildPad('C', 10000, 10000, 0, 0.0);
    const PadType* large = PadType::BuildPad('C', 20000, 20000, 0, 0.0);
    // Builds a pad peg on a pin with the given isolated and connected shapes; a null connected
    // shape is one of the cases ordered.
    auto pad = [&](Pin* pin, const PadType* isolated, const PadType* connected) {
        auto made = std::make_unique<PinPeg>();
        made->SetIsolatedPadType(isolated);
        made->SetConnectedPadType(connected);
        made->SetPin(pin);
        return made;
    };
    CopperBuilder copper;
    const auto padOnA = pad(&first, large, large);
    padOnA->SetSignalWeb(&onA);
    LayerPeg* plainOnA = copper.NewPeg(0, 0);
    plainOnA->SetSignalWeb(&onA);
    LayerPeg* bareOnB = copper.NewPeg(0, 0);
    bareOnB->SetSignalWeb(&onB);
    LayerPeg* tracedOnB = copper.NewPeg(0, 0);
    tracedOnB->SetSignalWeb(&onB);
    copper.Join(tracedOnB, copper.NewPeg(10, 0));
    const auto smallPad = pad(&second, small, small);
    const auto firstPin = pad(&first, large, large);
    const auto secondPin = pad(&second, large, large);
    const auto noConnected = pad(&first, small, nullptr);
    LayerPeg* bare = copper.NewPeg(0, 0);
    LayerPeg* traced = copper.NewPeg(0, 0);
    copper.Join(traced, copper.NewPeg(10, 0));
    // A net sorts first, by name; then pads, by shape and then by pin; then plain pegs by traces.
    const struct {
        const char* name;
        const LayerPeg* peg;
    } ordered[] = {
        {"pad on netA", padOnA.get()},
        {"plain peg on netA", plainOnA},
        {"bare peg on netB", bareOnB},
        {"traced peg on netB", tracedOnB},
        {"smaller pad", smallPad.get()},
        {"pad of pin 1", firstPin.get()},
        {"pad of pin 2", secondPin.get()},
        {"pad without a connected shape", noConnected.get()},
        {"bare peg", bare},
        {"traced peg", traced},
    };
    for (std::size_t i = 0; i < std::size(ordered); ++i) {
        SCOPED_TRACE(ordered[i].name);
        EXPECT_FALSE(LayerPegsComp(ordered[i].peg, ordered[i].peg));
        for (std::size_t j = i + 1; j < std::size(ordered); ++j) {
            SCOPED_TRACE(ordered[j].name);
            EXPECT_TRUE(LayerPegsComp(ordered[i].peg, ordered[j].peg));
            EXPECT_FALSE(LayerPegsComp(ordered[j].peg, ordered[i].peg));
        }
    }
    // Equal pads of one pin cannot be told apart by their pads: their traces decide.
    const auto twin = pad(&first, large, large);
    EXPECT_FALSE(LayerPegsComp(twin.get(), firstPin.get()));
    EXPECT_FALSE(LayerPegsComp(firstPin.get(), twin.get()));
    // One trace is enough to separate the twins, and the pad without traces sorts first, the same
    // rule as for plain pegs.
    copper.Join(twin.get(), copper.NewPeg(10, 0));
    EXPECT_TRUE(LayerPegsComp(firstPin.get(), twin.get()));
    EXPECT_FALSE(LayerPegsComp(twin.get(), firstPin.get()));

    // The pads and pegs are taken off the super webs and the pins before those objects, declared
    // earlier, go out of scope at the end of the test.
    for (LayerPeg* peg : {static_cast<LayerPeg*>(padOnA.get()), plainOnA, bareOnB, tracedOnB}) {
        peg->SetSignalWeb(nullptr);
    }
    for (PinPeg* owned : {padOnA.get(), smallPad.get(), firstPin.get(), secondPin.get(),
                          noConnected.get(), twin.get()}) {
        owned->SetPin(nullptr);
    }
    onA.Forget();
    onB.Forget();
}

TEST_F(LayerPegTest, ReadWebLegReadsWidthsBranchesAndStopsAtItsBrace) {
    CopperBuilder copper;
    LayerPeg* start = copper.NewPeg(0, 0);
    // After W comes the width and after S the spacing. "{ W 7 }" is a branch with its own width,
    // and "{ }" is an empty branch; "next" lies beyond the leg's closing brace.
    CStringToken token("{ W 5 S 6 { W 7 } { } } next");
    // The token is first moved onto the text's first item, here the leg's opening brace, before
    // ReadWebLeg is called.
    ++token;
    start->ReadWebLeg(token, 0, 0);
    // The reader stops on the leg's own closing brace, the outer one, not the inner ones, and does
    // not move past it.
    EXPECT_TRUE(token == "}");
    ++token;
    EXPECT_STREQ(token(), "next");
}

TEST_F(LayerPegTest, ReadWebLegRefusesBrokenLegsCleanly) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
        int line;
        int column;
    };
    // The peg is in no web, so any point it reads cannot be joined.
    const Case cases[] = {
        {"a point that cannot be joined", "{ W 5\n 10 20 }", "cannot be joined", 2, 5},
        {"the text ends inside the leg", "{ W 5 S 6", "ends inside a path", 1, 10},
        {"the text ends inside a branch", "{ { { {", "ends inside a path", 1, 8},
        {"a width without a length", "{ W }", "whole number or length", 1, 5},
        {"a point without its y", "{ 10 }", "whole number or length", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        LayerPeg* start = copper.NewPeg(0, 0);
        CStringToken token(c.text);
        ++token;
        try {
            start->ReadWebLeg(token, 0, 0);
            ADD_FAILURE() << "no error";
        } catch (const ReadError& error) {
            EXPECT_NE(std::strstr(error.Message(), c.message), nullptr) << error.Message();
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
        }
        // A refused leg must leave the starting peg with no traces, even when the error comes
        // after part of the leg was read.
        EXPECT_TRUE(start->isolated());
    }
}

TEST_F(LayerPegTest, ReadWebLegTakesDeeplyNestedBranchesWithoutRecursing) {
    std::string text;
    // The 200,000 nested branches are deep enough that a call per level could run out of stack;
    // the reader is expected to get through them all.
    for (int i = 0; i < 200000; ++i) {
        text += "{ ";
    }
    for (int i = 0; i < 200000; ++i) {
        text += "} ";
    }
    CopperBuilder copper;
    LayerPeg* start = copper.NewPeg(0, 0);
    CStringToken token(text.c_str());
    ++token;
    start->ReadWebLeg(token, 0, 0);
    EXPECT_TRUE(token == "}");
}

TEST_F(LayerPegTest, DeletingAPlantedTraceIsAnInternalFault) {
    // In a debug build the block must end the process with a message containing "planted"; in
    // other builds gtest only runs the block.
    EXPECT_DEBUG_DEATH(
        {
            LayerPeg a;
            LayerPeg b;
            auto* trace = new Trace(&a, &b, 0, 0);
            trace->SetPlanted(true);
            delete trace;
        },
        "planted");
}

} // namespace
