// Broadcasters and listeners.
#include "platform/framework/LBroadcaster.h"

#include <algorithm>

// Unlinks this listener from each broadcaster that still holds it. Only the broadcasters' lists
// change, so walking this listener's own list is not disturbed.
LListener::~LListener() {
    for (LBroadcaster* broadcaster : mBroadcasters) {
        std::erase(broadcaster->mListeners, this);
    }
}

bool LListener::HasBroadcaster(const LBroadcaster* broadcaster) const {
    return std::find(mBroadcasters.begin(), mBroadcasters.end(), broadcaster) !=
           mBroadcasters.end();
}

// The alive flag is cleared first, so a BroadcastMessage still running lower on the stack stops at
// its next check. That happens when one of its listeners deleted this broadcaster.
LBroadcaster::~LBroadcaster() {
    *mAlive = false;
    for (LListener* listener : mListeners) {
        std::erase(listener->mBroadcasters, this);
    }
}

// Null and repeated listeners are ignored. Neither side's list ever holds a repeat, so one
// std::erase on each side unlinks fully.
void LBroadcaster::AddListener(LListener* listener) {
    if (listener == nullptr || HasListener(listener)) {
        return;
    }
    mListeners.push_back(listener);
    listener->mBroadcasters.push_back(this);
}

void LBroadcaster::RemoveListener(LListener* listener) {
    if (!HasListener(listener)) {
        return;
    }
    std::erase(mListeners, listener);
    std::erase(listener->mBroadcasters, this);
}

bool LBroadcaster::HasListener(const LListener* listener) const {
    return std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end();
}

void LBroadcaster::BroadcastMessage(MessageT message, void* ioParam) {
    if (!mIsBroadcasting) {
        return;
    }
    // A listener may delete this broadcaster or unlink listeners; work on a copy and check both
    // before every call.
    std::shared_ptr<bool> alive = mAlive;
    std::vector<LListener*> snapshot = mListeners;
    for (LListener* listener : snapshot) {
        if (!*alive) {
            return;
        }
        // Skips listeners that an earlier listener removed during this broadcast, and listeners
        // that have stopped listening.
        if (!HasListener(listener) || !listener->IsListening()) {
            continue;
        }
        listener->ListenToMessage(message, ioParam);
    }
}
