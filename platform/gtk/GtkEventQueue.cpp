// The input queue.
#include "platform/gtk/GtkEventQueue.h"

#include <utility>

void GtkEventQueue::PushEvent(const EventRecord& event) {
    mEntries.push_back({QueuedInput::Kind::Event, event, {}});
}

void GtkEventQueue::PushMotion(Point global, uint16_t modifiers, uint32_t when) {
    EventRecord record{nullEvent, 0, when, global, modifiers};
    // Only a movement that is last in the queue takes the new one's place, so movements on either
    // side of a click or key stay apart. Motion A then Motion B leaves one entry at B, but Motion
    // A, a key, then Motion B leaves three.
    if (!mEntries.empty() && mEntries.back().kind == QueuedInput::Kind::Motion) {
        mEntries.back().event = record;
        return;
    }
    mEntries.push_back({QueuedInput::Kind::Motion, record, {}});
}

void GtkEventQueue::PushModifiers(uint16_t modifiers, uint32_t when) {
    // The position recorded here is replaced by the mouse position at the moment the entry is
    // taken.
    EventRecord record{nullEvent, 0, when, mState.mouse, modifiers};
    mEntries.push_back({QueuedInput::Kind::Modifiers, record, {}});
}

void GtkEventQueue::PushAction(std::function<void()> action) {
    mEntries.push_back({QueuedInput::Kind::Action, {}, std::move(action)});
}

QueuedInput GtkEventQueue::Consume(std::deque<QueuedInput>::iterator position) {
    // The entry is moved out before the erase, because the erase destroys the element and
    // invalidates the iterator.
    QueuedInput input = std::move(*position);
    mEntries.erase(position);
    EventRecord& event = input.event;
    switch (input.kind) {
    case QueuedInput::Kind::Event:
        mState.modifiers = event.modifiers;
        // Only clicks move the stored mouse and set the button; keys and other events take the
        // stored position instead.
        if (event.what == mouseDown || event.what == mouseUp) {
            mState.mouse = event.where;
            mState.buttonDown = event.what == mouseDown;
        } else {
            // Keys happen wherever the mouse is.
            event.where = mState.mouse;
        }
        break;
    case QueuedInput::Kind::Motion:
        // A movement leaves buttonDown as the last click taken set it, so a drag stays a drag
        // until a mouseUp is taken.
        mState.mouse = event.where;
        mState.modifiers = event.modifiers;
        break;
    case QueuedInput::Kind::Modifiers:
        mState.modifiers = event.modifiers;
        event.where = mState.mouse;
        break;
    case QueuedInput::Kind::Action:
        break;
    }
    return input;
}

std::optional<QueuedInput> GtkEventQueue::TakeNext() {
    if (mEntries.empty()) {
        return std::nullopt;
    }
    return Consume(mEntries.begin());
}

std::optional<QueuedInput> GtkEventQueue::TakeInput() {
    // Actions ahead of the first input stay queued in their order and run after the tracking loop
    // ends.
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->kind != QueuedInput::Kind::Action) {
            return Consume(it);
        }
    }
    return std::nullopt;
}

MouseTrackingResult GtkEventQueue::TrackingResultFor(const QueuedInput& input) const {
    switch (input.kind) {
    case QueuedInput::Kind::Motion:
        // If the last click taken was a mouseDown, a movement counts as a drag.
        return mState.buttonDown ? kMouseTrackingMouseDragged : kMouseTrackingMouseMoved;
    case QueuedInput::Kind::Event:
        switch (input.event.what) {
        case mouseUp:
            return kMouseTrackingMouseUp;
        case mouseDown:
            return kMouseTrackingMouseDown;
        case keyDown:
        case autoKey:
            // Escape, or Command with a period, cancels the tracking; any other key is reported as
            // a change of the modifiers.
            if (input.event.CharCode() == char_Escape ||
                ((input.event.modifiers & cmdKey) && input.event.CharCode() == '.')) {
                return kMouseTrackingUserCancelled;
            }
            return kMouseTrackingKeyModifiersChanged;
        default:
            return kMouseTrackingKeyModifiersChanged;
        }
    case QueuedInput::Kind::Modifiers:
    case QueuedInput::Kind::Action:
        return kMouseTrackingKeyModifiersChanged;
    }
    return kMouseTrackingKeyModifiersChanged;
}
