// The EPS pictures of each layer: the boards the photo plots are tested with, each file compared
// byte for byte with its expected file, the document comments checked, and every file read by
// Ghostscript: rendered, and probed where pads, holes, traces, clearances and mirrored pads must
// fall; its marks measured against the box it declares.
//
// TAVRIN_REWRITE_EXPECTED=1 in the environment rewrites the expected files instead of comparing
// (review the difference before committing it).
#include "PlotBoards.h"

#include "support/ExpectedFiles.h"
#include "support/TemporaryFolder.h"

#include "design/Design.h"
#include "design/GerberOptions.h"
#include "geometry/BigRect.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "platform/draw/PixelImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plotboards::kImageHeight;
using plotboards::kImageWidth;
using plotboards::kMil;

using expected::FilesIn;
using expected::ReadFile;

// The fixed time of the headers: Tuesday 15 December 2026, 02:22:06.
std::tm FixedTime() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 15;
    time.tm_hour = 2;
    time.tm_min = 22;
    time.tm_sec = 6;
    time.tm_wday = 2;
    return time;
}

class PostScriptLayerTest : public plotboards::PlotBoardTest {
protected:
    // Every picture of the design, the three groups as the set writes them, names shown.
    static void WriteAll(Design& design, const std::filesystem::path& folder) {
        design.NormalLayerGroup().WritePostScript("LAYER", folder, design, kImageWidth,
                                                  kImageHeight, true, false, FixedTime);
        design.SilkLayerGroup().WritePostScript("SILK", folder, design, kImageWidth, kImageHeight,
                                                true, false, FixedTime);
        design.MaskLayerGroup().WritePostScript("MASK", folder, design, kImageWidth, kImageHeight,
                                                true, false, FixedTime);
    }
    // The four-layer board with its even copper and silk layers mirrored.
    void BuildMirroredFourLayers(parttest::PartBoard& board) {
        BuildFourLayers(board);
        board.design.MyGerberOptions().Set(GerberOptions::NormalLayersFlipEven, true);
        board.design.MyGerberOptions().Set(GerberOptions::SilkLayersFlipEven, true);
    }
};

void CompareWithExpected(const std::filesystem::path& folder, const std::string& fixture) {
    expected::CompareWithFolder(FilesIn(folder),
                                std::filesystem::path(TAVRIN_EPS_EXPECTED) / fixture);
}

TEST_F(PostScriptLayerTest, TwoLayerBoardPicturesAreTheExpectedFiles) {
    parttest::PartBoard board(2);
    BuildTwoLayers(board);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    CompareWithExpected(folder.Path(), "two-layers");
}

TEST_F(PostScriptLayerTest, FourLayerBoardPicturesAreTheExpectedFiles) {
    parttest::PartBoard board(4);
    BuildMirroredFourLayers(board);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    CompareWithExpected(folder.Path(), "four-layers");
}

// ---- The document comments ----

struct Box {
    int llx = 0;
    int lly = 0;
    int urx = 0;
    int ury = 0;
};

// The lines of a file whose lines end with CR alone.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

Box DeclaredBox(const std::string& text) {
    Box box;
    const std::size_t at = text.find("%%BoundingBox: ");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "%%%%BoundingBox: %d %d %d %d",
                                               &box.llx, &box.lly, &box.urx, &box.ury) != 4) {
        ADD_FAILURE() << "no bounding box";
    }
    return box;
}

// The box the picture of `layer` must declare: its pegs, the origin and the image, grown by its
// spacing, in points outwards, and 5 points more.
Box ComputedBox(Layer& layer) {
    OpExpandRect bounds;
    layer.ForAllPegs(bounds);
    const double spacing = layer.DefaultSpacing();
    double left = std::min<double>(0, bounds.Empty() ? 0 : bounds.Rect().left) - spacing;
    double bottom = std::min<double>(0, bounds.Empty() ? 0 : bounds.Rect().bottom) - spacing;
    double right =
        std::max<double>(kImageWidth, bounds.Empty() ? 0 : bounds.Rect().right) + spacing;
    double top = std::max<double>(kImageHeight, bounds.Empty() ? 0 : bounds.Rect().top) + spacing;
    const double pointsPerDot = 72.0 / Design::dotsPerInch;
    return {static_cast<int>(std::floor(left * pointsPerDot)) - 5,
            static_cast<int>(std::floor(bottom * pointsPerDot)) - 5,
            static_cast<int>(std::ceil(right * pointsPerDot)) + 5,
            static_cast<int>(std::ceil(top * pointsPerDot)) + 5};
}

TEST_F(PostScriptLayerTest, EveryPictureOpensWithItsCommentsAndEndsWithEOF) {
    parttest::PartBoard board(4);
    BuildMirroredFourLayers(board);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    const std::vector<std::string> comments = {"%%BoundingBox: ", "%%Creator: Tavrin PCB",
                                               "%%Title: ", "%%CreationDate: ", "%%EndComments"};
    for (const auto& [name, text] : FilesIn(folder.Path())) {
        SCOPED_TRACE(name);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        const std::vector<std::string> lines = LinesOf(text);
        ASSERT_GT(lines.size(), comments.size() + 2);
        EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
        for (std::size_t index = 0; index < comments.size(); ++index) {
            EXPECT_EQ(lines[index + 1].rfind(comments[index], 0), 0U) << lines[index + 1];
        }
        EXPECT_EQ(lines[3], "%%Title: " + name);
        EXPECT_EQ(lines[4], "%%CreationDate: Tue Dec 15 02:22:06 2026");
        EXPECT_EQ(lines.back(), "%%EOF");
        // The copper layers: the box holds the board, the spacing and 5 points.
        if (name.rfind("LAYER", 0) == 0) {
            Layer& layer = *board.design.NormalLayerGroup()[std::stoi(name.substr(5)) - 1];
            const Box declared = DeclaredBox(text);
            const Box computed = ComputedBox(layer);
            EXPECT_EQ(declared.llx, computed.llx);
            EXPECT_EQ(declared.lly, computed.lly);
            EXPECT_EQ(declared.urx, computed.urx);
            EXPECT_EQ(declared.ury, computed.ury);
        }
    }
}

// ---- Read by Ghostscript ----

// Runs a command through the shell; its exit status, and what it wrote on its error output.
struct CommandRun {
    int status = -1;
    std::string errors;
};

CommandRun RunCommand(const std::string& command, const std::filesystem::path& errors) {
    CommandRun run;
    run.status = std::system((command + " 2>'" + errors.string() + "'").c_str());
    run.errors = ReadFile(errors);
    return run;
}

// A picture rendered by Ghostscript at `pixelsPerInch`, cropped to its box; probed in board
// mils, mirrored by the file's own translation when it has one.
struct Rendering {
    CommandRun run;
    PixelImage image{1, 1};
    bool loaded = false;
    Box box;
    int pixelsPerInch = 200;

    // Black where the picture puts copper at board point (x, y) mils, as drawn (x already
    // mirrored when the caller wants the mirrored place).
    bool Black(double xMils, double yMils) const {
        const double xPoints = xMils * 72.0 / 1000.0 - box.llx;
        const double yPoints = box.ury - yMils * 72.0 / 1000.0;
        const int32_t column = static_cast<int32_t>(xPoints * pixelsPerInch / 72.0);
        const int32_t row = static_cast<int32_t>(yPoints * pixelsPerInch / 72.0);
        const uint32_t pixel = image.GetPixel(column, row);
        const int luminance = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        return luminance < 3 * 128;
    }
};

void Render(const std::filesystem::path& file, const std::filesystem::path& renders,
            Rendering& result) {
    result.box = DeclaredBox(ReadFile(file));
    const std::filesystem::path png = renders / (file.filename().string() + ".png");
    result.run = RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r" +
                                std::to_string(result.pixelsPerInch) + " -o '" + png.string() +
                                "' '" + file.string() + "'",
                            renders / (file.filename().string() + ".err"));
    if (std::filesystem::exists(png)) {
        result.image.ReadPNG(png);
        result.loaded = true;
    }
}

// The axis of a mirrored picture (inches): the number before "0.0 translate"; 0 for none.
double MirrorAxis(const std::string& text) {
    const std::size_t at = text.find(" 0.0 translate");
    if (at == std::string::npos) {
        return 0.0;
    }
    const std::size_t start = text.rfind('\r', at) + 1;
    return std::stod(text.substr(start, at - start));
}

struct Probe {
    const char* what;
    double xMils;
    double yMils;
    bool black;
};

TEST_F(PostScriptLayerTest, GhostscriptRendersEveryPictureWithCopperWhereTheBoardPutsIt) {
    parttest::PartBoard board(4);
    BuildMirroredFourLayers(board);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    TemporaryFolder renders;
    // Layer 2 and silk 2 are mirrored: the probes give the board's place, turned over there.
    const std::map<std::string, std::vector<Probe>> probes{
        {"LAYER1.EPS",
         {{"U1's square pad beside its hole", 520, 520, true},
          {"U1's hole", 500, 500, false},
          {"the trace's middle", 700, 500, true},
          {"bare board", 1800, 1300, false},
          {"the via's pad", 1530, 800, true}}},
        {"LAYER2.EPS",
         {{"the flooded copper", 1200, 1300, true},
          {"the trace in the flood", 500, 1200, true},
          {"the trace's island in the flood", 500, 1213, false},
          {"the via's pad", 1530, 800, true},
          {"the via's hole", 1500, 800, false},
          {"the via's island", 1500, 846, false}}},
        {"LAYER3.EPS",
         {{"the plane", 1200, 200, true},
          {"the trace's clearance in the plane", 500, 1300, false},
          {"U1's clearance in the plane", 500, 500, false}}},
        {"LAYER4.EPS",
         {{"S2's turned rectangle", 1000, 1000, true}, {"bare board", 1800, 200, false}}},
    };
    for (const auto& [name, text] : FilesIn(folder.Path())) {
        SCOPED_TRACE(name);
        Rendering rendering;
        Render(folder.Path() / name, renders.Path(), rendering);
        EXPECT_EQ(rendering.run.status, 0);
        EXPECT_EQ(rendering.run.errors, "");
        ASSERT_TRUE(rendering.loaded);
        EXPECT_EQ(rendering.image.Width(),
                  std::lround((rendering.box.urx - rendering.box.llx) * 200.0 / 72.0));
        const auto found = probes.find(name);
        if (found == probes.end()) {
            continue;
        }
        const double axisMils = MirrorAxis(text) * 1000.0;
        for (const Probe& probe : found->second) {
            SCOPED_TRACE(probe.what);
            const double x = axisMils != 0.0 ? axisMils - probe.xMils : probe.xMils;
            EXPECT_EQ(rendering.Black(x, probe.yMils), probe.black);
        }
    }
}

// The mirrored picture of a layer whose copper reaches left of the origin lies inside its box:
// its marks (Ghostscript's bbox device) inside the box it declares.
TEST_F(PostScriptLayerTest, EveryPictureMarksOnlyInsideItsBoxMirroredToo) {
    constexpr int kShift = 1000;
    parttest::PartBoard board(4);
    BuildMirroredFourLayers(board);
    // A pad and a trace left of and below the origin on the mirrored layer 2 and on layer 1.
    AddPath(board.design, 1, "{ -80 -60 W 20 200 -60 }");
    AddPath(board.design, 0, "{ -80 -60 W 20 200 -60 }");
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    TemporaryFolder renders;
    for (const auto& [name, text] : FilesIn(folder.Path())) {
        SCOPED_TRACE(name);
        // The device measures only what falls on its page: the picture is moved well inside a
        // large one, and the measure moved back.
        const CommandRun run =
            RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox -dDEVICEWIDTHPOINTS=4000 "
                       "-dDEVICEHEIGHTPOINTS=4000 -dFIXEDMEDIA -c '" +
                           std::to_string(kShift) + " " + std::to_string(kShift) +
                           " translate' -f '" + (folder.Path() / name).string() + "'",
                       renders.Path() / (name + ".bbox"));
        EXPECT_EQ(run.status, 0);
        const Box declared = DeclaredBox(text);
        Box marked;
        const std::size_t at = run.errors.find("%%BoundingBox: ");
        ASSERT_NE(at, std::string::npos) << run.errors;
        ASSERT_EQ(std::sscanf(run.errors.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &marked.llx,
                              &marked.lly, &marked.urx, &marked.ury),
                  4);
        // An empty picture marks nothing: the device gives an empty box at the page's origin.
        if (marked.llx == 0 && marked.urx == 0 && marked.lly == 0 && marked.ury == 0) {
            continue;
        }
        EXPECT_GE(marked.llx - kShift, declared.llx);
        EXPECT_GE(marked.lly - kShift, declared.lly);
        EXPECT_LE(marked.urx - kShift, declared.urx);
        EXPECT_LE(marked.ury - kShift, declared.ury);
    }
}

} // namespace
