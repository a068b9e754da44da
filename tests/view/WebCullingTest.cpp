// A redraw leaves out the webs the view cannot show: it paints pixel for pixel what drawing every
// web paints, and the walks it replays visit the pegs as the webs' own walks do.
#include "support/PinFixture.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "geometry/WebPartition.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pintest;
using viewtest::TestView;

constexpr int32_t kDotsPerPixel = 10000;
// The board: 400 x 300 pixels at 10,000 dots a pixel (about 1575 x 1181 mils).
constexpr int32_t kBoardWidth = 400 * kDotsPerPixel;
constexpr int32_t kBoardHeight = 300 * kDotsPerPixel;
// The part of the image the small view shows: 150 x 100 pixels from (120, 90).
constexpr Rect kPart{120, 90, 270, 190};

// A board view showing the board at 10,000 dots a pixel on its own 400 x 300 image: the part
// `shown` of the image, the image's top-left corner at the image's. A pixel of any such view
// shows the same board point, and Cairo draws every view on a surface of the same size.
struct ShowingView {
    explicit ShowingView(const Rect& shown)
        : port(image), view(Rect{0, 0, shown.Width(), shown.Height()}) {
        // The frame's top-left corner at that pixel of the image.
        port.SetOrigin(-shown.left, -shown.top);
        view.SetPort(&port);
        view.Resize(kBoardWidth, kBoardHeight);
        // The image the board at this zoom, its top edge the board's.
        view.ResizeImageTo(kBoardWidth / kDotsPerPixel, kBoardHeight / kDotsPerPixel, false);
        view.SetZoom(kDotsPerPixel);
        view.ScrollImageTo(shown.left, shown.top, false);
        view.showGrid_ = false;
        view.showMajorGrid_ = false;
    }
    PixelImage image{400, 300};
    PixelPort port;
    TestView view;
};

class WebCullingTest : public PinTest {
protected:
    void SetUp() override {
        PinTest::SetUp();
        families = std::make_unique<Families>();
    }
    void TearDown() override {
        pins.clear();
        pinTypes.clear();
        board.reset();
        families.reset();
        PinTest::TearDown();
    }
    Design& TheDesign() { return board->design; }
    Layer& Copper0() { return *board->design.NormalLayerGroup()[0]; }
    LayerReference Copper(int index) {
        return LayerReference('L', index, &board->design.NormalLayerGroup());
    }
    PegWeb* AddWeb(const std::string& legs, int layer = 0) {
        PegWeb* web = CopperBoard::WebOn(legs.c_str(), Copper(layer), true);
        board->design.AddPegWeb(web);
        return web;
    }
    void AddPin(const std::string& pads, int xMils, int yMils) {
        const std::string text = "Pin " + std::to_string(pins.size() + 1) + " { " + pads + " " +
                                 std::to_string(xMils) + " " + std::to_string(yMils) + " 32 P }";
        pinTypes.push_back(ReadPin(text.c_str(), families->container));
        pins.push_back(Place(*pinTypes.back(), board->design));
    }

    // Pads on a grid over the whole board, some on the edges of the part shown; long traces
    // crossing the part with no peg in it; wide traces with wide clearances just outside its
    // edges; a branching web; a selected trace and a selected peg reaching in from outside.
    void BuildBoard() {
        for (int x = 40; x < 1575; x += 130) {
            for (int y = 40; y < 1181; y += 110) {
                AddPin((x / 130 + y / 110) % 2 == 0 ? "A A A" : "B B B", x, y);
            }
        }
        AddWeb("{ 0 640 W 12 1570 640 }");
        AddWeb("{ 100 1100 W 8 1400 60 }");
        AddWeb("{ 300 300 W 50 S 20 450 300 450 900 }");
        AddWeb("{ 1100 350 W 40 S 30 1100 900 1300 900 }");
        AddWeb("{ 600 250 W 16 S 10 800 250 }");
        AddWeb("{ 200 1000 W 10 S 5 700 1000 { 700 880 } 900 1000 }");
        PegWeb* selected = AddWeb("{ 1070 500 W 10 1200 500 1300 520 }");
        LayerPeg* first = selected->FirstPeg();
        first->TraceConnecting(first->FirstNeighbor())->SetSelected(true);
        first->SetSelected(true);
        AddWeb("{ 100 100 W 20 S 40 300 120 }", 1);
        AddWeb("{ 900 700 W 20 S 40 900 1000 }", 1);
        std::list<LayerReference> layers;
        board->design.LayerList(layers);
        for (const LayerReference& layer : layers) {
            layer.SetVisible(true);
        }
    }

    std::unique_ptr<PinDesign> board = std::make_unique<PinDesign>();
    // Made once the fixture has checked that no shapes are left over.
    std::unique_ptr<Families> families;
    std::vector<std::unique_ptr<Pin>> pinTypes;
    std::vector<std::unique_ptr<Pin>> pins;
};

TEST_F(WebCullingTest, ARedrawLeavingOutWhatItCannotShowPaintsAsOneDrawingEverything) {
    BuildBoard();
    struct Case {
        const char* name;
        bool fullWidth;
        bool solidPads;
        bool copperFlood;
    };
    const Case cases[] = {
        {"thin lines, framed pads", false, false, false},
        {"full widths, solid pads", true, true, false},
        {"full widths, islands in a copper pour", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Copper0().SetCopperFlood(c.copperFlood);
        Copper0().SetDefaultSpacing(15 * kMil);
        // The redraw, and the same drawing step by step with the design drawn outside it, where
        // nothing is left out.
        ShowingView redrawn(kPart);
        ShowingView everything(kPart);
        for (ShowingView* shown : {&redrawn, &everything}) {
            shown->view.fullWidth_ = c.fullWidth;
            shown->view.solidPads_ = c.solidPads;
            shown->view.SetDesign(TheDesign());
        }
        redrawn.view.DrawSelf();

        TestView& view = everything.view;
        everything.port.RGBBackColor(view.BackgroundColor());
        everything.port.EraseRect(Rect{0, 0, kPart.Width(), kPart.Height()});
        view.DrawRectangle(0, 0, kBoardWidth, kBoardHeight, 0);
        view.EnterDorevo(1.0);
        const std::vector<int32_t> area = view.VisibleArea(); // left, right, top, bottom
        view.GetDorevoContext()->ClipToRect(
            {static_cast<double>(area[0]), static_cast<double>(area[3]),
             static_cast<double>(area[1] - area[0]), static_cast<double>(area[2] - area[3])});
        TheDesign().Draw(view);
        view.ExitDorevo();
        view.DrawReferenceMark();

        EXPECT_EQ(redrawn.image.Snapshot(), everything.image.Snapshot());
        int inked = 0;
        const uint32_t background = redrawn.image.GetPixel(kPart.left, kPart.top);
        for (int32_t y = kPart.top; y < kPart.bottom; ++y) {
            for (int32_t x = kPart.left; x < kPart.right; ++x) {
                inked += redrawn.image.GetPixel(x, y) != background ? 1 : 0;
            }
        }
        EXPECT_GT(inked, kPart.Width() * kPart.Height() / 10) << "the part shows copper";
    }
}

// Notes each visit: the peg's place and the width of the trace the walk arrived by (-1: none).
class OpNoteVisits : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override {
        visits.push_back(std::to_string(peg.X()) + "," + std::to_string(peg.Y()) + " " +
                         std::to_string(arriving != nullptr ? arriving->GetWidth() : -1));
    }
    std::vector<std::string> visits;
};

TEST_F(WebCullingTest, ARedrawReplaysEachWebsOwnWalk) {
    // A main line with branches, one of them branching again; a web of one peg; a plain path.
    AddWeb("{ 0 0 W 1 100 0 { 100 100 { 200 200 } 50 150 } 200 0 W 5 300 0 { 300 50 } 400 0 }");
    AddWeb("{ 500 500 }");
    AddWeb("{ 900 900 W 7 1000 900 1000 1000 }");
    OpNoteVisits walked;
    for (PegWeb* web : Copper0().Webs()) {
        web->ForAllPegs(walked);
    }
    TestView view;
    WebPartition partition(Copper0().Webs(), view, 0);
    OpNoteVisits replayed;
    partition.DrawNonFloodPegs(replayed, view);
    EXPECT_EQ(partition.DrawnWebCount(), 3u) << "nothing is left out outside a redraw";
    EXPECT_EQ(replayed.visits, walked.visits);
}

} // namespace
