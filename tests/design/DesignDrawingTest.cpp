// The design and its layers painting themselves: the order of the layers on screen and on a
// printed page (a recording view), what one layer draws and in which order, and planes and
// copper pours on an off-screen image.
#include "design/Design.h"

#include "support/PinFixture.h"
#include "support/PlacedParts.h"
#include "support/RecordingView.h"
#include "support/ViewTestSupport.h"

#include "geometry/Layer.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pintest;
using viewtest::RecordingView;

// The last number of a recorded call: the width of a DrawFatLine, in whole mils.
int LastNumberInMils(const std::string& line) {
    return static_cast<int>(std::strtod(line.c_str() + line.rfind(' ') + 1, nullptr)) / kMil;
}

std::vector<int> WidthsInMils(const std::vector<std::string>& lines) {
    std::vector<int> widths;
    for (const std::string& line : lines) {
        widths.push_back(LastNumberInMils(line));
    }
    return widths;
}

class DesignDrawingTest : public PinTest {
protected:
    // Puts a one-trace web on every layer, its width in mils one more than the layer's place in
    // the stacking order (front aux 1 mil ... rats nest 11 mils), and shows every layer.
    void OneTraceOnEveryLayer(Design& design) {
        std::list<LayerReference> layers;
        design.LayerList(layers);
        int width = 1;
        for (const LayerReference& layer : layers) {
            const std::string text = "{ 0 0 W " + std::to_string(width++) + " 100 100 }";
            design.AddPegWeb(CopperBoard::WebOn(text.c_str(), layer, true));
            layer.SetVisible(true);
        }
    }

    std::vector<int> DrawnWidths() { return WidthsInMils(view.Calls({"DrawFatLine"})); }

    RecordingView view;
};

TEST_F(DesignDrawingTest, DrawPaintsBackToFrontWithTheCurrentLayerOnTop) {
    struct Case {
        const char* name;
        int current; // place in the stacking order
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"copper 2 current", 4, {10, 9, 8, 7, 6, 4, 3, 2, 1, 5, 11}},
        {"copper 1 current", 3, {10, 9, 8, 7, 6, 5, 3, 2, 1, 4, 11}},
        {"back silk current", 7, {10, 9, 7, 6, 5, 4, 3, 2, 1, 8, 11}},
        {"front aux current", 0, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11}},
        // The rats-nest layer is drawn as the current layer and again in its own place.
        {"rats nest current", 10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Design design;
        OneTraceOnEveryLayer(design);
        design.SelectIndexedLayer(c.current);
        view.ClearLog();
        design.Draw(view);
        EXPECT_EQ(DrawnWidths(), c.widths);
    }
}

TEST_F(DesignDrawingTest, HiddenLayersAreLeftOutButTheCurrentLayerIsAlwaysDrawn) {
    Design design;
    OneTraceOnEveryLayer(design);
    // As a new design shows them: copper and masks hidden unless current.
    for (LayerGroup* group : {&design.NormalLayerGroup(), &design.MaskLayerGroup()}) {
        for (int index = 0; index < group->size(); ++index) {
            (*group)[index]->SetVisible(false);
        }
    }
    design.SelectIndexedLayer(5);
    design.Draw(view);
    EXPECT_EQ(DrawnWidths(), (std::vector<int>{10, 8, 3, 1, 6, 11}));
}

TEST_F(DesignDrawingTest, DrawPageDrawsThePageLayerAndGivesTheCurrentLayerBack) {
    struct Case {
        const char* name;
        int page;
        std::vector<int> widths;
        std::vector<std::string> holes;
    };
    const Case cases[] = {
        {"page 0: the current layer", 0, {10, 8, 4, 3, 1, 11}, {"DrawHole 254000 127000 81280 1"}},
        {"page 3: copper 3", 3, {10, 8, 6, 3, 1, 11}, {}},
        {"page 4: copper 4", 4, {10, 8, 7, 3, 1, 11}, {"DrawHole 254000 127000 81280 1"}},
        {"page 5: past the copper", 5, {10, 8, 4, 3, 1, 11}, {"DrawHole 254000 127000 81280 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        PinDesign board;
        Design& design = board.design;
        OneTraceOnEveryLayer(design);
        for (LayerGroup* group : {&design.NormalLayerGroup(), &design.MaskLayerGroup()}) {
            for (int index = 0; index < group->size(); ++index) {
                (*group)[index]->SetVisible(false);
            }
        }
        // A drilled pin with pads on copper 1 and copper 4.
        const auto pinType = ReadPin("Pin 1 { A 0 C 100 50 32 P }", families.container);
        const auto pin = Place(*pinType, design);
        view.showHoles_ = true;
        view.ClearLog();

        design.DrawPage(c.page, view);
        EXPECT_EQ(DrawnWidths(), c.widths);
        EXPECT_EQ(view.Calls({"DrawHole"}), c.holes);
        EXPECT_EQ(design.CurrentLayerReference().LayerID(), 0);
        for (int index = 0; index < 4; ++index) {
            EXPECT_EQ(design.NormalLayerGroup()[index]->Selected(), index == 0) << index;
        }
    }
}

TEST_F(DesignDrawingTest, TheCurrentLayersHolesComeRightAfterIt) {
    Families families;
    PinDesign board;
    Design& design = board.design;
    OneTraceOnEveryLayer(design);
    const auto pinType = ReadPin("Pin 1 { A 0 C 100 50 32 P }", families.container);
    const auto pin = Place(*pinType, design);
    view.showHoles_ = true;

    design.SelectIndexedLayer(3);
    view.ClearLog();
    design.Draw(view);
    const std::vector<std::string> calls = view.Calls({"DrawFatLine", "DrawHole"});
    ASSERT_EQ(calls.size(), 12U);
    EXPECT_EQ(LastNumberInMils(calls[9]), 4) << "the current layer";
    EXPECT_EQ(calls[10], "DrawHole 254000 127000 81280 1");
    EXPECT_EQ(LastNumberInMils(calls[11]), 11) << "the rats nest";

    // A layer without pads draws no holes.
    design.SelectIndexedLayer(2);
    view.ClearLog();
    design.Draw(view);
    EXPECT_TRUE(view.Calls({"DrawHole"}).empty());
}

// ---- One layer ----

class LayerDrawingTest : public PinTest {
protected:
    void TearDown() override {
        board.reset();
        PinTest::TearDown();
    }
    LayerReference Copper(int index) {
        return LayerReference('L', index, &board->design.NormalLayerGroup());
    }
    Layer& Layer0() { return *board->design.NormalLayerGroup()[0]; }

    std::unique_ptr<PinDesign> board = std::make_unique<PinDesign>();
};

TEST_F(LayerDrawingTest, ALayerDrawsPoursIslandsPadsAndPathsInThatOrder) {
    RecordingView view;
    view.fullWidth_ = true;
    Design& design = board->design;
    Layer& layer = Layer0();
    layer.SetVisible(true);
    layer.SetDefaultSpacing(5 * kMil);
    // A pour (a closed outline), and a path of two traces, the second selected.
    PegWeb* pour =
        CopperBoard::WebOn("{ 0 0 W 1 S 1 1000 0 1000 1000 0 1000 0 0 }", Copper(0), true);
    pour->SetFlood(true);
    PegWeb* path = CopperBoard::WebOn("{ 200 200 W 2 S 3 400 200 W 4 600 200 }", Copper(0), true);
    design.AddPegWeb(pour);
    design.AddPegWeb(path);
    path->FirstPeg()->FirstNeighbor()->TraceConnecting(path->FirstPeg())->SetSelected(false);
    LayerPeg* middle = path->FirstPeg()->FirstNeighbor();
    middle->OtherSide(middle->TraceConnecting(path->FirstPeg()))->SetSelected(true);

    struct Case {
        const char* name;
        bool copperFlood;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> pourLines = {
        "DrawFatLine 0 0 2540000 0 2540",
        "DrawFatLine 2540000 0 2540000 2540000 2540",
        "DrawFatLine 2540000 2540000 0 2540000 2540",
        "DrawFatLine 0 2540000 0 0 2540",
    };
    std::vector<std::string> pour0 = pourLines;
    pour0.push_back("DrawPartialFlood 0 0 2540000 0 2540000 2540000 0 2540000 0 0");
    const std::vector<std::string> rest = {
        // Islands: each trace as wide as itself and its spacing on both sides.
        "DrawFatLine 508000 508000 1016000 508000 20320",
        "DrawFatLine 1016000 508000 1524000 508000 25400",
        // The selected trace wide, then in the selection colour, then the other one.
        "DrawFatterLine 1016000 508000 1524000 508000 10160",
        "DrawFatLine 1016000 508000 1524000 508000 10160",
        "DrawFatLine 508000 508000 1016000 508000 5080",
    };
    std::vector<std::string> expected = pour0;
    expected.insert(expected.end(), rest.begin(), rest.end());
    view.ClearLog();
    layer.Draw(view);
    EXPECT_EQ(view.Calls({"DrawFatLine", "DrawFatterLine", "DrawPartialFlood", "DrawFlood"}),
              expected);

    // With the free area flooded too, the board is flooded after the pours.
    layer.SetCopperFlood(true);
    expected.insert(expected.begin() + 5, "DrawFlood");
    view.ClearLog();
    layer.Draw(view);
    EXPECT_EQ(view.Calls({"DrawFatLine", "DrawFatterLine", "DrawPartialFlood", "DrawFlood"}),
              expected);

    // Without full widths there are no islands and no board flood.
    view.fullWidth_ = false;
    view.ClearLog();
    layer.Draw(view);
    std::vector<std::string> thin = pour0;
    thin.insert(thin.end(), rest.begin() + 2, rest.end());
    EXPECT_EQ(view.Calls({"DrawFatLine", "DrawFatterLine", "DrawPartialFlood", "DrawFlood"}), thin);

    // A hidden layer draws nothing, unless it is the current layer.
    design.SetCurrentLayer(1);
    layer.SetVisible(false);
    view.ClearLog();
    layer.Draw(view);
    EXPECT_TRUE(view.Log().empty());
}

TEST_F(LayerDrawingTest, ALayersPadColourStandsInForTheViewsWhileItDraws) {
    // Notes the view's pad colour as each pad is drawn.
    struct PadColourView : RecordingView {
        using RecordingView::DrawCircle;
        void DrawCircle(const Peg&, int, int, float) override { seen.push_back(PadFillColor()); }
        std::vector<RGBColor> seen;
    };
    Families families;
    PadColourView view;
    const RGBColor viewPads = view.PadFillColor();
    const RGBColor layerPads{0x1111, 0x2222, 0x3333};
    const auto pinType = ReadPin("Pin 1 { A 0 C 100 50 32 P }", families.container);
    const auto pin = Place(*pinType, board->design);

    Layer0().Draw(view);
    Layer0().SetPadColor(layerPads);
    Layer0().Draw(view);
    EXPECT_EQ(view.seen, (std::vector<RGBColor>{viewPads, layerPads}));
    EXPECT_EQ(view.PadFillColor(), viewPads);
}

// ---- On an off-screen image ----

// A board view drawing on a 400 x 300 image at 1000 dots a pixel, on a black background, its
// board as large as the image.
class ImageDrawingTest : public PinTest {
protected:
    class BoardView : public viewtest::TestView {
    public:
        void SetBoardSize(int32_t width, int32_t height) {
            boardWidth_ = width;
            boardHeight_ = height;
        }
    };

    void TearDown() override {
        board.reset();
        PinTest::TearDown();
    }

    ImageDrawingTest() {
        image.Fill(kBlack);
        view.SetZoom(kDotsPerPixel);
        view.SetPort(&port);
        view.SetBackgroundColor(RGBColor{0, 0, 0});
        view.SetBoardSize(400 * kDotsPerPixel, 300 * kDotsPerPixel);
        view.fullWidth_ = true;
    }

    uint32_t At(int32_t x, int32_t y) const {
        return image.GetPixel(view.PixelX(x), view.PixelY(y));
    }
    void Paint(Layer& layer) {
        view.EnterDorevo(1.0);
        layer.Draw(view);
        view.ExitDorevo();
    }

    static constexpr int32_t kDotsPerPixel = 1000;
    static constexpr uint32_t kBlack = 0xFF000000;
    static constexpr uint32_t kRed = 0xFFFF0000;
    // Red at half strength over black.
    static constexpr uint32_t kFlood = 0xFF800000;

    std::unique_ptr<PinDesign> board = std::make_unique<PinDesign>();
    PixelImage image{400, 300};
    PixelPort port{image};
    BoardView view;
};

TEST_F(ImageDrawingTest, APoursAreaIsFloodedAndTheOtherCopperKeepsItsClearance) {
    Layer& layer = *board->design.NormalLayerGroup()[0];
    layer.SetVisible(true);
    layer.SetTraceColor(RGBColor{0xFFFF, 0, 0});
    LayerReference copper('L', 0, &board->design.NormalLayerGroup());
    // A pour over (10000, 10000) - (250000, 250000) dots, and a trace 10 px wide with 20 px of
    // clearance across its middle.
    PegWeb* pour = CopperBoard::WebOn(
        "{ 3.937 3.937 W 0 98.425 3.937 98.425 98.425 3.937 98.425 3.937 3.937 }", copper, true);
    pour->SetFlood(true);
    PegWeb* path =
        CopperBoard::WebOn("{ 19.685 51.181 W 3.937 S 7.874 78.74 51.181 }", copper, true);
    board->design.AddPegWeb(pour);
    board->design.AddPegWeb(path);
    Paint(layer);

    struct Case {
        const char* name;
        int32_t x;
        int32_t y;
        uint32_t pixel;
    };
    const Case cases[] = {
        {"the trace", 100000, 130000, kRed},
        {"its clearance", 100000, 145000, kBlack},
        {"the pour", 100000, 200000, kFlood},
        {"outside the pour", 300000, 200000, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(c.x, c.y), c.pixel) << std::hex << At(c.x, c.y);
    }
}

TEST_F(ImageDrawingTest, APlaneShowsItsTracesAndPadsAsClearancesInTheFlood) {
    Families families;
    // An inner layer: its pads on the plane are voids.
    Layer& layer = *board->design.NormalLayerGroup()[1];
    layer.SetVisible(true);
    layer.SetTraceColor(RGBColor{0xFFFF, 0, 0});
    LayerReference copper('L', 1, &board->design.NormalLayerGroup());
    // A trace 10 px wide from (50, 200) to (150, 200) px, and a drilled pad at (300, 100) px.
    PegWeb* path =
        CopperBoard::WebOn("{ 19.685 78.74 W 3.937 S 7.874 59.055 78.74 }", copper, true);
    board->design.AddPegWeb(path);
    const auto pinType = ReadPin("Pin 1 { D D D 118.11 39.37 32 P }", families.container);
    const auto pin = Place(*pinType, board->design);
    layer.SetSignalPlane(true);
    Paint(layer);

    struct Case {
        const char* name;
        int32_t x;
        int32_t y;
        uint32_t pixel;
    };
    const Case cases[] = {
        {"the plane", 100000, 270000, kFlood},
        {"a trace on the plane", 100000, 200000, kBlack},
        {"a pad on the plane", 320000, 100000, kBlack},
        {"the plane beside the pad", 300000, 220000, kFlood},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(c.x, c.y), c.pixel) << std::hex << At(c.x, c.y);
    }
}

TEST_F(DesignDrawingTest, PinNamesComeOverTheLayersAndUnderTheRatsNest) {
    // Notes the traces drawn before each pin name.
    struct PinNameView : RecordingView {
        void DrawPinText(const Pin&) override {
            drawnBefore.push_back(WidthsInMils(Calls({"DrawFatLine"})));
        }
        std::vector<std::vector<int>> drawnBefore;
    };
    parttest::PartBoard board;
    Part* type = board.Type("R");
    board.AddPin(*type, "Pin 7 { A 0 A 0 0 32 P }");
    board.Place(*type, "R1", Peg(0, 0));
    OneTraceOnEveryLayer(board.design);
    board.design.SelectIndexedLayer(3);
    PinNameView names;
    names.showPinNames_ = true;
    board.design.Draw(names);
    EXPECT_EQ(names.drawnBefore, (std::vector<std::vector<int>>{{10, 9, 8, 7, 6, 5, 3, 2, 1, 4}}));
    EXPECT_EQ(WidthsInMils(names.Calls({"DrawFatLine"})),
              (std::vector<int>{10, 9, 8, 7, 6, 5, 3, 2, 1, 4, 11}));
}

TEST_F(DesignDrawingTest, PinNamesOfTheFrontPartsShowWithTheFrontCopper) {
    // Notes the pins whose names are drawn.
    struct PinNameView : RecordingView {
        void DrawPinText(const Pin& pin) override { names.push_back(pin.Name()); }
        std::vector<std::string> names;
    };
    struct Case {
        const char* name;
        bool showPinNames;
        int current; // place in the stacking order
        bool drawn;
    };
    const Case cases[] = {
        {"shown, front copper current", true, 3, true},
        {"not shown", false, 3, false},
        {"the front copper hidden", true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parttest::PartBoard board;
        Part* type = board.Type("R");
        board.AddPin(*type, "Pin 7 { A 0 A 0 0 32 P }");
        board.Place(*type, "R1", Peg(0, 0));
        board.design.SelectIndexedLayer(c.current);
        PinNameView names;
        names.showPinNames_ = c.showPinNames;
        board.design.Draw(names);
        EXPECT_EQ(names.names,
                  c.drawn ? std::vector<std::string>{"7"} : std::vector<std::string>{});
    }
}

} // namespace
