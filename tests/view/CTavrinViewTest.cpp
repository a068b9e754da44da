// The board view's state: defaults, the pixel/dot mapping, the contrast rule, duplication, clicks,
// its place in windows, the position read-out and the services that wait for later work.
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "geometry/SaveStream.h"
#include "view/PartEditView.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using viewtest::TestView;

constexpr int32_t kDefaultDotsPerPixel = 35278;

TEST(CTavrinViewStateTest, InitializeSetsEveryDefault) {
    TestView view;
    EXPECT_EQ(view.pixelsPerInch_, 72);
    EXPECT_DOUBLE_EQ(view.ExactDotsPerPixel(), 2540000.0 / 72.0);
    EXPECT_EQ(view.DotsPerPixel(), kDefaultDotsPerPixel);
    EXPECT_EQ(view.GridSizeX(), 254000);
    EXPECT_EQ(view.GridSizeY(), 254000);
    EXPECT_EQ(view.GetImageSize(), (SDimension32{720, 720}));
    EXPECT_EQ(view.imageTop_, 720 * kDefaultDotsPerPixel);
    // The board of a new design, 10 inches square as the design's own.
    EXPECT_EQ(view.Width(), 25400000);
    EXPECT_EQ(view.Height(), 25400000);
    EXPECT_EQ(view.Width(), Design::kNewBoardSize);
    EXPECT_EQ(view.ImageWidth(), view.Width());
    EXPECT_EQ(view.ImageHeight(), view.Height());
    EXPECT_EQ(view.PrintScale(), 1.0);
    EXPECT_EQ(view.Origin(), Peg(0, 0));

    struct Flag {
        const char* name;
        bool value;
        bool expected;
    };
    const Flag flags[] = {
        {"snap to grid", view.snapToGrid_, true},      {"show grid", view.showGrid_, true},
        {"major grid", view.showMajorGrid_, true},     {"full width", view.IsFullWidth(), false},
        {"outlines", view.IsOutline(), false},         {"vector text", view.VectorText(), false},
        {"show holes", view.ShowHoles(), false},       {"show names", view.ShowNames(), true},
        {"show values", view.ShowValues(), true},      {"show origin", view.ShowOrigin(), false},
        {"pin names", view.ShowPinNames(), false},     {"solid pads", view.IsSolidPads(), false},
        {"part editor", view.IsPartEditView(), false},
    };
    for (const Flag& flag : flags) {
        SCOPED_TRACE(flag.name);
        EXPECT_EQ(flag.value, flag.expected);
    }

    struct Colour {
        const char* name;
        RGBColor value;
        RGBColor expected;
    };
    const Colour colours[] = {
        {"pad fill", view.PadFillColor(), {0x170A, 0x75C2, 0x3333}},
        {"hole", view.HoleColor(), {0xD6D8, 0xD6D8, 0xFFFF}},
        {"plated hole", view.PlatedHoleColor(), {0xD6D8, 0xD6D8, 0xFFFF}},
        {"imperial grid", view.imperialGridColor_, {0xE000, 0xE000, 0xFF00}},
        {"metric grid", view.metricGridColor_, {0xE000, 0xE000, 0xFF00}},
        {"background", view.BackgroundColor(), {0xFFFF, 0xFFFF, 0xFFFF}},
        {"contrast", view.ContrastColor(), {0, 0, 0}},
        {"origin mark", view.originColor_, {0, 0, 0xD4D4}},
        {"connected net", view.connectedNetColor_, {0x0202, 0xABAB, 0xEAEA}},
        {"unconnected net", view.unconnectedNetColor_, {0xF2F2, 0x0808, 0x8484}},
    };
    for (const Colour& colour : colours) {
        SCOPED_TRACE(colour.name);
        EXPECT_EQ(colour.value, colour.expected);
    }
    EXPECT_EQ(view.MyToolBox(), nullptr);
    EXPECT_EQ(view.BaseView(), nullptr);
    EXPECT_EQ(view.ThisDesign(), nullptr);
    EXPECT_EQ(view.GetDorevoContext(), nullptr);
}

TEST(CTavrinViewStateTest, InitializeShowsTheImagesBottomLeftCornerAndFocusesTheFrameCentre) {
    TestView view({0, 0, 400, 300});
    EXPECT_EQ(view.GetScrollPosition(), (SPoint32{0, 720 - 300}));
    Peg centre;
    view.InvPixel({200, 150}, centre);
    EXPECT_EQ(view.FocusPoint(), centre);
    // The frame's bottom-left pixel shows the board just above its origin.
    EXPECT_EQ(view.InvPixelX(0), 0);
    EXPECT_EQ(view.InvPixelY(299), kDefaultDotsPerPixel);
}

TEST(CTavrinViewStateTest, RevertRunsInitializeAgainOverChangedState) {
    TestView view;
    view.SetZoom(1000);
    view.fullWidth_ = true;
    view.SetGridSizeX(5);
    view.Origin() = Peg(7, 7);
    view.SetBackgroundColor({0, 0, 0});
    view.Initialize();
    EXPECT_EQ(view.DotsPerPixel(), kDefaultDotsPerPixel);
    EXPECT_FALSE(view.IsFullWidth());
    EXPECT_EQ(view.GridSizeX(), 254000);
    // The origin mark is the document's, not a default of Initialize.
    EXPECT_EQ(view.Origin(), Peg(7, 7));
    EXPECT_EQ(view.BackgroundColor(), (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
}

TEST(CTavrinViewMappingTest, ANewViewMapsItsImageCornersToTheBoard) {
    TestView view;
    const SPoint32 offset = view.GetImageLocation();
    EXPECT_EQ(view.InvPixelX(offset.h), 0);
    EXPECT_EQ(view.InvPixelY(offset.v), 720 * kDefaultDotsPerPixel);
    // The image's bottom pixel row lies one pixel above the board's zero.
    EXPECT_EQ(view.InvPixelY(offset.v + 719), kDefaultDotsPerPixel);
    Peg corner;
    view.InvPixel({offset.h, offset.v + 719}, corner);
    EXPECT_EQ(corner, Peg(0, kDefaultDotsPerPixel));
    EXPECT_EQ(view.OriginRadius(), 5 * kDefaultDotsPerPixel);
}

TEST(CTavrinViewMappingTest, PixelOfInvPixelGivesEveryPixelBack) {
    for (int32_t dotsPerPixel : {1, 7, 254, kDefaultDotsPerPixel, 2000000}) {
        SCOPED_TRACE(dotsPerPixel);
        TestView view;
        view.SetZoom(dotsPerPixel);
        view.ScrollImageTo(37, 123, false);
        for (int32_t pixel = -40; pixel < 760; ++pixel) {
            ASSERT_EQ(view.PixelX(view.InvPixelX(pixel)), pixel);
            ASSERT_EQ(view.PixelY(view.InvPixelY(pixel)), pixel);
        }
    }
}

TEST(CTavrinViewMappingTest, BelowAndLeftOfTheOriginTheMappingTruncatesTowardZero) {
    TestView view;
    view.SetZoom(100);
    const SPoint32 offset = view.GetImageLocation();
    // -1 dot and +1 dot land in the same pixel column; a whole pixel to the left is the next one.
    EXPECT_EQ(view.PixelX(-1), view.PixelX(1));
    EXPECT_EQ(view.PixelX(-99), offset.h);
    EXPECT_EQ(view.PixelX(-100), offset.h - 1);
    // Above the image's top edge the rows fold the same way.
    const int32_t top = view.imageTop_;
    EXPECT_EQ(view.PixelY(top + 1), view.PixelY(top - 1));
    EXPECT_EQ(view.PixelY(top + 100), offset.v - 1);
}

TEST(CTavrinViewMappingTest, FarPointsAreHeldAtTheEndsOfTheRange) {
    TestView view;
    view.SetZoom(100000000);
    EXPECT_EQ(view.InvPixelX(1000000), INT32_MAX);
    EXPECT_EQ(view.InvPixelY(1000000), INT32_MIN);
    view.SetZoom(1);
    view.ScrollImageTo(-2000000000, 0, false);
    EXPECT_EQ(view.PixelX(INT32_MAX), INT32_MAX);
}

TEST(CTavrinViewColourTest, TheContrastColourIsBlackOrWhitePerChannel) {
    struct Case {
        const char* name;
        RGBColor background;
        RGBColor contrast;
    };
    const Case cases[] = {
        {"white", {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}},
        {"black", {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}},
        {"each side of half", {0x7FFF, 0x8000, 0xFFFF}, {0xFFFF, 0, 0}},
        {"dark blue", {0x1000, 0x2000, 0x9000}, {0xFFFF, 0xFFFF, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        view.SetBackgroundColor(c.background);
        EXPECT_EQ(view.BackgroundColor(), c.background);
        EXPECT_EQ(view.ContrastColor(), c.contrast);
        RGBColor paneBack;
        view.GetForeAndBackColors(nullptr, &paneBack);
        EXPECT_EQ(paneBack, c.background);
    }
}

TEST(CTavrinViewStateTest, DuplicateCopiesTheViewSettingsAndNothingElse) {
    TestView source;
    source.SetZoom(5000);
    source.Origin() = Peg(100, -200);
    source.SetGridSizeX(1000);
    source.SetGridSizeY(2000);
    source.showGrid_ = false;
    source.showMajorGrid_ = false;
    source.SetPadFillColor({1, 2, 3});
    source.holeColor_ = {4, 5, 6};
    source.platedHoleColor_ = {7, 8, 9};
    source.imperialGridColor_ = {10, 11, 12};
    source.metricGridColor_ = {13, 14, 15};
    source.SetBackgroundColor({0, 0, 0x9000});
    source.fullWidth_ = true;
    source.outlines_ = true;
    source.showHoles_ = true;
    source.solidPads_ = true;
    // Not part of the copy.
    source.vectorText_ = true;
    source.showNames_ = false;
    source.printScale_ = 2.0;

    TestView copy;
    copy.Duplicate(source);
    EXPECT_EQ(copy.DotsPerPixel(), 5000);
    EXPECT_EQ(copy.ExactDotsPerPixel(), 5000.0);
    EXPECT_EQ(copy.Origin(), Peg(100, -200));
    EXPECT_EQ(copy.GridSizeX(), 1000);
    EXPECT_EQ(copy.GridSizeY(), 2000);
    EXPECT_FALSE(copy.showGrid_);
    EXPECT_FALSE(copy.showMajorGrid_);
    EXPECT_EQ(copy.PadFillColor(), (RGBColor{1, 2, 3}));
    EXPECT_EQ(copy.HoleColor(), (RGBColor{4, 5, 6}));
    EXPECT_EQ(copy.PlatedHoleColor(), (RGBColor{7, 8, 9}));
    EXPECT_EQ(copy.imperialGridColor_, (RGBColor{10, 11, 12}));
    EXPECT_EQ(copy.metricGridColor_, (RGBColor{13, 14, 15}));
    EXPECT_EQ(copy.BackgroundColor(), (RGBColor{0, 0, 0x9000}));
    EXPECT_EQ(copy.ContrastColor(), (RGBColor{0xFFFF, 0xFFFF, 0}));
    EXPECT_TRUE(copy.IsFullWidth());
    EXPECT_TRUE(copy.IsOutline());
    EXPECT_TRUE(copy.ShowHoles());
    EXPECT_TRUE(copy.IsSolidPads());
    EXPECT_FALSE(copy.VectorText());
    EXPECT_TRUE(copy.ShowNames());
    EXPECT_EQ(copy.PrintScale(), 1.0);
}

TEST(CTavrinViewStateTest, AClickWithoutAPaletteOnlyMovesTheFocusPoint) {
    TestView view;
    view.SetZoom(1000);
    SMouseDownEvent click;
    click.whereLocal = {120, 80};
    click.wherePort = click.whereLocal;
    view.Click(click);
    Peg expected;
    view.InvPixel({120, 80}, expected);
    EXPECT_EQ(view.FocusPoint(), expected);
    EXPECT_EQ(view.FocusPoint(), Peg(120000, (720 - 420 - 80) * 1000));
}

TEST(CTavrinViewStateTest, FocusTwiceIsHarmlessAndEndingTheContextLeavesNone) {
    TestView view;
    PixelImage image(400, 300);
    PixelPort port(image);
    view.SetPort(&port);
    view.Focus();
    view.Focus();
    EXPECT_EQ(port.GetBackColor(), (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
    view.SetDorevoFactory(viewtest::RecordingFactory());
    view.EnterDorevo(1.0);
    ASSERT_NE(view.GetDorevoContext(), nullptr);
    view.ExitDorevo();
    EXPECT_EQ(view.GetDorevoContext(), nullptr);
    // Without a context the Dorevo primitives have nothing to draw through.
    view.DrawCircle(Peg(1000, 1000), 5000, 0, 1.0f);
    view.DrawFatLine(Peg(0, 0), Peg(100000, 0), 0);
    view.FinishLine();
    view.DrawPegSelect(Peg(0, 0));
    EXPECT_EQ(view.GetDorevoContext(), nullptr);
}

TEST(CTavrinViewStateTest, CenteringBringsThePointToTheMiddleOfTheFrame) {
    TestView view;
    view.SetZoom(100);
    struct Case {
        const char* name;
        Peg point;
    };
    const Case cases[] = {
        {"inside the board", Peg(2'540'000, 1'270'000)},
        {"the origin", Peg()},
        {"far beyond the image", Peg(INT32_MAX, INT32_MIN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.CenterOn(c.point);
        const SPoint32 scroll = view.GetScrollPosition();
        EXPECT_EQ(scroll.h, Peg::Clamp(int64_t{c.point.X()} / 100 - 200));
        EXPECT_EQ(scroll.v, Peg::Clamp((int64_t{view.imageTop_} - c.point.Y()) / 100 - 150));
    }
}

TEST(CTavrinViewStateTest, UpdatingTheLayerAsksForTheMenusToBeUpdated) {
    TestView view;
    LCommander::SetUpdateCommandStatus(false);
    view.UpdateLayer();
    EXPECT_TRUE(LCommander::GetUpdateCommandStatus());
    LCommander::SetUpdateCommandStatus(false);
}

TEST(CTavrinViewStateTest, LabelVisibilityIsFalseWhenTheOptionIsOff) {
    TestView view;
    view.showNames_ = false;
    view.showValues_ = false;
    EXPECT_FALSE(view.ShowNames(true));
    EXPECT_FALSE(view.ShowNames(false));
    EXPECT_FALSE(view.ShowValues(true));
}

TEST(CTavrinViewStateTest, LabelVisibilityFollowsTheSilkLayerOfEachSide) {
    struct Case {
        const char* name;
        bool frontSilk;
        bool backSilk;
    };
    const Case cases[] = {
        {"both shown", true, true},
        {"front hidden", false, true},
        {"back hidden", true, false},
    };
    Design design;
    TestView view;
    EXPECT_FALSE(view.ShowNames(true)) << "no design, no silk to show";
    view.SetDesign(design);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerReference('S', 0, &design.SilkLayerGroup()).SetVisible(c.frontSilk);
        LayerReference('S', 1, &design.SilkLayerGroup()).SetVisible(c.backSilk);
        view.showNames_ = true;
        view.showValues_ = true;
        EXPECT_EQ(view.ShowNames(true), c.frontSilk);
        EXPECT_EQ(view.ShowValues(true), c.frontSilk);
        EXPECT_EQ(view.ShowNames(false), c.backSilk);
        EXPECT_EQ(view.ShowValues(false), c.backSilk);
        view.showValues_ = false;
        EXPECT_FALSE(view.ShowValues(true));
        EXPECT_EQ(view.ShowNames(true), c.frontSilk);
    }
}

// ---- In a window ----

constexpr ResIDT kDesignWindow = 128;
constexpr ResIDT kPartEditorWindow = 129;

LayoutResource WindowWithView(ResIDT id, ClassIDT viewClass) {
    return {id,
            {.classID = FourCC("wind"),
             .frame = {50, 60, 650, 460},
             .title = "Design",
             .children = {{.classID = viewClass, .paneID = 1002, .frame = {0, 0, 500, 400}}}}};
}

class CTavrinViewWindowTest : public ::testing::Test {
protected:
    CTavrinViewWindowTest() {
        CTavrinView::RegisterClasses();
        RegisterLayout(WindowWithView(kDesignWindow, CTavrinView::class_ID));
        RegisterLayout(WindowWithView(kPartEditorWindow, PartEditView::class_ID));
        InstallPixelBackingStores();
    }
    ~CTavrinViewWindowTest() override { SetBackingStoreFactory(nullptr); }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(CTavrinViewWindowTest, LayoutsBuildBothViewClassesAndTheFrontDesignWindowsViewIsCurrent) {
    EXPECT_TRUE(URegistrar::IsRegistered(FourCC("VTav")));
    EXPECT_TRUE(URegistrar::IsRegistered(FourCC("VPsm")));
    EXPECT_EQ(CTavrinView::GetCurrentTavrinView(), nullptr);

    LWindow* design = LWindow::CreateWindow(kDesignWindow, &app);
    auto* view = dynamic_cast<CTavrinView*>(design->FindPaneByID(1002));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(dynamic_cast<PartEditView*>(view), nullptr);
    EXPECT_EQ(view->GetSuperCommander(), design);
    EXPECT_EQ(CTavrinView::GetCurrentTavrinView(), view);

    LWindow* editor = LWindow::CreateWindow(kPartEditorWindow, &app);
    editor->Select();
    auto* editView = dynamic_cast<PartEditView*>(editor->FindPaneByID(1002));
    ASSERT_NE(editView, nullptr);
    EXPECT_EQ(CTavrinView::GetCurrentTavrinView(), editView);

    delete editor;
    EXPECT_EQ(CTavrinView::GetCurrentTavrinView(), view);
    delete design;
    EXPECT_EQ(CTavrinView::GetCurrentTavrinView(), nullptr);
}

TEST_F(CTavrinViewWindowTest, AClickInTheWindowSetsTheFocusPoint) {
    LWindow* design = LWindow::CreateWindow(kDesignWindow, &app);
    auto* view = dynamic_cast<CTavrinView*>(design->FindPaneByID(1002));
    ASSERT_NE(view, nullptr);
    backend.Click(HeadlessBackend::GlobalPoint(*view, {40, 30}));
    backend.RunPending();
    Peg expected;
    view->InvPixel({40, 30}, expected);
    EXPECT_EQ(view->FocusPoint(), expected);
    delete design;
}

TEST_F(CTavrinViewWindowTest, TheViewDrawsThroughCairoIntoItsWindowsStore) {
    LWindow* design = LWindow::CreateWindow(kDesignWindow, &app);
    auto* view = dynamic_cast<CTavrinView*>(design->FindPaneByID(1002));
    ASSERT_NE(view, nullptr);
    auto& store = dynamic_cast<PixelBackingStore&>(design->GetBackingStore());
    view->Focus();
    view->Focus();
    ASSERT_EQ(view->Port(), &store.Port());

    view->EnterDorevo(1.0);
    ASSERT_NE(view->GetDorevoContext(), nullptr);
    view->SetFillColor({0xFFFF, 0, 0});
    view->DrawPegSelect(Peg(view->InvPixelX(100), view->InvPixelY(100)));
    view->ExitDorevo();
    EXPECT_EQ(store.Image().GetPixel(100, 100), OpaquePixel(0xFF, 0, 0));
    EXPECT_EQ(store.Image().GetPixel(110, 100), 0u) << "untouched pixels stay transparent";
    delete design;
}

TEST_F(CTavrinViewWindowTest, TheOptionKeyCrosshairFollowsTheMouseAndLeavesNoTrace) {
    LWindow* design = LWindow::CreateWindow(kDesignWindow, &app);
    auto* view = dynamic_cast<CTavrinView*>(design->FindPaneByID(1002));
    ASSERT_NE(view, nullptr);
    auto& store = dynamic_cast<PixelBackingStore&>(design->GetBackingStore());
    // The window's first update is done before the test paints its background.
    backend.Idle();
    store.Image().Fill(OpaquePixel(0xFF, 0xFF, 0xFF));
    const std::vector<uint32_t> before = store.Image().Snapshot();

    backend.MouseMove(HeadlessBackend::GlobalPoint(*view, {100, 80}), optionKey);
    backend.RunPending();
    view->AdjustCrosshair();
    EXPECT_TRUE(view->CrosshairShown());
    EXPECT_NE(store.Image().Snapshot(), before);

    backend.MouseMove(HeadlessBackend::GlobalPoint(*view, {140, 80}), optionKey);
    backend.RunPending();
    view->AdjustCrosshair();
    // Redrawing it (after a redraw of the view) twice is a no-op.
    const std::vector<uint32_t> shown = store.Image().Snapshot();
    view->UpdateCrosshair();
    view->UpdateCrosshair();
    EXPECT_EQ(store.Image().Snapshot(), shown);

    backend.ModifiersChange(0);
    backend.RunPending();
    view->AdjustCrosshair();
    EXPECT_FALSE(view->CrosshairShown());
    EXPECT_EQ(store.Image().Snapshot(), before);
    delete design;
}

TEST_F(CTavrinViewWindowTest, ThePositionReadOutShowsMilsAndIsKeptForTheNextTime) {
    LWindow* design = LWindow::CreateWindow(kDesignWindow, &app);
    auto* view = dynamic_cast<CTavrinView*>(design->FindPaneByID(1002));
    ASSERT_NE(view, nullptr);
    view->Origin() = Peg(2540, 0);

    view->ShowPositions(Peg(254000, 127000), Peg(2540 * 30, 127000 + 2540 * 40));
    LWindow* dialog = nullptr;
    for (LCommander* sub : view->GetSubCommanders()) {
        dialog = dynamic_cast<LWindow*>(sub);
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->FindPaneByID(FourCCId("ITM1"))->GetDescriptor(), "100, 50 ");
    EXPECT_EQ(dialog->FindPaneByID(FourCCId("ITM2"))->GetDescriptor(), "99, 50 ");
    EXPECT_EQ(dialog->FindPaneByID(FourCCId("ITM3"))->GetDescriptor(), "70, -40 ");
    EXPECT_EQ(dialog->FindPaneByID(FourCCId("ITM4"))->GetDescriptor(), "80.623 ");
    EXPECT_FALSE(dialog->IsVisible()) << "hidden once the button is up";

    view->ShowPositions(Peg(0, 0), Peg(0, 0));
    EXPECT_EQ(view->GetSubCommanders().size(), 1u);
    EXPECT_EQ(dialog->FindPaneByID(FourCCId("ITM4"))->GetDescriptor(), "0 ");
    delete design;
}

TEST_F(CTavrinViewWindowTest, ThePositionReadOutShowsItsCaptionsWhileTheButtonIsDown) {
    LWindow* design = LWindow::CreateWindow(kDesignWindow, &app);
    auto* view = dynamic_cast<CTavrinView*>(design->FindPaneByID(1002));
    ASSERT_NE(view, nullptr);
    // The button goes down (outside every window), the mouse moves, the button comes up.
    backend.MouseDown({5, 5});
    backend.RunPending();
    backend.MouseMove({8, 5});
    backend.MouseUp({8, 5});

    view->ShowPositions(Peg(254000, 0), Peg(0, 0));
    EXPECT_EQ(backend.PendingEvents(), 0U) << "it waited for the button to come up";
    LWindow* dialog = nullptr;
    for (LCommander* sub : view->GetSubCommanders()) {
        dialog = dynamic_cast<LWindow*>(sub);
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetLayoutID(), 2006);
    for (PaneIDT caption :
         {FourCCId("ITM1"), FourCCId("ITM2"), FourCCId("ITM3"), FourCCId("ITM4")}) {
        EXPECT_GT(backend.DrawCount(*dialog->FindPaneByID(caption)), 0) << "drawn while shown";
    }
    EXPECT_EQ(dialog->FindPaneByID(FourCCId("ITM4"))->GetDescriptor(), "100 ");
    EXPECT_FALSE(dialog->IsVisible());
    delete design;
}

} // namespace
