// Tests of what a pin draws through the board view: its name beside its largest pad, and its
// hole.
#include "parts/Pin.h"

#include "support/PinFixture.h"
#include "support/ViewTestSupport.h"

#include "geometry/EditingOps.h"
#include "parts/PinPeg.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"
#include "platform/draw/RecordingDorevoContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pintest;
using viewtest::Line;
using viewtest::Recording;

// At 1000 dots a pixel the 400 x 300 frame shows the board from (0, 0) to (400000, 300000).
constexpr int32_t kDotsPerPixel = 1000;

// Fixture that draws into a 400 x 300 image through a port at kDotsPerPixel zoom, with a recording
// factory so each drawing call the view makes becomes a text line to compare.
class PinDrawingTest : public PinTest {
protected:
    PinDrawingTest() {
        view.SetZoom(kDotsPerPixel);
        view.SetPort(&port);
        view.SetDorevoFactory(viewtest::RecordingFactory());
    }

    // Opens the context and forgets the set-up calls.
    RecordingDorevoContext& Begin() {
        // The tests pair every Begin with view.ExitDorevo before the next Begin.
        view.EnterDorevo(1.0);
        RecordingDorevoContext& recording = Recording(view);
        recording.ClearRecords();
        return recording;
    }

    // image comes before port because members are built in declaration order and port is built
    // from image.
    PixelImage image{400, 300};
    PixelPort port{image};
    viewtest::TestView view;
};

TEST_F(PinDrawingTest, ThePinNameStandsBesideTheLargestPadClearOfTheHole) {
    struct Case {
        const char* name;
        const char* definition;
        // at is where the text origin is expected to be translated, in board dots.
        std::vector<double> at;
    };
    const Case cases[] = {
        // Half the 80 mil pad on the back is 101600 dots, more than half the hole.
        {"the largest pad", "Pin 7 { A 0 C 100 50 32 P }", {254000 + 101600, 127000 + 101600}},
        // Half the 120 mil hole is more than half the 60 mil pad.
        {"the hole", "Pin 7 { A 0 0 50 0 120 P }", {127000 + 152400, 152400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh families and board for each case, so no pin carries over from one case into the
        // next.
        Families families;
        PinDesign board;
        const auto pinType = ReadPin(c.definition, families.container);
        const auto pin = Place(*pinType, board.design);
        // Begin comes after the pin is placed, so only the calls made by DrawPinText are recorded.
        RecordingDorevoContext& recording = Begin();
        view.DrawPinText(*pin);
        // The name is drawn at the origin after a translate to c.at and a scale of 12 * 1000 =
        // 12000 dots, twelve pixels at this zoom.
        const std::vector<std::string> expected = {
            Line("SaveGState"),
            Line("SetGrayFillColor", {0, 1}),
            Line("TranslateCTM", c.at),
            Line("ScaleCTM", {12 * kDotsPerPixel, 12 * kDotsPerPixel}),
            Line("ShowTextAtPoint", {0, 0}, "7"),
            Line("RestoreGState"),
        };
        EXPECT_EQ(recording.Lines(), expected);
        view.ExitDorevo();
    }
}

TEST_F(PinDrawingTest, HolesAreDrawnForPinPadsWithAHoleWhenTheViewShowsHoles) {
    struct Case {
        const char* name;
        const char* definition;
        bool showHoles;
        // drawn says whether OpDrawHoles should draw anything for the case.
        bool drawn;
    };
    const Case cases[] = {
        {"plated hole", "Pin 1 { A 0 C 100 50 32 P }", true, true},
        {"unplated hole", "Pin 1 { A 0 C 100 50 32 U }", true, true},
        {"holes hidden", "Pin 1 { A 0 C 100 50 32 P }", false, false},
        {"surface pad", "Pin 1 { D 0 0 100 50 0 U }", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        PinDesign board;
        const auto pinType = ReadPin(c.definition, families.container);
        const auto pin = Place(*pinType, board.design);
        // Set before both recordings so the direct call and the op see the same setting.
        view.showHoles_ = c.showHoles;

        // The expected lines come from calling DrawHole directly with the pin's position, hole
        // size and plating; in the cases not drawn they stay empty.
        RecordingDorevoContext& direct = Begin();
        if (c.drawn) {
            view.DrawHole(pin->Position(), pin->HoleSize(), pin->IsPlated());
        }
        const std::vector<std::string> expected = direct.Lines();
        view.ExitDorevo();

        RecordingDorevoContext& recording = Begin();
        OpDrawHoles holes(view);
        // The op is handed only the pin's peg and nullptr, so the hole it draws comes from that
        // peg.
        holes.Op(*pin->AnyPeg(), nullptr);
        EXPECT_EQ(recording.Lines(), expected);
        // Keeps the drawn cases from passing on two empty recordings, and the others from drawing
        // anything.
        EXPECT_EQ(recording.Lines().empty(), !c.drawn);
        view.ExitDorevo();
    }
}

} // namespace
