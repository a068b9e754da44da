// Broadcasters and listeners: a control tells every listener about a change with a message and a
// parameter, without knowing who listens.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <memory>
#include <vector>

class LBroadcaster;

// Receives the messages of the broadcasters it was added to. A listener and its broadcasters refer
// to each other without owning; whichever is destroyed first unlinks itself from the other.
class LListener {
public:
    LListener() = default;
    LListener(const LListener&) = delete;
    LListener& operator=(const LListener&) = delete;
    virtual ~LListener();

    // The message and its parameter (whose type each message defines; controls pass a pointer
    // to their int32_t value).
    virtual void ListenToMessage(MessageT message, void* ioParam) = 0;

    void StartListening() { mIsListening = true; }
    void StopListening() { mIsListening = false; }
    bool IsListening() const { return mIsListening; }
    bool HasBroadcaster(const LBroadcaster* broadcaster) const;

private:
    friend class LBroadcaster;
    std::vector<LBroadcaster*> mBroadcasters;
    bool mIsListening = true;
};

// Sends messages to its listeners in the order they were added. A listener may remove itself,
// another listener or even delete the broadcaster while a message is being broadcast: listeners
// removed meanwhile get nothing more, and the broadcast stops when the broadcaster is gone.
class LBroadcaster {
public:
    LBroadcaster() = default;
    LBroadcaster(const LBroadcaster&) = delete;
    LBroadcaster& operator=(const LBroadcaster&) = delete;
    virtual ~LBroadcaster();

    // Adds a listener once; adding it again changes nothing.
    void AddListener(LListener* listener);
    void RemoveListener(LListener* listener);
    bool HasListener(const LListener* listener) const;

    void StartBroadcasting() { mIsBroadcasting = true; }
    void StopBroadcasting() { mIsBroadcasting = false; }
    bool IsBroadcasting() const { return mIsBroadcasting; }

    // Sends the message to every listening listener, unless broadcasting is stopped.
    virtual void BroadcastMessage(MessageT message, void* ioParam);

    // A flag that turns false when this broadcaster is destroyed: code that broadcasts and then
    // goes on using the object checks it first (a listener may have deleted the object).
    std::shared_ptr<const bool> GetAliveFlag() const { return mAlive; }

private:
    friend class LListener;
    std::vector<LListener*> mListeners;
    bool mIsBroadcasting = true;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
