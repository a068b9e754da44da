// The board view's drag loops and rubber band, driven by injected drags on the virtual clock: what
// the tool is told at each step, where points are held and snapped, autoscroll and its pace, the
// overlay's life, a cancel, the constraints of the corner drag and the rectangle a sweep gives.
#include "view/CTavrinView.h"

#include "tools/Tools.h"

#include "support/DesignWindow.h"

#include "platform/draw/OverlayLayer.h"
#include "platform/framework/Events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using windowtest::Mils;

// Runs a loop of the view on a click and records every Move it is told.
class LoopTool : public Tools {
public:
    // A snapshot taken at each Move: the point the tool is given, the virtual clock, the scroll
    // position, the board X of the frame's last pixel column, and whether the view was drawing in
    // its overlay at the time.
    struct Step {
        Peg point;
        uint32_t tick;
        int32_t scrollH;
        int32_t scrollV;
        int32_t edgeX;
        bool inOverlay;
    };

    explicit LoopTool(CToolBox& palette) : Tools(palette) {}

    // Only records the click and hands the view to run, so each test picks which loop a click on
    // the board starts.
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override {
        click = event.whereLocal;
        if (run) {
            run(view);
        }
    }
    void Move(CTavrinView& view, const Peg& point) override {
        Rect frame;
        view.CalcPortFrameRect(frame);
        // edgeX converts frame.right - 1, the rightmost pixel column still inside the frame, so a
        // point held at the right edge must equal it; inOverlay needs both the overlay and its
        // drawing context to exist.
        steps.push_back({point, TickCount(), view.GetScrollPosition().h, view.GetScrollPosition().v,
                         view.InvPixelX(frame.right - 1),
                         view.Overlay() != nullptr && view.GetDorevoContext() != nullptr});
    }
    int16_t ButtonID() const override { return 3001; }

    std::function<void(CTavrinView&)> run;
    std::vector<Step> steps;
    Point click{};
};

class DragLoopsTest : public windowtest::DesignWindowTest {
protected:
    // Tool 3001 is replaced and chosen before every test, so any press on the board reaches Apply
    // and then tool->run.
    void SetUp() override {
        DesignWindowTest::SetUp();
        // The raw pointer is kept before ownership moves to the palette; the palette owns the tool
        // from here on.
        auto loop = std::make_unique<LoopTool>(*palette);
        tool = loop.get();
        palette->ReplaceTool(3001, std::move(loop));
        Choose(3001);
    }
    // A board of 8000 x 6000 mils seen 4000 x 3000 mils at a time, a grid of 100 mils.
    void OpenBoard(const std::string& text = "") {
        // The image is twice the visible area each way, so there is board to autoscroll onto past
        // each edge of the frame.
        view->Resize(8000 * windowtest::kMil, 6000 * windowtest::kMil);
        Open(text, Area(0, 0, 4000, 3000));
        view->SetGridSizeX(100 * windowtest::kMil);
        view->SetGridSizeY(100 * windowtest::kMil);
    }
    Rect Frame() const {
        Rect frame;
        view->CalcPortFrameRect(frame);
        return frame;
    }

    LoopTool* tool = nullptr;
};

TEST_F(DragLoopsTest, EachNewSnappedPointIsMovedOnceWithTheGrabbedSpotUnderTheMouse) {
    OpenBoard();
    const int dh = 4;
    const int dv = -3;
    Peg last;
    bool released = false;
    bool releasePending = false;
    // last is passed in and read back afterwards: the test expects it to hold the final point the
    // loop moved the tool to.
    tool->run = [&](CTavrinView& board) {
        last = BoardAt(tool->click);
        released = board.DorevoTrackTool(*tool, last, false, true, dh, dv);
        releasePending = board.OverlayReleasePending();
    };
    const Point start = PortPixel(Mils(1000, 1000));
    std::vector<Point> path;
    // Each step is only 3 pixels across and 1 up, so several passes stay in one 100-mil grid cell;
    // the ASSERT_LT below checks that the path really repeats cells.
    for (int step = 1; step <= 12; ++step) {
        path.push_back({start.h + 3 * step, start.v - step});
    }
    backend.MouseDown(GlobalOfPort(start));
    for (Point at : path) {
        backend.MouseMove(GlobalOfPort(at));
    }
    backend.MouseUp(GlobalOfPort(path.back()));
    backend.RunPending();

    // What the loop should have shown: each snapped point under mouse + (dh, dv) that differs
    // from the one before, from the first pass at the press onwards.
    std::vector<Peg> expected;
    // The model starts from the unsnapped press point, so even the first pass at the press counts
    // as new once it is offset and snapped.
    Peg shown = BoardAt(start);
    std::vector<Point> passes{start};
    passes.insert(passes.end(), path.begin(), path.end());
    for (Point at : passes) {
        // The offset (dh, dv) is added in pixels before the conversion to the board and the snap,
        // matching the grabbed spot rather than the mouse.
        Peg point = BoardAt({at.h + dh, at.v + dv});
        view->SnapToGrid(point);
        if (point != shown) {
            expected.push_back(point);
            shown = point;
        }
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), passes.size()) << "the drag should stay in some grid cells";
    std::vector<Peg> moved;
    for (const LoopTool::Step& step : tool->steps) {
        moved.push_back(step.point);
        EXPECT_TRUE(step.inOverlay);
    }
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(last, expected.back());
    EXPECT_TRUE(released);
    EXPECT_TRUE(releasePending);
    EXPECT_EQ(view->Overlay(), nullptr) << "the redraw after the drag disposes of the overlay";
}

TEST_F(DragLoopsTest, APointPastTheFrameIsHeldAtTheEdgeAndAutoscrollKeepsItsPace) {
    OpenBoard();
    const Rect frame = Frame();
    tool->run = [&](CTavrinView& board) {
        Peg peg = BoardAt(tool->click);
        board.DorevoTrackTool(*tool, peg, false, false, 0, 0);
    };
    // The press is 40 pixels inside the right edge and the move 30 pixels past it, so every later
    // Move is made with the mouse outside the frame.
    const Point start{frame.right - 40, (frame.top + frame.bottom) / 2};
    const Point outside{frame.right + 30, start.v};
    const int32_t scrollBefore = view->GetScrollPosition().h;
    backend.MouseDown(GlobalOfPort(start));
    backend.MouseMove(GlobalOfPort(outside));
    backend.MouseUp(GlobalOfPort(outside));
    backend.RunPending();

    ASSERT_GE(tool->steps.size(), 3U);
    // The largest horizontal scroll: the image is 8000 mils wide and the frame shows 4000, so
    // scrolling stops once 4000 mils' worth of pixels have gone by.
    const int32_t pinned = view->GetImageSize().width - view->GetFrameSize().width;
    EXPECT_EQ(view->GetScrollPosition().h, pinned);
    EXPECT_GT(pinned, scrollBefore);
    // Step 0 is the press inside the frame, so only the later steps must be held at the edge.
    for (std::size_t i = 1; i < tool->steps.size(); ++i) {
        const LoopTool::Step& step = tool->steps[i];
        SCOPED_TRACE(i);
        // Past the frame the point is the visible board's right edge.
        EXPECT_EQ(step.point.X(), step.edgeX);
        const LoopTool::Step& before = tool->steps[i - 1];
        // Scroll changes between Moves must be at least 2 ticks apart; steps without a scroll
        // change have no pace to check.
        if (step.scrollH != before.scrollH) {
            EXPECT_GE(step.tick - before.tick, 2U) << "two scroll steps within 2 ticks";
        }
    }
}

// The true third argument is what this test names waiting for movement: a 1 by 2 pixel wiggle does
// not count, so no Move reaches the tool, the point comes back unchanged and no event is left
// queued.
TEST_F(DragLoopsTest, WithWaitForMoveAReleaseBeforeAnyMovementIsAClick) {
    OpenBoard();
    Peg peg;
    Peg start;
    bool released = false;
    bool releasePending = false;
    tool->run = [&](CTavrinView& board) {
        start = peg = BoardAt(tool->click);
        released = board.DorevoTrackTool(*tool, peg, true, true, 0, 0);
        releasePending = board.OverlayReleasePending();
    };
    const Point at = PortPixel(Mils(2000, 1500));
    backend.MouseDown(GlobalOfPort(at));
    backend.MouseMove(GlobalOfPort({at.h + 1, at.v + 2}));
    backend.MouseUp(GlobalOfPort({at.h + 1, at.v + 2}));
    backend.RunPending();

    EXPECT_TRUE(tool->steps.empty());
    EXPECT_TRUE(released);
    EXPECT_EQ(peg, start);
    EXPECT_TRUE(releasePending);
    EXPECT_EQ(backend.PendingEvents(), 0U);
}

TEST_F(DragLoopsTest, ACancelIsReportedAndItsFeedbackGoesWithTheNextRedraw) {
    OpenBoard();
    bool released = true;
    tool->run = [&](CTavrinView& board) {
        Peg peg = BoardAt(tool->click);
        released = board.DorevoTrackTool(*tool, peg, true, true, 0, 0);
    };
    backend.CancelledDrag(Global(Mils(1000, 1000)), Global(Mils(2000, 1200)));
    backend.RunPending();

    // The loop returns false on a cancel, yet the tool was already moved; the overlay survives
    // until the explicit redraw below.
    EXPECT_FALSE(released);
    EXPECT_FALSE(tool->steps.empty());
    view->DrawImmediate();
    EXPECT_EQ(view->Overlay(), nullptr);
}

// ---- The corner drag ----

TEST(CornerConstraintTest, ShiftHoldsTheMoveToHorizontalVerticalOr45Degrees) {
    struct Case {
        const char* name;
        Peg offset;
        Peg expected;
    };
    // The cases straddle the split: 4 in 10 falls to the axis, 6 in 10 to the diagonal, and a
    // diagonal takes the larger length with each component's own sign, so (-6, -10) becomes (-10,
    // -10).
    const Case cases[] = {
        {"nearly horizontal", Peg(10, 4), Peg(10, 0)},
        {"nearer the diagonal", Peg(10, 6), Peg(10, 10)},
        {"nearly vertical", Peg(-3, 10), Peg(0, 10)},
        {"steep diagonal, negative", Peg(-6, -10), Peg(-10, -10)},
        {"flat diagonal, negative y", Peg(10, -7), Peg(10, -10)},
        {"exactly 45 degrees", Peg(7, -7), Peg(7, -7)},
        {"no move", Peg(0, 0), Peg(0, 0)},
    };
    // A start away from the origin, with a negative y, shows that the angle is taken from the
    // start and not from (0, 0).
    const Peg start(1000, -2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTavrinView::ConstrainTo45(start, Peg(start, c.offset)), Peg(start, c.expected));
    }
}

TEST(CornerConstraintTest, ACornerReplacesThePointOnlyWhenStrictlyNearer) {
    // Neighbours a = (0, 0) and b = (100, 40): dx 100 >= dy 40, a.x < b.x, so the corners are
    // (0, 40), (100, 0), then (40, 40) and (60, 0).
    const Peg a(0, 0);
    const Peg b(100, 40);
    struct Case {
        const char* name;
        Peg raw;
        Peg point;
        Peg expected;
    };
    // Distances are measured from raw: for (3, 38) the corner (0, 40) is 3 and 2 away against 7
    // and 8 for (10, 30), so the corner wins; for (50, 40) the corner (40, 40) and the point (50,
    // 30) are both 10 away, and the tie keeps the point.
    const Case cases[] = {
        {"the square corner at b's height", Peg(3, 38), Peg(10, 30), Peg(0, 40)},
        {"the other square corner", Peg(97, 2), Peg(90, 10), Peg(100, 0)},
        {"the 45-degree corner", Peg(41, 39), Peg(50, 30), Peg(40, 40)},
        {"the other 45-degree corner", Peg(59, 1), Peg(50, 10), Peg(60, 0)},
        {"the point is nearer than any corner", Peg(20, 20), Peg(20, 20), Peg(20, 20)},
        {"a tie keeps the point", Peg(50, 40), Peg(50, 30), Peg(50, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTavrinView::NearestCorner(c.raw, c.point, a, b), c.expected);
    }
    // Steep neighbours: dx 20 < dy 100 with a above b: (a.x, b.y + dx) and (b.x, a.y - dx).
    EXPECT_EQ(CTavrinView::NearestCorner(Peg(0, 21), Peg(50, 50), Peg(0, 100), Peg(20, 0)),
              Peg(0, 20));
    // The second steep corner is (b.x, a.y - dx) = (20, 100 - 20) = (20, 80), one mil from raw.
    EXPECT_EQ(CTavrinView::NearestCorner(Peg(20, 79), Peg(50, 50), Peg(0, 100), Peg(20, 0)),
              Peg(20, 80));
}

// One part type with two 60-mil square pads 40 mils either side of its origin, placed at (1000,
// 1000).
const char* const kPadBoard = "Type R0805 {\n"
                              "Pad A { Rectangle 60 60 }\n"
                              "Pin 1 { A 0 0 -40 0 0 U }\n"
                              "Pin 2 { A 0 0 40 0 0 U }\n"
                              "}\n"
                              "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n";

TEST_F(DragLoopsTest, ACornerDragFallsOnAPadItCloselyMatchesEvenWithSnappingOff) {
    OpenBoard(kPadBoard);
    // With snapping off, the pad is the only thing that can pull the point away from the mouse.
    view->SetSnapToGrid(false);
    bool released = false;
    tool->run = [&](CTavrinView& board) {
        Peg unused;
        released = board.DorevoConstrainedTrackTool(*tool, unused, nullptr, nullptr);
    };
    // R1's second pad is 60 mils square at (1040, 1000): within 15 mils it catches the point.
    const Point near = PortPixel(Mils(1040 + 10, 1000 - 10));
    const Point far = PortPixel(Mils(1040 + 40, 1000 + 40));
    // The press is far from the pad and gives no Move; each of the two moves gives one, the first
    // caught by the pad and the second passed through as the raw board point.
    backend.MouseDown(Global(Mils(500, 500)));
    backend.MouseMove(GlobalOfPort(near));
    backend.MouseMove(GlobalOfPort(far));
    backend.MouseUp(GlobalOfPort(far));
    backend.RunPending();

    ASSERT_EQ(tool->steps.size(), 2U);
    EXPECT_EQ(tool->steps[0].point, Mils(1040, 1000));
    EXPECT_EQ(tool->steps[1].point, BoardAt(far));
    EXPECT_TRUE(released);
}

TEST_F(DragLoopsTest, ACornerDragWithShiftHeldKeepsToTheAnglesFromItsStart) {
    OpenBoard();
    view->SetSnapToGrid(false);
    tool->run = [&](CTavrinView& board) {
        Peg unused;
        board.DorevoConstrainedTrackTool(*tool, unused, nullptr, nullptr);
    };
    const Point start = PortPixel(Mils(1000, 1000));
    // 9 pixels up against 40 across is nearer the axis than the diagonal, so with Shift the point
    // keeps the start's Y.
    const Point to{start.h + 40, start.v - 9};
    backend.MouseDown(GlobalOfPort(start), shiftKey);
    backend.MouseMove(GlobalOfPort(to), shiftKey);
    backend.MouseUp(GlobalOfPort(to), shiftKey);
    backend.RunPending();

    ASSERT_EQ(tool->steps.size(), 1U);
    EXPECT_EQ(tool->steps[0].point, Peg(BoardAt(to).X(), BoardAt(start).Y()));
}

TEST_F(DragLoopsTest, ThePixelFormHidesItsCrosshairWhenItEnds) {
    OpenBoard();
    tool->run = [&](CTavrinView& board) {
        Peg unused;
        board.ConstrainedTrackTool(*tool, unused, nullptr, nullptr);
    };
    // The three-step drag with the option key runs the loop that draws its crosshair on the view
    // itself rather than in an overlay.
    backend.Drag(Global(Mils(1000, 1000)), Global(Mils(1500, 1200)), 3, optionKey);
    backend.RunPending();
    EXPECT_FALSE(tool->steps.empty());
    EXPECT_FALSE(view->CrosshairShown());
    EXPECT_EQ(view->Overlay(), nullptr) << "the pixel form draws on the view itself";
}

// ---- The rubber band ----

class RubberBandTest : public DragLoopsTest {
protected:
    void SetUp() override {
        DragLoopsTest::SetUp();
        OpenBoard();
        // The pixels are captured straight after the band returns, before any later redraw, so a
        // frame left on screen would show in afterBand.
        tool->run = [&](CTavrinView& board) {
            released = board.DoSelectionRectangle(tool->click, pixels, area);
            afterBand = WindowPixels();
        };
    }

    bool released = false;
    Rect pixels{};
    BigRect area;
    std::vector<uint32_t> afterBand;
};

TEST_F(RubberBandTest, ARectangleComesOutTheSameWayRoundWhicheverWayTheDragWent) {
    struct Case {
        const char* name;
        int dh;
        int dv;
    };
    const Case cases[] = {
        {"down and right", 30, 20},
        {"up and left", -30, -20},
        {"up and right", 30, -20},
        {"down and left", -30, 20},
    };
    const Point start = PortPixel(Mils(2000, 1500));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point end{start.h + c.dh, start.v + c.dv};
        backend.Drag(GlobalOfPort(start), GlobalOfPort(end));
        backend.RunPending();
        EXPECT_TRUE(released);
        // Board Y grows upward, so the area's top is the larger Y, while the pixel rect's top is
        // the smaller v.
        EXPECT_EQ(area.top, std::max(BoardAt(start).Y(), BoardAt(end).Y()));
        EXPECT_EQ(area.bottom, std::min(BoardAt(start).Y(), BoardAt(end).Y()));
        EXPECT_EQ(area.left, std::min(BoardAt(start).X(), BoardAt(end).X()));
        EXPECT_EQ(area.right, std::max(BoardAt(start).X(), BoardAt(end).X()));
        EXPECT_EQ(pixels, (Rect{std::min(start.h, end.h), std::min(start.v, end.v),
                                std::max(start.h, end.h), std::max(start.v, end.v)}));
    }
}

TEST_F(RubberBandTest, AReleaseWithinTwoPixelsOfTheStartGivesTheStartPoint) {
    struct Case {
        const char* name;
        int dh;
        int dv;
        bool point;
    };
    const Case cases[] = {
        {"two pixels each way", 2, 2, true},
        {"two back, one down", -2, 1, true},
        {"three across", 3, 0, false},
        {"three up", 0, -3, false},
    };
    const Point start = PortPixel(Mils(2000, 1500));
    const Peg startPoint = BoardAt(start);
    // Each case is a fresh one-step drag from the same start, overwriting the previous results;
    // within 2 pixels on both axes the area collapses to the start, 3 on either axis makes a real
    // rectangle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Drag(GlobalOfPort(start), GlobalOfPort({start.h + c.dh, start.v + c.dv}), 1);
        backend.RunPending();
        const bool atStart = area.top == startPoint.Y() && area.bottom == startPoint.Y() &&
                             area.left == startPoint.X() && area.right == startPoint.X();
        EXPECT_EQ(atStart, c.point);
    }
}

TEST_F(RubberBandTest, TheFrameIsGoneAfterTheRelease) {
    // Idle lets pending drawing finish first, so the reference pixels match a settled window.
    backend.Idle();
    const std::vector<uint32_t> before = WindowPixels();
    const Point start = PortPixel(Mils(1000, 1000));
    backend.Drag(GlobalOfPort(start), GlobalOfPort({start.h + 60, start.v + 40}), 6);
    backend.RunPending();
    ASSERT_FALSE(afterBand.empty());
    EXPECT_TRUE(afterBand == before);
}

TEST_F(RubberBandTest, ASweepThatAutoscrollsGivesTheSweptBoardArea) {
    // The view shows the bottom of a board twice its height: a sweep past the frame's top scrolls.
    const Rect frame = Frame();
    const Point start{(frame.left + frame.right) / 2, frame.top + 30};
    const Peg startPoint = BoardAt(start);
    // The board Y of the frame's top row before the sweep; a top above it proves the area includes
    // board that only came into view by scrolling.
    const int32_t visibleTop = BoardAt({start.h, frame.top}).Y();
    const Point above{start.h + 20, frame.top - 10};
    const int32_t scrollBefore = view->GetScrollPosition().v;
    backend.MouseDown(GlobalOfPort(start));
    backend.MouseMove(GlobalOfPort(above));
    backend.MouseUp(GlobalOfPort(above));
    backend.RunPending();

    // A smaller vertical scroll means the view moved up the board, towards the larger Y the sweep
    // reached.
    ASSERT_LT(view->GetScrollPosition().v, scrollBefore) << "the sweep should have scrolled";
    EXPECT_TRUE(released);
    EXPECT_EQ(area.bottom, startPoint.Y());
    EXPECT_EQ(area.left, startPoint.X());
    EXPECT_EQ(area.top, BoardAt(above).Y());
    EXPECT_EQ(area.right, BoardAt(above).X());
    EXPECT_GT(area.top, visibleTop) << "the area reaches past what the frame showed at the start";
    // The start stayed where it was pressed on the board, and no frame was left behind.
    EXPECT_EQ(pixels.bottom, PortPixel(startPoint).v);
    backend.Idle();
    view->DrawImmediate();
    EXPECT_TRUE(afterBand == WindowPixels());
}

TEST_F(RubberBandTest, ACancelledBandSaysSoAndGivesTheStartPoint) {
    const Point start = PortPixel(Mils(2000, 1500));
    // A cancelled band still fills area, collapsed to the start point, and returns false.
    backend.CancelledDrag(GlobalOfPort(start), GlobalOfPort({start.h + 50, start.v + 50}));
    backend.RunPending();
    EXPECT_FALSE(released);
    EXPECT_EQ(area.left, BoardAt(start).X());
    EXPECT_EQ(area.right, BoardAt(start).X());
}

} // namespace
