// The board view's Dorevo primitives on a recording context: the context's set-up, line batching,
// the pad flag table, culling, colours, holes, text and floods.
#include "support/ViewTestSupport.h"

#include "geometry/Box.h"
#include "parts/NameData.h"

#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using viewtest::Fill;
using viewtest::Line;
using viewtest::Recording;
using viewtest::Stroke;
using viewtest::TestView;

constexpr double kPi = std::numbers::pi;
// At 100 dots a pixel the 400 x 300 frame shows the board from (0, 0) to (40000, 30000).
constexpr int32_t kDotsPerPixel = 100;
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};

const Peg P1(1000, 1000);
const Peg P2(5000, 1000);
const Peg P3(5000, 5000);
const Peg P4(9000, 5000);

class RecordingViewTest : public ::testing::Test {
protected:
    RecordingViewTest() { Prepare(view); }

    void Prepare(TestView& v) {
        v.SetZoom(kDotsPerPixel);
        v.SetPort(&port);
        v.SetDorevoFactory(viewtest::RecordingFactory());
    }

    // Opens the context and forgets the set-up calls.
    RecordingDorevoContext& Begin(TestView& v) {
        v.EnterDorevo(1.0);
        RecordingDorevoContext& recording = Recording(v);
        recording.ClearRecords();
        return recording;
    }
    RecordingDorevoContext& Begin() { return Begin(view); }

    PixelImage image{400, 300};
    PixelPort port{image};
    TestView view;
};

// ---- Set-up ----

TEST_F(RecordingViewTest, EnterDorevoMapsDotsToThePortAndSelectsTheDrawingState) {
    view.ScrollImageTo(50, 300, false);
    view.EnterDorevo(1.0);
    const RecordingDorevoContext& recording = Recording(view);
    // The image's bottom-left corner: 50 pixels left of the port, 720 - 300 - 300 = 120 pixels
    // below the port's bottom edge.
    const std::vector<std::string> expected = {
        Line("TranslateCTM", {-50, -120}),      Line("SetLineCap", {}, "round"),
        Line("SetLineJoin", {}, "round"),       Line("ScaleCTM", {0.01, 0.01}),
        Line("SelectFont", {1}, "Helvetica"),   Line("SetCharacterSpacing", {0.5}),
        Line("SetTextDrawingMode", {}, "fill"),
    };
    EXPECT_EQ(recording.Lines(), expected);
    // The visible area is the board under the frame: image columns 50..450, rows 300..600.
    EXPECT_EQ(view.VisibleArea(), (std::vector<int32_t>{5000, 45000, 42000, 12000}));
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, ThePrintScaleDividesTheVisibleAreaAndOnlyLiftsTheImage) {
    view.EnterDorevo(245.0);
    const RecordingDorevoContext& recording = Recording(view);
    EXPECT_EQ(recording.Lines().front(), Line("TranslateCTM", {0, 300 - 720}));
    EXPECT_EQ(recording.Lines()[3], Line("ScaleCTM", {2.45, 2.45}));
    EXPECT_EQ(view.VisibleArea(), (std::vector<int32_t>{0, 163, 122, 0}));
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, TheTransformAndPixelXYLandOnTheSamePixel) {
    struct Case {
        const char* name;
        int32_t dotsPerPixel;
        SPoint32 scroll;
    };
    const Case cases[] = {
        {"default zoom", 35278, {0, 420}},
        {"100 dots, scrolled", 100, {37, 211}},
        {"one dot a pixel", 1, {5, 400}},
        {"coarse", 254000, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView v;
        Prepare(v);
        v.SetZoom(c.dotsPerPixel);
        v.ScrollImageTo(c.scroll.h, c.scroll.v, false);
        v.EnterDorevo(1.0);
        const DorevoTransform ctm = Recording(v).GetCTM();
        for (int32_t column = 0; column < 720; column += 37) {
            for (int32_t row = 0; row < 720; row += 41) {
                // Points a third of a pixel into their pixel, at or right of and above the origin.
                const int64_t third = c.dotsPerPixel / 3;
                const Peg point(static_cast<int32_t>(int64_t{column} * c.dotsPerPixel + third),
                                static_cast<int32_t>(int64_t{row} * c.dotsPerPixel + third));
                const DorevoPoint base = ctm.Apply({double(point.X()), double(point.Y())});
                ASSERT_EQ(static_cast<int32_t>(std::floor(base.x)), v.PixelX(point.X()))
                    << column << "," << row;
                ASSERT_EQ(static_cast<int32_t>(std::floor(image.Height() - base.y)),
                          v.PixelY(point.Y()))
                    << column << "," << row;
            }
        }
        v.ExitDorevo();
    }
}

// ---- Line batching ----

struct Segment {
    Peg a;
    Peg b;
    int width;
};

TEST_F(RecordingViewTest, ConnectedRunsOfOneWidthAreStrokedAsOnePath) {
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        std::vector<std::string> expected;
    };
    const std::string move1 = Line("MoveToPoint", {1000, 1000});
    const Case cases[] = {
        {"in order",
         {{P1, P2, 500}, {P2, P3, 500}, {P3, P4, 500}},
         {Line("SetLineWidth", {500}), Line("BeginPath"), move1,
          Line("AddLineToPoint", {5000, 1000}), Line("AddLineToPoint", {5000, 5000}),
          Line("AddLineToPoint", {9000, 5000}), Line("StrokePath")}},
        {"each drawn from its far end",
         {{P3, P2, 500}, {P2, P1, 500}},
         {Line("SetLineWidth", {500}), Line("BeginPath"), Line("MoveToPoint", {5000, 5000}),
          Line("AddLineToPoint", {5000, 1000}), Line("AddLineToPoint", {1000, 1000}),
          Line("StrokePath")}},
        {"reversed ends join",
         {{P2, P3, 500}, {P4, P3, 500}, {P1, P2, 500}},
         {Line("SetLineWidth", {500}), Line("BeginPath"), Line("MoveToPoint", {5000, 1000}),
          Line("AddLineToPoint", {5000, 5000}), Line("AddLineToPoint", {9000, 5000}),
          Line("StrokePath"), Line("BeginPath"), move1, Line("AddLineToPoint", {5000, 1000}),
          Line("StrokePath")}},
        {"a width change strokes the pending path first",
         {{P1, P2, 500}, {P2, P3, 800}},
         {Line("SetLineWidth", {500}), Line("BeginPath"), move1,
          Line("AddLineToPoint", {5000, 1000}), Line("StrokePath"), Line("SetLineWidth", {800}),
          Line("BeginPath"), Line("MoveToPoint", {5000, 1000}),
          Line("AddLineToPoint", {5000, 5000}), Line("StrokePath")}},
        {"a gap starts a new path",
         {{P1, P2, 500}, {P3, P4, 500}},
         {Line("SetLineWidth", {500}), Line("BeginPath"), move1,
          Line("AddLineToPoint", {5000, 1000}), Line("StrokePath"), Line("BeginPath"),
          Line("MoveToPoint", {5000, 5000}), Line("AddLineToPoint", {9000, 5000}),
          Line("StrokePath")}},
        {"a culled segment strokes the pending path",
         {{P1, P2, 500}, {Peg(90000, 0), Peg(95000, 0), 500}, {P2, P3, 500}},
         {Line("SetLineWidth", {500}), Line("BeginPath"), move1,
          Line("AddLineToPoint", {5000, 1000}), Line("StrokePath"), Line("BeginPath"),
          Line("MoveToPoint", {5000, 1000}), Line("AddLineToPoint", {5000, 5000}),
          Line("StrokePath")}},
        {"zero width is one pixel even at full width",
         {{P1, P2, 0}},
         {Line("SetLineWidth", {kDotsPerPixel}), Line("BeginPath"), move1,
          Line("AddLineToPoint", {5000, 1000}), Line("StrokePath")}},
        {"fatter is four pixels wider",
         {{P1, P2, -1}},
         {Line("SetLineWidth", {500 + 4 * kDotsPerPixel}), Line("BeginPath"), move1,
          Line("AddLineToPoint", {5000, 1000}), Line("StrokePath")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.fullWidth_ = true;
        RecordingDorevoContext& recording = Begin();
        for (const Segment& s : c.segments) {
            if (s.width < 0) {
                view.DrawFatterLine(s.a, s.b, 500);
            } else {
                view.DrawFatLine(s.a, s.b, s.width);
            }
        }
        view.FinishLine();
        EXPECT_EQ(recording.Lines(), c.expected);
        view.ExitDorevo();
    }
}

TEST_F(RecordingViewTest, WithFullWidthOffTracesAreOnePixelWide) {
    RecordingDorevoContext& recording = Begin();
    view.DrawFatLine(P1, P2, 500);
    view.DrawFatLine(P2, P3, 2000);
    view.FinishLine();
    EXPECT_EQ(recording.Count("SetLineWidth"), 1u);
    EXPECT_EQ(recording.Lines().front(), Line("SetLineWidth", {kDotsPerPixel}));
    EXPECT_EQ(recording.Count("StrokePath"), 1u);
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, WhenPrintingAPixelIsStillOnePixelOfThePort) {
    viewtest::PrintingTestView printing;
    Prepare(printing);
    printing.SetZoom(24500);
    RecordingDorevoContext& recording = Begin(printing);
    printing.DrawFatLine(P1, P2, 0);
    printing.FinishLine();
    EXPECT_EQ(recording.Lines().front(), Line("SetLineWidth", {24500}));
    printing.ExitDorevo();
}

TEST_F(RecordingViewTest, OutlinesDrawTheCopperEdgeAndAZeroLengthTraceAsACircle) {
    view.fullWidth_ = true;
    view.outlines_ = true;
    RecordingDorevoContext& recording = Begin();
    view.DrawFatLine(Peg(9000, 1000), Peg(1000, 1000), 1000);
    const std::vector<std::string> edge = {
        Line("SaveGState"),
        Line("SetLineWidth", {kDotsPerPixel}),
        Line("BeginPath"),
        Line("MoveToPoint", {9000, 500}),
        Line("AddLineToPoint", {1000, 500}),
        Line("AddArc", {1000, 1000, 500, -kPi / 2, kPi / 2, 1}),
        Line("AddLineToPoint", {9000, 1500}),
        Line("AddArc", {9000, 1000, 500, kPi / 2, -kPi / 2, 1}),
        Line("StrokePath"),
        Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), edge);

    recording.ClearRecords();
    view.DrawFatLine(P1, P1, 1000);
    const std::vector<std::string> circle = {
        Line("SaveGState"), Line("SetLineWidth", {kDotsPerPixel}),
        Line("BeginPath"),  Line("AddArc", {1000, 1000, 500, 0, 2 * kPi, 0}),
        Line("StrokePath"), Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), circle);
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, AZeroWidthTraceInOutlineModeDoesNotSwallowThePendingRun) {
    view.fullWidth_ = true;
    view.outlines_ = true;
    RecordingDorevoContext& recording = Begin();
    view.DrawFatLine(P1, P2, 0);
    view.DrawFatLine(P2, P3, 1000);
    const std::vector<std::string> lines = recording.Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4], Line("StrokePath")) << "the one-pixel run is painted before the edge";
    view.ExitDorevo();
}

// ---- Pads ----

TEST_F(RecordingViewTest, ThePadFlagWordChoosesHowTheShapeIsPainted) {
    const double alpha = static_cast<double>(0.7f);
    struct Case {
        const char* name;
        int flags;
        bool solidPads;
        bool fullWidth;
        std::vector<std::string> paint;
    };
    const RGBColor padFill{0x170A, 0x75C2, 0x3333};
    const RGBColor connected{0x0202, 0xABAB, 0xEAEA};
    const RGBColor unconnected{0xF2F2, 0x0808, 0x8484};
    const std::string width = Line("SetLineWidth", {kDotsPerPixel});
    const Case cases[] = {
        {"plain, outlined", 0, false, false, {width, Stroke(kBlack, alpha), Line("StrokePath")}},
        {"plain, solid", 0, true, false, {Fill(padFill, alpha), Line("FillPath")}},
        {"connected", 0x4, false, false, {Fill(connected, alpha), Line("FillPath")}},
        {"unconnected", 0x8, true, false, {Fill(unconnected, alpha), Line("FillPath")}},
        {"selected and connected", 0x6, false, false, {Fill(connected, alpha), Line("FillPath")}},
        {"selected and unconnected",
         0xA,
         false,
         false,
         {Fill(unconnected, alpha), Line("FillPath")}},
        {"selected",
         0x2,
         true,
         false,
         {Line("SetGrayFillColor", {0.5, alpha}), Line("FillPath"), width,
          Line("SetGrayStrokeColor", {0, alpha}), Line("StrokePath")}},
        {"void, outlined",
         0x20,
         false,
         false,
         {Fill(kWhite, alpha), Line("FillPath"), width, Stroke(kBlack, alpha), Line("StrokePath")}},
        {"void at full width", 0x20, false, true, {Fill(kWhite, alpha), Line("FillPath")}},
        {"erase", 0x40, false, false, {Fill(kWhite, alpha), Line("FillPath")}},
        {"unknown bit", 0x10, true, false, {}},
    };
    const std::vector<std::string> circlePath = {Line("BeginPath"),
                                                 Line("AddArc", {0, 0, 1000, 0, 2 * kPi, 0})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.solidPads_ = c.solidPads;
        view.fullWidth_ = c.fullWidth;
        RecordingDorevoContext& recording = Begin();
        view.DrawCircle(Peg(20000, 15000), 2000, c.flags, 0.7f);
        std::vector<std::string> expected = {Line("SaveGState"),
                                             Line("TranslateCTM", {20000, 15000})};
        // The path is given again before each paint, since painting uses it up.
        bool pathGiven = false;
        for (const std::string& step : c.paint) {
            if (!pathGiven) {
                expected.insert(expected.end(), circlePath.begin(), circlePath.end());
                pathGiven = true;
            }
            expected.push_back(step);
            if (step == Line("FillPath") || step == Line("StrokePath")) {
                pathGiven = false;
            }
        }
        expected.push_back(Line("RestoreGState"));
        if (c.paint.empty()) {
            // Nothing painted: not even the state is saved.
            expected.clear();
        }
        EXPECT_EQ(recording.Lines(), expected);
        view.ExitDorevo();
    }
}

TEST_F(RecordingViewTest, OvalsAndRectanglesArePadShapesToo) {
    view.solidPads_ = true;
    RecordingDorevoContext& recording = Begin();
    view.DrawOval(Peg(20000, 15000), 2000, 2000, 0, 0, 1.0f);
    const std::vector<std::string> circle = {
        Line("SaveGState"),
        Line("TranslateCTM", {20000, 15000}),
        Line("BeginPath"),
        Line("MoveToPoint", {1000, 0}),
        Line("AddLineToPoint", {1000, 0}),
        Line("AddArc", {0, 0, 1000, 0, kPi, 0}),
        Line("AddLineToPoint", {-1000, 0}),
        Line("AddArc", {0, 0, 1000, kPi, 2 * kPi, 0}),
        Line("ClosePath"),
        Fill({0x170A, 0x75C2, 0x3333}, 1),
        Line("FillPath"),
        Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), circle) << "width = height is a circle";

    recording.ClearRecords();
    view.DrawOval(Peg(20000, 15000), 3000, 1000, 90, 0x4, 1.0f);
    const std::vector<std::string> wide = recording.Lines();
    ASSERT_GE(wide.size(), 9u);
    EXPECT_EQ(wide[2], Line("RotateCTM", {90 * kPi / 180}));
    EXPECT_EQ(wide[4], Line("MoveToPoint", {-1000, -500}));
    EXPECT_EQ(wide[6], Line("AddArc", {1000, 0, 500, -kPi / 2, kPi / 2, 0}));

    recording.ClearRecords();
    view.DrawCenterRectangle(Peg(20000, 15000), 3001, 1000, 0, 0, 1.0f);
    EXPECT_EQ(recording.Lines()[3], Line("AddRect", {-1500, -500, 3001, 1000}));
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, AnOvalOfWidthZeroDrawsNothingButStillFinishesThePath) {
    RecordingDorevoContext& recording = Begin();
    view.DrawFatLine(P1, P2, 0);
    view.DrawOval(Peg(20000, 15000), 0, 3000, 0, 0, 1.0f);
    view.DrawCenterRectangle(Peg(20000, 15000), 0, 3000, 0, 0x4, 1.0f);
    EXPECT_EQ(recording.Count("StrokePath"), 1u);
    EXPECT_EQ(recording.Count("FillPath"), 0u);
    view.ExitDorevo();
    EXPECT_EQ(view.GetDorevoContext(), nullptr);
}

TEST_F(RecordingViewTest, HolesAreDiscsDownToOneDot) {
    view.platedHoleColor_ = {0x1000, 0x2000, 0x3000};
    RecordingDorevoContext& recording = Begin();
    view.DrawHole(Peg(20000, 15000), 1, false);
    const std::vector<std::string> dot = {
        Line("SaveGState"),
        Line("SetLineWidth", {1}),
        Stroke({0xD6D8, 0xD6D8, 0xFFFF}, 1),
        Line("BeginPath"),
        Line("MoveToPoint", {20000, 15000}),
        Line("AddLineToPoint", {20000, 15000}),
        Line("StrokePath"),
        Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), dot);

    recording.ClearRecords();
    view.DrawHole(Peg(20000, 15000), 0, false);
    view.DrawHole(Peg(20000, 15000), -5, true);
    EXPECT_TRUE(recording.Records().empty());

    view.DrawHole(Peg(20000, 15000), 800, true);
    EXPECT_EQ(recording.Lines()[2], Stroke({0x1000, 0x2000, 0x3000}, 1));
    view.ExitDorevo();
}

// ---- Culling ----

TEST_F(RecordingViewTest, NothingIsBuiltForShapesOutsideTheVisibleArea) {
    // The visible area is x 0..40000, y 0..30000, grown by two pixels (200 dots) for the pens of
    // outlines and antialiasing. Each case draws just outside that, then touching it.
    constexpr int32_t kSpill = 200;
    struct Case {
        const char* name;
        std::function<void(TestView&, int32_t)> draw; // the offset moves the shape in by dots
    };
    const Case cases[] = {
        {"circle left",
         [](TestView& v, int32_t in) { v.DrawCircle(Peg(-1001 + in, 15000), 2000, 0, 1.0f); }},
        {"oval above",
         [](TestView& v, int32_t in) {
             v.DrawOval(Peg(20000, 30501 - in), 3000, 1000, 0, 0x4, 1.0f);
         }},
        {"turned oval right",
         [](TestView& v, int32_t in) {
             v.DrawOval(Peg(41501 - in, 15000), 3000, 1000, 90, 0x4, 1.0f);
         }},
        {"rectangle below",
         [](TestView& v, int32_t in) {
             v.DrawCenterRectangle(Peg(20000, -501 + in), 3000, 1000, 0, 0x4, 1.0f);
         }},
        {"hole right",
         [](TestView& v, int32_t in) { v.DrawHole(Peg(40401 - in, 15000), 800, true); }},
        {"fat line below",
         [](TestView& v, int32_t in) {
             v.DrawFatLine(Peg(0, -251 + in), Peg(5000, -251 + in), 500);
             v.FinishLine();
         }},
        {"peg mark left", [](TestView& v, int32_t in) { v.DrawPegSelect(Peg(-301 + in, 100)); }},
        {"origin mark above", [](TestView& v, int32_t in) { v.DrawOrigin(Peg(100, 30501 - in)); }},
        {"flood right",
         [](TestView& v, int32_t in) {
             v.DrawPartialFlood({Peg(40001 - in, 0), Peg(50000, 0), Peg(50000, 100)});
         }},
        {"label left",
         [](TestView& v, int32_t in) {
             v.DrawLabelText(Peg(-2001 + in, 100), 1000, 0, "AB", true);
         }},
        {"pin name below",
         [](TestView& v, int32_t in) { v.DrawPinName(Peg(100, -1201 + in), 0, Peg(), "1"); }},
        {"fat outline above",
         [](TestView& v, int32_t in) {
             v.outlines_ = true;
             v.DrawFatLine(Peg(0, 30501 - in), Peg(100, 30501 - in), 1000);
         }},
        {"selection overdraw left",
         [](TestView& v, int32_t in) {
             v.DrawPatternedFatLine(Peg(-10000, 100), Peg(-251 + in, 100), 500,
                                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
         }},
        {"fat oval right",
         [](TestView& v, int32_t in) { v.DrawFatOval(Peg(40051 - in, 0), Peg(45000, 1000), 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.fullWidth_ = true;
        view.outlines_ = false;
        RecordingDorevoContext& recording = Begin();
        c.draw(view, -kSpill);
        EXPECT_TRUE(recording.Records().empty()) << recording.Lines().front();
        c.draw(view, 1 - kSpill);
        EXPECT_FALSE(recording.Records().empty());
        view.ExitDorevo();
    }
}

TEST_F(RecordingViewTest, SegmentsAreCulledByTheirBoxGrownByHalfTheirWidth) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The visible area is x 0..40000, y 0..30000, grown by two pixels (200 dots) for the pens of
    // outlines and antialiasing; full width is on, so half the width reaches out from the
    // segment's box (a width of zero draws one pixel, 100 dots, wide).
    struct Case {
        const char* name;
        Peg a;
        Peg b;
        int width;
        bool outlines;
        bool drawn;
    };
    const Case cases[] = {
        {"zero length inside", Peg(20000, 15000), Peg(20000, 15000), 500, false, true},
        {"zero length reaching in", Peg(-450, 15000), Peg(-450, 15000), 500, false, true},
        {"zero length just outside", Peg(-451, 15000), Peg(-451, 15000), 500, false, false},
        {"zero length of zero width on the corner", Peg(40050, 30050), Peg(40050, 30050), 0, false,
         true},
        {"zero length outline just outside", Peg(20000, 30451), Peg(20000, 30451), 500, true,
         false},
        {"across the whole range", Peg(kMin, kMin), Peg(kMax, kMax), kMax, false, true},
        {"outline across the whole range", Peg(kMax, kMin), Peg(kMin, kMax), kMax, true, true},
        {"at the range's far corner", Peg(kMax, kMax), Peg(kMax, kMax), kMax, false, false},
        {"at the range's near corner", Peg(kMin, kMin), Peg(kMin, kMin), kMax, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.fullWidth_ = true;
        view.outlines_ = c.outlines;
        RecordingDorevoContext& recording = Begin();
        view.DrawFatLine(c.a, c.b, c.width);
        view.FinishLine();
        EXPECT_EQ(!recording.Records().empty(), c.drawn);
        view.ExitDorevo();
    }
}

// ---- Colours ----

TEST_F(RecordingViewTest, ColourSettersStrokeThePendingRunFirst) {
    const RGBColor colour{0x4000, 0x8000, 0xC000};
    auto pale = [](uint16_t channel) { return (channel / 65535.0 + 0.5) * 0.5; };
    struct Case {
        const char* name;
        std::function<void(TestView&)> set;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"stroke", [&](TestView& v) { v.SetStrokeColor(colour); }, {Stroke(colour, 1)}},
        {"fill", [&](TestView& v) { v.SetFillColor(colour); }, {Fill(colour, 1)}},
        {"flood", [&](TestView& v) { v.SetFloodColor(colour); }, {Fill(colour, 0.5)}},
        {"ghost stroke",
         [&](TestView& v) { v.SetGhostStrokeColor(colour, 0.25f); },
         {Line("SetRGBStrokeColor",
               {pale(colour.red), pale(colour.green), pale(colour.blue), 0.25})}},
        {"ghost fill",
         [&](TestView& v) { v.SetGhostFillColor(colour); },
         {Line("SetRGBFillColor", {pale(colour.red), pale(colour.green), pale(colour.blue), 0.7})}},
        {"background",
         [&](TestView& v) {
             v.SetBackgroundColor({0, 0, 0x2000});
             v.SetForegroundToBackground();
         },
         {Stroke({0, 0, 0x2000}, 1), Fill({0, 0, 0x2000}, 1)}},
        {"selection",
         [&](TestView& v) { v.SetSelectionColor(); },
         {Line("SetRGBStrokeColor", {0.5, 0.5, 0.5, 1})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDorevoContext& recording = Begin();
        view.DrawFatLine(P1, P2, 0);
        recording.ClearRecords();
        c.set(view);
        std::vector<std::string> expected = {Line("StrokePath")};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(recording.Lines(), expected);
        view.ExitDorevo();
    }
}

// ---- Marks, floods and text ----

TEST_F(RecordingViewTest, PegMarksAndOriginMarksHaveTheirPixelSizes) {
    RecordingDorevoContext& recording = Begin();
    view.DrawPegSelect(Peg(1000, 2000));
    EXPECT_EQ(recording.Lines(),
              (std::vector<std::string>{Line("FillRect", {700, 1700, 600, 600})}));
    recording.ClearRecords();
    view.DrawOrigin(Peg(1000, 2000));
    const std::vector<std::string> origin = {
        Line("SaveGState"),
        Line("TranslateCTM", {1000, 2000}),
        Line("SetLineWidth", {kDotsPerPixel}),
        Stroke({0, 0, 0xD4D4}, 1),
        Line("BeginPath"),
        Line("AddArc", {0, 0, 500, 0, 2 * kPi, 0}),
        Line("AddLineToPoint", {-500, 0}),
        Line("MoveToPoint", {0, -500}),
        Line("AddLineToPoint", {0, 500}),
        Line("StrokePath"),
        Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), origin);
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, FloodsFillOnlyAtFullWidthAndCloseTheirOutline) {
    const std::list<Peg> open = {Peg(0, 0), Peg(5000, 0), Peg(5000, 5000)};
    const std::list<Peg> closed = {Peg(0, 0), Peg(5000, 0), Peg(5000, 5000), Peg(0, 0)};
    RecordingDorevoContext& recording = Begin();
    view.DrawPartialFlood(open);
    EXPECT_FALSE(view.DrawPlane());
    EXPECT_TRUE(recording.Records().empty()) << "nothing without full width";

    view.fullWidth_ = true;
    view.DrawFatLine(P1, P2, 0);
    recording.ClearRecords();
    view.DrawPartialFlood(open);
    const std::vector<std::string> expected = {
        Line("StrokePath"),
        Line("SaveGState"),
        Line("BeginPath"),
        Line("MoveToPoint", {0, 0}),
        Line("AddLineToPoint", {5000, 0}),
        Line("AddLineToPoint", {5000, 5000}),
        Line("AddLineToPoint", {0, 0}),
        Line("ClosePath"),
        Line("FillPath"),
        Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), expected);

    recording.ClearRecords();
    view.DrawPartialFlood(closed);
    EXPECT_EQ(recording.Count("AddLineToPoint"), 3u) << "no second closing line";

    recording.ClearRecords();
    EXPECT_TRUE(view.DrawPlane());
    EXPECT_EQ(recording.Lines(),
              (std::vector<std::string>{
                  Line("FillRect", {0, 0, double(view.Width()), double(view.Height())})}));
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, LabelsOfSizeZeroOrLessDrawNothing) {
    struct Case {
        const char* name;
        int32_t size;
        bool front;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"negative", -700, true, {}},
        {"zero", 0, false, {}},
        {"front",
         700,
         true,
         {Line("SaveGState"), Line("TranslateCTM", {1000, 2000}), Line("ScaleCTM", {700, 700}),
          Line("RotateCTM", {90 * kPi / 180}), Line("ShowTextAtPoint", {0, 0}, "R12"),
          Line("RestoreGState")}},
        {"back",
         700,
         false,
         {Line("SaveGState"), Line("TranslateCTM", {1000, 2000}), Line("ScaleCTM", {-700, 700}),
          Line("RotateCTM", {-(90 * kPi / 180)}), Line("ShowTextAtPoint", {0, 0}, "R12"),
          Line("RestoreGState")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDorevoContext& recording = Begin();
        view.DrawLabelText(Peg(1000, 2000), c.size, 90, "R12", c.front);
        EXPECT_EQ(recording.Lines(), c.expected);
        view.ExitDorevo();
    }
}

// A label's text starts where its box starts (the box a click hits and the plots fill): at the
// anchor when left-justified, half or all its width before it when centred or right-justified,
// along its turned base line, the other way on the back.
TEST_F(RecordingViewTest, APartLabelIsDrawnFromTheStartOfItsBox) {
    struct Case {
        const char* name;
        int32_t size;
        int justification;
        std::string text;
        bool front;
        double rotation;
    };
    const Case cases[] = {
        {"front, left", 700, 1, "R12", true, 30.0},
        {"front, centred", 500, 2, "10k", true, 30.0},
        {"front, right", 700, 3, "R12", true, 0.0},
        {"back, left", 700, 1, "R12", false, 90.0},
        {"back, centred, an odd width", 701, 2, "R12", false, 30.0},
        {"back, right", 700, 3, "R12", false, 30.0},
        {"size zero", 0, 2, "R12", true, 30.0},
        {"negative size", -700, 2, "R12", false, 30.0},
        {"empty text", 700, 3, "", true, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameData label(c.size, c.rotation);
        label.SetPosition(10000, 20000);
        label.SetJustification(c.justification);
        Box box;
        label.MakeBox(box, static_cast<int>(c.text.size()), c.front);
        RecordingDorevoContext& recording = Begin();
        view.DrawLabelText(box.Corner(0), c.size, c.rotation, c.text, c.front);
        const std::vector<std::string> expected = recording.Lines();
        recording.ClearRecords();
        view.DrawText(label, c.text, c.front);
        EXPECT_EQ(recording.Lines(), expected);
        EXPECT_EQ(expected.empty(), c.size <= 0 || c.text.empty());
        view.ExitDorevo();
    }
}

TEST_F(RecordingViewTest, PinNamesAreBlackOnLightAndWhiteOnDarkBackgrounds) {
    struct Case {
        const char* name;
        RGBColor background;
        double gray;
    };
    const Case cases[] = {
        {"exactly three halves", {0x8000, 0x8000, 0x8000}, 0},
        {"one below", {0x7FFF, 0x8000, 0x8000}, 1},
        {"white", {0xFFFF, 0xFFFF, 0xFFFF}, 0},
        {"black", {0, 0, 0}, 1},
        {"pure red", {0xFFFF, 0, 0}, 1},
        {"light red", {0xFFFF, 0x7FFF, 0x7FFF}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetBackgroundColor(c.background);
        RecordingDorevoContext& recording = Begin();
        view.DrawPinName(Peg(1000, 2000), 0, Peg(), "A1");
        EXPECT_EQ(recording.Lines()[1], Line("SetGrayFillColor", {c.gray, 1}));
        view.ExitDorevo();
    }
}

TEST_F(RecordingViewTest, PinNamesClearTheHole) {
    RecordingDorevoContext& recording = Begin();
    // Half the hole is 400: the offset's x of 900 stays, its y of 100 is raised to 400.
    view.DrawPinName(Peg(1000, 2000), 800, Peg(900, 100), "12");
    const std::vector<std::string> expected = {
        Line("SaveGState"),
        Line("SetGrayFillColor", {0, 1}),
        Line("TranslateCTM", {1900, 2400}),
        Line("ScaleCTM", {12 * kDotsPerPixel, 12 * kDotsPerPixel}),
        Line("ShowTextAtPoint", {0, 0}, "12"),
        Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), expected);
    view.ExitDorevo();
}

TEST_F(RecordingViewTest, TheDrawToolsOvalIsAStrokedStadiumInItsBox) {
    RecordingDorevoContext& recording = Begin();
    view.DrawFatOval(Peg(1000, 1000), Peg(5000, 3000), 200);
    const std::vector<std::string> expected = {
        Line("SaveGState"),
        Line("SetLineWidth", {200}),
        Line("BeginPath"),
        Line("MoveToPoint", {2000, 1000}),
        Line("AddLineToPoint", {4000, 1000}),
        Line("AddArc", {4000, 2000, 1000, -kPi / 2, kPi / 2, 0}),
        Line("AddLineToPoint", {2000, 3000}),
        Line("AddArc", {2000, 2000, 1000, kPi / 2, 3 * kPi / 2, 0}),
        Line("ClosePath"),
        Line("StrokePath"),
        Line("RestoreGState"),
    };
    EXPECT_EQ(recording.Lines(), expected);
    recording.ClearRecords();
    view.DrawFatCenteredOval(Peg(3000, 2000), Peg(1000, 3000), 200);
    EXPECT_EQ(recording.Lines(), expected);
    view.ExitDorevo();
}

} // namespace
