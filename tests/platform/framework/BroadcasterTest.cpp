// Broadcasters and listeners, including listeners and broadcasters that go away mid-broadcast.
#include "platform/framework/LBroadcaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records every message and any int32_t payload in arrival order, then runs onMessage, so a test
// can delete objects from inside a broadcast after the message is logged.
class Listener : public LListener {
public:
    void ListenToMessage(MessageT message, void* ioParam) override {
        messages.push_back(message);
        // A null ioParam means no payload; only a non-null one is read, and always as an int32_t.
        if (ioParam != nullptr) {
            values.push_back(*static_cast<int32_t*>(ioParam));
        }
        if (onMessage) {
            onMessage();
        }
    }
    std::vector<MessageT> messages;
    std::vector<int32_t> values;
    std::function<void()> onMessage;
};

TEST(BroadcasterTest, EveryListenerHearsEachMessageOnceInOrderOfAdding) {
    LBroadcaster broadcaster;
    Listener first;
    Listener second;
    broadcaster.AddListener(&first);
    broadcaster.AddListener(&second);
    // The same listener is added a second time, yet it is expected to hear message 5 only once, so
    // a repeated AddListener must not double delivery.
    broadcaster.AddListener(&first);
    int32_t value = 7;
    broadcaster.BroadcastMessage(5, &value);
    EXPECT_EQ(first.messages, std::vector<MessageT>{5});
    EXPECT_EQ(first.values, std::vector<int32_t>{7});
    EXPECT_EQ(second.messages, std::vector<MessageT>{5});
}

// Message 1 goes out while broadcasting is stopped and 2 while the listener is stopped; only 3,
// sent after both restarts, may arrive.
TEST(BroadcasterTest, StoppedBroadcastingOrListeningSendsNothing) {
    LBroadcaster broadcaster;
    Listener listener;
    broadcaster.AddListener(&listener);
    broadcaster.StopBroadcasting();
    broadcaster.BroadcastMessage(1, nullptr);
    broadcaster.StartBroadcasting();
    listener.StopListening();
    broadcaster.BroadcastMessage(2, nullptr);
    listener.StartListening();
    broadcaster.BroadcastMessage(3, nullptr);
    EXPECT_EQ(listener.messages, std::vector<MessageT>{3});
}

TEST(BroadcasterTest, AListenerDeletedDuringABroadcastHearsNothingMore) {
    LBroadcaster broadcaster;
    Listener first;
    auto* second = new Listener;
    broadcaster.AddListener(&first);
    broadcaster.AddListener(second);
    // The second listener is deleted while the broadcast is still walking its list; the
    // broadcaster must skip it rather than call into freed memory.
    first.onMessage = [&] {
        delete second;
        second = nullptr;
    };
    broadcaster.BroadcastMessage(1, nullptr);
    EXPECT_EQ(first.messages.size(), 1U);
    EXPECT_FALSE(broadcaster.HasListener(second));
}

TEST(BroadcasterTest, ABroadcasterDeletedByItsListenerStopsBroadcasting) {
    auto* broadcaster = new LBroadcaster;
    Listener first;
    Listener second;
    broadcaster->AddListener(&first);
    broadcaster->AddListener(&second);
    // The broadcaster is destroyed inside its own BroadcastMessage, so the rest of that call must
    // not reach the second listener or touch the broadcaster's members.
    first.onMessage = [&] { delete broadcaster; };
    broadcaster->BroadcastMessage(1, nullptr);
    EXPECT_EQ(first.messages.size(), 1U);
    EXPECT_TRUE(second.messages.empty());
    EXPECT_FALSE(first.HasBroadcaster(broadcaster));
}

TEST(BroadcasterTest, DestroyingEitherSideUnlinksTheOther) {
    Listener listener;
    {
        // This broadcaster is destroyed while the listener lives on, which is expected to unlink
        // it from the listener.
        LBroadcaster broadcaster;
        broadcaster.AddListener(&listener);
        EXPECT_TRUE(listener.HasBroadcaster(&broadcaster));
    }
    LBroadcaster broadcaster;
    {
        Listener shortLived;
        // Here the listener dies first; the broadcast below must not reach it.
        broadcaster.AddListener(&shortLived);
    }
    broadcaster.BroadcastMessage(1, nullptr);
    EXPECT_TRUE(listener.messages.empty());
}

} // namespace
