// A redraw leaves out the webs the view cannot show: it paints pixel for pixel what drawing every
// web paints, and the walks it replays visit the pegs as the webs' own walks do.
#include "support/PinFixture.h"
#include "support/PlacedParts.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "geometry/WebPartition.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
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
constexpr Rect kWholeBoard{0, 0, 400, 300};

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

// What a redraw of `design` paints, drawn step by step with the design drawn outside it, where
// nothing is left out.
void DrawEverythingOf(Design& design, ShowingView& shown) {
    TestView& view = shown.view;
    shown.port.RGBBackColor(view.BackgroundColor());
    shown.port.EraseRect(Rect{0, 0, kPart.Width(), kPart.Height()});
    view.DrawRectangle(0, 0, kBoardWidth, kBoardHeight, 0);
    view.EnterDorevo(1.0);
    const std::vector<int32_t> area = view.VisibleArea(); // left, right, top, bottom
    view.GetDorevoContext()->ClipToRect({static_cast<double>(area[0]), static_cast<double>(area[3]),
                                         static_cast<double>(area[1] - area[0]),
                                         static_cast<double>(area[2] - area[3])});
    design.Draw(view);
    view.ExitDorevo();
    view.DrawReferenceMark();
}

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

    void DrawEverything(ShowingView& shown) { DrawEverythingOf(TheDesign(), shown); }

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
        DrawEverything(everything);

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

// Copper whose drawing reaches into the view from beyond its edges, each piece alone: a wide
// trace whose centre line runs just above the top edge, and a large pad whose peg lies left of
// the left edge with no trace at all; then, after a redraw, a thin trace below the bottom edge
// widened into the view and a path far off moved into it, and both edits undone again. Each
// redraw paints what drawing everything paints, and the copper shows where it reaches in.
TEST_F(WebCullingTest, CopperReachingIntoTheViewFromBeyondItsEdgesIsDrawn) {
    // The part shown spans about 472 to 1063 mils across and 433 to 827 mils up; a mil is about
    // a quarter of a pixel. The traces' ends lie farther from it across X than any pad or hole
    // reaches (about 350 mils), so only the traces themselves can bring their webs in.
    families->Add("E", Circle(160), Circle(160));
    AddPin("E E E", 412, 630);
    AddWeb("{ 0 870 W 100 1570 870 }");
    PegWeb* thin = AddWeb("{ 0 400 W 8 1570 400 }");
    PegWeb* far = AddWeb("{ 1300 100 W 20 1500 100 }");
    std::list<LayerReference> layers;
    TheDesign().LayerList(layers);
    for (const LayerReference& layer : layers) {
        layer.SetVisible(true);
    }
    ShowingView redrawn(kPart);
    redrawn.view.fullWidth_ = true;
    redrawn.view.solidPads_ = true;
    redrawn.view.SetDesign(TheDesign());
    // Image pixels where each piece shows: the wide trace's lower edge, the pad's right side, the
    // widened trace's upper edge, the moved path.
    struct Spot {
        const char* name;
        int32_t x;
        int32_t y;
    };
    const Spot wide{"the wide trace above the view", 190, 91};
    const Spot pad{"the pad left of the view", 122, 140};
    const Spot widened{"the widened trace", 190, 189};
    const Spot moved{"the moved path", 190, 148};
    // A pixel nothing reaches.
    const Spot kClear{"clear", 260, 120};
    auto inked = [&redrawn, &kClear](const Spot& spot) {
        return redrawn.image.GetPixel(spot.x, spot.y) != redrawn.image.GetPixel(kClear.x, kClear.y);
    };
    auto matchesEverything = [&] {
        ShowingView everything(kPart);
        everything.view.fullWidth_ = true;
        everything.view.solidPads_ = true;
        everything.view.SetDesign(TheDesign());
        DrawEverything(everything);
        return redrawn.image.Snapshot() == everything.image.Snapshot();
    };

    redrawn.view.DrawSelf();
    EXPECT_TRUE(matchesEverything()) << "before the edits";
    for (const Spot& spot : {wide, pad}) {
        EXPECT_TRUE(inked(spot)) << spot.name;
    }
    for (const Spot& spot : {widened, moved}) {
        EXPECT_FALSE(inked(spot)) << spot.name << " before the edits";
    }

    OpChangeOneTrace::Do(thin->FirstPeg()->FirstTrace(), 80 * kMil, 0);
    OpUnplantPegWeb::Do(far);
    OpMoveWebBy::Do(far, Peg(-600 * kMil, 500 * kMil));
    OpPlantPegWeb::Do(far);
    redrawn.view.DrawSelf();
    EXPECT_TRUE(matchesEverything()) << "after the edits";
    for (const Spot& spot : {wide, pad, widened, moved}) {
        EXPECT_TRUE(inked(spot)) << spot.name << " after the edits";
    }

    DoOp::UndoAll();
    redrawn.view.DrawSelf();
    EXPECT_TRUE(matchesEverything()) << "after the undo";
    for (const Spot& spot : {widened, moved}) {
        EXPECT_FALSE(inked(spot)) << spot.name << " after the undo";
    }
    // The records go before the copper they point at.
    DoOp::FlushAll();
}

// A pour is drawn whole, wherever its outline lies: a path running round the view well clear of
// it covers the view once it is made a pour, and leaves it clear again once it is not.
TEST_F(WebCullingTest, APourRoundTheViewCoversItWhereverItsOutlineLies) {
    PegWeb* path = AddWeb("{ 100 100 W 10 1400 100 1400 1100 100 1100 }");
    ShowingView redrawn(kPart);
    redrawn.view.fullWidth_ = true;
    redrawn.view.SetDesign(TheDesign());
    const uint32_t background = [&] {
        redrawn.view.DrawSelf();
        return redrawn.image.GetPixel(190, 140);
    }();
    struct Step {
        const char* name;
        bool flood;
        bool covered;
    };
    const Step steps[] = {{"made a pour", true, true}, {"a plain path again", false, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        path->SetFlood(step.flood);
        redrawn.view.DrawSelf();
        ShowingView everything(kPart);
        everything.view.fullWidth_ = true;
        everything.view.SetDesign(TheDesign());
        DrawEverything(everything);
        EXPECT_EQ(redrawn.image.Snapshot(), everything.image.Snapshot());
        for (const Point at : {Point{kPart.left, kPart.top}, Point{190, 140},
                               Point{kPart.right - 1, kPart.bottom - 1}}) {
            EXPECT_EQ(redrawn.image.GetPixel(at.h, at.v) != background, step.covered)
                << at.h << "," << at.v;
        }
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
    WebPartition partition(Copper0(), view, 0);
    OpNoteVisits replayed;
    partition.DrawNonFloodPegs(replayed, view);
    EXPECT_EQ(partition.DrawnWebCount(), 3u) << "nothing is left out outside a redraw";
    EXPECT_EQ(replayed.visits, walked.visits);
}

// A redraw's webs walked later, in pieces and in any order (as the worker threads walk them),
// replay what one walk as the partition is built replays, for every pass, and what the webs' own
// walks visit; a pass finds no visits it wants in most pieces here, and must still see the one
// selected trace. The webs are of many lengths, in runs that have long webs end after short
// ones walked beside them, and the other way round.
TEST_F(WebCullingTest, AWalkInPiecesReplaysTheWebsAsOneWalk) {
    for (int index = 0; index < 700; ++index) {
        const std::string x = std::to_string(index % 40 * 30);
        const std::string x1 = std::to_string(index % 40 * 30 + 10);
        const std::string x2 = std::to_string(index % 40 * 30 + 20);
        const std::string y = std::to_string(index / 40 * 40);
        const std::string y1 = std::to_string(index / 40 * 40 + 10);
        const std::string y2 = std::to_string(index / 40 * 40 + 20);
        switch (index % 13 < 6 ? index % 13 % 3 : 3 + index % 5) {
        case 0:
            AddWeb("{ " + x + " " + y + " }");
            break;
        case 1:
            AddWeb("{ " + x + " " + y + " W 3 " + x2 + " " + y1 + " }");
            break;
        case 2:
        case 5:
            AddWeb("{ " + x + " " + y + " W 3 " + x1 + " " + y + " { " + x1 + " " + y2 + " { " + x +
                   " " + y2 + " } " + x2 + " " + y2 + " } " + x2 + " " + y + " W 4 " + x2 + " " +
                   y1 + " }");
            break;
        default:
            AddWeb("{ " + x + " " + y + " W 3 " + x1 + " " + y + " " + x1 + " " + y1 + " " + x2 +
                   " " + y1 + " " + x2 + " " + y2 + " " + x + " " + y2 + " }");
            break;
        }
    }
    PegWeb* selected = AddWeb("{ 2000 2000 W 9 2100 2000 2100 2100 }");
    LayerPeg* first = selected->FirstPeg();
    first->TraceConnecting(first->FirstNeighbor())->SetSelected(true);
    OpNoteVisits walked;
    for (PegWeb* web : Copper0().Webs()) {
        web->ForAllPegs(walked);
    }
    TestView view;
    WebPartition now(Copper0(), view, 0);
    WebPartition later(Copper0(), view, 0, WebPartition::Walking::Later);
    ASSERT_GT(later.WalkPieces(), 1u);
    EXPECT_EQ(now.WalkPieces(), 0u);
    OpNoteVisits early;
    EXPECT_THROW(later.DrawNonFloodPegs(early, view), std::logic_error) << "drawn before walked";
    for (size_t piece = later.WalkPieces(); piece-- > 0;) {
        later.Walk(piece);
    }
    EXPECT_THROW(later.Walk(0), std::logic_error) << "walked twice";
    EXPECT_THROW(later.Walk(later.WalkPieces()), std::logic_error) << "no such piece";
    EXPECT_EQ(later.DrawnWebCount(), now.DrawnWebCount());
    for (const uint8_t wanted :
         {WebPartition::kEveryVisit, uint8_t{WebPartition::kSelectedArrival}}) {
        SCOPED_TRACE(static_cast<int>(wanted));
        OpNoteVisits fromNow;
        now.DrawNonFloodPegs(fromNow, view, wanted);
        OpNoteVisits fromLater;
        later.DrawNonFloodPegs(fromLater, view, wanted);
        EXPECT_EQ(fromLater.visits, fromNow.visits);
        EXPECT_FALSE(fromLater.visits.empty());
        if (wanted == WebPartition::kEveryVisit) {
            EXPECT_EQ(fromNow.visits, walked.visits);
        }
    }
}

TEST_F(WebCullingTest, EachPassDrawsAsWalkingEveryVisitDoes) {
    // Each drawing pass of a redraw passes over the visits whose marks it does not want: it must
    // draw just what calling its visitor at every visit draws, on a board with pin pads, plain
    // pegs, a selected peg, selected and unselected traces and clearances.
    BuildBoard();
    Copper0().SetDefaultSpacing(15 * kMil);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PegOperation>(TestView&)> make;
        uint8_t wanted;
    };
    using Marks = WebPartition::VisitMarks;
    const Case cases[] = {
        {"pads", [](TestView& v) { return std::make_unique<OpDrawPads>(v); }, Marks::kPegDrawn},
        {"fat selected paths",
         [](TestView& v) { return std::make_unique<OpDrawFatSelectedPaths>(v); },
         Marks::kSelectedArrival},
        {"selected paths", [](TestView& v) { return std::make_unique<OpDrawSelectedPaths>(v); },
         Marks::kSelectedArrival},
        {"unselected paths", [](TestView& v) { return std::make_unique<OpDrawUnselectedPaths>(v); },
         Marks::kUnselectedArrival},
        {"islands", [](TestView& v) { return std::make_unique<OpDrawIsland>(v, 10 * kMil); },
         Marks::kPinPad | Marks::kSelectedArrival | Marks::kUnselectedArrival},
        {"holes", [](TestView& v) { return std::make_unique<OpDrawHoles>(v); }, Marks::kPinPad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint32_t>> drawn;
        for (const uint8_t wanted : {WebPartition::kEveryVisit, c.wanted}) {
            ShowingView shown(kWholeBoard);
            shown.view.fullWidth_ = true;
            shown.view.showHoles_ = true;
            shown.view.SetDesign(TheDesign());
            WebPartition partition(Copper0(), shown.view, 15 * kMil);
            shown.view.EnterDorevo(1.0);
            partition.DrawNonFloodPegs(*c.make(shown.view), shown.view, wanted);
            shown.view.FinishLine();
            shown.view.ExitDorevo();
            drawn.push_back(shown.image.Snapshot());
        }
        EXPECT_EQ(drawn[1], drawn[0]);
        EXPECT_NE(drawn[0], ShowingView(kWholeBoard).image.Snapshot())
            << "the pass draws something";
    }
}

TEST_F(WebCullingTest, ThePassesDrawingFromTheWalkDrawWhatTheirVisitorsDrawAtEveryVisit) {
    // The passes of the traces and of the pads draw each from what the walk read of it: the
    // pixels of their visitors called at every visit, whether the webs were walked as the
    // partition was built or later in pieces, and for a partition made outside a redraw, which
    // walks the webs as it draws them. The board has traces of several widths, branching webs,
    // pads of two shapes, one selected trace and one selected peg.
    BuildBoard();
    enum class Made { WalkedNow, WalkedLater, OutsideARedraw };
    using Pass = std::function<void(WebPartition&, TestView&)>;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PegOperation>(TestView&)> make;
        Pass pass;
    };
    const auto traces = [](uint8_t wanted) -> Pass {
        return [wanted](WebPartition& partition, TestView& view) {
            partition.DrawNonFloodTraces(view, wanted);
        };
    };
    using Marks = WebPartition::VisitMarks;
    const Case cases[] = {
        {"selected paths", [](TestView& v) { return std::make_unique<OpDrawSelectedPaths>(v); },
         traces(Marks::kSelectedArrival)},
        {"unselected paths", [](TestView& v) { return std::make_unique<OpDrawUnselectedPaths>(v); },
         traces(Marks::kUnselectedArrival)},
        {"all paths", [](TestView& v) { return std::make_unique<OpDrawPaths>(v); },
         traces(Marks::kSelectedArrival | Marks::kUnselectedArrival)},
        {"pads", [](TestView& v) { return std::make_unique<OpDrawPads>(v); },
         [](WebPartition& partition, TestView& view) { partition.DrawNonFloodPads(view); }},
    };
    const auto drawn = [&](const std::function<void(TestView&)>& draw) {
        ShowingView shown(kWholeBoard);
        shown.view.fullWidth_ = true;
        shown.view.SetDesign(TheDesign());
        shown.view.EnterDorevo(1.0);
        draw(shown.view);
        shown.view.FinishLine();
        shown.view.ExitDorevo();
        return shown.image.Snapshot();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> byVisitor = drawn([&](TestView& view) {
            WebPartition partition(Copper0(), view, 0);
            partition.DrawNonFloodPegs(*c.make(view), view);
        });
        EXPECT_NE(byVisitor, ShowingView(kWholeBoard).image.Snapshot()) << "the pass draws";
        for (const Made made : {Made::WalkedNow, Made::WalkedLater, Made::OutsideARedraw}) {
            SCOPED_TRACE(static_cast<int>(made));
            const std::vector<uint32_t> byPass = drawn([&](TestView& view) {
                if (made == Made::OutsideARedraw) {
                    WebPartition partition(Copper0().Webs());
                    c.pass(partition, view);
                    return;
                }
                WebPartition partition(Copper0(), view, 0,
                                       made == Made::WalkedNow ? WebPartition::Walking::Now
                                                               : WebPartition::Walking::Later);
                for (size_t piece = 0; piece < partition.WalkPieces(); ++piece) {
                    partition.Walk(piece);
                }
                c.pass(partition, view);
            });
            EXPECT_EQ(byPass, byVisitor);
        }
    }
}

// Pad shapes are shared: the fixture has them let go of after the board.
class LabelCullingTest : public PinTest {};

TEST_F(LabelCullingTest, ARedrawDrawsThePartLabelsThatReachIntoTheViewAsDrawingEverythingDoes) {
    // Labels anchored beyond the view's edges, one long enough to reach in and one not, a label
    // inside the view, a value label in it whose name is far off, and a destroyed part's.
    parttest::PartBoard board;
    Part* type = board.Type("R");
    board.AddPin(*type, "Pin 1 { A A A 0 0 32 P }");
    struct Label {
        const char* name;
        const char* value;
        int32_t nameX; // pixels of the image
        int32_t nameY;
        int32_t valueX;
        int32_t valueY;
    };
    const Label labels[] = {
        {"LONG_NAME_REACHING_IN", "", 100, 140, 0, 0},
        {"SHORT", "", 20, 20, 0, 0},
        {"INSIDE", "10k", 200, 150, 380, 280},
        {"FAR", "4k7", 380, 20, 150, 120},
        {"DESTROYED", "", 160, 110, 0, 0},
    };
    // A pixel of the image and the board dot at its top-left corner (Y up from the bottom edge).
    auto dot = [](int32_t x, int32_t y) {
        return Peg(x * kDotsPerPixel, (300 - y) * kDotsPerPixel);
    };
    Part* destroyed = nullptr;
    for (const Label& label : labels) {
        Part* part = board.Place(*type, label.name, dot(10, 290));
        part->Revalue(label.value);
        part->MyNameData() = NameData(10 * kDotsPerPixel, 0.0);
        part->MyNameData().SetPosition(dot(label.nameX, label.nameY).X(),
                                       dot(label.nameX, label.nameY).Y());
        part->MyValueData() = NameData(10 * kDotsPerPixel, 0.0);
        part->MyValueData().SetPosition(dot(label.valueX, label.valueY).X(),
                                        dot(label.valueX, label.valueY).Y());
        if (std::string(label.name) == "DESTROYED") {
            destroyed = part;
        }
    }
    board.design.RemovePart(destroyed);
    destroyed->Destroy();
    std::list<LayerReference> layers;
    board.design.LayerList(layers);
    for (const LayerReference& layer : layers) {
        layer.SetVisible(true);
    }
    ShowingView redrawn(kPart);
    ShowingView everything(kPart);
    for (ShowingView* shown : {&redrawn, &everything}) {
        shown->view.showNames_ = true;
        shown->view.showValues_ = true;
        shown->view.SetDesign(board.design);
    }
    redrawn.view.DrawSelf();
    DrawEverythingOf(board.design, everything);
    EXPECT_EQ(redrawn.image.Snapshot(), everything.image.Snapshot());
    // The long name shows in the view, left of the inside label.
    const uint32_t background = redrawn.image.GetPixel(kPart.left, kPart.top);
    int inked = 0;
    for (int32_t y = 125; y < 142; ++y) {
        for (int32_t x = kPart.left; x < 190; ++x) {
            inked += redrawn.image.GetPixel(x, y) != background ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
}

} // namespace
