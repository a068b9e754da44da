// Tests of pin pads: the shape in force, identity and order, geometry, plane pads and their sizes,
// turning the surround key, swaps, cutting and extracting, and the pad change records.
#include "parts/PinPeg.h"

#include "support/CopperFixture.h"
#include "support/PadFixture.h"
#include "support/ViewTestSupport.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/BigRect.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/Pin.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Board units per mil. Every mil count in the helpers and cases below is multiplied by it, so
// Circle(60) is 152400 units across.
constexpr int32_t kMil = 2540;

// Pads, shapes and copper: the shapes a test made are freed and the live counts checked after it.
class PinPegTest : public PadTest {
protected:
    // Flushing the undo log here lets the tests read DoOp::HasStuff() as "something since the last
    // flush was logged".
    void SetUp() override {
        PadTest::SetUp();
        DoOp::FlushAll();
    }
    // Order matters here. The undo log is flushed first, then the pad helper is freed before the
    // board it was built on. Only then are the live counts read, so any peg, trace or web a test
    // leaves behind fails the test.
    void TearDown() override {
        DoOp::FlushAll();
        pads_.reset();
        board_.reset();
        EXPECT_EQ(LayerPeg::Count(), 0) << "layer pegs left alive";
        EXPECT_EQ(Trace::Count(), 0) << "traces left alive";
        EXPECT_EQ(PegWeb::Count(), 0) << "webs left alive";
        PadTest::TearDown();
    }

    // BuildPad hands back the same shape for equal arguments. That is why the tests compare shapes
    // by pointer, for example Circle(40) against what was set with Circle(40).
    static const PadType* Circle(int mils) {
        return PadType::BuildPad('C', mils * kMil, mils * kMil, 0, 0.0);
    }
    // The optional spacing is the third size passed to BuildPad. Plane pads are compared against
    // forms such as Rect(70, 50, 10).
    static const PadType* Rect(int widthMils, int heightMils, int spacingMils = 0) {
        return PadType::BuildPad('R', widthMils * kMil, heightMils * kMil, spacingMils * kMil, 0.0);
    }

    // A board of four copper layers (0 and 3 outer).
    CopperBoard& Board() {
        // The board and its pad helper are made lazily on first use. Every helper that places pads
        // calls Board() first, so pads_ is never used before it exists.
        if (board_ == nullptr) {
            board_ = std::make_unique<CopperBoard>(4);
            pads_ = std::make_unique<BoardPads>(*board_);
        }
        return *board_;
    }
    void SetParameters(int layer, const char* block) {
        Board();
        // The block is the layer's parameter text, for example annular ring, void ring and
        // surround width in mils, optionally with Plane.
        pads_->SetParameters(layer, block);
    }
    PinPeg* PadOn(int layer, int32_t xMils, int32_t yMils, const PadType* isolated,
                  const PadType* connected) {
        Board();
        // Positions are in mils. The pad gets the isolated shape and the connected shape; either
        // may be null.
        return pads_->Add(layer, xMils, yMils, isolated, connected);
    }
    LayerPeg* JoinedPeg(PinPeg* pad, int32_t xMils, int32_t yMils, int widthMils = 0) {
        // There is no Board() call here, so the pad must come from PadOn. A width of 0 leaves the
        // trace width to the helper.
        return pads_->Join(pad, xMils, yMils, widthMils);
    }

    std::unique_ptr<CopperBoard> board_;
    std::unique_ptr<BoardPads> pads_;
};

std::string ChangeText(const PinPeg& pad) {
    StringSave out;
    // The record is written against origin (0, 0) with a null third argument, so the text can be
    // compared whole.
    pad.ReportChange(out, Peg(0, 0), nullptr);
    return out.Text();
}

std::string MaskText(const PinPeg& pad) {
    StringSave out;
    // Same as ChangeText, but for the mask pad record, which takes no third argument.
    pad.ReportMaskPadChange(out, Peg(0, 0));
    return out.Text();
}

// ---- The shape in force ----

TEST_F(PinPegTest, TheShapeInForceFollowsTracesAndThePlane) {
    const PadType* isolated = Circle(60);
    const PadType* connected = Circle(50);
    PinPeg* pad = PadOn(1, 0, 0, isolated, connected);
    // With nothing attached, the isolated shape is the one in force.
    EXPECT_EQ(pad->padType(), isolated);

    JoinedPeg(pad, 100, 0);
    // One joined trace is enough to switch to the connected shape.
    EXPECT_EQ(pad->padType(), connected);

    // On a signal plane the plane pad wins whatever is attached.
    SetParameters(1, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    // No net is given, and the ring and surround sizes match the parameters just set on layer 1.
    Board().Layer(1).MakeSignalPlane(nullptr, 20 * kMil, 20 * kMil, 10 * kMil);
    ASSERT_TRUE(pad->Plane());
    EXPECT_EQ(pad->padType(), pad->PlanePadType());
    ASSERT_NE(pad->PlanePadType(), nullptr);
    // Cutting the traces takes the pad back to isolated, yet the plane pad still wins.
    pad->CutPaths();
    EXPECT_TRUE(pad->isolated());
    EXPECT_EQ(pad->padType(), pad->PlanePadType());

    // A pad without shapes answers with nothing.
    PinPeg bare;
    EXPECT_EQ(bare.padType(), nullptr);
    EXPECT_EQ(bare.NormalTable(), nullptr);
    EXPECT_EQ(bare.DeltaTable(), nullptr);
    EXPECT_EQ(bare.SurfaceTable(), nullptr);
    EXPECT_FALSE(bare.ContainsPoint(Peg(0, 0)));
    // A bare pad falls back to the origin for any corner and distance.
    EXPECT_EQ(bare.PegAt(3, 1000.0), Peg(0, 0));
}

TEST_F(PinPegTest, AFreshPadIsItsOwnPinPadWithNothingSet) {
    PinPeg pad;
    EXPECT_EQ(pad.MyPinPeg(), &pad);
    EXPECT_EQ(pad.MyPeg(), static_cast<LayerPeg*>(&pad));
    EXPECT_EQ(pad.Pos(), Peg(0, 0));
    EXPECT_EQ(pad.SurroundKey(), 0);
    EXPECT_EQ(pad.Flags(), 0);
    // All three states start off together with key 0 and no flags.
    EXPECT_FALSE(pad.SurroundSet() || pad.Changed() || pad.Plane());
    // Whatever needs the owner answers null without one.
    EXPECT_EQ(pad.MyPin(), nullptr);
    EXPECT_EQ(pad.MyPart(), nullptr);
    EXPECT_EQ(pad.UpPeg(), nullptr);
    EXPECT_EQ(pad.DownPeg(), nullptr);
}

TEST_F(PinPegTest, AFamilyLackingAShapeIsRefusedAndChangesNothing) {
    const PadType* round = Circle(60);
    PinPeg pad;
    pad.SetPadTypeFamily(PadTypeFamily(round, Circle(40)));
    EXPECT_EQ(pad.IsolatedPadType(), round);
    EXPECT_EQ(pad.ConnectedPadType(), Circle(40));

    // Each family lacks at least one shape: isolated, connected, or both.
    const PadTypeFamily lacking[] = {PadTypeFamily(nullptr, Circle(10)),
                                     PadTypeFamily(Circle(10), nullptr), PadTypeFamily()};
    for (const PadTypeFamily& family : lacking) {
        try {
            pad.SetPadTypeFamily(family);
            ADD_FAILURE() << "a family lacking a shape was taken";
        } catch (const TvError& error) {
            // The refusal is a TvError with this exact message. The loop then checks that the
            // earlier pair is still in place.
            EXPECT_STREQ(error.Message(), "Pad type null.");
        }
        EXPECT_EQ(pad.IsolatedPadType(), round);
        EXPECT_EQ(pad.ConnectedPadType(), Circle(40));
    }
}

#ifndef NDEBUG
TEST_F(PinPegTest, DeletingAnOwnedPadIsAssertedNotThrown) {
    // The check is an assert, so it exists only when NDEBUG is off. Deleting a pad while a pin
    // still points at it must abort with this text.
    EXPECT_DEATH(
        {
            Pin pin;
            auto* pad = new PinPeg;
            pad->SetPin(&pin);
            delete pad;
        },
        "still owns it");
}
#endif

// ---- Identity and order ----

TEST_F(PinPegTest, AssignmentCopiesPositionAndPairOnly) {
    PinPeg from;
    from.SetPosition(10, 20);
    from.SetIsolatedPadType(Circle(60));
    from.SetConnectedPadType(Circle(50));
    from.SetPlanePadType(Circle(90));
    from.SetSurround(375);

    PinPeg to;
    to.SetPlanePadType(Circle(80));
    to.SetChanged(true);
    // Only the position and the isolated/connected pair come across. The target keeps its own
    // plane pad and changed flag, and the source's surround key is not taken.
    to = from;
    EXPECT_EQ(to.Pos(), Peg(10, 20));
    EXPECT_EQ(to.IsolatedPadType(), Circle(60));
    EXPECT_EQ(to.ConnectedPadType(), Circle(50));
    // This is the target's own plane pad, not the source's Circle(90).
    EXPECT_EQ(to.PlanePadType(), Circle(80));
    EXPECT_EQ(to.SurroundKey(), 0);
    EXPECT_TRUE(to.Changed());
    EXPECT_EQ(to.MyPin(), nullptr);
    // Equality also compares the plane pads.
    EXPECT_NE(to, from);
    to.SetPlanePadType(Circle(90));
    EXPECT_EQ(to, from);
}

// Pads with the same three shapes share them: setting one shape of one pad, in any order and
// back again, changes that shape of that pad alone.
TEST_F(PinPegTest, PadsSharingTheirShapesChangeThemOneByOne) {
    // This shape is used by none of the cases, so setting it always makes a visible change.
    const PadType* other = Rect(40, 20);
    struct Case {
        const char* name;
        void (PinPeg::*set)(const PadType*);
        const PadType* (PinPeg::*get)() const;
        const PadType* shape;
    };
    // Each case pairs a setter with its getter and the shape that every pad starts with in that
    // slot.
    const Case cases[] = {
        {"isolated", &PinPeg::SetIsolatedPadType, &PinPeg::IsolatedPadType, Circle(60)},
        {"connected", &PinPeg::SetConnectedPadType, &PinPeg::ConnectedPadType, Circle(50)},
        {"plane", &PinPeg::SetPlanePadType, &PinPeg::PlanePadType, Circle(90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg changed;
        PinPeg kept;
        for (PinPeg* pad : {&changed, &kept}) {
            // Both pads start from the same triple, so they share one interned entry before the
            // change.
            pad->SetPadTypes(cases[0].shape, cases[1].shape, cases[2].shape);
        }
        (changed.*c.set)(other);
        // The loop below checks that the untouched pad and the other two slots of the changed pad
        // still answer the original shapes.
        EXPECT_EQ((changed.*c.get)(), other);
        EXPECT_NE(changed, kept);
        for (const Case& shape : cases) {
            EXPECT_EQ((kept.*shape.get)(), shape.shape);
            if (&shape != &c) {
                EXPECT_EQ((changed.*shape.get)(), shape.shape);
            }
        }
        (changed.*c.set)(nullptr);
        EXPECT_EQ((changed.*c.get)(), nullptr);
        (changed.*c.set)(c.shape);
        EXPECT_EQ(changed, kept);
    }
    // Three nulls are a fresh pad's shapes.
    PinPeg emptied;
    emptied.SetPadTypes(cases[0].shape, cases[1].shape, cases[2].shape);
    emptied.SetPadTypes(nullptr, nullptr, nullptr);
    // A pad emptied this way compares equal to a default-constructed one.
    EXPECT_EQ(emptied, PinPeg());
}

// The pads' interned triples name their shapes and go when the shapes are deleted: shapes made,
// dumped and made again (a design read, closed and read again) leave the table as the first
// making did, not a stale triple more each time.
TEST_F(PinPegTest, InternedShapesGoWithTheShapes) {
    std::size_t made = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            PinPeg round1;
            PinPeg round2;
            PinPeg square;
            round1.SetPadTypes(Circle(60), Circle(50), Circle(90));
            round2.SetPadTypes(Circle(60), Circle(50), Circle(90));
            square.SetPadTypes(Rect(40, 20), Rect(40, 20), nullptr);
            EXPECT_EQ(round1, round2);
            if (round == 0) {
                // Two entries are expected from the first round: round1 and round2 share one
                // triple and square has another. Later rounds must match that count, not grow it.
                made = PinPeg::ShapesInterned();
                EXPECT_EQ(made, 2u);
            }
            EXPECT_EQ(PinPeg::ShapesInterned(), made);
        }
        // Deleting every shape must empty the triple table before the next round rebuilds it.
        PadType::DumpPads();
        EXPECT_EQ(PinPeg::ShapesInterned(), 0u);
    }
}

TEST_F(PinPegTest, PadsKeepTheirShapesWhileManyOtherTriplesAreMade) {
    // Each pad names its triple by a number into the program's table of triples, which moves as
    // it grows: pads made before each growth still answer their own shapes, and pads given equal
    // triples stay equal.
    constexpr int kTriples = 300;
    // Three hundred distinct triples force the table to grow several times while earlier pads
    // still hold their numbers.
    std::vector<PinPeg> pads(kTriples);
    std::vector<PinPeg> again(kTriples);
    auto triple = [](int n) {
        return std::vector<const PadType*>{Circle(1000 + n), Rect(1000 + n, 7), Circle(3000 + n)};
    };
    for (int n = 0; n < kTriples; ++n) {
        const std::vector<const PadType*> shapes = triple(n);
        pads[static_cast<std::size_t>(n)].SetPadTypes(shapes[0], shapes[1], shapes[2]);
    }
    // The second set is filled in reverse order, so each equal triple is looked up again after all
    // the others exist.
    for (int n = kTriples; n-- > 0;) {
        const std::vector<const PadType*> shapes = triple(n);
        again[static_cast<std::size_t>(n)].SetPadTypes(shapes[0], shapes[1], shapes[2]);
    }
    for (int n = 0; n < kTriples; ++n) {
        SCOPED_TRACE(n);
        const PinPeg& pad = pads[static_cast<std::size_t>(n)];
        const std::vector<const PadType*> shapes = triple(n);
        EXPECT_EQ(pad.IsolatedPadType(), shapes[0]);
        EXPECT_EQ(pad.ConnectedPadType(), shapes[1]);
        EXPECT_EQ(pad.PlanePadType(), shapes[2]);
        EXPECT_EQ(pad, again[static_cast<std::size_t>(n)]);
        // The wrap sends pad 299 to compare against pad 0, so every pad is checked against a
        // different triple.
        EXPECT_NE(pad, pads[static_cast<std::size_t>((n + 1) % kTriples)]);
    }
}

TEST_F(PinPegTest, OrderPutsPadsWithShapesFirstThenComparesTheShapes) {
    struct Shapes {
        const PadType* isolated;
        const PadType* connected;
        const PadType* plane;
    };
    struct Case {
        const char* name;
        Shapes a;
        Shapes b;
        bool less;
    };
    const PadType* small = Circle(40);
    const PadType* large = Circle(60);
    // Fields are compared in the order isolated, connected, plane. At the first field where one
    // pad has a shape and the other null, the one with the shape is less. When both have shapes,
    // the smaller shape decides and later fields are not reached.
    const Case cases[] = {
        {"isolated present sorts first", {small, nullptr, nullptr}, {nullptr, large, large}, true},
        {"connected present sorts first", {small, small, nullptr}, {small, nullptr, large}, true},
        {"plane present sorts first", {small, small, large}, {small, small, nullptr}, true},
        {"the isolated shapes decide", {small, large, large}, {large, small, small}, true},
        {"then the connected shapes", {small, small, large}, {small, large, small}, true},
        {"then the plane pads", {small, small, small}, {small, small, large}, true},
        {"equal shapes are not less", {small, large, small}, {small, large, small}, false},
        {"no shapes at all", {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg a;
        PinPeg b;
        a.SetIsolatedPadType(c.a.isolated);
        a.SetConnectedPadType(c.a.connected);
        a.SetPlanePadType(c.a.plane);
        b.SetIsolatedPadType(c.b.isolated);
        b.SetConnectedPadType(c.b.connected);
        b.SetPlanePadType(c.b.plane);
        EXPECT_EQ(a < b, c.less);
        // b < a is false in every case. This shows the order is strict: equal triples, including
        // three nulls, are less in neither direction.
        EXPECT_FALSE(b < a);
    }
}

// ---- Geometry ----

TEST_F(PinPegTest, HitTestsUseTheAxisBoxOfTheShapeInForce) {
    PinPeg pad;
    pad.SetPosition(1000, 2000);
    // The rectangle is 400 by 200 units about (1000, 2000). Its box is x 800..1200 and y
    // 1900..2100, edges included.
    pad.SetIsolatedPadType(PadType::BuildPad('R', 400, 200, 0, 0.0));
    struct Case {
        const char* name;
        Peg point;
        bool contains;
        bool closely;
    };
    // CloselyMatches uses a box of half the half-sizes, ±100 by ±50. So (1100, 2050) is on its
    // corner and x = 1101 falls outside it but still inside the full box.
    const Case cases[] = {
        {"centre", Peg(1000, 2000), true, true},
        {"corner of the box", Peg(1200, 2100), true, false},
        {"just outside across x", Peg(1201, 2000), false, false},
        {"just outside across y", Peg(1000, 1899), false, false},
        {"corner of the quarter box", Peg(1100, 2050), true, true},
        {"just beyond the quarter box", Peg(1101, 2000), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pad.ContainsPoint(c.point), c.contains);
        EXPECT_EQ(pad.CloselyMatches(c.point), c.closely);
    }
    // The distance is from the pad's position, not from the box edge: a 300 by 400 offset gives
    // 500.
    EXPECT_DOUBLE_EQ(pad.DistanceTo(Peg(1300, 2400)), 500.0);
}

TEST_F(PinPegTest, BoundsGrowByTheShapeAndTheWidestTrace) {
    // A 40 by 20 mil rectangle gives half sizes of 20 mil across and 10 mil up and down.
    PinPeg* pad = PadOn(1, 0, 0, Rect(40, 20), Rect(40, 20));
    BigRect rect;
    pad->ExpandRect(rect);
    EXPECT_EQ(rect.left, -20 * kMil);
    EXPECT_EQ(rect.right, 20 * kMil);
    EXPECT_EQ(rect.bottom, -10 * kMil);
    EXPECT_EQ(rect.top, 10 * kMil);

    // A trace wider than the pad's height sets the half height, rounded up.
    JoinedPeg(pad, 200, 0, 31);
    BigRect wide;
    pad->ExpandRect(wide);
    EXPECT_EQ(wide.top, (31 * kMil + 1) / 2);
    EXPECT_EQ(wide.left, -20 * kMil);

    Peg lowerLeft(0, 0);
    Peg upperRight(0, 0);
    // FindBounds reports the shape's own box only. The wide trace seen by ExpandRect does not
    // enter it.
    pad->FindBounds(lowerLeft, upperRight);
    EXPECT_EQ(lowerLeft, Peg(-20 * kMil, -10 * kMil));
    EXPECT_EQ(upperRight, Peg(20 * kMil, 10 * kMil));
}

TEST_F(PinPegTest, SpacingNeededAddsTheShapeSpacingAndTheOverflowingTrace) {
    const PadType* shape = Circle(20);
    PinPeg* pad = PadOn(1, 0, 0, shape, shape);
    EXPECT_DOUBLE_EQ(pad->OverflowTraceWidth(), 0.0);
    // With no overflow, the result is the first argument plus half the second: 1000 + 400 / 2.
    EXPECT_DOUBLE_EQ(pad->SpacingNeeded(1000.0, 400.0), 1000.0 + 200.0);

    // A trace wider than twice the max trace radius overflows by the difference.
    JoinedPeg(pad, 300, 0, 40);
    // A 40 mil trace (101600 units) overflows by its width less twice the shape's max trace
    // radius. Half of that overflow is added to the spacing.
    const double overflow = 40 * kMil - 2.0 * shape->GetMaxTraceRadius();
    ASSERT_GT(overflow, 0.0);
    EXPECT_DOUBLE_EQ(pad->OverflowTraceWidth(), overflow);
    EXPECT_DOUBLE_EQ(pad->SpacingNeeded(1000.0, 400.0), overflow / 2 + 1000.0 + 200.0);
}

TEST_F(PinPegTest, WrapPointsAndTablesAreTheShapesOwn) {
    const PadType* shape = Rect(40, 20);
    PinPeg pad;
    pad.SetPosition(5000, -5000);
    pad.SetIsolatedPadType(shape);
    // The pad hands out the shape's own arrays, compared by address.
    EXPECT_EQ(pad.NormalTable(), shape->NormalTable().data());
    EXPECT_EQ(pad.DeltaTable(), shape->DeltaTable().data());
    EXPECT_EQ(pad.SurfaceTable(), shape->SurfaceTable().data());
    // Each of the 8 corners is the pad position, plus the shape's vertex, plus the delta scaled by
    // the distance given.
    for (int corner = 0; corner < 8; ++corner) {
        SCOPED_TRACE(corner);
        FloatVector offset = shape->DeltaTable()[static_cast<std::size_t>(corner)];
        offset *= 1500.0;
        const Peg expected(Peg(pad.Pos(), shape->VertexTable()[static_cast<std::size_t>(corner)]),
                           Peg(offset));
        EXPECT_EQ(pad.PegAt(corner, 1500.0), expected);
    }
    // Corner indices outside 0..7 give the position itself.
    EXPECT_EQ(pad.PegAt(8, 1500.0), pad.Pos());
    EXPECT_EQ(pad.PegAt(-1, 1500.0), pad.Pos());
}

TEST_F(PinPegTest, PinNameOffsetTakesTheLargerHalfSizeTurnedWithTheShape) {
    PinPeg pad;
    // Halving 401 by 201 units gives half sizes 200 and 100. Each coordinate of the offset becomes
    // the larger of itself and that half size: x goes from 150 to 200, and y keeps 150.
    pad.SetIsolatedPadType(PadType::BuildPad('R', 401, 201, 0, 0.0));
    Peg offset(150, 150);
    pad.FindPinNameOffset(offset);
    EXPECT_EQ(offset, Peg(200, 150));

    Peg none(0, 0);
    PinPeg turned;
    // The oval's half sizes (200, 100) are turned by its 30 degrees and truncated toward zero.
    // That gives x = trunc(173.2 - 50) = 123 and y = trunc(100 + 86.6) = 186.
    turned.SetIsolatedPadType(PadType::BuildPad('O', 400, 200, 0, 30.0));
    turned.FindPinNameOffset(none);
    const double radians = 30.0 * 3.1415926 / 180.0;
    EXPECT_EQ(none.X(),
              static_cast<int32_t>(std::trunc(200 * std::cos(radians) - 100 * std::sin(radians))));
    EXPECT_EQ(none.Y(),
              static_cast<int32_t>(std::trunc(200 * std::sin(radians) + 100 * std::cos(radians))));
}

// ---- Plane pads ----

TEST_F(PinPegTest, PlanePadSizesOnAnInnerLayerFollowTheHoleThroughChangeHole) {
    SetParameters(1, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    struct Case {
        const char* name;
        int key;
        int holeMils;
        int diameterMils;
        int spacingMils;
    };
    // Key 0 gives a void with no spacing, sized hole plus 40 mil and rounded up to a multiple of 5
    // mil. Key 0x177 gives a thermal pad with 10 mil spacing, sized hole plus 50 mil and rounded
    // the same way: 41 + 50 = 91 becomes 95.
    const Case cases[] = {
        {"void: 35 + 40 is already a multiple of 5 mil", 0, 35, 75, 0},
        {"void: 33 + 40 rounds up to 75 mil", 0, 33, 75, 0},
        {"thermal: 40 + 40 + 10", 0x177, 40, 90, 10},
        {"thermal: 41 + 40 + 10 rounds up to 95", 0x177, 41, 95, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg* pad = PadOn(1, 0, 0, Circle(60), Circle(60));
        pad->SetSurround(c.key);
        pad->ChangeHole(c.holeMils * kMil);
        const PadType* plane = pad->PlanePadType();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->GetTypeDesignator(), 'C');
        EXPECT_EQ(plane->Width(), c.diameterMils * kMil);
        EXPECT_EQ(plane->Spacing(), c.spacingMils * kMil);
        // The hole change marks the pad changed, and the key set before it survives.
        EXPECT_TRUE(pad->Changed());
        EXPECT_EQ(pad->SurroundKey(), c.key);
    }
    // The change went through the undo log.
    EXPECT_TRUE(DoOp::HasStuff());
    // Without a surround key this pad gets a void. One unit over 35 mil gives 75 mil + 1 unit,
    // which rounds up to the next 5 mil step, 80 mil.
    PinPeg* overOne = PadOn(1, 0, 0, Circle(60), Circle(60));
    overOne->ChangeHole(35 * kMil + 1);
    EXPECT_EQ(overOne->PlanePadType()->Width(), 80 * kMil);
}

TEST_F(PinPegTest, ChangeHoleOnAnOuterLayerGrowsThePadAndOnAPlaneDoesNothing) {
    SetParameters(0, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    // Without an owner the hole is 0: the ring is 40 mil, less than the pad's 60 mil width.
    PinPeg* pad = PadOn(0, 0, 0, Rect(60, 30), Rect(60, 30));
    pad->ChangeHole(40 * kMil);
    ASSERT_NE(pad->PlanePadType(), nullptr);
    // On an outer layer the result is a grown rectangle carrying the surround width as its
    // spacing.
    EXPECT_EQ(pad->PlanePadType(), Rect(70, 50, 10));

    SetParameters(2, "{ Plane AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    PinPeg* onPlane = PadOn(2, 0, 0, Circle(60), Circle(60));
    // Flushing first means HasStuff below reflects only what ChangeHole logged.
    DoOp::FlushAll();
    onPlane->ChangeHole(40 * kMil);
    // On a layer whose parameters say Plane, the hole change neither sets a plane pad nor logs
    // anything.
    EXPECT_EQ(onPlane->PlanePadType(), nullptr);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(PinPegTest, MakePlaneSetsTheKeyOnlyOnceAndMarksVoidsOnASignalPlane) {
    SetParameters(1, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    Signal planeNet("GND");
    Signal otherNet("N1");
    SuperWeb planeWeb(&planeNet);
    SuperWeb otherWeb(&otherNet);

    PinPeg* ofPlaneNet = PadOn(1, 0, 0, Circle(40), Circle(40));
    ofPlaneNet->SetSignalWeb(&planeWeb);
    PinPeg* ofOtherNet = PadOn(1, 500, 0, Circle(40), Circle(40));
    ofOtherNet->SetSignalWeb(&otherWeb);
    PinPeg* keyed = PadOn(1, 1000, 0, Circle(40), Circle(40));
    keyed->SetSignalWeb(&planeWeb);
    keyed->SetSurround(375);

    // Through the layer, as a layer becomes a signal plane: the pads get their plane pads.
    Board().Layer(1).MakeSignalPlane(&planeNet, 20 * kMil, 20 * kMil, 10 * kMil);
    // An unset key on the plane's net becomes 511. Its plane pad is a 50 mil thermal circle with
    // 10 mil spacing, yet the pad does not count as connected to the plane.
    EXPECT_EQ(ofPlaneNet->SurroundKey(), 511);
    EXPECT_EQ(ofPlaneNet->PlanePadType(),
              PadType::BuildPad('C', 50 * kMil, 50 * kMil, 10 * kMil, 0.0));
    EXPECT_EQ(ofPlaneNet->Flags() & PinPeg::kPlaneVoidFlag, 0);
    EXPECT_FALSE(ofPlaneNet->ConnectedToPlane());
    EXPECT_EQ(ofOtherNet->SurroundKey(), 0);
    // A pad of another net gets key 0, its own isolated shape as the void, and the void flag.
    EXPECT_EQ(ofOtherNet->PlanePadType(), Circle(40));
    EXPECT_NE(ofOtherNet->Flags() & PinPeg::kPlaneVoidFlag, 0);
    // A key that was already set is kept, and that pad does count as connected.
    EXPECT_EQ(keyed->SurroundKey(), 375);
    EXPECT_TRUE(keyed->ConnectedToPlane());
    for (PinPeg* pad : {ofPlaneNet, ofOtherNet, keyed}) {
        EXPECT_TRUE(pad->Plane());
        EXPECT_TRUE(pad->SurroundSet());
    }

    // Back to plain pads: the keys stay, everything else goes.
    Board().Layer(1).MakeNoSignalPlane();
    for (PinPeg* pad : {ofPlaneNet, ofOtherNet, keyed}) {
        EXPECT_EQ(pad->PlanePadType(), nullptr);
        EXPECT_FALSE(pad->Plane() || pad->SurroundSet() || pad->Changed());
        EXPECT_EQ(pad->Flags(), 0);
    }
    EXPECT_EQ(ofPlaneNet->SurroundKey(), 511);
    EXPECT_EQ(keyed->SurroundKey(), 375);

    // A void on an inner layer that is no signal plane carries no void flag.
    PinPeg* plain = PadOn(1, 1500, 0, Circle(40), Circle(40));
    // Layer 1 is no longer a signal plane, so the void is made without the void flag or plane
    // state.
    plain->MakePlane(nullptr);
    EXPECT_FALSE(plain->Plane());
    EXPECT_EQ(plain->Flags(), 0);
    EXPECT_EQ(plain->PlanePadType(), Circle(40));

    // The pads are detached before the webs, which live on this test's stack, are forgotten.
    for (PinPeg* pad : {ofPlaneNet, ofOtherNet, keyed}) {
        pad->SetSignalWeb(nullptr);
    }
    planeWeb.Forget();
    otherWeb.Forget();
}

TEST_F(PinPegTest, MakePlaneOnAnOuterLayerGivesTheGrownPadAndASolidKey) {
    SetParameters(3, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    PinPeg* pad = PadOn(3, 0, 0, Rect(60, 30), Rect(50, 30));
    // An outer layer gives the same grown 70 by 50 mil rectangle as ChangeHole did on layer 0. It
    // sets key 511 but does not make the pad a plane pad in force.
    pad->MakePlane(nullptr);
    EXPECT_EQ(pad->PlanePadType(), Rect(70, 50, 10));
    EXPECT_EQ(pad->SurroundKey(), 511);
    EXPECT_FALSE(pad->Plane());

    PinPeg* none = PadOn(3, 200, 0, nullptr, nullptr);
    // A pad with no shapes gets no plane pad at all.
    none->MakePlane(nullptr);
    EXPECT_EQ(none->PlanePadType(), nullptr);
}

TEST_F(PinPegTest, MakeDefaultPlaneChoosesByTheKeyAndLeavesTheKeyToTheCaller) {
    SetParameters(1, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    PinPeg* thermal = PadOn(1, 0, 0, Circle(40), Circle(40));
    // Key 0x177 picks the thermal circle, yet the key itself is not stored. Only the surround-set
    // state is marked.
    thermal->MakeDefaultPlane(0x177);
    EXPECT_EQ(thermal->PlanePadType(),
              PadType::BuildPad('C', 50 * kMil, 50 * kMil, 10 * kMil, 0.0));
    EXPECT_EQ(thermal->SurroundKey(), 0);
    EXPECT_TRUE(thermal->SurroundSet());
    PinPeg* voided = PadOn(1, 0, 0, Circle(40), Circle(40));
    voided->MakeDefaultPlane(0);
    // Key 0 picks a void, which is the pad's own isolated shape.
    EXPECT_EQ(voided->PlanePadType(), Circle(40));
}

// ---- Turning ----

TEST_F(PinPegTest, RotateTurnsTheShapesAndTheKeysEdgeBits) {
    struct Case {
        const char* name;
        double angle;
        int key;
        int turned;
    };
    // The low 8 bits are edge bits, turned by the angle rounded to 45 degree steps. Bit 8 is kept,
    // and bits above it are dropped. For example, 0x103 turned by 90 degrees is two steps: 0x03
    // becomes 0x0C, giving 0x10C. An angle of 67.5 degrees is 1.5 steps and rounds to 2, so 0x01
    // becomes 0x04, while 22.5 degrees is 0.5 steps and rounds to 0.
    const Case cases[] = {
        {"a quarter turn", 90.0, 0x103, 0x10C},
        {"minus 45 wraps bit 0 into bit 7", -45.0, 0x01, 0x80},
        {"an angle past a full turn", 450.0, 0x03, 0x0C},
        {"a whole turn", 360.0, 0x15, 0x15},
        {"nearly a whole turn rounds to eight steps", 350.0, 0x15, 0x15},
        {"22.5 degrees rounds to the even step count", 22.5, 0x01, 0x01},
        {"67.5 degrees rounds to two steps", 67.5, 0x01, 0x04},
        {"no connection stays", 90.0, 0, 0},
        {"tied without edges stays", 90.0, 256, 256},
        {"solid stays", 90.0, 511, 511},
        {"higher bits are dropped", 45.0, 0x701, 0x102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg pad;
        pad.SetSurround(c.key);
        pad.Rotate(c.angle);
        EXPECT_EQ(pad.SurroundKey(), c.turned);
    }

    // A huge angle turns at once, as its remainder of whole turns does.
    PinPeg huge;
    huge.SetSurround(0x101);
    // Even at 1e300 degrees the key must match the key turned by the remainder, and must not lose
    // its edge bit.
    huge.Rotate(1e300);
    PinPeg remainder;
    remainder.SetSurround(0x101);
    remainder.Rotate(std::fmod(1e300, 360.0));
    EXPECT_EQ(huge.SurroundKey(), remainder.SurroundKey());
    EXPECT_NE(huge.SurroundKey() & 0xFF, 0);

    PinPeg pad;
    pad.SetIsolatedPadType(Rect(40, 20));
    pad.SetConnectedPadType(Rect(30, 10));
    pad.SetPlanePadType(Rect(50, 30));
    // The isolated and connected rectangles swap width and height, while the plane pad stays as it
    // was.
    pad.Rotate(90.0);
    EXPECT_EQ(pad.IsolatedPadType(), Rect(20, 40));
    EXPECT_EQ(pad.ConnectedPadType(), Rect(10, 30));
    EXPECT_EQ(pad.PlanePadType(), Rect(50, 30));
}

TEST_F(PinPegTest, RotateRefusesAnAngleThatIsNotFiniteAndChangesNothing) {
    PinPeg pad;
    pad.SetIsolatedPadType(Rect(40, 20));
    pad.SetSurround(0x103);
    for (double angle :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Both NaN and infinity throw logic_error before any shape or key bit is changed.
        EXPECT_THROW(pad.Rotate(angle), std::logic_error);
        EXPECT_EQ(pad.IsolatedPadType(), Rect(40, 20));
        EXPECT_EQ(pad.SurroundKey(), 0x103);
    }
}

// ---- Swapping, cutting, extracting ----

TEST_F(PinPegTest, SwapsExchangeConnectionsAndPadState) {
    PinPeg* a = PadOn(1, 0, 0, Circle(40), Circle(40));
    PinPeg* b = PadOn(1, 500, 0, Circle(60), Circle(60));
    LayerPeg* far = JoinedPeg(a, 0, 300);
    a->SetSurround(375);
    a->SetChanged(true);
    a->SetPlanePadType(Circle(90));
    a->MarkSelected(true);

    // The swap moves the trace, key, surround-set and changed states, plane pad and flags from a
    // to b. Afterwards a holds what b had, which here is the defaults.
    a->SwapWith(*b);
    EXPECT_TRUE(a->isolated());
    ASSERT_EQ(b->TraceCount(), 1);
    EXPECT_EQ(b->FirstNeighbor(), far);
    EXPECT_EQ(b->SurroundKey(), 375);
    EXPECT_TRUE(b->SurroundSet() && b->Changed());
    EXPECT_EQ(b->PlanePadType(), Circle(90));
    EXPECT_EQ(b->Flags(), PinPeg::kSelectedFlag);
    EXPECT_EQ(a->SurroundKey(), 0);
    EXPECT_FALSE(a->SurroundSet() || a->Changed());
    EXPECT_EQ(a->PlanePadType(), nullptr);
    EXPECT_EQ(a->Flags(), 0);
    // The shapes stay with their pads.
    EXPECT_EQ(a->IsolatedPadType(), Circle(40));

    // The re-pointing swap exchanges the same pad state.
    PinPeg c;
    PinPeg d;
    c.SetSurround(0x177);
    c.SetPlanePadType(Circle(90));
    d.SetChanged(true);
    // c takes d's changed state, and d takes c's key, surround-set state and plane pad.
    c.SwapSignalWith(d);
    EXPECT_EQ(d.SurroundKey(), 0x177);
    EXPECT_TRUE(d.SurroundSet());
    EXPECT_EQ(d.PlanePadType(), Circle(90));
    EXPECT_TRUE(c.Changed());
    EXPECT_FALSE(d.Changed() || c.SurroundSet());
}

TEST_F(PinPegTest, CutPathsFreesEveryAttachedChain) {
    PinPeg* pad = PadOn(1, 0, 0, Circle(40), Circle(40));
    JoinedPeg(pad, 100, 0);
    JoinedPeg(pad, 0, 100);
    const int32_t pegsBefore = LayerPeg::Count();
    // The pad stays, while the two far pegs and their traces are freed: the peg count drops by 2
    // and no trace is left.
    pad->CutPaths();
    EXPECT_TRUE(pad->isolated());
    EXPECT_EQ(LayerPeg::Count(), pegsBefore - 2);
    EXPECT_EQ(Trace::Count(), 0);
}

TEST_F(PinPegTest, ExtractAllAndRestoreAllTakeAFreePadOutOfItsLayerAndBack) {
    PinPeg* pad = PadOn(1, 0, 0, Circle(40), Circle(40));
    const LayerReference layer = Board().Layer(1);
    ASSERT_TRUE(layer.IsPlanted(*pad));
    // Extracting removes the pad and its web from the layer, and RestoreAll plants both back, so
    // exactly one web returns.
    pad->ExtractAll();
    EXPECT_FALSE(layer.IsPlanted(*pad));
    EXPECT_TRUE(layer.ValidLayer()->Webs().empty());
    pad->RestoreAll();
    EXPECT_TRUE(layer.IsPlanted(*pad));
    EXPECT_EQ(layer.ValidLayer()->Webs().size(), 1U);
}

TEST_F(PinPegTest, ShowNetSetsOneOfTheTwoNetFlags) {
    Signal net("N");
    SuperWeb web(&net);
    // The layer is not shown, so nothing is drawn.
    PinPeg* pad = PadOn(1, 0, 0, Circle(40), Circle(40));
    pad->SetSignalWeb(&web);
    ASSERT_FALSE(pad->Visible());
    viewtest::TestView view;
    web.SetMark(true);
    // A marked web gives the connected flag and an unmarked one the unconnected flag. Each call
    // replaces the other flag rather than adding to it.
    pad->ShowNet(view);
    EXPECT_EQ(pad->Flags(), PinPeg::kNetConnectedFlag);
    web.SetMark(false);
    pad->ShowNet(view);
    EXPECT_EQ(pad->Flags(), PinPeg::kNetUnconnectedFlag);
    pad->MarkSelected(true);
    // EraseNet clears the net flags but keeps the selection.
    pad->EraseNet();
    EXPECT_EQ(pad->Flags(), PinPeg::kSelectedFlag);
    pad->SetSignalWeb(nullptr);
    web.Forget();
}

TEST_F(PinPegTest, IsolatingATiedPadOnAPlaneMakesItSolidUndoably) {
    SetParameters(1, "{ Plane AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    PinPeg* pad = PadOn(1, 0, 0, Circle(40), Circle(40));
    pad->MakePlane(nullptr);
    pad->SetSurround(0x177);
    ASSERT_TRUE(pad->Plane());
    viewtest::TestView view;
    view.SetDesign(Board().design);
    // On a plane, a tied key is replaced by the solid key 511 through the undo log, so UndoAll
    // brings back 0x177.
    pad->DoIsolate(view);
    EXPECT_EQ(pad->SurroundKey(), 511);
    DoOp::UndoAll();
    EXPECT_EQ(pad->SurroundKey(), 0x177);

    // Off a plane, or with key 0, a pad without traces is left as it is.
    PinPeg* plain = PadOn(2, 0, 0, Circle(40), Circle(40));
    plain->SetSurround(0x177);
    // Flushing first means HasStuff below reflects only DoIsolate.
    DoOp::FlushAll();
    plain->DoIsolate(view);
    EXPECT_EQ(plain->SurroundKey(), 0x177);
    EXPECT_FALSE(DoOp::HasStuff());
}

// ---- Records ----

TEST_F(PinPegTest, PadChangeRecordsWithoutADesign) {
    struct Case {
        const char* name;
        const PadType* isolated;
        const PadType* connected;
        const PadType* plane;
        int key;
        const char* expected;
    };
    const PadType* round = PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0.0);
    const PadType* small = PadType::BuildPad('C', 50 * kMil, 50 * kMil, 0, 0.0);
    const PadType* thermal = PadType::BuildPad('C', 90 * kMil, 90 * kMil, 10 * kMil, 0.0);
    // The record holds the ID and the position in mils, then the shapes. A single shape is written
    // when isolated equals connected, and a pair as Connected then Isolated. A plane pad is
    // written as Thermal with its spacing. A non-zero key, including a negative one, is written as
    // Surround, and a missing isolated shape is written as None.
    const Case cases[] = {
        {"one shape", round, round, nullptr, 0, "PadChange { 2 7 100 -50 \nPad { Circle 60 } }\n"},
        {"a pair", round, small, nullptr, 0,
         "PadChange { 2 7 100 -50 \nPad { Connected Circle 50 Isolated Circle 60 } }\n"},
        {"a plane pad and a key", round, round, thermal, 375,
         "PadChange { 2 7 100 -50 \nPad { Circle 60 Thermal Circle 90 Spacing 10 } Surround "
         "375 }\n"},
        {"no isolated shape still keeps the plane pad", nullptr, round, thermal, 0,
         "PadChange { 2 7 100 -50 \nPad { None Thermal Circle 90 Spacing 10 } }\n"},
        {"a negative key", round, round, nullptr, -2,
         "PadChange { 2 7 100 -50 \nPad { Circle 60 } Surround -2 }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg* pad = PadOn(1, 100, -50, c.isolated, c.connected);
        pad->SetID(7);
        pad->SetPlanePadType(c.plane);
        if (c.key != 0) {
            pad->SetSurround(c.key);
        }
        EXPECT_EQ(ChangeText(*pad), c.expected);
    }

    PinPeg* mask = PadOn(1, 100, -50, round, small);
    // The mask record has no ID and writes only the isolated shape.
    EXPECT_EQ(MaskText(*mask), "MaskPadChange { 2 100 -50 \nPad { Circle 60 } }\n");
    mask->SetIsolatedPadType(nullptr);
    EXPECT_EQ(MaskText(*mask), "MaskPadChange { 2 100 -50 \nPad { None } }\n");

    // Positions are written relative to the origin given.
    StringSave out;
    mask->ReportMaskPadChange(out, Peg(100 * kMil, -100 * kMil));
    // The origin is subtracted: 100 - 100 = 0 and -50 - (-100) = 50 mil.
    EXPECT_EQ(std::string(out.Text()), "MaskPadChange { 2 0 50 \nPad { None } }\n");
}

TEST_F(PinPegTest, PlaneChangeRecordsLeaveOutPadsHoldingTheirLayersDefaults) {
    SetParameters(0, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    SetParameters(1, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    auto written = [](const PinPeg& pad) {
        StringSave out;
        pad.ReportPlaneChange(out, Peg(0, 0), nullptr);
        return std::string(out.Text());
    };
    PinPeg* outer = PadOn(0, 0, 0, Rect(60, 30), Rect(60, 30));
    outer->MakePlane(nullptr);
    // The outer pad after MakePlane has key 511 and the grown rectangle, which is its layer's
    // default, so nothing is written. Any other key makes it be written.
    EXPECT_EQ(written(*outer), "");
    outer->SetSurround(375);
    EXPECT_NE(written(*outer), "");

    // A fresh void has key 0 and is written; with key 511 it holds only defaults.
    PinPeg* inner = PadOn(1, 0, 0, Circle(40), Circle(40));
    inner->MakePlane(nullptr);
    // When written, the plane record is the same text as the pad change record.
    EXPECT_EQ(written(*inner), ChangeText(*inner));
    inner->SetSurround(511);
    EXPECT_EQ(written(*inner), "");
    // A thermal circle is always written.
    inner->SetPlanePadType(PadType::BuildPad('C', 50 * kMil, 50 * kMil, 10 * kMil, 0.0));
    EXPECT_NE(written(*inner), "");
}

} // namespace
