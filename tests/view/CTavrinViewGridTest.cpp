// The board view's grid covers the board and nothing past it: a window wider or taller than the
// board shows the grid only inside the board's outline.
#include "support/CopperFixture.h"
#include "support/ViewTestSupport.h"

#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using viewtest::TestView;

constexpr uint32_t kWhitePixel = 0xFFFFFFFF;

class GridTest : public CopperTest {
protected:
    GridTest() {
        image.Fill(kWhitePixel);
        view.SetPort(&port);
    }

    PixelImage image{400, 300};
    PixelPort port{image};
    TestView view;
};

TEST_F(GridTest, TheGridStopsAtTheBoardsEdges) {
    struct Case {
        const char* name;
        int32_t boardWidth;
        int32_t boardHeight;
        Rect boardPixels; // the board's pixels once the view shows the whole board
    };
    // A 400 x 300 frame; showing the whole board sets 10,000 dots a pixel in every case and puts
    // the board in the middle of the frame.
    const Case cases[] = {
        // 100 pixels of the frame left of the board's left edge and 100 right of its right edge.
        {"a frame wider than the board", 2'000'000, 3'000'000, {100, 0, 300, 300}},
        // 75 pixels of the frame above the board's top edge and 75 below its bottom edge.
        {"a frame taller than the board", 4'000'000, 1'500'000, {0, 75, 400, 225}},
        {"a board filling the frame", 4'000'000, 3'000'000, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.Fill(kWhitePixel);
        view.Resize(c.boardWidth, c.boardHeight);
        ASSERT_EQ(view.DotsPerPixel(), 10000);
        // Fine lines every 5 pixels, major lines every centimetre (100 pixels).
        view.SetGridSizeX(50'000);
        view.SetGridSizeY(50'000);
        view.showGrid_ = true;
        view.showMajorGrid_ = true;
        view.DrawGrid();

        int64_t inkInside = 0;
        int64_t inkOutside = 0;
        for (int32_t v = 0; v < 300; ++v) {
            for (int32_t h = 0; h < 400; ++h) {
                if (image.GetPixel(h, v) != kWhitePixel) {
                    ++(c.boardPixels.Contains({h, v}) ? inkInside : inkOutside);
                }
            }
        }
        EXPECT_EQ(inkOutside, 0) << "grid painted outside the board";
        EXPECT_GT(inkInside, 0);
        // The lines run up to the board's first and last columns and rows, where the outline is
        // drawn over them.
        const Rect& board = c.boardPixels;
        auto inkInColumn = [&](int32_t h) {
            for (int32_t v = board.top; v < board.bottom; ++v) {
                if (image.GetPixel(h, v) != kWhitePixel) {
                    return true;
                }
            }
            return false;
        };
        auto inkInRow = [&](int32_t v) {
            for (int32_t h = board.left; h < board.right; ++h) {
                if (image.GetPixel(h, v) != kWhitePixel) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(inkInColumn(board.left));
        EXPECT_TRUE(inkInColumn(board.right - 1));
        EXPECT_TRUE(inkInRow(board.top));
        EXPECT_TRUE(inkInRow(board.bottom - 1));
    }
}

} // namespace
