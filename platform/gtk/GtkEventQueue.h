// The queue between the desktop's input and the framework's loops: what the GTK callbacks record
// and the event loop, tracking loops and modal loops take, with the mouse and modifier state as
// of the last entry taken. Free of GTK so that it can be tested without a display.
#pragma once

#include "platform/framework/Events.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

// One recorded input: an event for the framework, a mouse movement, a change of the modifier
// keys, or an action (a close box, a menu choice, a resize) that runs in the framework's loop
// rather than inside a GTK callback.
struct QueuedInput {
    enum class Kind { Event, Motion, Modifiers, Action };

    Kind kind = Kind::Event;
    EventRecord event{}; // Event: the record; Motion and Modifiers: where, modifiers and when
    std::function<void()> action{};
};

// The mouse and keyboard as of the last entry taken.
struct InputState {
    Point mouse{};
    bool buttonDown = false;
    uint16_t modifiers = 0;
};

// First in, first out, except that a tracking loop takes only the mouse and keys and leaves
// actions for after the drag. Consecutive movements at the end of the queue are merged (only the
// last position matters). Taking an entry brings the state up to date; key events are stamped
// with the mouse position at the moment they are taken.
class GtkEventQueue {
public:
    void PushEvent(const EventRecord& event);
    void PushMotion(Point global, uint16_t modifiers, uint32_t when);
    void PushModifiers(uint16_t modifiers, uint32_t when);
    void PushAction(std::function<void()> action);

    bool Empty() const { return mEntries.empty(); }
    size_t Size() const { return mEntries.size(); }

    // The next entry of any kind (the event loop and modal loops).
    std::optional<QueuedInput> TakeNext();
    // The first entry that is not an action (tracking loops).
    std::optional<QueuedInput> TakeInput();

    const InputState& State() const { return mState; }
    // A new state learnt outside the queue (the pointer read while no event came).
    void SetState(const InputState& state) { mState = state; }

    // What a tracking loop reports for an entry it took (with the state already updated).
    MouseTrackingResult TrackingResultFor(const QueuedInput& input) const;

private:
    QueuedInput Consume(std::deque<QueuedInput>::iterator position);

    std::deque<QueuedInput> mEntries;
    InputState mState;
};
