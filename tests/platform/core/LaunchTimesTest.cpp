// The launch's line: given once, at the first paint after a board was drawn, with the moments in
// milliseconds after the start.
#include "platform/core/LaunchTimes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using std::chrono::milliseconds;

const LaunchTimes::Clock::time_point kStart{milliseconds(5000)};
const std::chrono::system_clock::time_point kWallClock{std::chrono::seconds(1700000000)};

TEST(LaunchTimesTest, TellsTheMomentsOnceAtTheFirstPaintAfterTheBoardWasDrawn) {
    struct Case {
        const char* name;
        bool read;  // a design was read, at 900 ms
        bool drawn; // the board was drawn, at 1000 ms
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"a design read and drawn", true, true,
         "Tavrin PCB launch: board painted at 1250 ms, design read at 900 ms (350 ms after it), "
         "board drawn at 1000 ms; wall clock 1700000000000000 us"},
        {"no design read (an untitled design)", false, true,
         "Tavrin PCB launch: board painted at 1250 ms, board drawn at 1000 ms; wall clock "
         "1700000000000000 us"},
        {"painted before the board was drawn", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchTimes launch(kStart);
        // Pixels handed to the screen before the board is drawn are not its paint, nor is a
        // redraw while the design is still being read.
        EXPECT_EQ(launch.Painted(kStart + milliseconds(100), kWallClock), std::nullopt);
        if (c.read) {
            launch.BoardDrawn(kStart + milliseconds(200));
            launch.DesignRead(kStart + milliseconds(900));
        }
        if (c.drawn) {
            launch.BoardDrawn(kStart + milliseconds(1000));
            // Only the first redraw counts.
            launch.BoardDrawn(kStart + milliseconds(1100));
        }
        EXPECT_EQ(launch.Painted(kStart + milliseconds(1250), kWallClock), c.line);
        // The launch is over: later paints, reads and redraws say nothing more.
        launch.DesignRead(kStart + milliseconds(2000));
        launch.BoardDrawn(kStart + milliseconds(2100));
        EXPECT_EQ(launch.Painted(kStart + milliseconds(2200), kWallClock),
                  c.drawn ? std::nullopt
                          : std::optional<std::string>(
                                "Tavrin PCB launch: board painted at 2200 ms, "
                                "design read at 900 ms (1300 ms after it), board "
                                "drawn at 2100 ms; wall clock 1700000000000000 us"));
    }
}

} // namespace
