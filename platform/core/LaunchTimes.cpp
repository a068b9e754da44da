// The moments of a launch, and the line that tells them.
#include "platform/core/LaunchTimes.h"

#include <cstdio>
#include <cstdlib>

LaunchTimes& LaunchTimes::Program() {
    // A function-local static, so the start time is taken by the first call rather than at program
    // load.
    static LaunchTimes program;
    return program;
}

void LaunchTimes::DesignRead(Clock::time_point now) {
    // Only the first read counts, and none after the paint.
    if (!designRead_ && !painted_) {
        designRead_ = now;
        // A redraw while the design was still being read did not show it.
        boardDrawn_.reset();
    }
}

void LaunchTimes::BoardDrawn(Clock::time_point now) {
    // Only the first draw is kept, but a later first DesignRead may clear it, so that the next
    // draw is kept instead.
    if (!boardDrawn_ && !painted_) {
        boardDrawn_ = now;
    }
}

int64_t LaunchTimes::MillisecondsAt(Clock::time_point moment) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(moment - start_).count();
}

std::optional<std::string> LaunchTimes::Painted(Clock::time_point now,
                                                std::chrono::system_clock::time_point wallClock) {
    if (!boardDrawn_ || painted_) {
        return std::nullopt;
    }
    // Setting painted_ here also freezes DesignRead and BoardDrawn.
    painted_ = true;
    // Whole numbers only, so that no locale changes the line.
    const int64_t paintedAt = MillisecondsAt(now);
    std::string line = "Tavrin PCB launch: board painted at " + std::to_string(paintedAt) + " ms";
    if (designRead_) {
        // With the read at 120 ms and the paint at 450 ms, this adds ", design read at 120 ms (330
        // ms after it)".
        const int64_t readAt = MillisecondsAt(*designRead_);
        line += ", design read at " + std::to_string(readAt) + " ms (" +
                std::to_string(paintedAt - readAt) + " ms after it)";
    }
    line += ", board drawn at " + std::to_string(MillisecondsAt(*boardDrawn_)) +
            " ms; wall clock " +
            std::to_string(
                std::chrono::duration_cast<std::chrono::microseconds>(wallClock.time_since_epoch())
                    .count()) +
            " us";
    return line;
}

void NoteProgramPainted() {
    const std::optional<std::string> line = LaunchTimes::Program().Painted();
    // The line is computed, and the launch ended, even when the variable is unset; only the
    // printing depends on it.
    if (line && std::getenv(LaunchTimes::kEnvironmentVariable) != nullptr) {
        std::fprintf(stderr, "%s\n", line->c_str());
    }
}
