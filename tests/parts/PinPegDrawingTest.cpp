// Pin pads on the board view and in the part preview: which shape draws and how (plainly, with its
// flood thermal spokes, with its clearance surround), with traces, as ghosts and islands, the net
// flags ShowNet draws with, and the router's spoke check handed on to the shape.
#include "parts/PinPeg.h"

#include "geometry/TOpRoute.h"
#include "parts/PadType.h"
#include "support/CopperFixture.h"
#include "support/PadFixture.h"
#include "support/RecordingView.h"
#include "support/RecordingWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calltest::Call;
using viewtest::RecordingView;

constexpr int32_t kMil = 2540;
// Where the pads sit: 100 mil right, 200 mil up.
const Peg kAt(100 * kMil, 200 * kMil);
constexpr RGBColor kCopper{0x4000, 0x5000, 0x6000};

// The pad shape: a circle 100,000 dots across with 1,000 dots of spacing.
constexpr int kDiameter = 100000;
// The plane pad drawn in the flood thermal cases: its spacing is the spokes' width.
constexpr int kPlaneDiameter = 150000;
constexpr int kSpokeWidth = 500;
// The flood layer's default spacing: the spokes' length.
constexpr int kSpokeLength = 2000;

constexpr int kFloodLayer = 0;
constexpr int kPlaneLayer = 1;

const PadType* RoundPad() {
    return PadType::BuildPad('C', kDiameter, kDiameter, 1000, 0);
}
const PadType* SmallPad() {
    return PadType::BuildPad('C', 60000, 60000, 1000, 0);
}
const PadType* SpokePlanePad() {
    return PadType::BuildPad('C', kPlaneDiameter, kPlaneDiameter, kSpokeWidth, 0);
}

// The spokes of RoundPad worked out by hand, relative to the pad's centre: edge i's midpoint
// rounded away from zero, the far end a further length + pad spacing (3,000) along the edge's
// normal, (1, 1) / sqrt 2 giving 2,121.32 a side.
//   edge 0: (35356, 35356) -> (37477, 37477); edge 1: (0, 50000) -> (0, 53000);
//   edge 7: (50000, 0) -> (53000, 0).
std::vector<std::string> SpokeLines(const std::vector<int>& edges) {
    struct Ends {
        int edge;
        int x0, y0, x1, y1;
    };
    const Ends ends[] = {
        {0, 35356, 35356, 37477, 37477},
        {1, 0, 50000, 0, 53000},
        {7, 50000, 0, 53000, 0},
    };
    std::vector<std::string> lines;
    for (int edge : edges) {
        const Ends& e =
            *std::find_if(std::begin(ends), std::end(ends),
                          [edge](const Ends& candidate) { return candidate.edge == edge; });
        lines.push_back(Call("DrawFatLine", Peg(kAt.X() + e.x0, kAt.Y() + e.y0),
                             Peg(kAt.X() + e.x1, kAt.Y() + e.y1), kSpokeWidth));
    }
    return lines;
}

// RoundPad's clearance surround on edges 0 and 7, relative to the centre, by hand: each set edge
// is a line of the pad's spacing along the edge pushed out by the spacing.
std::vector<std::string> SurroundEdges0And7() {
    return {
        Call("DrawFatLine", Peg(kAt.X() + 50000, kAt.Y() + 20711),
             Peg(kAt.X() + 20711, kAt.Y() + 50000), 1000),
        Call("DrawFatLine", Peg(kAt.X() + 50000, kAt.Y() - 20711),
             Peg(kAt.X() + 50000, kAt.Y() + 20711), 1000),
    };
}

std::vector<std::string> Joined(std::vector<std::string> lines,
                                const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Free pads on a board of four layers: layer 0 a flooded signal layer, layer 1 a signal plane.
// The live counts of the copper model are checked after each test.
class PinPegDrawingTest : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        board_ = std::make_unique<CopperBoard>(4);
        pads_ = std::make_unique<BoardPads>(*board_);
        for (int layer = 0; layer < 4; ++layer) {
            board_->group[layer]->SetTraceColor(kCopper);
            board_->group[layer]->SetDefaultSpacing(kSpokeLength);
        }
        pads_->SetParameters(kPlaneLayer, "{ AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
        board_->Layer(kPlaneLayer).MakeSignalPlane(nullptr, 20 * kMil, 20 * kMil, 10 * kMil);
        view.ClearLog();
    }
    void TearDown() override {
        pads_.reset();
        board_.reset();
        EXPECT_EQ(LayerPeg::Count(), 0) << "layer pegs left alive";
        EXPECT_EQ(Trace::Count(), 0) << "traces left alive";
        EXPECT_EQ(PegWeb::Count(), 0) << "webs left alive";
        PadTest::TearDown();
    }

    // A pad at kAt; on the plane layer it takes its plane pad when added. The plane pad and the
    // key given replace what the layer gave it.
    PinPeg* PadOn(int layer, const PadType* shape, const PadType* plane, int key) {
        PinPeg* pad = pads_->Add(layer, kAt.X() / kMil, kAt.Y() / kMil, shape, shape);
        if (layer == kPlaneLayer) {
            pad->MakePlane(nullptr);
        }
        pad->SetPlanePadType(plane);
        pad->SetSurround(key);
        return pad;
    }

    static std::vector<std::string> CopperColour() {
        return {viewtest::Stroke(kCopper, 1.0), viewtest::Fill(kCopper, 1.0)};
    }

    RecordingView view;
    std::unique_ptr<CopperBoard> board_;
    std::unique_ptr<BoardPads> pads_;
};

// ---- Draw ----

TEST_F(PinPegDrawingTest, DrawChoosesThePlainPadTheFloodThermalOrTheSurround) {
    struct Case {
        const char* name;
        int layer;
        const PadType* shape;
        const PadType* plane;
        int key;
        std::vector<std::string> expected;
    };
    // Selected pads: flag 0x2, with the void flag 0x20 that the plane layer gives them.
    const std::string plainPad = Call("DrawCircle", kAt, kDiameter, 0x2, 1);
    const std::string plainOnPlane = Call("DrawCircle", kAt, kDiameter, 0x22, 1);
    const Case cases[] = {
        {"off plane, no plane pad: the pad alone",
         kFloodLayer,
         RoundPad(),
         nullptr,
         0x17C,
         {plainPad}},
        {"off plane, key 0: the pad alone",
         kFloodLayer,
         RoundPad(),
         SpokePlanePad(),
         0,
         {plainPad}},
        {"off plane, key 511 (solid): the pad alone",
         kFloodLayer,
         RoundPad(),
         SpokePlanePad(),
         PinPeg::kSolidKey,
         {plainPad}},
        {"off plane, edges 0, 1 and 7 clear: the layer's colour, the spokes, then the pad",
         kFloodLayer, RoundPad(), SpokePlanePad(), 0x17C,
         Joined(Joined(CopperColour(), SpokeLines({0, 1, 7})), {plainPad})},
        {"off plane, untied edge bits alone still draw spokes", kFloodLayer, RoundPad(),
         SpokePlanePad(), 0xFE, Joined(Joined(CopperColour(), SpokeLines({0})), {plainPad})},
        {"on plane, key 0: the plane pad drawn plainly",
         kPlaneLayer,
         SmallPad(),
         RoundPad(),
         0,
         {plainOnPlane}},
        {"on plane, edges 0 and 7 set: the layer's colour and the plane pad's surround",
         kPlaneLayer, SmallPad(), RoundPad(), 0x181,
         Joined(Joined(CopperColour(), SurroundEdges0And7()), {plainOnPlane})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg* pad = PadOn(c.layer, c.shape, c.plane, c.key);
        pad->MarkSelected(true);
        view.ClearLog();
        pad->Draw(view);
        EXPECT_EQ(view.Log(), c.expected);
    }
}

TEST_F(PinPegDrawingTest, APadWithoutAShapeDrawsNothing) {
    PinPeg* pad = PadOn(kFloodLayer, nullptr, SpokePlanePad(), 0x17C);
    calltest::RecordingPartPreview preview;
    pad->Draw(view);
    pad->DrawGhost(view);
    pad->DrawGhost(view, Peg(1000, 2000));
    pad->DrawIsland(view, 500);
    pad->DrawPreview(preview);
    EXPECT_EQ(view.Log(), std::vector<std::string>{});
    EXPECT_EQ(preview.calls, std::vector<std::string>{});
}

// ---- Traces, ghosts, islands and the preview follow the shape in force ----

TEST_F(PinPegDrawingTest, DrawWithTracesDrawsThePadThenItsTracesInTheLayersColour) {
    PinPeg* pad = pads_->Add(kFloodLayer, 100, 200, SmallPad(), RoundPad());
    pads_->Join(pad, 300, 200, 10);
    view.ClearLog();
    pad->DrawWithTraces(view);
    // The connected shape, then the layer's colour and the trace.
    EXPECT_EQ(view.Log(),
              Joined(Joined({Call("DrawCircle", kAt, kDiameter, 0, 1)}, CopperColour()),
                     {Call("DrawFatLine", kAt, Peg(300 * kMil, 200 * kMil), 10 * kMil)}));
}

TEST_F(PinPegDrawingTest, GhostsIslandsAndThePreviewUseTheShapeInForce) {
    struct Case {
        const char* name;
        int layer;
        bool joined;
        int diameter;
        int spacing;
        int flags;
    };
    // The isolated shape 60,000 across, the connected one 100,000, the plane pad 150,000 with
    // 500 of spacing.
    const Case cases[] = {
        {"isolated", kFloodLayer, false, 60000, 1000, 0x2},
        {"connected", kFloodLayer, true, kDiameter, 1000, 0x2},
        {"on plane: the plane pad", kPlaneLayer, false, kPlaneDiameter, kSpokeWidth, 0x22},
    };
    const Peg offset(3000, -4000);
    constexpr int kExtra = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg* pad = pads_->Add(c.layer, 100, 200, SmallPad(), RoundPad());
        if (c.layer == kPlaneLayer) {
            pad->MakePlane(nullptr);
            pad->SetPlanePadType(SpokePlanePad());
        }
        if (c.joined) {
            pads_->Join(pad, 300, 200);
        }
        pad->MarkSelected(true);

        view.ClearLog();
        pad->DrawGhost(view);
        EXPECT_EQ(view.Log(),
                  std::vector<std::string>{Call("DrawCircle", kAt, c.diameter, c.flags, 0.7F)});

        view.ClearLog();
        pad->DrawGhost(view, offset);
        EXPECT_EQ(view.Log(),
                  std::vector<std::string>{
                      Call("DrawCircleGhost", Peg(kAt.X() + 3000, kAt.Y() - 4000), c.diameter)});

        // Grown by the extra and the shape's spacing each side, in style 32.
        view.ClearLog();
        pad->DrawIsland(view, kExtra);
        const std::vector<std::string>& island = view.Log();
        EXPECT_EQ(std::count(island.begin(), island.end(),
                             Call("DrawCircle", kAt, c.diameter + 2 * (kExtra + c.spacing), 32, 1)),
                  1)
            << ::testing::PrintToString(island);
        EXPECT_EQ(island.front(), viewtest::Line("SaveGState"));
        EXPECT_EQ(island.back(), viewtest::Line("RestoreGState"));

        calltest::RecordingPartPreview preview;
        pad->DrawPreview(preview);
        EXPECT_EQ(preview.calls, std::vector<std::string>{Call("DrawCircle", kAt, c.diameter)});
    }
}

// ---- ShowNet ----

TEST_F(PinPegDrawingTest, ShowNetWithoutANetDrawsTheVisiblePadAsUnconnected) {
    struct Case {
        const char* name;
        bool visible;
        bool selected;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"shown layer", true, false, {Call("DrawCircle", kAt, kDiameter, 0x8, 1)}},
        {"shown layer, selected", true, true, {Call("DrawCircle", kAt, kDiameter, 0xA, 1)}},
        {"hidden layer: the flag alone", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board_->Layer(kFloodLayer).SetVisible(c.visible);
        PinPeg* pad = PadOn(kFloodLayer, RoundPad(), nullptr, 0);
        pad->MarkSelected(c.selected);
        view.ClearLog();
        pad->ShowNet(view);
        EXPECT_EQ(pad->Flags() & (PinPeg::kNetConnectedFlag | PinPeg::kNetUnconnectedFlag),
                  PinPeg::kNetUnconnectedFlag);
        EXPECT_EQ(view.Log(), c.expected);
    }

    // A pad in no web is never shown.
    PinPeg loose;
    loose.SetIsolatedPadType(RoundPad());
    loose.SetConnectedPadType(RoundPad());
    view.ClearLog();
    loose.ShowNet(view);
    EXPECT_EQ(loose.Flags(), PinPeg::kNetUnconnectedFlag);
    EXPECT_EQ(view.Log(), std::vector<std::string>{});
}

// ---- The router's check of the spokes ----

TEST_F(PinPegDrawingTest, CheckThermalHandsOnlyAFloodPadWithClearEdgesToTheShape) {
    struct Case {
        const char* name;
        int layer;
        const PadType* plane;
        int key;
        bool reachesCheck;
    };
    const Case cases[] = {
        {"off plane, edges 0, 1 and 7 clear", kFloodLayer, SpokePlanePad(), 0x17C, true},
        {"off plane, tied without edges: all eight clear", kFloodLayer, SpokePlanePad(), 0x100,
         true},
        {"off plane, mask 255: no edge to check", kFloodLayer, SpokePlanePad(), 0x1FF, false},
        {"off plane, key 0", kFloodLayer, SpokePlanePad(), 0, false},
        {"off plane, no plane pad", kFloodLayer, nullptr, 0x17C, false},
        {"on plane", kPlaneLayer, SpokePlanePad(), 0x17C, false},
    };
    viewtest::TestView routeView;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinPeg* pad = PadOn(c.layer, RoundPad(), c.plane, c.key);
        const size_t websBefore = board_->Layer(c.layer).ValidLayer()->Webs().size();
        TOpRoute route(routeView, true);
        // The check of a phantom peg is refused until the interference check exists, so reaching
        // it shows as that refusal.
        if (c.reachesCheck) {
            EXPECT_THROW(pad->CheckThermal(route), std::logic_error);
        } else {
            EXPECT_NO_THROW(pad->CheckThermal(route));
        }
        // The phantom spoke never stays on the layer.
        EXPECT_EQ(board_->Layer(c.layer).ValidLayer()->Webs().size(), websBefore);
    }
}

} // namespace
