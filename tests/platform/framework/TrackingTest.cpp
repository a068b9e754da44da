// Mouse tracking inside a click: an injected drag through TrackMouseLocation with its modifiers,
// the held keys, WaitMouseMoved, cancelling, and loops that run out of events.
#include "TestLayouts.h"

#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UMouseTracking.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pane that runs a drag loop when clicked, as the board view's tools do, recording each step.
class DragPane : public LPane {
public:
    // Placed in super. The tests' clicks at window point (10, 10) land on it, and in the last test
    // its local coordinates match the window's.
    explicit DragPane(LView* super) : LPane(SPaneInfo{7, 200, 200, true, true, 0, 0, super}) {}

    // One record for each return of TrackMouseLocation, with the keys held at that moment.
    struct Step {
        Point where;
        MouseTrackingResult result;
        bool shiftHeld;
        bool optionHeld;
    };
    std::vector<Step> steps;
    // When set, a click first asks WaitMouseMoved and runs the drag loop only if the mouse moved
    // far enough before release.
    bool waited = false;
    bool movedBeforeRelease = false;

protected:
    void ClickSelf(const SMouseDownEvent& event) override {
        if (waited) {
            Point start = event.macEvent.where;
            // From (10, 10), a move to (12, 12) gives false and a move to (13, 10) gives true, as
            // WaitMouseMovedTellsAClickFromADrag checks.
            movedBeforeRelease = WaitMouseMoved(start);
            if (!movedBeforeRelease) {
                return;
            }
        }
        // The loop ends only on mouse-up or cancellation. If the queued events run out first, the
        // headless backend throws HeadlessStarvation instead of blocking.
        for (;;) {
            Point mouse;
            MouseTrackingResult result = kMouseTrackingMouseMoved;
            TrackMouseLocation(this, mouse, result);
            // Read after each step, so the modifiers recorded are those of the event that step
            // consumed.
            KeyMap keys;
            GetKeys(keys);
            steps.push_back(
                {mouse, result, IsKeyDown(keys, key_Shift), IsKeyDown(keys, key_Option)});
            if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled) {
                return;
            }
        }
    }
};

class TrackingTest : public ::testing::Test {
protected:
    TrackingTest() {
        window = new LWindow({100, 50, 400, 350}, "Board", &app);
        pane = new DragPane(window);
        window->Show();
    }
    // Members are destroyed after this body in reverse order of declaration, so the window goes
    // before app and session.
    ~TrackingTest() override { delete window; }

    // Turns a point in the window's coordinates into the global point the backend injects.
    Point At(int32_t h, int32_t v) const { return HeadlessBackend::GlobalPoint(*window, {h, v}); }

    // Declared first so the session exists before backend binds to it and app is built, and it
    // outlives both.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    LWindow* window;
    DragPane* pane;
};

TEST_F(TrackingTest, AnInjectedDragReachesTheTrackingLoopWithItsModifiers) {
    backend.MouseDown(At(10, 10));
    backend.MouseMove(At(20, 12), shiftKey, 3);
    backend.MouseMove(At(30, 14), shiftKey | optionKey, 3);
    backend.MouseUp(At(40, 16), optionKey, 3);
    // Delivers the queued events. The mouse-down calls ClickSelf, whose loop consumes the two
    // moves and the release, one step each.
    backend.RunPending();

    ASSERT_EQ(pane->steps.size(), 3U);
    struct Expected {
        Point where;
        MouseTrackingResult result;
        bool shift;
        bool option;
    };
    // The release carries only optionKey, so its step reads shift up and option down.
    const Expected expected[] = {
        {{20, 12}, kMouseTrackingMouseDragged, true, false},
        {{30, 14}, kMouseTrackingMouseDragged, true, true},
        {{40, 16}, kMouseTrackingMouseUp, false, true},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pane->steps[i].where, expected[i].where);
        EXPECT_EQ(pane->steps[i].result, expected[i].result);
        EXPECT_EQ(pane->steps[i].shiftHeld, expected[i].shift);
        EXPECT_EQ(pane->steps[i].optionHeld, expected[i].option);
    }
    // The clock followed the events: three steps of three ticks after the click.
    EXPECT_EQ(backend.Now(), 10U);
    EXPECT_FALSE(IsMouseButtonDown());
}

TEST_F(TrackingTest, EscapeCancelsTheDrag) {
    backend.MouseDown(At(10, 10));
    backend.MouseMove(At(20, 20));
    backend.KeyDown(SpecialKey::Escape);
    backend.RunPending();
    // One step for the drag to (20, 20) and one for Escape, which ends the loop with a
    // cancellation.
    ASSERT_EQ(pane->steps.size(), 2U);
    EXPECT_EQ(pane->steps.back().result, kMouseTrackingUserCancelled);
}

TEST_F(TrackingTest, ADragLoopStarvedOfEventsFailsInsteadOfHanging) {
    backend.MouseDown(At(10, 10));
    backend.MouseMove(At(20, 20));
    // No release is queued, so after its one step the loop has nothing left to wait for.
    EXPECT_THROW(backend.RunPending(), HeadlessStarvation);
}

TEST_F(TrackingTest, WaitMouseMovedTellsAClickFromADrag) {
    struct Case {
        const char* name;
        Point moveTo;
        bool moved;
    };
    // (12, 12) is two points off on each axis, while (13, 10) is three off horizontally.
    const Case cases[] = {
        {"within the threshold is a click", {12, 12}, false},
        {"beyond it is a drag", {13, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, with steps cleared, because the pane keeps both from the previous
        // case.
        pane->waited = true;
        pane->steps.clear();
        backend.MouseDown(At(10, 10));
        backend.MouseMove(At(c.moveTo.h, c.moveTo.v));
        backend.MouseUp(At(c.moveTo.h, c.moveTo.v));
        backend.RunPending();
        EXPECT_EQ(pane->movedBeforeRelease, c.moved);
        // A click returns before the loop, so there are no steps. A drag leaves only the release
        // for the loop, since WaitMouseMoved took the move.
        EXPECT_EQ(pane->steps.size(), c.moved ? 1U : 0U);
    }
}

TEST_F(TrackingTest, TheMouseAndButtonReadBackAsTheLastEventLeftThem) {
    backend.MouseMove(At(5, 6));
    backend.RunPending();
    // No click happens here. The move alone sets the mouse location that both reads return.
    EXPECT_EQ(pane->GetLocalMouse(), (Point{5, 6}));
    EXPECT_EQ(CurrentMouseLocation(), At(5, 6));
    EXPECT_FALSE(IsMouseButtonDown());
}

} // namespace
