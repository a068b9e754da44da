// Tests of the design window: its panes, the layer popup, the layer keys, the colour swatch and
// the order in which it goes.
#include "view/CTavrinWindow.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "tools/CToolBox.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"
#include "view/ColorControl.h"
#include "view/LayerPopup.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UDesktop.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ResIDT kDesignWindow = 128;

class CTavrinWindowTest : public ::testing::Test {
protected:
    CTavrinWindowTest() {
        CTavrinWindow::RegisterClasses();
        InstallPixelBackingStores();
        app.MakeMenuBar();
    }
    ~CTavrinWindowTest() override {
        delete window;
        SetBackingStoreFactory(nullptr);
    }

    // The design window over the test's design (or none), in front, the view the target.
    void Open(bool withDesign = true) {
        window = dynamic_cast<CTavrinWindow*>(LWindow::CreateWindow(kDesignWindow, &app));
        ASSERT_NE(window, nullptr);
        view = window->MyView();
        ASSERT_NE(view, nullptr);
        view->SetToolBox(window->MyToolBox());
        if (withDesign) {
            view->SetDesign(design);
        }
        window->Show();
        window->Select();
        LCommander::SwitchTarget(view);
        window->UpdateLayerIndicator();
        window->UpdatePort();
    }

    LayerReference LayerAt(int index) {
        std::list<LayerReference> layers;
        design.LayerList(layers);
        return *std::next(layers.begin(), index);
    }
    std::string NameOf(const LayerReference& layer) {
        const std::string* name = layer.Name();
        return name != nullptr ? *name : std::string();
    }
    std::string PopupTitle() { return window->MyLayerPopup()->GetDescriptor(); }
    // The colour of the swatch's middle pixel in the window's backing store, as 0xRRGGBB.
    uint32_t SwatchPixel() {
        window->UpdatePort();
        Rect frame;
        window->MyColorControl()->CalcPortFrameRect(frame);
        auto& store = dynamic_cast<PixelBackingStore&>(window->GetBackingStore());
        return store.Image().GetPixel((frame.left + frame.right) / 2,
                                      (frame.top + frame.bottom) / 2) &
               0xFFFFFF;
    }
    static uint32_t Rgb(const RGBColor& color) {
        return static_cast<uint32_t>((color.red >> 8) << 16 | (color.green >> 8) << 8 |
                                     (color.blue >> 8));
    }
    void RunKey(uint8_t key, uint16_t modifiers = 0) {
        backend.KeyDown(key, modifiers);
        backend.RunPending();
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    Design design;
    CTavrinWindow* window = nullptr;
    CTavrinView* view = nullptr;
};

TEST_F(CTavrinWindowTest, AccessorsFindThePanesOfTheLayoutAndNullForMissingOrForeignPanes) {
    Open();
    EXPECT_EQ(window->MyView(), window->FindPaneByID(1002));
    EXPECT_EQ(static_cast<LPane*>(window->MyToolBox()), window->FindPaneByID(1003));
    EXPECT_EQ(static_cast<LPane*>(window->MyColorControl()),
              window->FindPaneByID(FourCCId("colo")));
    EXPECT_EQ(static_cast<LPane*>(window->MyLayerPopup()), window->FindPaneByID(1104));
    // Linked as the window finishes: the palette and the swatch know the board view.
    EXPECT_EQ(window->MyToolBox()->MyView(), view);
    EXPECT_EQ(window->MyColorControl()->MyView(), view);
    EXPECT_EQ(CTavrinView::GetCurrentTavrinView(), view);

    // A design window whose panes are of other classes, and one with none of them.
    RegisterLayout(
        {130,
         {.classID = CTavrinWindow::class_ID,
          .frame = {50, 60, 450, 360},
          .children = {
              {.classID = FourCC("pane"), .paneID = 1002, .frame = {0, 0, 40, 40}},
              {.classID = FourCC("view"), .paneID = 1003, .frame = {0, 40, 40, 80}},
              {.classID = FourCC("bbut"), .paneID = 1104, .frame = {0, 80, 40, 90}},
              {.classID = FourCC("pane"), .paneID = FourCCId("colo"), .frame = {0, 90, 40, 99}},
          }}});
    RegisterLayout({131, {.classID = CTavrinWindow::class_ID, .frame = {50, 60, 450, 360}}});
    for (ResIDT id : {130, 131}) {
        SCOPED_TRACE(id);
        auto* other = dynamic_cast<CTavrinWindow*>(LWindow::CreateWindow(id, &app));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->MyView(), nullptr);
        EXPECT_EQ(other->MyToolBox(), nullptr);
        EXPECT_EQ(other->MyColorControl(), nullptr);
        EXPECT_EQ(other->MyLayerPopup(), nullptr);
        // Without its panes the window's indicator and keys are harmless.
        other->UpdateLayerIndicator();
        int32_t item = 1;
        other->ListenToMessage(CTavrinWindow::msg_LayerChosen, &item);
        delete other;
    }
}

TEST_F(CTavrinWindowTest, TheWindowTakesItsStandardSize) {
    Open();
    const Rect bounds = window->GetGlobalBounds();
    EXPECT_EQ(bounds.Width(), CTavrinWindow::kStandardWidth);
    EXPECT_EQ(bounds.Height(), CTavrinWindow::kStandardHeight);
}

TEST_F(CTavrinWindowTest, WhereTheBackendNamesAnAreaTheWindowFillsMostOfItAndNeverMore) {
    struct Case {
        const char* name;
        Rect area;
        Rect bounds;
    };
    const Case cases[] = {
        // A twentieth of the area free on each side.
        {"a full-HD work area below a panel", {0, 57, 1920, 1080}, {96, 108, 1824, 1029}},
        // At least the layout's size where it fits.
        {"an area a little larger than the layout", {0, 20, 960, 700}, {30, 40, 930, 680}},
        // Never more than the area.
        {"an area smaller than the layout", {10, 30, 810, 630}, {10, 30, 810, 630}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.SetDocumentWindowArea(c.area);
        Open();
        EXPECT_EQ(window->GetGlobalBounds(), c.bounds);
        // The board view grows with the window; the palette keeps its height.
        const SDimension32 frame = view->GetFrameSize();
        EXPECT_EQ(frame.width, c.bounds.Width() - 15);
        EXPECT_EQ(frame.height, c.bounds.Height() - 64 - 15);
        delete window;
        window = nullptr;
    }
}

TEST_F(CTavrinWindowTest, APopupClickWithoutADesignShowsAnEmptyMenuWithItemOneCurrent) {
    Open(false);
    LayerPopup* popup = window->MyLayerPopup();
    backend.AnswerPopup(0);
    backend.ClickPane(*popup);
    backend.RunPending();
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    ASSERT_NE(popup->GetMenu(), nullptr);
    EXPECT_EQ(popup->GetMenu()->GetMenuID(), LayerPopup::kMenuID);
    EXPECT_EQ(popup->GetMenu()->CountItems(), 0);
    EXPECT_EQ(popup->GetCurrentMenuItem(), 1);
}

TEST_F(CTavrinWindowTest, ThePopupListsTheLayersAndItsChoiceMovesTheCurrentLayerTitleAndSwatch) {
    Open();
    LayerPopup* popup = window->MyLayerPopup();
    const LayerReference first = design.CurrentLayerReference();
    EXPECT_EQ(PopupTitle(), NameOf(first));
    EXPECT_EQ(SwatchPixel(), Rgb(*first.GetTraceColor()));

    backend.AnswerPopup(3);
    backend.ClickPane(*popup);
    backend.RunPending();

    // The menu lists every layer of the stack, in order.
    std::list<LayerReference> layers;
    design.LayerList(layers);
    ASSERT_EQ(popup->GetMenu()->CountItems(), static_cast<int16_t>(layers.size()));
    int16_t item = 0;
    for (const LayerReference& layer : layers) {
        ++item;
        EXPECT_EQ(popup->GetMenu()->GetItemText(item), NameOf(layer)) << item;
    }
    const LayerReference third = LayerAt(2);
    EXPECT_TRUE(design.CurrentLayerReference().Matches(third));
    EXPECT_EQ(PopupTitle(), NameOf(third));
    EXPECT_EQ(SwatchPixel(), Rgb(*third.GetTraceColor()));
    ASSERT_NE(Rgb(*third.GetTraceColor()), Rgb(*first.GetTraceColor()));

    // The next click shows the current layer's item as current, and choosing it changes nothing.
    backend.AnswerPopup(3);
    backend.ClickPane(*popup);
    backend.RunPending();
    EXPECT_EQ(popup->GetCurrentMenuItem(), 3);
    EXPECT_TRUE(design.CurrentLayerReference().Matches(third));
}

TEST_F(CTavrinWindowTest, DigitKeysChooseLayersAndWithSuperTurnALayersVisibilityOver) {
    Open();
    // '2' is the second layer of the current (copper) group, '1' the first.
    RunKey('2');
    LayerReference second = design.CurrentLayerReference();
    EXPECT_EQ(second.LayerID(), 1);
    EXPECT_EQ(second.LayerType(), 'L');
    EXPECT_EQ(PopupTitle(), NameOf(second));
    EXPECT_EQ(SwatchPixel(), Rgb(*second.GetTraceColor()));
    RunKey('1');
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 0);
    EXPECT_EQ(PopupTitle(), NameOf(design.CurrentLayerReference()));
    // A digit past the group's layers changes nothing.
    RunKey('9');
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 0);

    // Super (the control modifier) with a digit turns that layer's visibility over; the current
    // layer stays.
    LayerReference target = design.CurrentLayerReference();
    target.SetLayerID(1);
    const bool before = target.AlwaysVisible();
    RunKey('2', controlKey);
    EXPECT_EQ(target.AlwaysVisible(), !before);
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 0);
    RunKey('2', controlKey);
    EXPECT_EQ(target.AlwaysVisible(), before);
}

TEST_F(CTavrinWindowTest, ALongLayerNameIsCutToAWholeCharacterWithin255Bytes) {
    Open();
    std::string name;
    for (int i = 0; i < 150; ++i) {
        name += "\xC3\xA9"; // é
    }
    design.CurrentLayerReference().SetName(name);
    window->UpdateLayerIndicator();
    EXPECT_EQ(PopupTitle(), name.substr(0, 254));
    backend.AnswerPopup(0);
    backend.ClickPane(*window->MyLayerPopup());
    backend.RunPending();
    // The current layer's item, cut the same way.
    LayerPopup* popup = window->MyLayerPopup();
    EXPECT_EQ(popup->GetMenu()->GetItemText(popup->GetCurrentMenuItem()), name.substr(0, 254));
}

TEST_F(CTavrinWindowTest, DigitsThatReachTheWindowSetThePopupTitle) {
    Open();
    window->MyLayerPopup()->SetDescriptor("stale");
    EventRecord key;
    key.what = keyDown;
    key.message = '3';
    EXPECT_TRUE(window->HandleKeyPress(key));
    EXPECT_EQ(PopupTitle(), NameOf(design.CurrentLayerReference()));
}

TEST_F(CTavrinWindowTest, TheSwatchChoosesTheCurrentLayersColourAndCancelChangesNothing) {
    Open();
    ColorControl* swatch = window->MyColorControl();
    const RGBColor before = *design.GetCurrentColor();

    backend.CancelColorChooser();
    backend.ClickPane(*swatch);
    backend.RunPending();
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(*design.GetCurrentColor(), before);

    const RGBColor chosen{0x1200, 0xAB00, 0x3400};
    backend.AnswerChooseColor(chosen);
    backend.ClickPane(*swatch);
    backend.RunPending();
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(*design.GetCurrentColor(), chosen);
    EXPECT_EQ(*design.CurrentLayerReference().GetTraceColor(), chosen);
    EXPECT_EQ(SwatchPixel(), 0x12AB34U);

    // The view's command 1030 opens the same chooser.
    const RGBColor again{0x0100, 0x0200, 0x0300};
    backend.AnswerChooseColor(again);
    EXPECT_TRUE(view->ObeyCommand(1030, nullptr));
    EXPECT_EQ(*design.GetCurrentColor(), again);
}

TEST_F(CTavrinWindowTest, FlippingTheBoardOverShowsTheCurrentLayersNewColour) {
    Open();
    // Turned over, the top copper layer takes the bottom one's settings and colour.
    const RGBColor top = *design.CurrentLayerReference().GetTraceColor();
    EXPECT_EQ(SwatchPixel(), Rgb(top));
    EXPECT_TRUE(view->ObeyCommand(1112, nullptr));
    const RGBColor flipped = *design.CurrentLayerReference().GetTraceColor();
    ASSERT_NE(Rgb(flipped), Rgb(top));
    EXPECT_EQ(SwatchPixel(), Rgb(flipped));
    EXPECT_EQ(PopupTitle(), NameOf(design.CurrentLayerReference()));
}

// A tool that notes, when the palette lets it go, whether the window was still shown and still
// had its board view.
class WatchingTool : public Tools {
public:
    WatchingTool(CToolBox& palette, CTavrinWindow& window, std::vector<std::string>& log)
        : Tools(palette), window_(window), log_(log) {}
    void Apply(CTavrinView&, const SMouseDownEvent&) override {}
    void Unselect() override {
        log_.push_back(std::string(window_.IsVisible() ? "shown" : "hidden") +
                       (window_.MyView() != nullptr ? " with its view" : " without its view"));
        Tools::Unselect();
    }
    int16_t ButtonID() const override { return 3001; }

private:
    CTavrinWindow& window_;
    std::vector<std::string>& log_;
};

TEST_F(CTavrinWindowTest, ClosingHidesTheWindowThenClearsThePaletteBeforeThePanesGo) {
    Open();
    std::vector<std::string> log;
    CToolBox* palette = window->MyToolBox();
    palette->ReplaceTool(3001, std::make_unique<WatchingTool>(*palette, *window, log));
    ASSERT_TRUE(log.empty());
    window->ProcessCommand(cmd_Close, nullptr);
    window = nullptr;
    EXPECT_EQ(log, std::vector<std::string>{"hidden with its view"});
    EXPECT_TRUE(UDesktop::GetWindows().empty());
}

} // namespace
