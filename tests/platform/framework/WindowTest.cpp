// Panes and windows: building from a layout, the deepest enabled visible pane getting the click,
// click counts, coordinates in scrolled views, cascading state, window order and activation,
// closing, and updating.
#include "TestLayouts.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LScrollerView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace testlayouts;

// A pane that records its clicks and drawing.
class ClickPane : public LPane {
public:
    // Lets URegistrar::RegisterClass map the layouts' "clik" entries to this class, which is built
    // through the stream constructor.
    static constexpr ClassIDT class_ID = FourCC("clik");
    explicit ClickPane(LStream* stream) : LPane(stream) {}

    // The click count as GetClickCount gives it in each ClickSelf, in order.
    std::vector<int16_t> clickCounts;
    int draws = 0;

protected:
    void ClickSelf(const SMouseDownEvent&) override { clickCounts.push_back(GetClickCount()); }
    void DrawSelf() override { ++draws; }
};

class WindowTest : public ::testing::Test {
protected:
    // Layout 129 is PlainWindow moved 450 to the right of 128. In layout 130 the view's 100 x 100
    // frame shows a 400 x 300 image, and the click pane sits at image (150, 150) to (170, 170),
    // outside the frame until the image scrolls.
    WindowTest() {
        URegistrar::RegisterClass<ClickPane>();
        RegisterLayout(PlainWindow(128));
        RegisterLayout(PlainWindow(129, {500, 60, 900, 360}));
        RegisterLayout(
            {130,
             {.classID = FourCC("wind"),
              .frame = {0, 0, 200, 200},
              .children = {{.classID = FourCC("sclv"),
                            .paneID = 10,
                            .frame = {0, 0, 200, 200},
                            .children = {{.classID = FourCC("view"),
                                          .paneID = 11,
                                          .frame = {0, 0, 100, 100},
                                          .imageSize = {400, 300},
                                          .children = {{.classID = FourCC("clik"),
                                                        .paneID = 12,
                                                        .frame = {150, 150, 170, 170}}}}}}}}});
    }

    // Declared before backend and app, so both are built after the session exists.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(WindowTest, LayoutBuildsTheTreeUnderTheCommanderAndShowsTheWindow) {
    LWindow* window = LWindow::CreateWindow(128, &app);
    EXPECT_EQ(window->GetLayoutID(), 128);
    EXPECT_EQ(window->GetDescriptor(), "Window");
    EXPECT_EQ(window->GetGlobalBounds(), (Rect{50, 60, 450, 360}));
    // The backing store matches the 400 x 300 frame given by the default bounds.
    EXPECT_EQ(window->GetBackingStore().Size(), (SDimension32{400, 300}));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetSuperCommander(), &app);
    EXPECT_EQ(UDesktop::FetchTopRegular(), window);
    EXPECT_EQ(UDesktop::GetActiveWindow(), window);
    EXPECT_NE(dynamic_cast<LPushButton*>(window->FindPaneByID(3)), nullptr);
    delete window;
    // Deleting the window removes it from the desktop's window list.
    EXPECT_EQ(UDesktop::FetchTopRegular(), nullptr);
}

TEST_F(WindowTest, UnknownLayoutsAndClassesAreRefusedClearly) {
    // 999 was never registered, 131 names an unregistered class, and 132 gives a push button
    // children.
    EXPECT_THROW(LWindow::CreateWindow(999, &app), std::runtime_error);
    RegisterLayout({131, {.classID = FourCC("wind"), .children = {{.classID = FourCC("nope")}}}});
    EXPECT_THROW(LWindow::CreateWindow(131, &app), std::runtime_error);
    RegisterLayout(
        {132,
         {.classID = FourCC("wind"),
          .children = {{.classID = FourCC("pbut"), .children = {{.classID = FourCC("pbut")}}}}}});
    EXPECT_THROW(LWindow::CreateWindow(132, &app), std::runtime_error);
    // None of the three failed builds leaves a window behind.
    EXPECT_TRUE(UDesktop::GetWindows().empty());
}

TEST_F(WindowTest, AClickGoesToTheDeepestEnabledVisiblePaneUnderIt) {
    LWindow* window = LWindow::CreateWindow(128, &app);
    auto* lower = dynamic_cast<LControl*>(window->FindPaneByID(2));
    auto* upper = dynamic_cast<LControl*>(window->FindPaneByID(3));
    struct Hit {
        const char* name;
        void (*setUp)(LControl& lower, LControl& upper);
        Point where;
        PaneIDT expected;
    };
    // Points are in the window, which the view fills, so they are also the buttons' super view
    // coordinates. (70, 30) lies in both buttons, and (20, 15) only in pane 2. The window has no
    // pane ID, so 0 names it.
    const Hit hits[] = {
        {"the later sibling lies on top", [](LControl&, LControl&) {}, {70, 30}, 3},
        {"where only the lower one is", [](LControl&, LControl&) {}, {20, 15}, 2},
        {"a disabled pane lets the click through",
         [](LControl&, LControl& u) { u.Disable(); },
         {70, 30},
         2},
        {"a hidden pane too", [](LControl&, LControl& u) { u.Hide(); }, {70, 30}, 2},
        {"a disabled super view disables its panes: the window gets the click",
         [](LControl& l, LControl&) { l.GetSuperView()->Disable(); },
         {70, 30},
         0},
    };
    for (const Hit& hit : hits) {
        SCOPED_TRACE(hit.name);
        // Each case's setUp changes persist, so every pane is first put back to enabled and shown.
        lower->Enable();
        lower->GetSuperView()->Enable();
        upper->Enable();
        upper->Show();
        hit.setUp(*lower, *upper);
        LPane* found = window->FindDeepSubPaneContaining(hit.where.h, hit.where.v);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetPaneID(), hit.expected);
    }
    delete window;
}

TEST_F(WindowTest, ClicksCountUpToADoubleClickOnlyWhenQuickCloseAndOnOnePane) {
    RegisterLayout(
        {133,
         {.classID = FourCC("wind"),
          .frame = {0, 0, 200, 200},
          .children = {{.classID = FourCC("clik"), .paneID = 1, .frame = {0, 0, 50, 50}},
                       {.classID = FourCC("clik"), .paneID = 2, .frame = {100, 0, 150, 50}}}}});
    LWindow* window = LWindow::CreateWindow(133, &app);
    auto* first = dynamic_cast<ClickPane*>(window->FindPaneByID(1));
    auto* second = dynamic_cast<ClickPane*>(window->FindPaneByID(2));
    // The third argument is ticks since the previous event. The first click counts 1, and a nearby
    // click 10 ticks later counts 2. After 31 ticks, too slow, the count restarts at 1, and 5
    // ticks later it is 2. The click on the second pane starts again at 1 there.
    backend.Click({10, 10});
    backend.Click({12, 11}, 0, 10);
    backend.Click({12, 11}, 0, 31);
    backend.Click({12, 11}, 0, 5);
    backend.Click({110, 10}, 0, 5);
    backend.RunPending();
    EXPECT_EQ(first->clickCounts, (std::vector<int16_t>{1, 2, 1, 2}));
    EXPECT_EQ(second->clickCounts, (std::vector<int16_t>{1}));
    delete window;
}

TEST_F(WindowTest, ScrollingMovesSubPanesAndConversionsFollow) {
    LWindow* window = LWindow::CreateWindow(130, &app);
    auto* view = dynamic_cast<LView*>(window->FindPaneByID(11));
    auto* scroller = dynamic_cast<LScrollerView*>(window->FindPaneByID(10));
    LPane* pane = window->FindPaneByID(12);
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->GetScrollingView(), view);
    // Each maximum is the image less the frame: 400 - 100 = 300 and 300 - 100 = 200.
    EXPECT_EQ(scroller->GetHorizontalMax(), 300);
    EXPECT_EQ(scroller->GetVerticalMax(), 200);

    // Out of the frame, the pane cannot be hit.
    EXPECT_EQ(window->FindDeepSubPaneContaining(5, 5), view);
    view->ScrollImageTo(150, 150, false);
    // Scrolled by (150, 150), the pane's image position (150, 150) lands at the view's origin.
    EXPECT_EQ(pane->GetFrameLocation(), (SPoint32{0, 0}));
    EXPECT_EQ(window->FindDeepSubPaneContaining(5, 5), pane);
    EXPECT_EQ(scroller->GetHorizontalValue(), 150);
    Point local;
    // Subtracts the scroll position: (160, 170) - (150, 150) = (10, 20).
    view->ImageToLocalPoint({160, 170}, local);
    EXPECT_EQ(local, (Point{10, 20}));

    // Pinned scrolling stops at the image's edge.
    EXPECT_TRUE(view->ScrollPinnedImageBy(1000, -1000, false));
    // The position is clamped to 0..300 and 0..200, so (150 + 1000, 150 - 1000) stops at (300, 0).
    EXPECT_EQ(view->GetScrollPosition(), (SPoint32{300, 0}));
    // Already at both limits in these directions, nothing moves and it returns false.
    EXPECT_FALSE(view->ScrollPinnedImageBy(5, -5, false));
    // With false the vertical bar moves, and 999 is clamped to the maximum of 200.
    scroller->ScrollBarMoved(false, 999);
    EXPECT_EQ(view->GetScrollPosition(), (SPoint32{300, 200}));
    delete window;
}

TEST_F(WindowTest, ReconcilingKeepsTheFrameOverTheImage) {
    LWindow* window = LWindow::CreateWindow(130, &app);
    auto* view = dynamic_cast<LView*>(window->FindPaneByID(11));
    view->SetReconcileOverhang(true);
    view->ScrollImageTo(300, 200, false);
    // A 200 x 150 frame over the 400 x 300 image scrolled to (300, 200) would overhang, so the
    // position falls to (400 - 200, 300 - 150) = (200, 150).
    view->ResizeFrameTo(200, 150, false);
    EXPECT_EQ(view->GetScrollPosition(), (SPoint32{200, 150}));
    view->ResizeFrameTo(500, 500, false);
    // A frame larger than the image in both directions can only sit at (0, 0).
    EXPECT_EQ(view->GetScrollPosition(), (SPoint32{0, 0}));
    delete window;
}

TEST_F(WindowTest, OrderAndActivationFollowSelectShowHideAndClose) {
    LWindow* first = LWindow::CreateWindow(128, &app);
    LWindow* second = LWindow::CreateWindow(129, &app);
    // A commander under first, made first's latent sub, so it becomes the target whenever first is
    // active.
    auto* fieldCommander = new LCommander(first);
    first->SetLatentSub(fieldCommander);
    EXPECT_EQ(UDesktop::FetchTopRegular(), second);
    // The window created last is in front and is the target.
    EXPECT_EQ(LCommander::GetTarget(), second);

    first->Select();
    EXPECT_EQ(UDesktop::GetWindows().front(), first);
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());
    EXPECT_EQ(LCommander::GetTarget(), fieldCommander);

    // A click in the window behind brings it to the front.
    backend.Click(HeadlessBackend::GlobalPoint(*second, {390, 290}));
    backend.RunPending();
    EXPECT_EQ(UDesktop::FetchTopRegular(), second);
    // Deactivating first keeps its latent sub for the next activation.
    EXPECT_EQ(first->GetLatentSub(), fieldCommander);

    second->Hide();
    EXPECT_EQ(UDesktop::FetchTopRegular(), first);
    // Hiding the front window brings first back, and its latent sub becomes the target again.
    EXPECT_EQ(LCommander::GetTarget(), fieldCommander);

    first->AttemptClose();
    EXPECT_EQ(UDesktop::FetchTopRegular(), nullptr);
    // With no regular window left, the target falls back to the application.
    EXPECT_EQ(LCommander::GetTarget(), &app);
    // second was only hidden, so it still has to be deleted here.
    delete second;
}

TEST_F(WindowTest, ASuperCommanderMayKeepAWindowFromClosing) {
    class Keeper : public LCommander {
    public:
        using LCommander::LCommander;
        // Refuses every removal and hides a window instead, so a close leaves it on the desktop
        // but invisible.
        bool AllowSubRemoval(LCommander* sub) override {
            if (auto* window = dynamic_cast<LWindow*>(sub)) {
                window->Hide();
            }
            return false;
        }
    };
    auto* keeper = new Keeper(&app);
    LWindow* window = LWindow::CreateWindow(128, keeper);
    // The close goes to the target, the new window. ProcessCommand reports it handled even though
    // the window stays.
    EXPECT_TRUE(LCommander::GetTarget()->ProcessCommand(cmd_Close));
    EXPECT_EQ(UDesktop::GetWindows().size(), 1U);
    EXPECT_FALSE(window->IsVisible());
    // The window is a sub commander of keeper, and the desktop check shows it goes with it.
    delete keeper;
    EXPECT_TRUE(UDesktop::GetWindows().empty());
}

TEST_F(WindowTest, RefreshedAreasAreDrawnAtTheNextIdleMoment) {
    LWindow* window = LWindow::CreateWindow(130, &app);
    auto* pane = dynamic_cast<ClickPane*>(window->FindPaneByID(12));
    auto* view = dynamic_cast<LView*>(window->FindPaneByID(11));
    // Flushes the drawing left over from creation, then ClearDrawn starts a fresh record.
    backend.Idle();
    backend.NativeFor(*window)->ClearDrawn();
    int drawsBefore = pane->draws;
    // Scrolled out of sight, a refresh draws nothing of it.
    pane->Refresh();
    backend.Idle();
    EXPECT_EQ(pane->draws, drawsBefore);
    // True asks for a refresh, so the window waits for the next idle moment to draw.
    view->ScrollImageTo(150, 150, true);
    EXPECT_TRUE(window->NeedsUpdate());
    backend.Idle();
    EXPECT_FALSE(window->NeedsUpdate());
    EXPECT_EQ(pane->draws, drawsBefore + 1);
    Rect drawn = backend.NativeFor(*window)->DrawnArea();
    // The drawn area covers all of the pane's revealed part.
    EXPECT_EQ(drawn.Intersect(pane->CalcRevealedRect()), pane->CalcRevealedRect());
    delete window;
}

// A store that records what the window tells it while it redraws.
class RecordingStore : public BackingStore {
public:
    using BackingStore::BackingStore;
    // Records each update's area in port coordinates.
    void BeginUpdate(const Rect& portRect) override { updates.push_back(portRect); }
    // Records the clip of each pane as it is drawn.
    void Focus(const Rect& clipPortRect) override { focusClips.push_back(clipPortRect); }

    std::vector<Rect> updates;
    std::vector<Rect> focusClips;
};

// A window of the layout whose store records what the window tells it.
LWindow* WindowRecordedBy(ResIDT layout, LCommander* super, RecordingStore*& store) {
    // Installed only around this one creation and reset to null afterwards, so later windows get
    // the default store.
    SetBackingStoreFactory(
        [](SDimension32 size) { return std::make_unique<RecordingStore>(size); });
    LWindow* window = LWindow::CreateWindow(layout, super);
    SetBackingStoreFactory(nullptr);
    // The dynamic_cast gives null if the window's store is not a RecordingStore, which the tests
    // assert against.
    store = dynamic_cast<RecordingStore*>(&window->GetBackingStore());
    return window;
}

TEST_F(WindowTest, TheStoreIsToldOfEachUpdateAndOfTheClipOfEachPaneDrawn) {
    RecordingStore* store = nullptr;
    LWindow* window = WindowRecordedBy(130, &app, store);
    ASSERT_NE(store, nullptr);
    auto* view = dynamic_cast<LView*>(window->FindPaneByID(11));
    view->ScrollImageTo(150, 150, true);
    // Draws the scroll's refresh, so that only the pane's refresh below is recorded.
    backend.Idle();
    store->updates.clear();
    store->focusClips.clear();
    auto* pane = dynamic_cast<ClickPane*>(window->FindPaneByID(12));
    pane->Refresh();
    backend.Idle();
    // The store clears exactly the refreshed area before the panes draw into it, and each pane
    // drawn is clipped to the part of it its super views reveal.
    ASSERT_EQ(store->updates.size(), 1U);
    EXPECT_EQ(store->updates[0], pane->CalcRevealedRect());
    EXPECT_NE(
        std::find(store->focusClips.begin(), store->focusClips.end(), pane->CalcRevealedRect()),
        store->focusClips.end());
    delete window;
}

TEST_F(WindowTest, AreasApartAreRedrawnApartAndEachPaneOnlyWithinThem) {
    RecordingStore* store = nullptr;
    LWindow* window = WindowRecordedBy(128, &app, store);
    ASSERT_NE(store, nullptr);
    window->Show();
    // Draws what showing the window left pending, so each case starts with nothing waiting.
    window->UpdatePort();
    struct Case {
        const char* name;
        std::vector<Rect> refreshed;
        std::vector<Rect> updates; // in the order drawn
    };
    // Rects are left, top, right, bottom. Rects that only touch stay apart. Overlapping ones, and
    // ones joined through a third, merge into their union. Five pending areas collapse into one
    // union.
    const Case cases[] = {
        {"two apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
        {"side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"overlapping become one", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        {"one joining two", {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 5}}, {{0, 0, 30, 10}}},
        {"more than four become their union",
         {{0, 0, 2, 2}, {10, 0, 12, 2}, {20, 0, 22, 2}, {30, 0, 32, 2}, {40, 0, 42, 2}},
         {{0, 0, 42, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Rect& rect : c.refreshed) {
            window->InvalPortRect(rect);
        }
        // Expects true only for a single merged area meeting {25, 25, 30, 30}. No union here
        // reaches it (for example, {0, 0, 30, 10} ends at v = 10), so every case expects false.
        EXPECT_EQ(window->WaitsForUpdate({25, 25, 30, 30}),
                  c.updates.size() == 1 && c.updates[0].Meets({25, 25, 30, 30}));
        store->updates.clear();
        store->focusClips.clear();
        // Draws the pending areas now, without waiting for an idle moment.
        window->UpdatePort();
        EXPECT_EQ(store->updates, c.updates);
        // The window draws itself clipped to each area in turn.
        for (const Rect& area : c.updates) {
            EXPECT_NE(std::find(store->focusClips.begin(), store->focusClips.end(), area),
                      store->focusClips.end());
        }
        EXPECT_FALSE(window->NeedsUpdate());
    }
    delete window;
}

TEST_F(WindowTest, WheelStepsGoToTheInstalledHandlerOnly) {
    // A vertical step of 1 at (5, 5). With no handler installed, WheelMoved returns false.
    SWheelEvent event{false, 1, {5, 5}, 0};
    EXPECT_FALSE(UEventDispatcher::WheelMoved(event));
    std::vector<int32_t> deltas;
    UEventDispatcher::SetWheelHandler([&deltas](const SWheelEvent& step) {
        // Horizontal deltas are recorded times 100, so the log shows which axis each came from.
        // The handler's result is what WheelMoved returns.
        deltas.push_back(step.horizontal ? 100 * step.delta : step.delta);
        return step.delta > 0;
    });
    EXPECT_TRUE(UEventDispatcher::WheelMoved(event));
    // A horizontal step of -2 is recorded as -200 and refused, because the delta is not positive.
    EXPECT_FALSE(UEventDispatcher::WheelMoved({true, -2, {5, 5}, 0}));
    UEventDispatcher::SetWheelHandler(nullptr);
    // Once cleared, the handler is not called, so the log holds just the two steps.
    EXPECT_FALSE(UEventDispatcher::WheelMoved(event));
    EXPECT_EQ(deltas, (std::vector<int32_t>{1, -200}));
}

// Resizing a window's frame moves or stretches each pane as its bindings say, down the tree, and
// a bound scroller's bars follow its view's new frame.
TEST_F(WindowTest, PanesFollowTheWindowsFrameAsTheirBindingsSay) {
    struct Case {
        const char* name;
        uint32_t bindings;
        Rect after; // the frame in the window, after it grows by 100 x 50 from 400 x 300
    };
    // The window grows by 100 across and 50 down. A right binding moves the pane 100 right and a
    // bottom one moves it 50 down. Binding both sides of an axis stretches the pane by that much,
    // and unbound behaves the same as left and top.
    const Case cases[] = {
        {"unbound", 0, {10, 20, 60, 40}},
        {"left and top only", kLayoutBindLeft | kLayoutBindTop, {10, 20, 60, 40}},
        {"right", kLayoutBindRight, {110, 20, 160, 40}},
        {"bottom", kLayoutBindBottom, {10, 70, 60, 90}},
        {"left and right", kLayoutBindLeft | kLayoutBindRight, {10, 20, 160, 40}},
        {"top and bottom", kLayoutBindTop | kLayoutBindBottom, {10, 20, 60, 90}},
        {"all", kLayoutBindAll, {10, 20, 160, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registered afresh in each case with that case's bindings.
        RegisterLayout({140,
                        {.classID = FourCC("wind"),
                         .frame = {0, 0, 400, 300},
                         .children = {{.classID = FourCC("clik"),
                                       .paneID = 1,
                                       .frame = {10, 20, 60, 40},
                                       .flags = c.bindings}}}});
        LWindow* window = LWindow::CreateWindow(140, &app);
        window->DoSetBounds({0, 0, 500, 350});
        Rect frame;
        window->FindPaneByID(1)->CalcPortFrameRect(frame);
        EXPECT_EQ(frame, c.after);
        // Shrunk back, it is where it began.
        window->DoSetBounds({0, 0, 400, 300});
        window->FindPaneByID(1)->CalcPortFrameRect(frame);
        EXPECT_EQ(frame, (Rect{10, 20, 60, 40}));
        delete window;
    }
    RegisterLayout({141,
                    {.classID = FourCC("wind"),
                     .frame = {0, 0, 200, 200},
                     .children = {{.classID = FourCC("sclv"),
                                   .paneID = 10,
                                   .frame = {0, 0, 200, 200},
                                   .flags = kLayoutBindAll,
                                   .children = {{.classID = FourCC("view"),
                                                 .paneID = 11,
                                                 .frame = {0, 0, 185, 185},
                                                 .flags = kLayoutBindAll,
                                                 .imageSize = {400, 300}}}}}}});
    LWindow* window = LWindow::CreateWindow(141, &app);
    auto* scroller = dynamic_cast<LScrollerView*>(window->FindPaneByID(10));
    ASSERT_NE(scroller, nullptr);
    // The view is 185 tall over a 300 tall image: 300 - 185 = 115.
    EXPECT_EQ(scroller->GetVerticalMax(), 115);
    // Grows the window by (100, 50). Both bound panes stretch, so the view becomes 285 x 235,
    // leaving maxima of 400 - 285 = 115 and 300 - 235 = 65.
    window->DoSetBounds({0, 0, 300, 250});
    EXPECT_EQ(window->FindPaneByID(11)->GetFrameSize(), (SDimension32{285, 235}));
    EXPECT_EQ(scroller->GetHorizontalMax(), 115);
    EXPECT_EQ(scroller->GetVerticalMax(), 65);
    // A frame shrunk to less than nothing stays empty, and comes back as it was.
    window->DoSetBounds({0, 0, 10, 10});
    // 185 - 190 would be negative, so the frame is held at 0 x 0.
    EXPECT_EQ(window->FindPaneByID(11)->GetFrameSize(), (SDimension32{0, 0}));
    window->DoSetBounds({0, 0, 200, 200});
    EXPECT_EQ(window->FindPaneByID(11)->GetFrameSize(), (SDimension32{185, 185}));
    EXPECT_EQ(scroller->GetVerticalMax(), 115);
    delete window;
}

TEST_F(WindowTest, BoundsMoveTheContentAndResizeTheBackingStore) {
    LWindow* window = LWindow::CreateWindow(128, &app);
    // Moves the window to (10, 20) and makes it 600 x 400.
    window->DoSetBounds({10, 20, 610, 420});
    EXPECT_EQ(window->GetFrameSize(), (SDimension32{600, 400}));
    EXPECT_EQ(window->GetBackingStore().Size(), (SDimension32{600, 400}));
    Point global{15, 30};
    // Subtracts the window's origin: (15, 30) - (10, 20) = (5, 10).
    window->GlobalToPortPoint(global);
    EXPECT_EQ(global, (Point{5, 10}));
    backend.SetScreenBounds({0, 0, 300, 300});
    window->SetStandardSize({800, 800});
    Rect standard;
    // The 800 x 800 standard size is cut at the 300 x 300 screen. The top left stays at (10, 20)
    // and the bottom right stops at (300, 300).
    window->CalcStandardBounds(standard);
    EXPECT_EQ(standard, (Rect{10, 20, 300, 300}));
    delete window;
}

} // namespace
