// The move-peg and attach tools driven by injected presses, drags and idle time in a headless
// design window. Move peg: a corner dragged (held to the corners its neighbours offer), moved
// through the position dialog, deleted with shift, a trace stretched into a new corner, wrap ties
// on the way, cancelled drags, and the idle handle over the nearest free peg. Attach: free ends,
// corners and traces dragged onto pins of their net, refused targets, loose stubs that the removal
// discards, forced attaches across nets, and pads taken out of their paths with shift.
#include "tools/MovePegAttachTools.h"

#include "design/CopperRecords.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include "support/DesignTexts.h"
#include "support/DesignWindow.h"
#include "support/RecordFixture.h"

#include "platform/core/StringLists.h"
#include "platform/draw/PixelBackingStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

constexpr PaneIDT kMovePegButton = 3005;
constexpr PaneIDT kWrapButton = 3006;
constexpr int16_t kMovePegUndoIndex = 5;

// VIA1 with a straight path through its clearance (for a wrap); VIA3 and VIA4 on one net (a rats
// line between them once the rats nest is built); C1, a part whose type draws a silk line and a
// copper trace; the text part A on the copper; free paths: an L, a straight line, a corner that
// a third trace joins, and a path that will be wrapped round the end of another.
std::string Board() {
    return designtext::kResistorAndViaTypes +
           "Type CU { Path Silk { 0 0 W 8 200 0 } Path Front { 0 100 W 10 200 100 } }\n"
           "Part VIA { Name VIA1 Loc { 1000 1000 } }\n"
           "Part VIA { Name VIA3 Loc { 1000 2000 } }\n"
           "Part VIA { Name VIA4 Loc { 1600 2000 } }\n"
           "Part CU { Name C1 Loc { 3000 500 } }\n"
           "TextPart { Name A Lay { L 1 1.0 } Loc { 3000 1500 } Size { 70 } }\n"
           "Signal N1 { VIA3-1 VIA4-1 }\n"
           "Path L 1 { W 10 S 10 600 1020 985 1020 1015 1020 1400 1020 }\n"
           "Path L 1 { W 10 S 10 2000 2000 2400 2000 2400 2200 }\n"
           "Path L 1 { W 12 S 10 2000 500 2400 500 }\n"
           "Path L 1 { W 10 S 10 2000 1500 2200 1500 2400 1500 }\n"
           "Path L 1 { W 10 S 10 2200 1300 2200 1100 }\n"
           "Path L 1 { W 10 S 10 1000 2690 1000 3000 }\n"
           "Path L 1 { W 10 S 10 600 2680 1400 2680 }\n";
}

class ToolDragTest : public windowtest::DesignWindowTest {
public:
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
    // The positions of the far ends of a peg's traces.
    static std::vector<Peg> NeighboursOf(const LayerPeg& peg) {
        std::vector<Peg> far;
        for (const LayerPeg* touch : {peg.TouchPeg1(), peg.TouchPeg2(), peg.TouchPeg3()}) {
            if (touch != nullptr) {
                far.push_back(touch->Pos());
            }
        }
        return far;
    }
    PinPeg& PadOf(const char* partName) {
        Part* part = design->GetNamedPart(partName);
        EXPECT_NE(part, nullptr) << partName;
        return *(*part->Pins().begin())->PegOnLayerNumber(0);
    }
    void Drag(const Peg& from, const Peg& to, uint16_t modifiers = 0) {
        backend.Drag(Global(from), Global(to), 4, modifiers);
        backend.RunPending();
    }
    void CancelledDrag(const Peg& from, const Peg& to) {
        backend.CancelledDrag(Global(from), Global(to), 4);
        backend.RunPending();
    }
    void Click(const Peg& at, uint16_t modifiers = 0) {
        backend.Click(Global(at), modifiers);
        backend.RunPending();
    }
    std::string UndoText(int index) { return "Undo " + std::string(GetIndString(300, index)); }
    // Undo and redo take the design back to `before` and forward to `after`, byte for byte.
    void ExpectOneAction(int16_t index, const std::string& before, const std::string& after) {
        EXPECT_EQ(UndoItemText(), UndoText(index));
        ChooseUndo();
        EXPECT_EQ(Written(), before);
        ChooseRedo();
        EXPECT_EQ(Written(), after);
    }
    // A cancelled drag from `from` changes nothing and files nothing.
    void ExpectCancelChangesNothing(const Peg& from, const Peg& to) {
        const std::string before = Written();
        const std::string undo = UndoItemText();
        session.Alerts().Clear();
        EXPECT_NO_THROW(CancelledDrag(from, to));
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(UndoItemText(), undo);
        EXPECT_TRUE(session.Alerts().Shown().empty());
    }
};

class MovePegToolTest : public ToolDragTest {
public:
    void SetUp() override {
        ToolDragTest::SetUp();
        view->Resize(8000 * kMil, 6000 * kMil);
        view->SetGridSizeX(10 * kMil);
        view->SetGridSizeY(10 * kMil);
        try {
            Open(Board(), Area(500, 400, 3500, 3100));
        } catch (const TvError& error) {
            FAIL() << error.Message();
        }
        Choose(kMovePegButton);
    }
    MovePegTool& Tool() { return dynamic_cast<MovePegTool&>(*palette->ToolAt(kMovePegButton)); }
    // The rats line between VIA3 and VIA4, shown.
    void ShowRats() {
        design->ConstructRatsNest();
        LayerReference('R', 0, &design->RatsLayerGroup()).SetVisible(true);
        DoOp::FlushAll();
    }
};

TEST_F(MovePegToolTest, ACornerMovesToTheCornerItsNeighboursOfferOnlyWhenThatIsStrictlyNearer) {
    // A coarse grid, so that the grid point and the corners differ: the corners between the
    // neighbours (2000, 2000) and (2400, 2200) are (2000, 2200), (2400, 2000) and the 45-degree
    // (2200, 2200) and (2200, 2000).
    view->SetGridSizeX(1000 * kMil);
    view->SetGridSizeY(1000 * kMil);
    struct Case {
        const char* name;
        Peg to;
        Peg expected;
    };
    const Case cases[] = {
        {"near the square corner", Mils(2010, 2190), Mils(2000, 2200)},
        {"near the 45-degree corner", Mils(2210, 2190), Mils(2200, 2200)},
        {"nearest the grid point", Mils(2900, 2950), Mils(3000, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Written();
        Drag(Mils(2400, 2000), c.to);
        LayerPeg* moved = PathPegAt(c.expected);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(NeighboursOf(*moved).size(), 2U);
        EXPECT_EQ(PathPegAt(Mils(2400, 2000)), nullptr);
        EXPECT_TRUE(moved->IsPlanted());
        ExpectOneAction(kMovePegUndoIndex, before, Written());
        ChooseUndo();
        EXPECT_EQ(Written(), before);
        DoOp::FlushAll();
    }
}

TEST_F(MovePegToolTest, ACornerReleasedWhereItStoodFilesNothing) {
    const std::string before = Written();
    const std::string undo = UndoItemText();
    backend.MouseDown(Global(Mils(2400, 2000)));
    backend.MouseMove(Global(Mils(2600, 2600)));
    backend.MouseMove(Global(Mils(2400, 2000)));
    backend.MouseUp(Global(Mils(2400, 2000)));
    backend.RunPending();
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(UndoItemText(), undo);
}

TEST_F(MovePegToolTest, ACancelledDragChangesAndFilesNothing) {
    ExpectCancelChangesNothing(Mils(2400, 2000), Mils(2600, 2300));
    ExpectCancelChangesNothing(Mils(2200, 500), Mils(2200, 700));
}

TEST_F(MovePegToolTest, MovingAWrappedCornerDetachesItsTie) {
    Choose(kWrapButton);
    Drag(Mils(1000, 1020), Mils(1000, 900));
    Choose(kMovePegButton);
    DoOp::FlushAll();
    PinPeg& pad = PadOf("VIA1");
    const double d = pad.SpacingNeeded(10.0 * kMil, 10.0 * kMil);
    const Peg corner = pad.PegAt(5, d);
    ASSERT_NE(PathPegAt(corner), nullptr);
    ASSERT_NE(PathPegAt(corner)->Support(), nullptr);
    const std::string before = Written();
    Drag(corner, Mils(900, 700));
    LayerPeg* moved = PathPegAt(Mils(900, 700));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Support(), nullptr);
    ExpectOneAction(kMovePegUndoIndex, before, Written());
}

TEST_F(MovePegToolTest, MovingAPegOthersAreWrappedRoundDragsTheirCornersAlongAtClearance) {
    // The path at y = 2680 wrapped round the end (1000, 2690) of the vertical path.
    Choose(kWrapButton);
    Drag(Mils(1000, 2680), Mils(1000, 2580));
    Choose(kMovePegButton);
    DoOp::FlushAll();
    LayerPeg* base = PathPegAt(Mils(1000, 2690));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->Supports(), nullptr) << "the wrap took the path end as its obstacle";
    const std::string before = Written();
    Drag(Mils(1000, 2690), Mils(1100, 2690));
    base = PathPegAt(Mils(1100, 2690));
    ASSERT_NE(base, nullptr);
    int ties = 0;
    for (Supporter* tie = base->Supports(); tie != nullptr; tie = tie->Next()) {
        EXPECT_EQ(tie->CornerPeg()->Pos(), tie->Place());
        ++ties;
    }
    EXPECT_GT(ties, 0);
    ExpectOneAction(kMovePegUndoIndex, before, Written());
}

TEST_F(MovePegToolTest, ShiftClickDeletesCornersEndsAndLonePegsButNotAJunction) {
    // A junction: a third trace joins the corner (2200, 1500).
    ASSERT_NE(OpJoinPegs::Do(PathPegAt(Mils(2200, 1500)), PathPegAt(Mils(2200, 1300))), nullptr);
    // A lone peg, in no path.
    auto* lone = new LayerPeg;
    lone->SetPosition(Mils(3400, 2400));
    OpRestorePeg::Do(lone, design->CurrentLayerReference(), *design);
    DoOp::FlushAll();
    ASSERT_EQ(design->NearestMovablePeg(Mils(3400, 2400)), lone);
    ASSERT_EQ(design->NearestMovablePeg(BoardAt(PortPixel(Mils(3400, 2400)))), lone);
    ASSERT_TRUE(view->CloseEnough(lone->Pos(), BoardAt(PortPixel(Mils(3400, 2400))), 4));
    struct Case {
        const char* name;
        Peg press;
        std::vector<Peg> gone;
        std::vector<Peg> kept;
        bool changes;
    };
    const Case cases[] = {
        {"a corner: its neighbours joined",
         Mils(2400, 2000),
         {Mils(2400, 2000)},
         {Mils(2000, 2000), Mils(2400, 2200)},
         true},
        {"a trace end: the trace and the lone far end go",
         Mils(2000, 500),
         {Mils(2000, 500), Mils(2400, 500)},
         {},
         true},
        {"a lone peg", Mils(3400, 2400), {}, {}, true},
        {"a junction of three traces", Mils(2200, 1500), {}, {Mils(2200, 1500)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Written();
        const int32_t pegs = LayerPeg::Count();
        Click(c.press, shiftKey);
        if (c.changes) {
            const LayerPeg* after = design->NearestMovablePeg(c.press);
            EXPECT_TRUE(after == nullptr || after->Pos() != c.press) << "the peg pressed is gone";
        } else {
            EXPECT_EQ(LayerPeg::Count(), pegs);
        }
        for (const Peg& gone : c.gone) {
            EXPECT_EQ(PathPegAt(gone), nullptr);
        }
        for (const Peg& kept : c.kept) {
            EXPECT_NE(PathPegAt(kept), nullptr);
        }
        if (!c.changes) {
            EXPECT_EQ(Written(), before);
            EXPECT_FALSE(DoOp::HasStuff());
            continue;
        }
        ExpectOneAction(kMovePegUndoIndex, before, Written());
        ChooseUndo();
        DoOp::FlushAll();
        EXPECT_EQ(Written(), before);
    }
    // The lone peg, which no path frees, goes with a record that the flush frees.
    OpDiscardPeg::Do(lone, design->CurrentLayerReference(), *design);
    DoOp::FlushAll();

    // The corner's neighbours are joined straight, by one trace.
    Click(Mils(2400, 2000), shiftKey);
    LayerPeg* left = PathPegAt(Mils(2000, 2000));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(NeighboursOf(*left), std::vector<Peg>{Mils(2400, 2200)});
}

TEST_F(MovePegToolTest, AStretchPullsACornerOutOfTheTraceAtTheGridPoint) {
    const std::string before = Written();
    Drag(Mils(2200, 500), Mils(2200, 700));
    LayerPeg* corner = PathPegAt(Mils(2200, 700));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(NeighboursOf(*corner), (std::vector<Peg>{Mils(2000, 500), Mils(2400, 500)}));
    EXPECT_EQ(corner->FirstTrace()->GetWidth(), 12 * kMil);
    ExpectOneAction(kMovePegUndoIndex, before, Written());
    ChooseUndo();
    DoOp::FlushAll();

    // Released on an end of the trace: nothing.
    Drag(Mils(2200, 500), Mils(2400, 500));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(MovePegToolTest, OnlyAPartsCopperTraceIsStretched) {
    struct Case {
        const char* name;
        Peg press;
        bool stretched;
    };
    Part* text = design->GetNamedPart("A");
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->Webs().empty());
    recordtest::OpCollect strokes;
    text->Webs().front()->ForAllPegs(strokes);
    ASSERT_FALSE(strokes.traces.empty());
    const Trace& stroke = *strokes.traces.front();
    const Peg onStroke((stroke.Peg1()->X() + stroke.Peg2()->X()) / 2,
                       (stroke.Peg1()->Y() + stroke.Peg2()->Y()) / 2);
    const Case cases[] = {
        {"a text part's stroke", onStroke, false},
        {"a part's silk line", Mils(3100, 500), false},
        {"a part's copper trace", Mils(3100, 600), true},
    };
    auto partPegs = [&] {
        size_t count = 0;
        for (const char* name : {"A", "C1"}) {
            for (PegWeb* web : design->GetNamedPart(name)->Webs()) {
                recordtest::OpCollect collect;
                web->ForAllPegs(collect);
                count += collect.pegs.size();
            }
        }
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = partPegs();
        backend.Drag(Global(c.press),
                     GlobalOfPort({PortPixel(c.press).h, PortPixel(c.press).v - 15}), 4, 0);
        backend.RunPending();
        EXPECT_EQ(partPegs(), before + (c.stretched ? 1 : 0));
        if (c.stretched) {
            EXPECT_EQ(UndoItemText(), UndoText(kMovePegUndoIndex));
            ChooseUndo();
            EXPECT_EQ(partPegs(), before);
        }
        DoOp::FlushAll();
    }
}

TEST_F(MovePegToolTest, ARatsLineIsBroughtOntoTheCopperToBeStretchedAndGoesBackOnACancel) {
    ShowRats();
    ExpectCancelChangesNothing(Mils(1300, 2000), Mils(1300, 2200));

    const std::string before = Written();
    Drag(Mils(1300, 2000), Mils(1300, 2200));
    LayerPeg* corner = PathPegAt(Mils(1300, 2200));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->MyLayerReference().LayerType(), 'L');
    EXPECT_EQ(NeighboursOf(*corner).size(), 2U);
    ExpectOneAction(kMovePegUndoIndex, before, Written());
}

TEST_F(MovePegToolTest, CommandClickPlacesThePegThroughThePositionDialog) {
    view->Origin() = Mils(100, 200);
    const Peg corner = Mils(2400, 2000);
    struct Case {
        const char* name;
        PaneIDT mode;
        const char* x;
        bool ok;
        Peg expected;
    };
    const Case cases[] = {
        {"absolute", FourCCId("fmAb"), "1500", true, Mils(1500, 500)},
        {"from the current position", FourCCId("fmCu"), "1500", true, Mils(3900, 2500)},
        {"from the origin mark", FourCCId("fmOr"), "1500", true, Mils(1600, 700)},
        {"cancelled", FourCCId("fmAb"), "1500", false, corner},
        {"far from the current position", FourCCId("fmCu"), "845400", true, corner},
        {"far from the origin mark", FourCCId("fmOr"), "845400", true, corner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Written();
        DialogAnswer& answer = backend.AnswerDialog(2027);
        answer.SetValue(c.mode, 1).SetText(FourCCId("xPOS"), c.x).SetText(FourCCId("yPOS"), "500");
        answer.Press(c.ok ? msg_OK : msg_Cancel);
        Click(corner, cmdKey);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_NE(PathPegAt(c.expected), nullptr);
        if (c.expected == corner) {
            EXPECT_EQ(Written(), before);
            EXPECT_FALSE(DoOp::HasStuff());
            continue;
        }
        EXPECT_EQ(PathPegAt(corner), nullptr);
        ExpectOneAction(kMovePegUndoIndex, before, Written());
        ChooseUndo();
        DoOp::FlushAll();
    }
    EXPECT_NE(MessageLine().find("outside"), std::string::npos) << MessageLine();
}

// ---- The handle ----

class MovePegHandleTest : public MovePegToolTest {
public:
    // Puts the pointer at a board point and lets the idle passes run.
    void Hover(const Peg& point) {
        backend.MouseMove(Global(point));
        backend.RunFor(3);
    }
    void HoverOutside() {
        backend.MouseMove(GlobalOfPort({-40, -40}));
        backend.RunFor(3);
    }
    // The board view's pixels (the palette's read-outs change with the pointer).
    std::vector<uint32_t> ViewPixels() {
        auto* store = dynamic_cast<PixelBackingStore*>(&window->GetBackingStore());
        std::vector<uint32_t> pixels;
        if (store == nullptr) {
            return pixels;
        }
        Rect frame;
        view->CalcPortFrameRect(frame);
        for (int32_t v = frame.top; v < frame.bottom; ++v) {
            for (int32_t h = frame.left; h < frame.right; ++h) {
                pixels.push_back(store->Image().GetPixel(h, v));
            }
        }
        return pixels;
    }
};

TEST_F(MovePegHandleTest, TheHandleFollowsTheNearestFreePegNeverAPartsPeg) {
    HoverOutside();
    EXPECT_FALSE(Tool().HandleShown());
    const std::vector<uint32_t> clean = ViewPixels();

    Hover(Mils(2390, 2010));
    ASSERT_TRUE(Tool().HandleShown());
    EXPECT_EQ(Tool().HandlePoint(), Mils(2400, 2000));
    EXPECT_NE(ViewPixels(), clean);

    // Over VIA3's pad the handle goes to the nearest free peg, not the pad.
    Hover(Mils(1000, 2000));
    ASSERT_EQ(PadOf("VIA3").Pos(), Mils(1000, 2000));
    EXPECT_TRUE(!Tool().HandleShown() || Tool().HandlePoint() != Mils(1000, 2000));

    // A still pointer searches no more.
    const uint64_t searches = Tool().HandleSearches();
    backend.RunFor(20);
    EXPECT_EQ(Tool().HandleSearches(), searches);

    HoverOutside();
    EXPECT_FALSE(Tool().HandleShown());
    EXPECT_EQ(ViewPixels(), clean) << "the handle erased leaves the board as it was";
}

TEST_F(MovePegHandleTest, AfterAnUndoFreesTheHandledPegNoStraySquareIsPainted) {
    Drag(Mils(2200, 500), Mils(2200, 700));
    ASSERT_NE(PathPegAt(Mils(2200, 700)), nullptr);
    Hover(Mils(2200, 700));
    ASSERT_TRUE(Tool().HandleShown());
    EXPECT_EQ(Tool().HandlePoint(), Mils(2200, 700));

    // The undo takes the corner out and the flush frees it; the redraw wipes the square.
    // Then the idle passes run on, and the pointer leaves: a handle erased from where the freed
    // peg was would now paint a square that a fresh redraw does not have.
    ChooseUndo();
    DoOp::FlushAll();
    // The redraw comes before the next idle pass, as on a desktop.
    view->UpdatePort();
    backend.RunPending();
    ASSERT_EQ(PathPegAt(Mils(2200, 700)), nullptr);
    backend.RunFor(3);
    HoverOutside();
    EXPECT_FALSE(Tool().HandleShown());
    const std::vector<uint32_t> seen = ViewPixels();
    view->Refresh();
    view->UpdatePort();
    EXPECT_EQ(ViewPixels(), seen) << "a stray square was painted where the handle had been";
}

TEST_F(MovePegHandleTest, UnselectingTheToolErasesTheHandle) {
    HoverOutside();
    const std::vector<uint32_t> clean = ViewPixels();
    Hover(Mils(2390, 2010));
    ASSERT_TRUE(Tool().HandleShown());
    Choose(kWrapButton);
    EXPECT_FALSE(Tool().HandleShown());
    EXPECT_EQ(ViewPixels(), clean);
}

// ---- The attach tool ----

constexpr PaneIDT kAttachButton = 3024;
constexpr int16_t kAttachUndoIndex = 25;

// Net N1: VIA1 with a path from its pad (a corner at (1200, 1300) and a loose end at
// (1400, 1300)), and VIA2 with a short stub; VIA5 without a net; VIA6 and VIA7 on N2; a free path
// without a net; VIA8 (at negative coordinates) with a path running through its pad and VIA9 with
// a path ending on it.
std::string AttachBoard() {
    return designtext::kResistorAndViaTypes +
           "Part VIA { Name VIA1 Loc { 1000 1000 } }\n"
           "Part VIA { Name VIA2 Loc { 1600 1200 } }\n"
           "Part VIA { Name VIA5 Loc { 1600 1600 } }\n"
           "Part VIA { Name VIA6 Loc { 2400 1600 } }\n"
           "Part VIA { Name VIA7 Loc { 2800 1600 } }\n"
           "Part VIA { Name VIA8 Loc { -200 -300 } }\n"
           "Part VIA { Name VIA9 Loc { 2800 500 } }\n"
           "Signal N1 { VIA1-1 VIA2-1 VIA8-1 VIA9-1 }\n"
           "Signal N2 { VIA6-1 VIA7-1 }\n"
           "Path L 1 { W 10 S 10 P VIA1-1 1000 1000 1200 1000 1200 1300 1400 1300 }\n"
           "Path L 1 { W 10 S 10 P VIA2-1 1600 1200 1800 1200 }\n"
           "Path L 1 { W 10 S 10 1300 1500 1300 1700 }\n"
           "Path L 1 { W 10 S 10 3000 3000 3200 3000 }\n"
           "Path L 1 { W 10 S 10 -500 -100 -500 -300 P VIA8-1 -200 -300 101 -300 101 -100 }\n"
           "Path L 1 { W 10 S 10 -200 -600 -200 -800 }\n"
           "Path L 1 { W 10 S 10 2600 500 P VIA9-1 2800 500 }\n";
}

class AttachToolTest : public ToolDragTest {
public:
    AttachTool& Tool() { return dynamic_cast<AttachTool&>(*palette->ToolAt(kAttachButton)); }
    void SetUp() override {
        ToolDragTest::SetUp();
        view->Resize(8000 * kMil, 6000 * kMil);
        view->SetGridSizeX(10 * kMil);
        view->SetGridSizeY(10 * kMil);
        Open(AttachBoard(), Area(-900, -900, 3400, 3100));
        Choose(kAttachButton);
    }
    // Whether a trace joins the two pegs.
    static bool Joined(const LayerPeg* a, const LayerPeg* b) {
        return a != nullptr && b != nullptr && a->TraceConnecting(b) != nullptr;
    }
    Signal* Net(const char* name) { return design->GetNamedSignal(name); }
};

TEST_F(AttachToolTest, AFreeEndDraggedOntoAPinOfItsNetEndsTheTraceOnThePin) {
    const std::string before = Written();
    Drag(Mils(1400, 1300), Mils(1600, 1200));
    EXPECT_EQ(PathPegAt(Mils(1400, 1300)), nullptr);
    EXPECT_TRUE(Joined(PathPegAt(Mils(1200, 1300)), &PadOf("VIA2")));
    EXPECT_NE(MessageLine().find("N1"), std::string::npos) << MessageLine();
    ExpectOneAction(kAttachUndoIndex, before, Written());
    ChooseUndo();
    DoOp::FlushAll();
    EXPECT_EQ(Written(), before);
}

TEST_F(AttachToolTest, TheMiddleOfATraceDraggedOntoAPinJoinsBothEndsToIt) {
    const std::string before = Written();
    Drag(Mils(1200, 1150), Mils(1600, 1200));
    LayerPeg* low = PathPegAt(Mils(1200, 1000));
    LayerPeg* high = PathPegAt(Mils(1200, 1300));
    EXPECT_TRUE(Joined(low, &PadOf("VIA2")));
    EXPECT_TRUE(Joined(high, &PadOf("VIA2")));
    EXPECT_FALSE(Joined(low, high));
    ExpectOneAction(kAttachUndoIndex, before, Written());
}

TEST_F(AttachToolTest, ACornerWhoseNeighbourIsALooseStubJoinsOnlyTheNeighbourThatStays) {
    const std::string before = Written();
    Drag(Mils(1200, 1300), Mils(1600, 1200));
    EXPECT_EQ(PathPegAt(Mils(1200, 1300)), nullptr);
    EXPECT_EQ(PathPegAt(Mils(1400, 1300)), nullptr) << "the stub's end went with its trace";
    EXPECT_TRUE(Joined(PathPegAt(Mils(1200, 1000)), &PadOf("VIA2")));
    EXPECT_EQ(PadOf("VIA2").TraceCount(), 2);
    const std::string after = Written();
    // The discarded pegs are the undo log's: undone, redone and made final, each is freed once.
    ExpectOneAction(kAttachUndoIndex, before, after);
    DoOp::FlushAll();
    view->Refresh();
    backend.RunPending();
    EXPECT_EQ(Written(), after);
}

TEST_F(AttachToolTest, RefusedTargetsChangeNothing) {
    // A third trace at the corner (1200, 1300), to the end of VIA2's stub.
    ASSERT_NE(OpJoinPegs::Do(PathPegAt(Mils(1200, 1300)), PathPegAt(Mils(1800, 1200))), nullptr);
    PegWeb::CleanupWebs(*view);
    DoOp::FlushAll();
    struct Case {
        const char* name;
        Peg from;
        Peg to;
    };
    const Case cases[] = {
        {"three traces onto a peg with one (3 + 1 > 3)", Mils(1200, 1300), Mils(2600, 500)},
        {"onto copper already connected", Mils(1400, 1300), Mils(1000, 1000)},
        {"a cancelled drag", Mils(1400, 1300), Mils(1600, 1600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Written();
        const std::string undo = UndoItemText();
        if (std::string(c.name) == "a cancelled drag") {
            CancelledDrag(c.from, c.to);
        } else {
            Drag(c.from, c.to);
        }
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(UndoItemText(), undo);
        EXPECT_EQ(Tool().Target(), nullptr);
    }
}

TEST_F(AttachToolTest, ACommandDragAttachesAcrossNets) {
    Signal* n1 = Net("N1");
    Signal* n2 = Net("N2");
    ASSERT_NE(n1, nullptr);
    ASSERT_NE(n2, nullptr);

    // Onto a pin without a net: the pin joins the dragged net.
    std::string before = Written();
    Drag(Mils(1400, 1300), Mils(1600, 1600), cmdKey);
    EXPECT_TRUE(Joined(PathPegAt(Mils(1200, 1300)), &PadOf("VIA5")));
    EXPECT_EQ(PadOf("VIA5").GetSignal(), n1);
    ExpectOneAction(kAttachUndoIndex, before, Written());
    ChooseUndo();
    DoOp::FlushAll();
    EXPECT_EQ(PadOf("VIA5").GetSignal(), nullptr);

    // Onto a pin of another net: the target's copper group moves over to the dragged net.
    before = Written();
    Drag(Mils(1400, 1300), Mils(2400, 1600), cmdKey);
    EXPECT_TRUE(Joined(PathPegAt(Mils(1200, 1300)), &PadOf("VIA6")));
    EXPECT_EQ(PadOf("VIA6").GetSignal(), n1);
    EXPECT_EQ(PadOf("VIA7").GetSignal(), n2);
    ExpectOneAction(kAttachUndoIndex, before, Written());
    ChooseUndo();
    DoOp::FlushAll();
    EXPECT_EQ(PadOf("VIA6").GetSignal(), n2);

    // Onto a free peg without a net: decided before anything is removed, nothing changes.
    before = Written();
    const std::string undo = UndoItemText();
    Drag(Mils(1400, 1300), Mils(3000, 3000), cmdKey);
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(UndoItemText(), undo);
}

TEST_F(AttachToolTest, ShiftClickTakesAPadOutOfThePathThroughIt) {
    // A third trace at VIA8's pad, from (-200, -600).
    PinPeg& via8 = PadOf("VIA8");
    ASSERT_NE(OpJoinPegs::Do(PathPegAt(Mils(-200, -600)), &via8), nullptr);
    PegWeb::CleanupWebs(*view);
    DoOp::FlushAll();

    // Three traces: a junction at the integer centroid of (-500, -300), (101, -300) and
    // (-200, -600) mils; the X sum, -1,521,460 dots, divides to -507,153 truncated toward zero.
    std::string before = Written();
    Click(Mils(-200, -300), shiftKey);
    EXPECT_EQ(via8.TraceCount(), 0);
    LayerPeg* junction = PathPegAt(Peg(-507153, -1016000));
    ASSERT_NE(junction, nullptr);
    EXPECT_EQ(junction->TraceCount(), 3);
    EXPECT_TRUE(Joined(junction, PathPegAt(Mils(-500, -300))));
    EXPECT_TRUE(Joined(junction, PathPegAt(Mils(101, -300))));
    EXPECT_TRUE(Joined(junction, PathPegAt(Mils(-200, -600))));
    ExpectOneAction(kAttachUndoIndex, before, Written());
    ChooseUndo();
    DoOp::FlushAll();
    EXPECT_EQ(Written(), before);

    // Two traces: after the third is cut, the path is rejoined beside the pad.
    Trace* third = via8.TraceConnecting(PathPegAt(Mils(-200, -600)));
    ASSERT_NE(third, nullptr);
    design->RemovePathSegment(third);
    PegWeb::CleanupWebs(*view);
    DoOp::FlushAll();
    before = Written();
    Click(Mils(-200, -300), shiftKey);
    EXPECT_EQ(via8.TraceCount(), 0);
    EXPECT_TRUE(Joined(PathPegAt(Mils(-500, -300)), PathPegAt(Mils(101, -300))));
    ExpectOneAction(kAttachUndoIndex, before, Written());

    // One trace: nothing.
    before = Written();
    Click(Mils(2800, 500), shiftKey);
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

} // namespace
