// Periodicals: objects that get time from the event loop, when it is idle (idlers) or on every
// pass (repeaters), at most once per interval.
#pragma once

#include "platform/framework/Events.h"

#include <cstdint>

// An object that wants time. Idlers run when the event loop has no event to handle (and not while
// a modal dialog runs); repeaters run on every pass of the event loop and of modal dialogs' loops.
// Intervals are in seconds and measured on the tick clock; an interval of 0 means every pass.
// Destroying a periodical takes it out of both queues.
class LPeriodical {
public:
    LPeriodical() = default;
    LPeriodical(const LPeriodical&) = delete;
    LPeriodical& operator=(const LPeriodical&) = delete;
    virtual ~LPeriodical();

    virtual void StartIdling();
    virtual void StopIdling();
    virtual void StartRepeating();
    virtual void StopRepeating();
    virtual void SpendTime(const EventRecord& event) = 0;
    virtual void StartIdling(double intervalSeconds);
    virtual void StartRepeating(double intervalSeconds);

    bool IsIdling() const;
    bool IsRepeating() const;

    // Give time to the idlers (or repeaters) whose interval has passed.
    static void DevoteTimeToIdlers(const EventRecord& event);
    static void DevoteTimeToRepeaters(const EventRecord& event);
    // The earliest tick at which some periodical is due; UINT32_MAX when none waits.
    static uint32_t NextDueTick();
    // The same, but an idler of every pass (interval 0) counts as due only `everyPassIdlerTicks`
    // after its last pass: a loop that sleeps until input or this tick gives such idlers their
    // time after each input, and otherwise only that often, instead of waking every tick.
    static uint32_t NextDueTick(uint32_t everyPassIdlerTicks);
    // Empties both queues (shut-down); the periodicals themselves are not deleted.
    static void DeleteIdlerAndRepeaterQueues();
};
