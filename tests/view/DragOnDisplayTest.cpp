// A drag of the board view on a real display (run under Xvfb, input through XTest): the press
// grabs the pointer, so the drag loop follows the mouse out of the window and ends on a release
// outside it; the feedback drawn into the overlay shows on screen mid-drag and is gone after the
// redraw that follows the release.
#include "design/Design.h"
#include "tools/CToolBox.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"

#include "platform/draw/DorevoContext.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/URegistrar.h"
#include "platform/gtk/GtkBackend.h"

#include "support/GtkDisplayFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using xclient::XScreen;

constexpr uint32_t kRed = 0xFF0000;

// Runs the general drag loop and draws a red square of 12 pixels round every point.
class SquareTool : public Tools {
public:
    explicit SquareTool(CToolBox& palette) : Tools(palette) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override {
        Peg peg;
        view.InvPixel(event.whereLocal, peg);
        released = view.DorevoTrackTool(*this, peg, false, false, 0, 0);
        last = peg;
        ended = true;
    }
    void Move(CTavrinView& view, const Peg& point) override {
        if (DorevoContext* context = view.GetDorevoContext()) {
            const double half = 6.0 * view.DotsPerPixel();
            context->SetRGBFillColor(1, 0, 0, 1);
            context->FillRect({point.X() - half, point.Y() - half, 2 * half, 2 * half});
        }
        Point global{view.PixelX(point.X()), view.PixelY(point.Y())};
        view.PortToGlobalPoint(global);
        lastH = global.h;
        lastV = global.v;
        ++moves;
    }
    int16_t ButtonID() const override { return 3001; }

    std::atomic<int> moves{0};
    std::atomic<int32_t> lastH{0};
    std::atomic<int32_t> lastV{0};
    std::atomic<bool> ended{false};
    bool released = false;
    Peg last;
};

// The design window's classes registered over the display fixture.
class DragOnDisplayTest : public xclient::GtkDisplayTest {
protected:
    DragOnDisplayTest() {
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        CToolBox::RegisterClasses();
    }
};

TEST_F(DragOnDisplayTest, ADragFollowsTheGrabbedPointerAndItsOverlayGoesAfterTheRelease) {
    LWindow* window = LWindow::CreateWindow(128, app.get());
    auto* view = dynamic_cast<CTavrinView*>(window->FindPaneByID(1002));
    auto* palette = dynamic_cast<CToolBox*>(window->FindPaneByID(1003));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(palette, nullptr);
    Design design;
    view->SetDesign(design);
    view->SetToolBox(palette);
    palette->SetView(view);
    auto square = std::make_unique<SquareTool>(*palette);
    SquareTool* tool = square.get();
    palette->ReplaceTool(3001, std::move(square));
    palette->HandleSelect(3001);
    window->Show();
    window->Select();
    ASSERT_TRUE(RunUntil([&] { return !window->NeedsUpdate(); }));
    RunFor(300ms);

    Rect frame;
    view->CalcPortFrameRect(frame);
    Point start = frame.Center();
    view->PortToGlobalPoint(start);
    Point leftEdge{frame.left, start.v};
    view->PortToGlobalPoint(leftEdge);
    const Point outside{leftEdge.h - 60, start.v};

    // The input comes from a thread of its own on its own connection, since the drag loop holds
    // this one until the release.
    std::atomic<unsigned long> midDrag{0};
    std::atomic<bool> sawOutside{false};
    std::thread input([&] {
        XScreen display{XScreen::OnFailure::Report};
        display.MoveTo(start.h, start.v);
        display.Button(true);
        display.MoveTo(start.h + 30, start.v + 20);
        xclient::WaitUntil(10s, [&] { return tool->moves.load() >= 1; });
        std::this_thread::sleep_for(400ms);
        midDrag = display.Pixel(tool->lastH.load(), tool->lastV.load());
        const int movesBefore = tool->moves.load();
        display.MoveTo(outside.h, outside.v);
        sawOutside = xclient::WaitUntil(5s, [&] { return tool->moves.load() > movesBefore; });
        std::this_thread::sleep_for(200ms);
        display.Button(false);
    });
    const bool ended = RunUntil([&] { return tool->ended.load(); }, 20s);
    input.join();
    ASSERT_TRUE(ended) << "the drag never ended";

    EXPECT_EQ(midDrag.load(), kRed) << "the overlay did not show the feedback mid-drag";
    EXPECT_TRUE(sawOutside.load()) << "the drag lost the pointer outside the window";
    EXPECT_TRUE(tool->released);
    // Past the frame the point is held at the visible board's left edge.
    EXPECT_EQ(view->PixelX(tool->last.X()), frame.left);

    const Point lastSquare{tool->lastH.load(), tool->lastV.load()};
    ASSERT_TRUE(RunUntil([&] { return view->Overlay() == nullptr && !window->NeedsUpdate(); }));
    // GTK draws the screen in its own loop: give it a moment.
    RunFor(300ms);
    EXPECT_NE(screen.Pixel(lastSquare.h, lastSquare.v), kRed)
        << "the feedback stayed after the release";
    delete window;
}

} // namespace
