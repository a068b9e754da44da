// When a launch reached each step on its way to a design painted in its window, for timing it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The moments of one launch: the program's start, the end of the first design's read, the first
// redraw of a board view with a design after it (or with the untitled design of a launch that
// reads none), and the first time a window's pixels were handed to the screen after that, all on
// the main thread. Once the board has been painted, the launch is over:
// `Painted` answers one line with the moments in milliseconds after the start and the wall-clock
// time of the paint (microseconds since the epoch, so that a script that noted the time it started
// the program can add the time before `main`). Later moments are not noted.
class LaunchTimes {
public:
    using Clock = std::chrono::steady_clock;

    explicit LaunchTimes(Clock::time_point start = Clock::now()) : start_(start) {}

    // The program's launch, started when `main` first asks for it. With the environment variable
    // TAVRIN_LAUNCH_TIMES set, its line is printed on the standard error when the board has been
    // painted.
    static LaunchTimes& Program();
    static constexpr const char* kEnvironmentVariable = "TAVRIN_LAUNCH_TIMES";

    void DesignRead(Clock::time_point now = Clock::now());
    void BoardDrawn(Clock::time_point now = Clock::now());
    // The launch's line the first time pixels reach the screen after the board was drawn; nothing
    // before that, and nothing after.
    std::optional<std::string>
    Painted(Clock::time_point now = Clock::now(),
            std::chrono::system_clock::time_point wallClock = std::chrono::system_clock::now());

private:
    int64_t MillisecondsAt(Clock::time_point moment) const;

    Clock::time_point start_;
    std::optional<Clock::time_point> designRead_;
    std::optional<Clock::time_point> boardDrawn_;
    bool painted_ = false;
};

// Notes the board painted in the program's launch, printing its line when the environment asks.
void NoteProgramPainted();
