// The milling files of a design: the tools, mirroring and holes of each layer's file as exact
// lines, every file checked for structure (isolation loops that close at the tool's distance from
// the copper, then free traces, then one hole a drilled pin pad), the contour of a long chain, and
// the set staged as the other sets are.
#include "support/CopperFixture.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;
// The milling tool of the fixtures: half a millimetre.
constexpr int32_t kTool = 50000;

class ScamSetTest : public CopperTest {
protected:
    void SetUp() override { DoOp::FlushAll(); }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    HeadlessSession session;
};

// A design read from text, shown in a headless board view.
struct ReadBoard {
    explicit ReadBoard(const std::string& text) {
        view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view);
        DoOp::FlushAll();
    }

    Design design;
    viewtest::TestView view;
};

// One line of a milling file.
struct ScamLine {
    std::array<int64_t, 6> values{};
    int64_t X1() const { return values[0]; }
    int64_t Y1() const { return values[1]; }
    int64_t X2() const { return values[2]; }
    int64_t Y2() const { return values[3]; }
    int64_t Tool() const { return values[4]; }
    int64_t Size() const { return values[5]; }
    bool Hole() const { return X1() == X2() && Y1() == Y2(); }
};

// The lines of a file; a line that is not six integers and CR LF fails the test.
std::vector<ScamLine> ParseScam(const std::string& text) {
    std::vector<ScamLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF: " << text.substr(start);
            break;
        }
        const std::string line = text.substr(start, end - start);
        ScamLine parsed;
        long long v[6];
        int used = 0;
        if (std::sscanf(line.c_str(), "%lld,%lld,%lld,%lld,%lld,%lld%n", &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &used) != 6 ||
            used != static_cast<int>(line.size())) {
            ADD_FAILURE() << "not six integers: " << line;
        }
        std::copy(std::begin(v), std::end(v), parsed.values.begin());
        lines.push_back(parsed);
        start = end + 2;
    }
    return lines;
}

// The copper of a layer: traces (ends and width) and drilled pin pads, in dots.
struct Copper : public PegOperation {
    struct Segment {
        double x1, y1, x2, y2, width;
    };
    void Op(LayerPeg& peg, Trace* arriving) override {
        if (arriving != nullptr) {
            traces.push_back({static_cast<double>(arriving->Peg1()->X()),
                              static_cast<double>(arriving->Peg1()->Y()),
                              static_cast<double>(arriving->Peg2()->X()),
                              static_cast<double>(arriving->Peg2()->Y()),
                              static_cast<double>(arriving->GetWidth())});
        }
        const PinPeg* pinPeg = peg.MyPinPeg();
        if (pinPeg != nullptr) {
            pads.push_back({static_cast<double>(peg.X()), static_cast<double>(peg.Y()), 0, 0, 0});
            if (pinPeg->MyPin() != nullptr && pinPeg->MyPin()->HoleSize() > 0) {
                ++drilled;
            }
        }
    }
    std::vector<Segment> traces;
    std::vector<Segment> pads;
    int drilled = 0;
};

double DistanceToSegment(double px, double py, const Copper::Segment& s) {
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((px - s.x1) * dx + (py - s.y1) * dy) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.x1 + t * dx), py - (s.y1 + t * dy));
}

// What the checker found in one file.
struct Structure {
    int loops = 0;
    int freeTraces = 0;
    int holes = 0;
};

// Checks a layer's file: contours (tool 1, the tool's size) chained into closed loops, then free
// traces, then holes; with `clearance`, every contour point at least half the tool (less 2 um)
// from each trace's edge and `padRadius` beyond each pin pad's centre. Coordinates are unmirrored
// about `mirrorAxis` (dots) when it is not 0.
Structure CheckLayerFile(const std::string& text, Layer& layer, int32_t mirrorAxis, bool clearance,
                         double padRadius) {
    Structure found;
    Copper copper;
    layer.ForAllPegs(copper);
    const std::vector<ScamLine> lines = ParseScam(text);
    enum Phase { Contours, Traces, Holes } phase = Contours;
    const ScamLine* loopStart = nullptr;
    const ScamLine* previous = nullptr;
    const double slack = 200.0;
    for (const ScamLine& line : lines) {
        const Phase linePhase = line.Tool() == 1 ? Contours : (line.Hole() ? Holes : Traces);
        EXPECT_GE(linePhase, phase) << "out of order";
        phase = std::max(phase, linePhase);
        if (linePhase == Holes) {
            ++found.holes;
            continue;
        }
        if (linePhase == Traces) {
            ++found.freeTraces;
            continue;
        }
        EXPECT_EQ(line.Size(), kTool / 100);
        if (loopStart == nullptr) {
            loopStart = &line;
        } else {
            EXPECT_EQ(line.X1(), previous->X2());
            EXPECT_EQ(line.Y1(), previous->Y2());
        }
        if (line.X2() == loopStart->X1() && line.Y2() == loopStart->Y1()) {
            ++found.loops;
            loopStart = nullptr;
        }
        previous = &line;
        if (clearance) {
            const double x = mirrorAxis != 0 ? mirrorAxis - line.X1() * 100.0 : line.X1() * 100.0;
            const double y = line.Y1() * 100.0;
            for (const Copper::Segment& trace : copper.traces) {
                EXPECT_GE(DistanceToSegment(x, y, trace), (kTool + trace.width) / 2 - slack)
                    << "a contour point at " << x << ", " << y;
            }
            for (const Copper::Segment& pad : copper.pads) {
                EXPECT_GE(std::hypot(x - pad.x1, y - pad.y1), kTool / 2.0 + padRadius - slack)
                    << "a contour point at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(loopStart, nullptr) << "a contour that does not close";
    EXPECT_EQ(found.holes, copper.drilled);
    return found;
}

// Two copper layers: two through-hole parts joined on the front, a via on the back, and a free
// trace on each layer that belongs to no net. Every pad is round, 60 mils.
const char* const kBoard = "Setup { Layers 2 }\n"
                           "View { Width 2 Height 1.5 }\n"
                           "Type TH { Pad A { Circle 60 } Pin 1 { A A A 0 0 32 P }\n"
                           "  Pin 2 { A A A 300 0 32 P } }\n"
                           "Type VIA { Pad A { Circle 60 } Pin 1 { A A A 0 0 20 P } }\n"
                           "Part TH { Name U1 Loc { 300 300 } }\n"
                           "Part TH { Name U2 Loc { 300 900 } }\n"
                           "Part VIA { Name V1 Loc { 1500 1200 } }\n"
                           "Signal N1 { U1-1 U2-1 }\n"
                           "Path L 1 { W 10 P U1-1 300 300 P U2-1 300 900 }\n"
                           "Path L 2 { W 12 P V1-1 1500 1200 1500 600 1200 600 }\n"
                           "Path L 1 { W 40 1700 200 1900 200 }\n"
                           "Path L 2 { W 40 1700 200 1900 200 }\n";

TEST_F(ScamSetTest, EveryFileIsContoursThenFreeTracesThenOneHoleAPin) {
    ReadBoard board(kBoard);
    TemporaryFolder folder;
    EXPECT_EQ(board.design.WriteSCAM(folder.Path(), kTool), 2U);
    const int32_t axis = board.design.PlotImage().width;
    ASSERT_EQ(axis, 2000 * kMil);
    struct Case {
        const char* file;
        int layer;
        bool mirrored;
        int loops;
    };
    const Case cases[] = {
        // U1 and U2 joined by the path; U1's and U2's second pins alone; V1 alone.
        {"layer1.sCAM", 0, true, 4},
        // U1's and U2's pins alone; V1 with its path.
        {"layer2.sCAM", 1, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadWholeFile(folder.Path() / c.file);
        Layer& layer = *board.design.NormalLayerGroup()[c.layer];
        const Structure found =
            CheckLayerFile(text, layer, c.mirrored ? axis : 0, true, 30.0 * kMil);
        EXPECT_EQ(found.loops, c.loops);
        EXPECT_EQ(found.freeTraces, 1);
        EXPECT_EQ(found.holes, 5);
    }
}

// The free traces and holes of each file as exact lines: the first width met is tool 2, a new
// width or hole the next; a trace and a hole of one size two tools; every file numbers from 2;
// layer 1 mirrored about the image's width, layer 2 not.
TEST_F(ScamSetTest, ToolsNumberPerFileAndTheFirstLayerIsMirrored) {
    const std::string board = "Setup { Layers 2 }\n"
                              "View { Width 2 Height 1.5 }\n"
                              "Type HOLE { Pad A { Circle 60 } Pin 1 { A A A 0 0 40 U } }\n"
                              "Part HOLE { Name H1 Loc { 1000 1000 } }\n"
                              "Path L 1 { W 40 100 100 200 100 }\n"
                              "Path L 1 { W 10 100 300 200 300 }\n"
                              "Path L 2 { W 10 100 100 200 100 }\n";
    ReadBoard read(board);
    TemporaryFolder folder;
    read.design.WriteSCAM(folder.Path(), kTool);
    auto tail = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(",1,500\r") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    // Mirrored: x = 50800 - x micrometres.
    EXPECT_EQ(
        tail(ReadWholeFile(folder.Path() / "layer1.sCAM")),
        (std::vector<std::string>{"48260,2540,45720,2540,2,1016\r", "48260,7620,45720,7620,3,254\r",
                                  "25400,25400,25400,25400,4,1016\r"}));
    EXPECT_EQ(tail(ReadWholeFile(folder.Path() / "layer2.sCAM")),
              (std::vector<std::string>{"2540,2540,5080,2540,2,254\r",
                                        "25400,25400,25400,25400,3,1016\r"}));
}

// A net's chain of 6,000 traces, beyond the contour walk's usual limit, is milled round whole.
TEST_F(ScamSetTest, AChainOfSixThousandTracesGetsAClosedContour) {
    std::string path = "Path L 2 { W 4 P U1-1 100 40";
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < 60; ++column) {
            const int x = 100 + 20 * (row % 2 == 0 ? column : 59 - column);
            path += " " + std::to_string(x) + " " + std::to_string(100 + 60 * row);
        }
    }
    path += " }\n";
    const std::string board = "Setup { Layers 2 }\n"
                              "View { Width 2 Height 7 }\n"
                              "Type TP { Pad A { Circle 30 } Pin 1 { A A A 0 0 0 U } }\n"
                              "Part TP { Name U1 Loc { 100 40 } }\n"
                              "Signal N1 { U1-1 }\n" +
                              path;
    ReadBoard read(board);
    TemporaryFolder folder;
    try {
        read.design.WriteSCAM(folder.Path(), kTool);
    } catch (const TvError& error) {
        FAIL() << error.Message();
    }
    const std::string text = ReadWholeFile(folder.Path() / "layer2.sCAM");
    const Structure found =
        CheckLayerFile(text, *read.design.NormalLayerGroup()[1], 0, false, 15.0 * kMil);
    EXPECT_EQ(found.loops, 1);
    // The loop runs round the whole chain: from its bottom row to its top row.
    int64_t top = 0;
    for (const ScamLine& line : ParseScam(text)) {
        top = std::max(top, line.Y1());
    }
    EXPECT_GT(top, (100 + 60 * 99) * kMil / 100);
}

// A via joined to a resistor's pad by a zigzag whose legs lie closer together than the tool (a
// chain of the generated benchmark board): the tool's paths round the legs cross each other, and
// the contour goes round the outside of them all, clear of every leg.
TEST_F(ScamSetTest, AZigzagWithLegsCloserThanTheToolGetsItsOuterContour) {
    const std::string board =
        "Setup { Layers 2 }\n"
        "View { Width 2 Height 1.5 }\n"
        "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
        "Type R0805 { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 -40 0 0 U }\n"
        "  Pin 2 { A 0 0 40 0 0 U } }\n"
        "Part VIA { Name V1 Loc { 584 635 } }\n"
        "Part R0805 { Name R1 Loc { 624 544 } }\n"
        "Signal N1 { V1-1 R1-1 }\n"
        "Path L 1 { W 8 S 8 P V1-1 584 635 599 623.625 569 612.25 599 600.875 569 589.5 599 "
        "578.125 569 566.75 599 555.375 P R1-1 584 544 }\n";
    TemporaryFolder folder;
    ReadBoard read(board);
    try {
        read.design.WriteSCAM(folder.Path(), kTool);
    } catch (const TvError& error) {
        FAIL() << error.Message();
    }
    const std::string text = ReadWholeFile(folder.Path() / "layer1.sCAM");
    const int32_t axis = read.design.PlotImage().width;
    const Structure found =
        CheckLayerFile(text, *read.design.NormalLayerGroup()[0], axis, true, 25.0 * kMil);
    EXPECT_EQ(found.loops, 2) << text;
    // The net's loop (the one reaching above the resistor) goes round the whole zigzag: from the
    // via's left edge past the resistor pad's right edge, from below that pad to above the via
    // (micrometres: the tool's half and the pads' halves added).
    struct Box {
        int64_t left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
    };
    std::vector<Box> loops;
    const ScamLine* loopStart = nullptr;
    for (const ScamLine& line : ParseScam(text)) {
        if (line.Tool() != 1) {
            break;
        }
        if (loopStart == nullptr) {
            loopStart = &line;
            loops.emplace_back();
        }
        Box& box = loops.back();
        const int64_t x = axis / 100 - line.X1();
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.bottom = std::min(box.bottom, line.Y1());
        box.top = std::max(box.top, line.Y1());
        if (line.X2() == loopStart->X1() && line.Y2() == loopStart->Y1()) {
            loopStart = nullptr;
        }
    }
    const auto net = std::max_element(loops.begin(), loops.end(),
                                      [](const Box& a, const Box& b) { return a.top < b.top; });
    ASSERT_NE(net, loops.end());
    const double micrometresPerMil = 25.4;
    const double halfTool = kTool / 200.0;
    EXPECT_NEAR(net->left, (584 - 25) * micrometresPerMil - halfTool, 2);
    EXPECT_NEAR(net->right, (584 + 25) * micrometresPerMil + halfTool, 2);
    EXPECT_NEAR(net->bottom, (544 - 30) * micrometresPerMil - halfTool, 2);
    EXPECT_NEAR(net->top, (635 + 25) * micrometresPerMil + halfTool, 2);
}

TEST_F(ScamSetTest, TheSetIsStagedWrittenTheSameTwiceAndStaleLayersGo) {
    TemporaryFolder folder;
    const std::string fourLayers = std::string(kBoard).replace(0, 18, "Setup { Layers 4 }");
    {
        ReadBoard four(fourLayers);
        EXPECT_EQ(four.design.WriteSCAM(folder.Path(), kTool), 4U);
    }
    folder.Write("notes.txt", "mine");
    ReadBoard two(kBoard);
    two.design.WriteSCAM(folder.Path(), kTool);
    const auto first = FolderContents(folder.Path());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : first) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"layer1.sCAM", "layer2.sCAM", "notes.txt"}));
    two.design.WriteSCAM(folder.Path(), kTool);
    EXPECT_EQ(FolderContents(folder.Path()), first);
    // A failure part-way leaves the previous set whole.
    std::filesystem::create_directory(folder.Path() / "layer3.sCAM");
    const auto before = FolderContents(folder.Path());
    ReadBoard four(fourLayers);
    EXPECT_THROW(four.design.WriteSCAM(folder.Path(), kTool), WriteError);
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

} // namespace
