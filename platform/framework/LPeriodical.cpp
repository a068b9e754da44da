// The idler and repeater queues.
#include "platform/framework/LPeriodical.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct QueueEntry {
    LPeriodical* periodical;
    uint32_t intervalTicks;
    uint32_t nextDue;
};

// Entries are cleared (periodical = null) rather than erased while a queue is being walked, so that
// a periodical may stop itself or others from inside SpendTime.
struct Queue {
    std::vector<QueueEntry> entries;
    // How many Devote walks are running on this queue. While it is above 0, stopped entries are
    // only cleared, so the indices a walk holds stay valid.
    int walking = 0;

    QueueEntry* Find(const LPeriodical* periodical) {
        for (QueueEntry& entry : entries) {
            if (entry.periodical == periodical) {
                return &entry;
            }
        }
        return nullptr;
    }

    void Start(LPeriodical* periodical, uint32_t intervalTicks) {
        uint32_t now = TickCount();
        // Starting a periodical that is already queued changes its interval and makes it due at
        // once, rather than adding a second entry.
        if (QueueEntry* entry = Find(periodical)) {
            entry->intervalTicks = intervalTicks;
            entry->nextDue = now;
            return;
        }
        entries.push_back({periodical, intervalTicks, now});
    }

    void Stop(const LPeriodical* periodical) {
        QueueEntry* entry = Find(periodical);
        if (entry == nullptr) {
            return;
        }
        entry->periodical = nullptr;
        Compact();
    }

    void Compact() {
        if (walking == 0) {
            std::erase_if(entries, [](const QueueEntry& e) { return e.periodical == nullptr; });
        }
    }

    void Devote(const EventRecord& event) {
        uint32_t now = TickCount();
        ++walking;
        // Periodicals started during the walk wait for the next pass.
        size_t count = entries.size();
        for (size_t i = 0; i < count; ++i) {
            // A copy, because SpendTime may start a periodical, and the push_back that follows can
            // reallocate the vector under a reference.
            QueueEntry entry = entries[i];
            if (entry.periodical == nullptr || entry.nextDue > now) {
                continue;
            }
            // Rescheduled before SpendTime runs, so a call to Start from inside it wins. With now
            // at 100 and an interval of 30 ticks, the entry is next due at 130; an interval of 0
            // gives 101, once per tick.
            entries[i].nextDue = now + std::max<uint32_t>(entry.intervalTicks, 1);
            entry.periodical->SpendTime(event);
        }
        --walking;
        // Removes the entries cleared during the walk, unless an outer walk is still running.
        Compact();
    }

    // With `everyPassTicks` (idlers), an entry of interval 0 is due that many ticks after its
    // last pass (its nextDue is one tick after it).
    uint32_t NextDue(uint32_t everyPassTicks = 0) const {
        uint32_t due = std::numeric_limits<uint32_t>::max();
        for (const QueueEntry& entry : entries) {
            if (entry.periodical == nullptr) {
                continue;
            }
            uint32_t entryDue = entry.nextDue;
            // With everyPassTicks 6, an every-pass idler last run at tick 100 has nextDue 101 and
            // counts as due at 106; the values 0 and 1 leave it at 101.
            if (everyPassTicks > 1 && entry.intervalTicks == 0) {
                entryDue += everyPassTicks - 1;
            }
            due = std::min(due, entryDue);
        }
        return due;
    }
};

Queue& Idlers() {
    static Queue queue;
    return queue;
}

Queue& Repeaters() {
    static Queue queue;
    return queue;
}

uint32_t SecondsToTicks(double seconds) {
    // Also catches NaN and negative intervals, which become 0 (every pass); the rest round to the
    // nearest tick.
    if (!(seconds > 0.0)) {
        return 0;
    }
    return static_cast<uint32_t>(std::lround(seconds * ticksPerSecond));
}

} // namespace

LPeriodical::~LPeriodical() {
    // Both queues, since a destroyed periodical may be listed in either; if a walk is running, its
    // entry is cleared and skipped.
    Idlers().Stop(this);
    Repeaters().Stop(this);
}

void LPeriodical::StartIdling() {
    Idlers().Start(this, 0);
}

void LPeriodical::StopIdling() {
    Idlers().Stop(this);
}

void LPeriodical::StartRepeating() {
    Repeaters().Start(this, 0);
}

void LPeriodical::StopRepeating() {
    Repeaters().Stop(this);
}

void LPeriodical::StartIdling(double intervalSeconds) {
    Idlers().Start(this, SecondsToTicks(intervalSeconds));
}

void LPeriodical::StartRepeating(double intervalSeconds) {
    Repeaters().Start(this, SecondsToTicks(intervalSeconds));
}

bool LPeriodical::IsIdling() const {
    return Idlers().Find(this) != nullptr;
}

bool LPeriodical::IsRepeating() const {
    return Repeaters().Find(this) != nullptr;
}

void LPeriodical::DevoteTimeToIdlers(const EventRecord& event) {
    Idlers().Devote(event);
}

void LPeriodical::DevoteTimeToRepeaters(const EventRecord& event) {
    Repeaters().Devote(event);
}

uint32_t LPeriodical::NextDueTick() {
    return std::min(Idlers().NextDue(), Repeaters().NextDue());
}

uint32_t LPeriodical::NextDueTick(uint32_t everyPassIdlerTicks) {
    return std::min(Idlers().NextDue(everyPassIdlerTicks), Repeaters().NextDue());
}

void LPeriodical::DeleteIdlerAndRepeaterQueues() {
    // Clearing rather than erasing keeps a walk in progress valid; Compact erases the cleared
    // entries only when no walk runs.
    for (Queue* queue : {&Idlers(), &Repeaters()}) {
        for (QueueEntry& entry : queue->entries) {
            entry.periodical = nullptr;
        }
        queue->Compact();
    }
}
