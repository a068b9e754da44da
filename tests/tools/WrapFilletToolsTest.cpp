// The wrap and fillet tools driven by injected presses, drags and clicks in a headless design
// window. Wrap: what a drag across a pad files as one undoable action (the path bent round the
// pad on its clearance octagon, each corner tied to it), the ghost, the side of the trace the
// mouse ends on, ends inside the clearance, the obstacle chosen, rats lines, and drags that change
// nothing. Fillet: the arc laid at a corner, the circle tests, corners that cannot be rounded,
// the cost of the search and the radius refused in the options dialog.
#include "tools/WrapFilletTools.h"

#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include "support/DesignTexts.h"
#include "support/DesignWindow.h"
#include "support/RecordFixture.h"

#include "platform/core/StringLists.h"
#include "platform/draw/OverlayLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

constexpr PaneIDT kWrapButton = 3006;
constexpr int16_t kWrapUndoIndex = 6;

// VIA1, a round pad 50 mils across, with a straight path past it whose two middle pegs lie inside
// its clearance; VIA2 with a path whose end lies inside VIA2's clearance; VIA3 and VIA4 on one net
// (a rats line between them once the rats nest is built); VIA5 with a path passing clear of it; a
// free path far off.
std::string Board() {
    return designtext::kResistorAndViaTypes +
           "Part VIA { Name VIA1 Loc { 1000 1000 } }\n"
           "Part VIA { Name VIA2 Loc { 2000 1000 } }\n"
           "Part VIA { Name VIA3 Loc { 1000 2000 } }\n"
           "Part VIA { Name VIA4 Loc { 1600 2000 } }\n"
           "Part VIA { Name VIA5 Loc { 3000 1000 } }\n"
           "Signal N1 { VIA3-1 VIA4-1 }\n"
           "Path L 1 { W 10 S 10 600 1020 985 1020 1015 1020 1400 1020 }\n"
           "Path L 1 { W 10 S 10 2000 1030 2010 1030 2400 1030 }\n"
           "Path L 1 { W 10 S 10 2600 1060 3400 1060 }\n"
           "Path L 1 { W 10 S 10 3000 2500 3200 2500 }\n";
}

class WrapToolTest : public windowtest::DesignWindowTest {
public:
    void SetUp() override {
        DesignWindowTest::SetUp();
        view->Resize(8000 * kMil, 6000 * kMil);
        Open(Board(), Area(500, 500, 3500, 2600));
        Choose(kWrapButton);
    }

    // The copper pad of a part's first pin.
    PinPeg& PadOf(const char* partName) {
        Part* part = design->GetNamedPart(partName);
        EXPECT_NE(part, nullptr) << partName;
        return *(*part->Pins().begin())->PegOnLayerNumber(0);
    }
    // The distance the wrap keeps from a pad: a 10-mil trace with 10 mils of spacing.
    double Clearance(const PinPeg& pad) { return pad.SpacingNeeded(10.0 * kMil, 10.0 * kMil); }
    // The free path peg at a point on the copper layer; null for none.
    LayerPeg* PathPegAt(const Peg& point) {
        for (PegWeb* path : design->AllPaths()) {
            recordtest::OpCollect collect;
            path->ForAllPegs(collect);
            for (LayerPeg* peg : collect.pegs) {
                if (peg->Pos() == point) {
                    return peg;
                }
            }
        }
        return nullptr;
    }
    // The pegs of a path from one of its ends to the other.
    static std::vector<LayerPeg*> PegsFrom(LayerPeg& end) {
        std::vector<LayerPeg*> pegs{&end};
        const Trace* arriving = nullptr;
        LayerPeg* peg = &end;
        while (Trace* next = peg->OtherThan(arriving)) {
            arriving = next;
            peg = next->OtherSide(peg);
            pegs.push_back(peg);
        }
        return pegs;
    }
    // Every peg and trace of the path from `end` stands in its layer's index exactly once.
    static void ExpectIndexed(LayerPeg& end) {
        const LayerReference layer = end.MyLayerReference();
        for (LayerPeg* peg : PegsFrom(end)) {
            EXPECT_TRUE(layer.IsPlanted(*peg)) << peg->X() << " " << peg->Y();
            for (int slot = 0; slot < 3; ++slot) {
                if (const Trace* trace = peg->TraceN(slot)) {
                    EXPECT_TRUE(layer.IsPlanted(*trace)) << peg->X() << " " << peg->Y();
                }
            }
        }
    }
    static std::vector<Peg> Positions(const std::vector<LayerPeg*>& pegs) {
        std::vector<Peg> positions;
        for (const LayerPeg* peg : pegs) {
            positions.push_back(peg->Pos());
        }
        return positions;
    }
    void Drag(const Peg& from, const Peg& to) {
        backend.Drag(Global(from), Global(to), 4);
        backend.RunPending();
    }
    // A press, moves through each point in turn, and the release at the last.
    void DragThrough(const Peg& from, const std::vector<Peg>& points) {
        backend.MouseDown(Global(from));
        for (const Peg& point : points) {
            backend.MouseMove(Global(point));
        }
        backend.MouseUp(Global(points.back()));
        backend.RunPending();
    }
    std::string UndoText(int index) { return "Undo " + std::string(GetIndString(300, index)); }
    // The path of VIA1's wrap, from its left end.
    std::vector<Peg> FirstPath() {
        LayerPeg* end = PathPegAt(Mils(600, 1020));
        return end != nullptr ? Positions(PegsFrom(*end)) : std::vector<Peg>{};
    }
    WrapTool& Tool() { return dynamic_cast<WrapTool&>(*palette->ToolAt(kWrapButton)); }
};

TEST_F(WrapToolTest, APressAndReleaseWithoutMovingFilesNothing) {
    const std::string before = Written();
    const std::string undo = UndoItemText();
    backend.Click(Global(Mils(1000, 1020)));
    backend.RunPending();
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(UndoItemText(), undo);
    EXPECT_EQ(Tool().WrappedTrace(), nullptr);
    EXPECT_TRUE(Tool().Corners().empty());
}

TEST_F(WrapToolTest, ADragAcrossAPadBendsThePathRoundItsOctagonWithTiedCorners) {
    PinPeg& pad = PadOf("VIA1");
    const double d = Clearance(pad);
    const std::string before = Written();
    Drag(Mils(1000, 1020), Mils(1000, 900));
    const std::string after = Written();

    // The pegs inside the clearance are gone; below the pad, corners 5 and 6 of its octagon.
    const std::vector<Peg> expected{Mils(600, 1020), pad.PegAt(5, d), pad.PegAt(6, d),
                                    Mils(1400, 1020)};
    EXPECT_EQ(FirstPath(), expected);
    ExpectIndexed(*PathPegAt(Mils(600, 1020)));
    EXPECT_EQ(PathPegAt(Mils(985, 1020)), nullptr);
    EXPECT_EQ(PathPegAt(Mils(1015, 1020)), nullptr);
    const int cornerOf[] = {5, 6};
    for (int i = 0; i < 2; ++i) {
        LayerPeg* corner = PathPegAt(expected[i + 1]);
        ASSERT_NE(corner, nullptr);
        ASSERT_NE(corner->Support(), nullptr) << "corner " << i;
        EXPECT_EQ(corner->Support()->Base(), &pad);
        EXPECT_EQ(corner->Support()->Corner(), cornerOf[i]);
        EXPECT_TRUE(corner->IsPlanted());
        EXPECT_TRUE(corner->MyLayerReference().IsPlanted(*corner->FirstTrace()));
    }
    EXPECT_TRUE(Tool().Corners().empty()) << "the ghost corners are freed";
    EXPECT_EQ(Tool().WrappedTrace(), nullptr);

    // One action, named by the wrap's undo text; the written webs and ties come back each way.
    EXPECT_EQ(UndoItemText(), UndoText(kWrapUndoIndex));
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), after);
    // Undone, then made final by the next action: each corner is freed once, by its owner.
    ChooseUndo();
    DoOp::FlushAll();
    EXPECT_EQ(Written(), before);
}

TEST_F(WrapToolTest, MovingBackAcrossTheTraceGoesRoundTheOtherSide) {
    PinPeg& pad = PadOf("VIA1");
    const double d = Clearance(pad);
    DragThrough(Mils(1000, 1020), {Mils(1000, 900), Mils(1000, 960), Mils(1000, 1100)});
    const std::vector<Peg> expected{Mils(600, 1020), pad.PegAt(2, d), pad.PegAt(1, d),
                                    Mils(1400, 1020)};
    EXPECT_EQ(FirstPath(), expected);
    EXPECT_EQ(PathPegAt(expected[1])->Support()->Corner(), 2);
    EXPECT_EQ(PathPegAt(expected[2])->Support()->Corner(), 1);
}

TEST_F(WrapToolTest, AWrapLeaningAwayFromTheMouseKeepsNoCornersAndFilesNothing) {
    // VIA5's path passes clear of it; pulled up, away from the pad, the only way round would go
    // under the pad, on the far side from the mouse.
    const std::string before = Written();
    Drag(Mils(3000, 1060), Mils(3000, 1150));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    // Nor does a path with no pad near it.
    Drag(Mils(3100, 2500), Mils(3100, 2400));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(WrapToolTest, AnEndInsideTheClearanceKeepsNoCornersButTheInnerPegsGo) {
    // VIA2's path ends at (2000, 1030), inside the clearance; (2010, 1030) is inside too.
    const std::string before = Written();
    Drag(Mils(2200, 1030), Mils(2050, 900));
    LayerPeg* end = PathPegAt(Mils(2400, 1030));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(Positions(PegsFrom(*end)), (std::vector<Peg>{Mils(2400, 1030), Mils(2000, 1030)}));
    ExpectIndexed(*end);
    EXPECT_EQ(PathPegAt(Mils(2000, 1030))->Support(), nullptr);
    EXPECT_EQ(UndoItemText(), UndoText(kWrapUndoIndex));
    ChooseUndo();
    EXPECT_EQ(Written(), before);
}

TEST_F(WrapToolTest, ACancelledDragChangesAndFilesNothing) {
    const std::string before = Written();
    const std::string undo = UndoItemText();
    session.Alerts().Clear();
    const int32_t pegs = LayerPeg::Count();
    backend.CancelledDrag(Global(Mils(1000, 1020)), Global(Mils(1000, 900)));
    EXPECT_NO_THROW(backend.RunPending());
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(UndoItemText(), undo);
    EXPECT_TRUE(session.Alerts().Shown().empty());
    EXPECT_EQ(LayerPeg::Count(), pegs) << "the ghost corners are freed";
    EXPECT_TRUE(Tool().Corners().empty());
}

TEST_F(WrapToolTest, ADragThatFailsMidwayFreesItsCornersAndChangesNothing) {
    design->ConstructRatsNest();
    LayerReference('R', 0, &design->RatsLayerGroup()).SetVisible(true);
    Pin& first = **design->GetNamedPart("VIA3")->Pins().begin();
    Trace* rats = first.RatsPeg()->AnyTrace();
    const std::string before = Written();
    const int32_t pegs = LayerPeg::Count();
    const int32_t ties = Supporter::Count();
    struct Case {
        const char* name;
        Peg press;
        Peg to;
    };
    const Case cases[] = {
        {"across the pad, corners held", Mils(1000, 1020), Mils(1000, 900)},
        {"a rats line moved onto the copper first", Mils(1300, 2000), Mils(1300, 1900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No release comes: the headless loop gives up mid-drag with an error.
        backend.MouseDown(Global(c.press));
        backend.MouseMove(Global(c.to));
        EXPECT_THROW(backend.RunPending(), HeadlessStarvation);
        EXPECT_TRUE(Tool().Corners().empty());
        EXPECT_EQ(Tool().WrappedTrace(), nullptr);
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(LayerPeg::Count(), pegs) << "each ghost corner freed once";
        EXPECT_EQ(Supporter::Count(), ties);
        EXPECT_EQ(first.RatsPeg()->AnyTrace(), rats);
    }
}

TEST_F(WrapToolTest, ARatsLineGoesOntoTheCopperFirstAndBackWhenTheDragIsCancelled) {
    design->ConstructRatsNest();
    LayerReference('R', 0, &design->RatsLayerGroup()).SetVisible(true);
    Pin& first = **design->GetNamedPart("VIA3")->Pins().begin();
    Pin& second = **design->GetNamedPart("VIA4")->Pins().begin();
    Trace* rats = first.RatsPeg()->AnyTrace();
    ASSERT_NE(rats, nullptr);
    const std::string before = Written();
    const std::string undo = UndoItemText();
    session.Alerts().Clear();

    backend.CancelledDrag(Global(Mils(1300, 2000)), Global(Mils(1300, 1900)));
    EXPECT_NO_THROW(backend.RunPending());
    EXPECT_EQ(first.RatsPeg()->AnyTrace(), rats) << "back on the rats layer";
    EXPECT_TRUE(first.PegOnLayerNumber(0)->isolated());
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(UndoItemText(), undo) << "no action posted";
    EXPECT_TRUE(session.Alerts().Shown().empty());

    // Released, the line is copper between the two pads (straight: nothing to wrap round).
    Drag(Mils(1300, 2000), Mils(1300, 1900));
    EXPECT_TRUE(first.RatsPeg()->isolated());
    EXPECT_NE(first.PegOnLayerNumber(0)->TraceConnecting(second.PegOnLayerNumber(0)), nullptr);
}

TEST_F(WrapToolTest, MovingThePadKeepsTheCornersAtClearance) {
    PinPeg& pad = PadOf("VIA1");
    const double d = Clearance(pad);
    Drag(Mils(1000, 1020), Mils(1000, 900));
    design->MovePart(*design->GetNamedPart("VIA1"), Mils(30, -20));
    DoOp::FlushAll();
    const std::vector<Peg> expected{Mils(600, 1020), pad.PegAt(5, d), pad.PegAt(6, d),
                                    Mils(1400, 1020)};
    EXPECT_EQ(pad.Pos(), Mils(1030, 980));
    EXPECT_EQ(FirstPath(), expected);
}

TEST_F(WrapToolTest, TheGhostShowsTheRouteRoundThePadOnTheMousesSide) {
    LayerPeg* left = PathPegAt(Mils(985, 1020));
    LayerPeg* right = PathPegAt(Mils(1015, 1020));
    ASSERT_TRUE(left != nullptr && right != nullptr);
    view->MakeOverlayWindow();
    Tool().BeginDrag(*left->TraceConnecting(right), Mils(1000, 1020));
    // One step of the drag as the tracking loop makes it; whether the overlay is drawn within a
    // pixel of each board point.
    auto step = [&](const Peg& point, const std::vector<Peg>& probes) {
        view->EnterOverlayDorevo();
        Tool().Move(*view, point);
        view->FinishLine();
        view->ExitOverlayDorevo();
        std::vector<bool> drawn;
        for (const Peg& probe : probes) {
            bool any = false;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const uint32_t pixel = view->Overlay()->Image().GetPixel(
                        view->PixelX(probe.X()) + dx, view->PixelY(probe.Y()) + dy);
                    any = any || (pixel >> 24) != 0;
                }
            }
            drawn.push_back(any);
        }
        return drawn;
    };
    // Below the pad, between the corners; above it; on the old straight run left of the pad.
    const std::vector<Peg> probes{Mils(1000, 960), Mils(1000, 1040), Mils(800, 1020)};
    EXPECT_EQ(step(Mils(1000, 900), probes), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Tool().Corners().size(), 2U);
    EXPECT_TRUE(Tool().NegativeSide());
    // Back across the trace: round the top.
    EXPECT_EQ(step(Mils(1000, 1100), probes), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(Tool().NegativeSide());
    Tool().EndDrag();
    view->ReleaseOverlayWindow();
    EXPECT_FALSE(DoOp::HasStuff()) << "the ghost files nothing";
}

TEST_F(WrapToolTest, TheOwnWebNeverServesAndTheFirstOfEqualDistancesWins) {
    // Twice, 1000 mils apart: a path with a spur of its own reaching down towards where the drag
    // ends (nearer than anything else), and two free pegs at equal distances from that point, the
    // one read first on the left, then on the right.
    auto scenario = [](int dy, bool leftFirst) {
        auto at = [dy](int x, int y) { return std::to_string(x) + " " + std::to_string(y + dy); };
        const std::string left =
            "Path L 1 { W 10 S 10 " + at(3720, 1420) + " " + at(3600, 1420) + " }\n";
        const std::string right =
            "Path L 1 { W 10 S 10 " + at(3800, 1420) + " " + at(3900, 1420) + " }\n";
        return "Path L 1 { W 10 S 10 " + at(3600, 1500) + " " + at(3700, 1500) + " { " +
               at(3740, 1400) + " } " + at(4400, 1500) + " }\n" +
               (leftFirst ? left + right : right + left);
    };
    Open(designtext::kResistorAndViaTypes + scenario(0, true) + scenario(-1000, false),
         Area(3000, 0, 4600, 1700));
    struct Case {
        int dy;
        int baseX;
    };
    for (const Case& c : {Case{0, 3720}, Case{-1000, 3800}}) {
        SCOPED_TRACE(c.dy);
        LayerPeg* start = PathPegAt(Mils(3700, 1500 + c.dy));
        LayerPeg* end = PathPegAt(Mils(4400, 1500 + c.dy));
        ASSERT_TRUE(start != nullptr && end != nullptr);
        Tool().BeginDrag(*start->TraceConnecting(end), Mils(3760, 1300 + c.dy));
        EXPECT_EQ(Tool().BestWrap(), PathPegAt(Mils(c.baseX, 1420 + c.dy)));
        Tool().EndDrag();
    }
    // A drag ending there ties its corners to that free peg, not to the spur.
    Drag(Mils(3800, 1500), Mils(3760, 1300));
    LayerPeg* base = PathPegAt(Mils(3720, 1420));
    LayerPeg* other = PathPegAt(Mils(3800, 1420));
    const bool tiedToOne = (base->Supports() != nullptr) != (other->Supports() != nullptr);
    EXPECT_TRUE(tiedToOne) << "the corners are tied to one of the free pegs";
    EXPECT_EQ(PathPegAt(Mils(3740, 1400))->Supports(), nullptr);
}

TEST(WrapCornersTest, TheCornersAtTheEndsOfARunOfFaces) {
    struct Case {
        int mask;
        int right;
        int left;
    };
    const Case cases[] = {
        {0x81, 7, 1}, {0x01, 0, 1}, {0x0F, 0, 4}, {0x1E, 1, 5}, {0xF0, 4, 0},
        {0x00, 9, 9}, {0xFF, 9, 9}, {0x05, 9, 9}, {0x66, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(LayerPeg::RightCorner(c.mask), c.right);
        EXPECT_EQ(LayerPeg::LeftCorner(c.mask), c.left);
    }
}

} // namespace

namespace {

constexpr PaneIDT kFilletButton = 3019;
constexpr int16_t kFilletUndoIndex = 18;

// 81 pegs 10 mils apart in a straight line at y = 6000, the middle one at x = 1400.
std::string LongStraightPath() {
    std::string text = "Path L 1 { W 10 S 10";
    for (int x = 0; x <= 80; ++x) {
        text += " " + std::to_string(1000 + 10 * x) + " 6000";
    }
    return text + " }\n";
}

// An L with 1000-mil legs; a straight run with a bend peg in its middle; a branch peg of three
// traces; a pad with two traces; a small L too short for the radius; an L whose long leg runs
// through a pin pad just past the corner; an L whose first leg is too short to touch, so that the
// circle passes through its end; a long straight run.
std::string FilletBoard() {
    return designtext::kResistorAndViaTypes +
           "Part VIA { Name VIA1 Loc { 3000 3000 } }\n"
           "Part VIA { Name VIA2 Loc { 1350 4000 } }\n"
           "Path L 1 { W 10 S 10 1000 1000 2000 1000 2000 2000 }\n"
           "Path L 1 { W 10 S 10 3000 1000 3500 1000 4000 1000 }\n"
           "Path L 1 { W 10 S 10 1000 3000 1500 3000 { 1500 3500 } 2000 3000 }\n"
           "Path L 1 { W 10 S 10 2600 3000 P VIA1-1 3000 3000 3000 3400 }\n"
           "Path L 1 { W 10 S 10 4000 3000 4050 3000 4050 3050 }\n"
           "Path L 1 { W 10 S 10 1000 4000 P VIA2-1 1350 4000 1400 4000 1400 5000 }\n"
           "Path L 1 { W 10 S 10 2950 5000 3000 5000 3000 6000 }\n" +
           LongStraightPath();
}

class FilletToolTest : public WrapToolTest {
public:
    void SetUp() override {
        DesignWindowTest::SetUp();
        view->Resize(8000 * kMil, 6000 * kMil);
        Open(FilletBoard(), Area(500, 500, 4500, 6500));
        Choose(kFilletButton);
    }
    FilletTool& Fillet() { return dynamic_cast<FilletTool&>(*palette->ToolAt(kFilletButton)); }
    void Click(const Peg& at) {
        backend.Click(Global(at));
        backend.RunPending();
    }
    // The pegs of the path with an end at `end`, from there.
    std::vector<Peg> PathFrom(const Peg& end) {
        LayerPeg* peg = PathPegAt(end);
        return peg != nullptr ? Positions(PegsFrom(*peg)) : std::vector<Peg>{};
    }
};

// The arc's pegs: `count` points from angle `from` by `step` (degrees) round `centre`.
std::vector<Peg> ArcPegs(const Peg& centre, double radius, double from, double step, int count) {
    std::vector<Peg> pegs;
    for (int i = 0; i < count; ++i) {
        FloatVector point(radius, 0.0);
        point.Rotate((from + i * step) * std::numbers::pi / 180.0);
        point += FloatVector(centre);
        pegs.emplace_back(point);
    }
    return pegs;
}

// The same pegs, each within a dot (the arc's points are rounded).
void ExpectNear(const std::vector<Peg>& pegs, const std::vector<Peg>& expected) {
    ASSERT_EQ(pegs.size(), expected.size());
    for (std::size_t i = 0; i < pegs.size(); ++i) {
        EXPECT_LE(std::abs(pegs[i].X() - expected[i].X()), 1) << "peg " << i;
        EXPECT_LE(std::abs(pegs[i].Y() - expected[i].Y()), 1) << "peg " << i;
    }
}

TEST_F(FilletToolTest, ARightAngleAtTheDefaultRadiusGetsNineArcPegs) {
    EXPECT_EQ(Fillet().Radius(), 100.0 * kMil);
    const std::string before = Written();
    Click(Mils(2000, 1000));
    const std::string after = Written();
    // From (1900, 1000) on the first leg round the centre (1900, 1100) to (2000, 1100).
    std::vector<Peg> expected{Mils(1000, 1000)};
    for (const Peg& peg : ArcPegs(Mils(1900, 1100), 100.0 * kMil, -90.0, 11.25, 9)) {
        expected.push_back(peg);
    }
    expected.push_back(Mils(2000, 2000));
    ExpectNear(PathFrom(Mils(1000, 1000)), expected);
    EXPECT_EQ(PathPegAt(Mils(2000, 1000)), nullptr) << "the corner is gone";
    ExpectIndexed(*PathPegAt(Mils(1000, 1000)));

    EXPECT_EQ(UndoItemText(), UndoText(kFilletUndoIndex));
    ChooseUndo();
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(Written(), after);
    // Undone, then made final by the next action: each arc peg is freed once, by its owner.
    ChooseUndo();
    DoOp::FlushAll();
    EXPECT_EQ(Written(), before);
}

TEST_F(FilletToolTest, QuadruplingTheRadiusDoublesTheSteps) {
    Fillet().SetRadius(400.0 * kMil);
    Click(Mils(2000, 1000));
    std::vector<Peg> expected{Mils(1000, 1000)};
    for (const Peg& peg : ArcPegs(Mils(1600, 1400), 400.0 * kMil, -90.0, 90.0 / 16, 17)) {
        expected.push_back(peg);
    }
    expected.push_back(Mils(2000, 2000));
    ExpectNear(PathFrom(Mils(1000, 1000)), expected);
}

TEST_F(FilletToolTest, CornersThatCannotBeFilletedFileNothing) {
    struct Case {
        const char* name;
        Peg click;
    };
    const Case cases[] = {
        {"an end of one trace", Mils(1000, 1000)},
        {"a branch of three traces", Mils(1500, 3000)},
        {"a part's pad (the nearest free peg an end)", Mils(3000, 3000)},
        {"collinear legs: no circle touches both", Mils(3500, 1000)},
        {"a radius too large for the legs", Mils(4050, 3000)},
        {"a pin pad inside the only stretch that fits", Mils(1400, 4000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Written();
        Click(c.click);
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
    }
    // The pin kept its copper.
    PinPeg& pad = PadOf("VIA2");
    EXPECT_EQ(pad.TraceCount(), 2);
}

TEST_F(FilletToolTest, TheSearchTestsEachPairOfLegEndsOnce) {
    // Long collinear legs where nothing fits: every pair of ends within the first leg's reach is
    // tried once.
    LayerPeg* corner = PathPegAt(Mils(1400, 6000));
    ASSERT_NE(corner, nullptr);
    EXPECT_FALSE(Fillet().FindFillet(*corner, *corner->FirstTrace(), *corner->SecondTrace()));
    EXPECT_EQ(Fillet().PairsTested(), 40 * 40);
}

TEST_F(FilletToolTest, ARadiusOfZeroOrLessIsRefusedNamingTheField) {
    struct Case {
        const char* typed;
        double radius;
        bool refused;
    };
    const Case cases[] = {
        {"0", 100.0 * kMil, true}, {"-5", 100.0 * kMil, true}, {"250", 250.0 * kMil, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        session.Alerts().Clear();
        Fillet().ShowOptions(view);
        LWindow* dialog = Fillet().OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetLayoutID(), 2020);
        dialog->FindPaneByID(FourCCId("Rdus"))->SetDescriptor(c.typed);
        backend.ClickPane(*dialog->FindPaneByID(msg_OK));
        backend.RunPending();
        EXPECT_EQ(Fillet().Radius(), c.radius);
        if (c.refused) {
            ASSERT_EQ(session.Alerts().Shown().size(), 1U);
            EXPECT_EQ(session.Alerts().Shown()[0].kind, platform::AlertKind::Stop);
            EXPECT_NE(session.Alerts().Shown()[0].message.find("radius"), std::string::npos);
            EXPECT_EQ(Fillet().OpenOptionsDialog(), dialog) << "the dialog stays open";
            delete dialog;
            Fillet().KeepOptionsDialog(nullptr);
        } else {
            EXPECT_TRUE(session.Alerts().Shown().empty());
            EXPECT_EQ(Fillet().OpenOptionsDialog(), nullptr);
        }
    }
}

TEST_F(FilletToolTest, ACircleThroughTheFirstLegsEndKeepsTheArcInPathOrder) {
    const std::string before = Written();
    Click(Mils(3000, 5000));
    ASSERT_NE(Written(), before);
    EXPECT_TRUE(Fillet().Swapped()) << "the first tangent point lies on the second leg";
    const FloatVector centre = Fillet().Centre();
    const std::vector<Peg> path = PathFrom(Mils(2950, 5000));
    ASSERT_GE(path.size(), 4U);
    EXPECT_EQ(path.back(), Mils(3000, 6000));
    EXPECT_EQ(PathPegAt(Mils(3000, 5000)), nullptr);
    // From the end round the arc to the second leg: every peg between on the circle, the angle
    // about the centre turning the one way, from the end's own place (-60 degrees) to the point
    // where the circle touches the second leg (0 degrees).
    std::vector<double> angles;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        FloatVector arm(path[i]);
        arm -= centre;
        EXPECT_NEAR(arm.Magnitude(), 100.0 * kMil, 2.0) << "peg " << i;
        angles.push_back(std::atan2(arm.Y(), arm.X()) * 180.0 / std::numbers::pi);
    }
    EXPECT_NEAR(angles.front(), -60.0, 1e-3);
    EXPECT_NEAR(angles.back(), 0.0, 1e-3);
    for (std::size_t i = 1; i < angles.size(); ++i) {
        EXPECT_GT(angles[i], angles[i - 1]) << "peg " << i;
    }
}

// The circle tests on small copper, with the default radius (100 mils); positions in mils.
TEST_F(FilletToolTest, TheCircleTestsFindTheirCentresAndTangentPoints) {
    Open(designtext::kResistorAndViaTypes +
             "Path L 1 { W 10 S 10 10000 10000 11000 10000 11000 11000 }\n"
             "Path L 1 { W 10 S 10 10000 12000 11000 12000 }\n"
             "Path L 1 { W 10 S 10 10000 12500 10550 12500 }\n"
             "Path L 1 { W 10 S 10 10500 12100 10500 12300 }\n"
             "Path L 1 { W 10 S 10 10500 12600 10700 12600 }\n"
             "Path L 1 { W 10 S 10 10000 13000 11000 13000 }\n"
             "Path L 1 { W 10 S 10 10500 13100 10700 13100 }\n"
             "Path L 1 { W 10 S 10 9900 14000 10000 14000 }\n"
             "Path L 1 { W 10 S 10 10100 14000 10200 14000 }\n"
             "Path L 1 { W 10 S 10 10000 15000 10050 14950 }\n"
             "Path L 1 { W 10 S 10 10100 15000 10200 15000 }\n"
             "Path L 1 { W 10 S 10 10300 15000 10400 15000 }\n",
         Area(9000, 9000, 12000, 16000));
    auto trace = [&](int x1, int y1, int x2, int y2) -> Trace& {
        LayerPeg* a = PathPegAt(Mils(x1, y1));
        LayerPeg* b = PathPegAt(Mils(x2, y2));
        EXPECT_TRUE(a != nullptr && b != nullptr);
        return *a->TraceConnecting(b);
    };
    auto peg = [&](int x, int y) -> LayerPeg& { return *PathPegAt(Mils(x, y)); };
    auto mils = [](double x, double y) { return FloatVector(x * kMil, y * kMil); };
    FilletTool& tool = Fillet();
    struct Case {
        const char* name;
        std::function<bool()> test;
        bool fits;
        FloatVector centre = {};
        FloatVector tangent1 = {};
        FloatVector tangent2 = {};
    };
    Trace& across = trace(10000, 10000, 11000, 10000);
    Trace& up = trace(11000, 10000, 11000, 11000);
    const Case cases[] = {
        {"Test1, below and right of the L", [&] { return tool.Test1(across, up, 0); }, false},
        {"Test1, above and right", [&] { return tool.Test1(across, up, 1); }, false},
        {"Test1, below and left", [&] { return tool.Test1(across, up, 2); }, false},
        {"Test1, above and left: inside the corner", [&] { return tool.Test1(across, up, 3); },
         true, mils(10900, 10100), mils(10900, 10000), mils(11000, 10100)},
        {"Test1, parallel traces",
         [&] { return tool.Test1(across, trace(10000, 12000, 11000, 12000), 3); }, false},
        {"Test2, the side away from the peg",
         [&] { return tool.Test2(peg(10500, 12100), trace(10000, 12000, 11000, 12000), 0); },
         false},
        {"Test2, the first root",
         [&] { return tool.Test2(peg(10500, 12100), trace(10000, 12000, 11000, 12000), 1); }, true,
         mils(10600, 12100), mils(10600, 12000), mils(10500, 12100)},
        {"Test2, the second root: the first lies past the trace's end",
         [&] { return tool.Test2(peg(10500, 12600), trace(10000, 12500, 10550, 12500), 1); }, true,
         mils(10400, 12600), mils(10400, 12500), mils(10500, 12600)},
        {"Test2, the peg's trace leans towards the centre",
         [&] { return tool.Test2(peg(10500, 13100), trace(10000, 13000, 11000, 13000), 1); },
         false},
        {"Test3, through both pegs",
         [&] { return tool.Test3(peg(10000, 14000), peg(10100, 14000)); }, true,
         mils(10050, 14000.0 - 50.0 * std::sqrt(3.0)), mils(10000, 14000), mils(10100, 14000)},
        {"Test3, the first peg leans towards the centre",
         [&] { return tool.Test3(peg(10000, 15000), peg(10100, 15000)); }, false},
        {"Test3, too far apart for the radius",
         [&] { return tool.Test3(peg(10000, 15000), peg(10400, 15000)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.test(), c.fits);
        if (c.fits) {
            EXPECT_NEAR(tool.Centre().X(), c.centre.X(), 1.0);
            EXPECT_NEAR(tool.Centre().Y(), c.centre.Y(), 1.0);
            EXPECT_NEAR(tool.Tangent1().X(), c.tangent1.X(), 1.0);
            EXPECT_NEAR(tool.Tangent1().Y(), c.tangent1.Y(), 1.0);
            EXPECT_NEAR(tool.Tangent2().X(), c.tangent2.X(), 1.0);
            EXPECT_NEAR(tool.Tangent2().Y(), c.tangent2.Y(), 1.0);
        }
    }
}

} // namespace
