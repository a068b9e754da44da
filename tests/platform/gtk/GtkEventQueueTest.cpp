// The input queue between GTK's callbacks and the framework's loops: order, what a tracking loop
// takes and leaves, merged movements, the state as of the last entry taken, and the tracking
// results.
#include "platform/gtk/GtkEventQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a mouse event with no message, the third field fixed at 1 and the given position and
// modifiers, so each test sets only the kind, the place and the modifiers.
EventRecord Mouse(uint16_t what, Point where, uint16_t modifiers = 0) {
    return {what, 0, 1, where, modifiers};
}

// The position is left at {0, 0} on purpose, because the queue supplies the mouse position when
// the key is taken; the test below depends on this.
EventRecord Key(uint8_t charCode, uint16_t modifiers = 0) {
    return {keyDown, MakeKeyMessage(charCode, 0), 1, {}, modifiers};
}

// TakeInput passes over the queued action and returns only the down, motion and up in order,
// updating State() as each is taken; the action is still waiting afterwards for TakeNext.
TEST(GtkEventQueueTest, ATrackingLoopLeavesActionsForAfterTheDrag) {
    GtkEventQueue queue;
    std::vector<std::string> ran;
    queue.PushEvent(Mouse(mouseDown, {10, 10}));
    queue.PushAction([&ran] { ran.push_back("close box"); });
    queue.PushMotion({20, 15}, 0, 2);
    queue.PushEvent(Mouse(mouseUp, {30, 20}));

    std::optional<QueuedInput> down = queue.TakeInput();
    ASSERT_TRUE(down);
    EXPECT_EQ(queue.TrackingResultFor(*down), kMouseTrackingMouseDown);
    EXPECT_TRUE(queue.State().buttonDown);
    std::optional<QueuedInput> moved = queue.TakeInput();
    ASSERT_TRUE(moved);
    EXPECT_EQ(queue.TrackingResultFor(*moved), kMouseTrackingMouseDragged);
    EXPECT_EQ(queue.State().mouse, (Point{20, 15}));
    std::optional<QueuedInput> up = queue.TakeInput();
    ASSERT_TRUE(up);
    EXPECT_EQ(queue.TrackingResultFor(*up), kMouseTrackingMouseUp);
    EXPECT_FALSE(queue.State().buttonDown);
    EXPECT_EQ(queue.State().mouse, (Point{30, 20}));
    // Nothing but the action is left, and TakeInput does not return it, so this is empty even
    // though the queue is not.
    EXPECT_FALSE(queue.TakeInput());

    // The action waited, and the event loop takes it now.
    std::optional<QueuedInput> action = queue.TakeNext();
    ASSERT_TRUE(action);
    ASSERT_EQ(action->kind, QueuedInput::Kind::Action);
    action->action();
    EXPECT_EQ(ran, std::vector<std::string>{"close box"});
    EXPECT_TRUE(queue.Empty());
}

// Consecutive motions collapse into one entry that keeps the last position and modifiers, so three
// pushes leave Size() at 1; the key between breaks the run, so the later motion becomes a third
// entry rather than merging.
TEST(GtkEventQueueTest, MovementsInARowMergeButNotAcrossOtherInput) {
    GtkEventQueue queue;
    queue.PushMotion({1, 1}, 0, 1);
    queue.PushMotion({2, 2}, 0, 2);
    queue.PushMotion({3, 3}, shiftKey, 3);
    EXPECT_EQ(queue.Size(), 1U);
    queue.PushEvent(Key('a'));
    queue.PushMotion({4, 4}, 0, 4);
    EXPECT_EQ(queue.Size(), 3U);
    std::optional<QueuedInput> first = queue.TakeNext();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, QueuedInput::Kind::Motion);
    // Taking the merged motion sets the state to its last values: {3, 3} with shift held, not the
    // first push's {1, 1} and no modifiers.
    EXPECT_EQ(queue.State().mouse, (Point{3, 3}));
    EXPECT_EQ(queue.State().modifiers, shiftKey);
}

// When x is taken the motion is still queued, so it gets {0, 0} and its own cmdKey; y is taken
// after the motion and gets {40, 50}, and its modifiers of 0 replace cmdKey.
TEST(GtkEventQueueTest, KeysHappenWhereTheMouseIsWhenTheyAreTaken) {
    GtkEventQueue queue;
    queue.PushEvent(Key('x', cmdKey));
    queue.PushMotion({40, 50}, 0, 1);
    queue.PushEvent(Key('y'));
    std::optional<QueuedInput> x = queue.TakeNext();
    ASSERT_TRUE(x);
    EXPECT_EQ(x->event.where, (Point{0, 0}));
    EXPECT_EQ(queue.State().modifiers, cmdKey);
    queue.TakeNext();
    std::optional<QueuedInput> y = queue.TakeNext();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->event.where, (Point{40, 50}));
    EXPECT_EQ(queue.State().modifiers, 0);
}

// The result depends on the entry and on the button state set through SetState. Escape or
// command-period cancels, while any other key or a modifier entry reports a modifier change. A
// motion reports moved or dragged depending on whether the button is down.
TEST(GtkEventQueueTest, TrackingResultsForEachKindOfInput) {
    struct Case {
        const char* name;
        bool buttonDown;
        QueuedInput input;
        MouseTrackingResult expected;
    };
    const std::vector<Case> cases{
        {"Escape cancels",
         true,
         {QueuedInput::Kind::Event, Key(char_Escape), {}},
         kMouseTrackingUserCancelled},
        {"command-period cancels",
         true,
         {QueuedInput::Kind::Event, Key('.', cmdKey), {}},
         kMouseTrackingUserCancelled},
        {"a period alone does not",
         true,
         {QueuedInput::Kind::Event, Key('.'), {}},
         kMouseTrackingKeyModifiersChanged},
        {"a modifier change",
         true,
         {QueuedInput::Kind::Modifiers, {}, {}},
         kMouseTrackingKeyModifiersChanged},
        {"a move with the button up",
         false,
         {QueuedInput::Kind::Motion, {}, {}},
         kMouseTrackingMouseMoved},
        {"a move with the button down",
         true,
         {QueuedInput::Kind::Motion, {}, {}},
         kMouseTrackingMouseDragged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GtkEventQueue queue;
        // The fields are the mouse position, whether the button is down, and the modifiers, in the
        // same order State() exposes them.
        queue.SetState({{0, 0}, c.buttonDown, 0});
        EXPECT_EQ(queue.TrackingResultFor(c.input), c.expected);
    }
}

} // namespace
