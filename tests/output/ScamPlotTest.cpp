// The milling visitor against exact lines: tools numbered from 2 in the order first met, trace
// widths and hole diameters in tables of their own, micrometres truncated towards zero, mirroring.
#include "geometry/OutputOps.h"

#include "support/CopperFixture.h"
#include "support/PinFixture.h"

#include "output/DXF_File.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pintest::kMil;

class ScamPlotTest : public pintest::PinTest {};

// What a visitor writes: its traces (holes off) in the order given, then the pin's hole.
struct Pass {
    int32_t width;
    int32_t x1, y1, x2, y2;
};

TEST_F(ScamPlotTest, ToolsAreNumberedInTheOrderFirstMetWithOneCounter) {
    pintest::PinDesign board;
    pintest::Families families;
    const auto pinType = pintest::ReadPin("Pin 1 { A 0 C 1000 500 40 P }", families.container);
    const auto pin = pintest::Place(*pinType, board.design);
    ASSERT_NE(pin, nullptr);
    PinPeg& front = *pin->PegOnLayerNumber(0);

    struct Case {
        const char* name;
        bool mirror;
        std::vector<Pass> passes;
        const char* text;
    };
    const int32_t kForty = 40 * kMil;
    const Case cases[] = {
        {"a 40-mil trace and a 40-mil hole get two tools",
         false,
         {{kForty, 0, 0, 100000, 0}},
         "0,0,1000,0,2,1016\r\n25400,12700,25400,12700,3,1016\r\n"},
        {"a new width takes the next tool, a width met again its old one",
         false,
         {{2540, 0, 0, 100, 0}, {5080, 100, 0, 200, 0}, {2540, 200, 0, 300, 0}},
         "0,0,1,0,2,25\r\n1,0,2,0,3,50\r\n2,0,3,0,2,25\r\n25400,12700,25400,12700,4,1016\r\n"},
        {"no width: no pass", false, {{0, 0, 0, 100, 0}}, "25400,12700,25400,12700,2,1016\r\n"},
        {"-150 and 150 dots give -1 and 1",
         false,
         {{2540, -150, 150, 150, -150}},
         "-1,1,1,-1,2,25\r\n25400,12700,25400,12700,3,1016\r\n"},
        {"mirrored about 2 inches",
         true,
         {{2540, 0, 0, 100000, 0}},
         "50800,0,49800,0,2,25\r\n25400,12700,25400,12700,3,1016\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBuilder copper;
        DXF_File file;
        // Every case starts a new visitor, as every file does: the numbering starts again.
        OpPlotSCAM plotter(file, c.mirror, 2000 * kMil);
        plotter.SetHoles(false);
        for (const Pass& pass : c.passes) {
            LayerPeg* first = copper.NewPeg(pass.x1, pass.y1);
            LayerPeg* second = copper.NewPeg(pass.x2, pass.y2);
            Trace* trace = copper.Join(first, second, pass.width);
            // The walk reached the second peg from the first: the pass runs that way.
            plotter.Op(*second, trace);
            plotter.Op(*first, nullptr);
        }
        plotter.Op(front, nullptr);
        plotter.SetHoles(true);
        plotter.Op(front, nullptr);
        if (!c.passes.empty()) {
            // A bare corner has no hole.
            plotter.Op(*copper.NewPeg(0, 0), nullptr);
        }
        EXPECT_EQ(file.Text(), c.text);
    }
}

TEST_F(ScamPlotTest, AFarMirroredCoordinateDoesNotOverflow) {
    CopperBuilder copper;
    DXF_File file;
    OpPlotSCAM plotter(file, true, 2000000000);
    LayerPeg* first = copper.NewPeg(-2000000000, 0);
    LayerPeg* second = copper.NewPeg(0, 0);
    plotter.Op(*second, copper.Join(first, second, 2540));
    EXPECT_EQ(file.Text(), "40000000,0,20000000,0,2,25\r\n");
}

} // namespace
