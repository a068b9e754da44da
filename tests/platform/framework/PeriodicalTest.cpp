// Periodicals on the virtual clock: intervals, idlers paused by modal dialogs, repeaters not, and
// periodicals that stop themselves.
#include "TestLayouts.h"

#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LPeriodical.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the virtual time of each call. When stopAfter is nonzero and the count reaches it, the
// periodical stops itself from inside SpendTime; a stopAfter of 0 never stops.
class Ticker : public LPeriodical {
public:
    void SpendTime(const EventRecord& event) override {
        times.push_back(event.when);
        if (stopAfter != 0 && times.size() == stopAfter) {
            StopIdling();
            StopRepeating();
        }
    }
    std::vector<uint32_t> times;
    size_t stopAfter = 0;
};

TEST(PeriodicalTest, IdlersRunOncePerIntervalOnTheVirtualClock) {
    struct Case {
        const char* name;
        double intervalSeconds;
        std::vector<uint32_t> times;
    };
    // RunFor(5) covers ticks 0 through 5, so an idler of every pass runs six times. 2/60 s is two
    // ticks, giving ticks 0, 2 and 4. 0.1 s is six ticks, so only tick 0 falls within the run.
    const Case cases[] = {
        {"every idle moment", 0.0, {0, 1, 2, 3, 4, 5}},
        {"every 2 ticks", 2.0 / 60, {0, 2, 4}},
        {"every tenth of a second", 0.1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a new session so the clock starts at tick 0 with empty queues.
        HeadlessSession fresh;
        Ticker ticker;
        ticker.StartIdling(c.intervalSeconds);
        fresh.Backend().RunFor(5);
        EXPECT_EQ(ticker.times, c.times);
    }
}

TEST(PeriodicalTest, APeriodicalThatStopsItselfGetsNoMoreTime) {
    HeadlessSession session;
    Ticker ticker;
    ticker.stopAfter = 2;
    ticker.StartRepeating();
    session.Backend().RunFor(10);
    // With stopAfter 2 it stops on its second call and gets no time in the remaining ticks.
    EXPECT_EQ(ticker.times.size(), 2U);
    EXPECT_FALSE(ticker.IsRepeating());
}

TEST(PeriodicalTest, ADestroyedPeriodicalLeavesTheQueues) {
    HeadlessSession session;
    {
        Ticker ticker;
        ticker.StartIdling();
        ticker.StartRepeating();
    }
    EXPECT_NO_THROW(session.Backend().RunFor(3));
    // The ticker left the queues when its scope ended, so nothing is due and NextDueTick answers
    // UINT32_MAX.
    EXPECT_EQ(LPeriodical::NextDueTick(), UINT32_MAX);
}

TEST(PeriodicalTest, ModalDialogsPauseIdlersButNotRepeaters) {
    HeadlessSession session;
    LDocApplication app{"Test"};
    RegisterLayout(testlayouts::OptionsDialog(2002, kWindowModal));
    Ticker idler;
    Ticker repeater;
    idler.StartIdling();
    repeater.StartRepeating();

    // The answers are queued before the handler opens dialog 2002.
    session.Backend()
        .AnswerDialog(2002)
        .SetText(testlayouts::kFieldID, "1")
        .SetText(testlayouts::kFieldID, "2");
    {
        // The two DoDialog passes are one tick apart. The repeater gets one call per pass while
        // the modal dialog is up, and the idler gets none.
        StDialogHandler handler(2002, &app);
        handler.GetDialog()->Show();
        handler.DoDialog();
        session.Backend().AdvanceClock(1);
        handler.DoDialog();
    }
    EXPECT_TRUE(idler.times.empty());
    EXPECT_EQ(repeater.times.size(), 2U);
}

} // namespace
