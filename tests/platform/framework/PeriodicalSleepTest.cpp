// How long a sleeping event loop may wait for the periodicals: idlers of every pass do not keep
// it awake on every tick, repeaters and idlers with an interval do.
#include "platform/framework/LPeriodical.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class Quiet : public LPeriodical {
public:
    void SpendTime(const EventRecord&) override {}
};

TEST(PeriodicalSleepTest, OnlyIdlersOfEveryPassWaitLongerForASleepingLoop) {
    struct Case {
        const char* name;
        bool idler;
        double intervalSeconds;
        uint32_t laterBy; // how much later it is due for a loop that lets such idlers wait 15
    };
    const Case cases[] = {
        {"an idler of every pass", true, 0.0, 14},
        {"an idler every 2 ticks", true, 2.0 / 60, 0},
        {"a repeater of every pass", false, 0.0, 0},
        {"a repeater every 2 ticks", false, 2.0 / 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        Quiet periodical;
        if (c.idler) {
            periodical.StartIdling(c.intervalSeconds);
        } else {
            periodical.StartRepeating(c.intervalSeconds);
        }
        session.Backend().RunFor(1);
        const uint32_t now = session.Backend().TickCount();
        const uint32_t plain = LPeriodical::NextDueTick();
        const uint32_t sleeping = LPeriodical::NextDueTick(15);
        // The plain due tick is unchanged: the pass just made is followed by the next one.
        EXPECT_LE(plain, now + (c.intervalSeconds > 0 ? 2U : 1U));
        EXPECT_EQ(sleeping - plain, c.laterBy);
    }
    EXPECT_EQ(LPeriodical::NextDueTick(15), UINT32_MAX);
}

} // namespace
