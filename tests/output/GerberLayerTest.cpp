// The photo plots of each layer: boards built in code, each file compared byte for byte with its
// expected file, the photoplot options choosing and mirroring layers, and every file rendered by
// gerbv and probed where pads, traces, clearances and mirrored or rotated shapes must fall.
//
// TAVRIN_REWRITE_EXPECTED=1 in the environment rewrites the expected files instead of comparing
// (review the difference before committing it).
#include "geometry/Layer.h"

#include "PlotBoards.h"

#include "support/ExpectedFiles.h"
#include "support/GerberPlot.h"
#include "support/PlacedParts.h"
#include "support/TemporaryFolder.h"

#include "design/Design.h"
#include "design/GerberOptions.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/TvError.h"
#include "output/GerberFile.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "platform/core/LStr255.h"
#include "platform/draw/PixelImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using parttest::kInch;
using pintest::kMil;
using plotboards::kImageHeight;
using plotboards::kImageWidth;
using plotboards::PlotBoardTest;

using expected::FilesIn;
using expected::ReadFile;

// The photo plots of the shared boards.
class GerberLayerTest : public PlotBoardTest {
protected:
    // Every plot of the design: the four groups as the set writes them, then the paste.
    static void WriteAll(Design& design, const std::filesystem::path& folder) {
        design.NormalLayerGroup().WriteGerber("LAYER", folder, design, kImageWidth, kImageHeight,
                                              true, false);
        design.SilkLayerGroup().WriteGerber("SILK", folder, design, kImageWidth, kImageHeight, true,
                                            false);
        design.MaskLayerGroup().WriteGerber("MASK", folder, design, kImageWidth, kImageHeight, true,
                                            false);
        design.AuxLayerGroup().WriteGerber("AUX", folder, design, kImageWidth, kImageHeight, true,
                                           false);
        design.NormalLayerGroup().WriteSurfaceGerber(folder, design);
    }
};

// Compares the written files with the expected ones of `fixture`, or rewrites those.
void CompareWithExpected(const std::filesystem::path& folder, const std::string& fixture) {
    expected::CompareWithFolder(FilesIn(folder),
                                std::filesystem::path(TAVRIN_GERBER_EXPECTED) / fixture);
}

TEST_F(GerberLayerTest, TwoLayerBoardPlotsAsExpected) {
    parttest::PartBoard board(2);
    BuildTwoLayers(board);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    CompareWithExpected(folder.Path(), "two-layers");
}

TEST_F(GerberLayerTest, FourLayerBoardPlotsAsExpected) {
    parttest::PartBoard board(4);
    BuildFourLayers(board);
    board.design.MyGerberOptions().Set(GerberOptions::NormalLayersFlipEven, true);
    board.design.MyGerberOptions().Set(GerberOptions::SilkLayersFlipEven, true);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    CompareWithExpected(folder.Path(), "four-layers");
}

// ---- Choosing layers ----

// One trace from (100, 100) to (200, 100) mils on every layer of the copper, silk, mask and aux
// groups of a four-layer board whose layer 3 is a plane.
void TraceOnEveryLayer(Design& design) {
    for (LayerGroup* group : {&design.NormalLayerGroup(), &design.SilkLayerGroup(),
                              &design.MaskLayerGroup(), &design.AuxLayerGroup()}) {
        for (int id = 0; id < group->size(); ++id) {
            design.AddPegWeb(CopperBoard::WebOn("{ 100 100 W 5 200 100 }",
                                                LayerReference(group->Type(), id, group), true));
        }
    }
    design.NormalLayerGroup()[2]->SetSignalPlane(true);
}

// The files written, in name order, a mirrored one marked with "~".
std::string FilesWritten(const std::filesystem::path& folder) {
    std::string list;
    for (const auto& [name, text] : FilesIn(folder)) {
        const bool mirrored = text.find("X019Y001D02") != std::string::npos;
        const bool upright = text.find("X001Y001D02") != std::string::npos;
        EXPECT_NE(mirrored, upright) << name;
        list += (list.empty() ? "" : " ") + name.substr(0, name.find('.')) + (mirrored ? "~" : "");
    }
    return list;
}

TEST_F(GerberLayerTest, TheOptionsChooseAndMirrorLayersByClass) {
    using Flag = GerberOptions::Flag;
    struct Case {
        const char* name;
        std::vector<std::pair<Flag, bool>> flags;
        const char* files;
    };
    const Case cases[] = {
        {"every layer, none mirrored",
         {},
         "AUX1 AUX2 LAYER1 LAYER2 LAYER3 LAYER4 MASK1 MASK2 SILK1 SILK2"},
        {"no normal copper: the plane alone",
         {{GerberOptions::NormalLayers, false}},
         "AUX1 AUX2 LAYER3 MASK1 MASK2 SILK1 SILK2"},
        {"no planes",
         {{GerberOptions::PlaneLayers, false}},
         "AUX1 AUX2 LAYER1 LAYER2 LAYER4 MASK1 MASK2 SILK1 SILK2"},
        {"normal odd layers mirrored, not the odd plane",
         {{GerberOptions::NormalLayersFlipOdd, true}},
         "AUX1 AUX2 LAYER1~ LAYER2 LAYER3 LAYER4 MASK1 MASK2 SILK1 SILK2"},
        {"normal even layers mirrored",
         {{GerberOptions::NormalLayersFlipEven, true}},
         "AUX1 AUX2 LAYER1 LAYER2~ LAYER3 LAYER4~ MASK1 MASK2 SILK1 SILK2"},
        {"odd planes mirrored",
         {{GerberOptions::PlaneLayersFlipOdd, true}},
         "AUX1 AUX2 LAYER1 LAYER2 LAYER3~ LAYER4 MASK1 MASK2 SILK1 SILK2"},
        {"even planes mirrored: the plane is odd",
         {{GerberOptions::PlaneLayersFlipEven, true}},
         "AUX1 AUX2 LAYER1 LAYER2 LAYER3 LAYER4 MASK1 MASK2 SILK1 SILK2"},
        {"no silk: aux follows",
         {{GerberOptions::SilkLayers, false}},
         "LAYER1 LAYER2 LAYER3 LAYER4 MASK1 MASK2"},
        {"even silk mirrored: aux follows",
         {{GerberOptions::SilkLayersFlipEven, true}},
         "AUX1 AUX2~ LAYER1 LAYER2 LAYER3 LAYER4 MASK1 MASK2 SILK1 SILK2~"},
        {"odd silk mirrored: aux follows",
         {{GerberOptions::SilkLayersFlipOdd, true}},
         "AUX1~ AUX2 LAYER1 LAYER2 LAYER3 LAYER4 MASK1 MASK2 SILK1~ SILK2"},
        {"no mask",
         {{GerberOptions::SolderMaskLayers, false}},
         "AUX1 AUX2 LAYER1 LAYER2 LAYER3 LAYER4 SILK1 SILK2"},
        {"odd mask mirrored",
         {{GerberOptions::SolderMaskLayersFlipOdd, true}},
         "AUX1 AUX2 LAYER1 LAYER2 LAYER3 LAYER4 MASK1~ MASK2 SILK1 SILK2"},
        {"even mask mirrored",
         {{GerberOptions::SolderMaskLayersFlipEven, true}},
         "AUX1 AUX2 LAYER1 LAYER2 LAYER3 LAYER4 MASK1 MASK2~ SILK1 SILK2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parttest::PartBoard board(4);
        TraceOnEveryLayer(board.design);
        for (const auto& [flag, on] : c.flags) {
            board.design.MyGerberOptions().Set(flag, on);
        }
        TemporaryFolder folder;
        Design& design = board.design;
        design.NormalLayerGroup().WriteGerber("LAYER", folder.Path(), design, kImageWidth,
                                              kImageHeight, false, false);
        design.SilkLayerGroup().WriteGerber("SILK", folder.Path(), design, kImageWidth,
                                            kImageHeight, false, false);
        design.MaskLayerGroup().WriteGerber("MASK", folder.Path(), design, kImageWidth,
                                            kImageHeight, false, false);
        design.AuxLayerGroup().WriteGerber("AUX", folder.Path(), design, kImageWidth, kImageHeight,
                                           false, false);
        EXPECT_EQ(FilesWritten(folder.Path()), c.files);
    }
}

// ---- Edge cases of one layer ----

TEST_F(GerberLayerTest, PolarityChangesOnlyWhereCopperIsPouredOrAPlaneLies) {
    struct Case {
        const char* name;
        bool copperFlood;
        bool floodWeb;
        bool plane;
        int clearBlocks;
        int darkBlocks;
        int regions;
    };
    const Case cases[] = {
        {"plain copper", false, false, false, 0, 0, 0},
        {"copper flood: background and islands", true, false, false, 1, 1, 1},
        {"a pour: its region and islands", false, true, false, 1, 1, 1},
        // A plane is copper with its content cut out; never islands, even round a pour.
        {"a plane with a pour", false, true, true, 1, 0, 2},
    };
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parttest::PartBoard board(4);
        Design& design = board.design;
        Layer& layer = *design.NormalLayerGroup()[1];
        layer.SetDefaultSpacing(10 * kMil);
        design.AddPegWeb(CopperBoard::WebOn("{ 300 300 W 10 S 10 600 300 }",
                                            LayerReference('L', 1, &design.NormalLayerGroup()),
                                            true));
        if (c.floodWeb) {
            PegWeb* pour =
                CopperBoard::WebOn("{ 100 100 W 0 900 100 900 900 100 900 100 100 }",
                                   LayerReference('L', 1, &design.NormalLayerGroup()), true);
            pour->SetFlood(true);
            design.AddPegWeb(pour);
        }
        layer.SetSignalPlane(c.plane);
        layer.SetCopperFlood(c.copperFlood);
        TemporaryFolder folder;
        layer.WriteGerber("LAYER", folder.Path(), design, false, kImageWidth, kImageHeight, false,
                          false);
        const std::string text = ReadFile(folder.Path() / "LAYER2.GBR");
        EXPECT_EQ(count(text, "%LPC*%"), c.clearBlocks);
        EXPECT_EQ(count(text, "%LPD*%"), c.darkBlocks);
        EXPECT_EQ(count(text, "G36*"), c.regions);
        // Island apertures are registered only when islands are drawn: the trace's 30-mil one.
        EXPECT_EQ(text.find("C,0.0300") != std::string::npos, c.clearBlocks == 1 && !c.plane);
    }
}

TEST_F(GerberLayerTest, APadOfNoSizeIsNeitherRegisteredNorDrawn) {
    parttest::PartBoard board(2);
    board.families.Add("Z", PadType::BuildPad('C', 0, 0, 0, 0.0),
                       PadType::BuildPad('C', 0, 0, 0, 0.0));
    Part* type = board.Type("Z");
    board.AddPin(*type, "Pin 1 { Z Z Z 0 0 20 P }");
    board.Place(*type, "Z1", Peg(500 * kMil, 500 * kMil));
    TemporaryFolder folder;
    board.design.NormalLayerGroup()[0]->WriteGerber("LAYER", folder.Path(), board.design, false,
                                                    kImageWidth, kImageHeight, false, false);
    const std::string text = ReadFile(folder.Path() / "LAYER1.GBR");
    EXPECT_EQ(text.find("%ADD"), std::string::npos) << text;
    EXPECT_EQ(text.find("D03"), std::string::npos) << text;
}

TEST_F(GerberLayerTest, APlotLeavesTheLibraryAsItWas) {
    parttest::PartBoard board(2);
    const std::size_t types = board.design.LibraryParts().size();
    TemporaryFolder folder;
    board.design.NormalLayerGroup()[0]->WriteGerber("LAYER", folder.Path(), board.design, false,
                                                    kImageWidth, kImageHeight, false, false);
    EXPECT_EQ(board.design.LibraryParts().size(), types);
    EXPECT_EQ(board.design.GetLibraryPart("'_'"), nullptr);
}

TEST_F(GerberLayerTest, ASurfacePadOnAPlaneGetsPasteOnItsCopperShape) {
    parttest::PartBoard board(2);
    Part* type = board.Type("SM");
    board.AddPin(*type, "Pin 1 { B 0 0 0 0 0 P }");
    Part* part = board.Place(*type, "S1", Peg(500 * kMil, 500 * kMil));
    board.design.NormalLayerGroup()[0]->SetSignalPlane(true);
    PinPeg& pad = PadOf(*part, 0, 0);
    pad.SetPlanePadType(PadType::BuildPad('C', 80 * kMil, 80 * kMil, 10 * kMil, 0.0));
    pad.SetSurround(PinPeg::kTiedKey | 0x0F);
    TemporaryFolder folder;
    board.design.NormalLayerGroup()[0]->WriteSurfaceGerber(folder.Path(), board.design);
    const std::string text = ReadFile(folder.Path() / "SPASTE1.GBR");
    EXPECT_NE(text.find("%ADD10R,0.0600X0.0600*%"), std::string::npos) << text;
    EXPECT_NE(text.find("G54D10*X005Y005D03*"), std::string::npos) << text;
}

TEST_F(GerberLayerTest, AFailedPlotLeavesTheOldFile) {
    parttest::PartBoard board(2);
    TemporaryFolder folder;
    const std::filesystem::path old = folder.Write("LAYER1.GBR", "old plot");
    // Copper 100 inches out cannot be written in the 2.4 format.
    board.design.AddPegWeb(
        CopperBoard::WebOn("{ 100 100 W 10 100001 100 }",
                           LayerReference('L', 0, &board.design.NormalLayerGroup()), true));
    EXPECT_THROW(board.design.NormalLayerGroup()[0]->WriteGerber("LAYER", folder.Path(),
                                                                 board.design, false, kImageWidth,
                                                                 kImageHeight, false, false),
                 WriteError);
    EXPECT_EQ(ReadFile(old), "old plot");
    EXPECT_EQ(folder.Entries(), 1u);
}

// ---- Pad outlines read back ----

// How far a convex outline reaches from its centre along a unit direction (its support value),
// in dots: two outlines that reach alike in every direction of a fine fan are the same outline.
using Reach = std::function<double(double, double)>;

// A rectangle width by height turned by `degrees`.
Reach RectangleReach(double width, double height, double degrees) {
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return [=](double ux, double uy) {
        return std::fabs(width / 2 * (ux * c + uy * s)) +
               std::fabs(height / 2 * (-ux * s + uy * c));
    };
}

// An obround width by height turned by `degrees`: a stroke as wide as its short side.
Reach ObroundReach(double width, double height, double degrees) {
    const double radians = degrees * M_PI / 180.0 + (width >= height ? 0.0 : M_PI / 2);
    const double longSide = std::max(width, height);
    const double shortSide = std::min(width, height);
    return [=](double ux, double uy) {
        return (longSide - shortSide) / 2 *
                   std::fabs(ux * std::cos(radians) + uy * std::sin(radians)) +
               shortSide / 2;
    };
}

// The outline the model gives the pad: a rectangle's is its outline's corners (the copper's
// clearances are taken from them); a round pad, an obround and a hexagon (shown and plotted as an
// obround) are their kind, sizes and turn.
Reach ModelReach(const PadType& pad) {
    switch (pad.GetTypeDesignator()) {
    case 'C':
        return ObroundReach(pad.Width(), pad.Width(), 0.0);
    case 'R':
        return [corners = pad.VertexTable()](double ux, double uy) {
            double reach = -1e300;
            for (const Peg& corner : corners) {
                reach = std::max(reach, corner.X() * ux + corner.Y() * uy);
            }
            return reach;
        };
    default:
        return ObroundReach(pad.Width(), pad.Height(), pad.Rotation());
    }
}

// One plotted shape: its centre and its reach about it.
struct PlottedShape {
    gerbertest::PlotPoint centre;
    Reach reach;
};

// Every flash and stroke of the plot as a shape.
std::vector<PlottedShape> PlottedShapes(const gerbertest::Plot& plot) {
    std::vector<PlottedShape> shapes;
    for (const gerbertest::Flash& flash : plot.flashes) {
        const gerbertest::Aperture& aperture = plot.ApertureOf(flash.dCode);
        switch (aperture.shape) {
        case 'C':
            shapes.push_back({flash.at, ObroundReach(aperture.width, aperture.width, 0.0)});
            break;
        case 'R':
            shapes.push_back({flash.at, RectangleReach(aperture.width, aperture.height, 0.0)});
            break;
        case 'M':
            shapes.push_back({flash.at, RectangleReach(aperture.width, aperture.height,
                                                       aperture.rotationDegrees)});
            break;
        default:
            shapes.push_back({flash.at, ObroundReach(aperture.width, aperture.height, 0.0)});
        }
    }
    for (const gerbertest::Stroke& stroke : plot.strokes) {
        const gerbertest::Aperture& aperture = plot.ApertureOf(stroke.dCode);
        const double dx = stroke.to.x - stroke.from.x;
        const double dy = stroke.to.y - stroke.from.y;
        const double length = std::hypot(dx, dy);
        const double degrees = std::atan2(dy, dx) * 180.0 / M_PI;
        shapes.push_back({{(stroke.from.x + stroke.to.x) / 2, (stroke.from.y + stroke.to.y) / 2},
                          ObroundReach(length + aperture.width, aperture.width, degrees)});
    }
    return shapes;
}

// The largest difference of the two reaches over a fan of 32 directions, in dots.
double LargestDifference(const Reach& a, const Reach& b) {
    double largest = 0.0;
    for (int step = 0; step < 32; ++step) {
        const double radians = step * M_PI / 16;
        largest = std::max(largest, std::fabs(a(std::cos(radians), std::sin(radians)) -
                                              b(std::cos(radians), std::sin(radians))));
    }
    return largest;
}

// The outline a part's type gives a pad, where the part puts it: mirrored left to right on the
// back, then turned by the part's rotation.
Reach PlacedTypeReach(const PadType& typePad, bool back, double turnDegrees) {
    const double rotation = (back ? -typePad.Rotation() : typePad.Rotation()) + turnDegrees;
    switch (typePad.GetTypeDesignator()) {
    case 'C':
        return ObroundReach(typePad.Width(), typePad.Width(), 0.0);
    case 'R':
        return RectangleReach(typePad.Width(), typePad.Height(), rotation);
    default:
        return ObroundReach(typePad.Width(), typePad.Height(), rotation);
    }
}

// A shape read from a plot mirrored about x = mirrorX, put back where the board has it.
PlottedShape Unmirrored(const PlottedShape& shape, double mirrorX) {
    return {{mirrorX - shape.centre.x, shape.centre.y},
            [reach = shape.reach](double ux, double uy) { return reach(-ux, uy); }};
}

// Every pad shape of a surface pin, upright and turned in its type, on both sides at turns of 0,
// 30, 90, 135 and 270 degrees: the pad the model gives the part (which the board view draws) is
// the type's pad mirrored on the back and turned with the part, and so is each pad read back from
// its copper plot, plain and mirrored, and from its paste plot.
TEST_F(GerberLayerTest, EveryPlottedPadIsThePadOfItsPlacedType) {
    parttest::PartBoard board(2);
    struct Shape {
        const char* tag;
        const PadType* pad;
    };
    const Shape shapes[] = {
        {"CI", PadType::BuildPad('C', 40 * kMil, 40 * kMil, 0, 0.0)},
        {"OV", PadType::BuildPad('O', 60 * kMil, 30 * kMil, 0, 0.0)},
        {"RE", PadType::BuildPad('R', 60 * kMil, 30 * kMil, 0, 0.0)},
        {"HX", PadType::BuildPad('H', 60 * kMil, 30 * kMil, 0, 0.0)},
        {"OT", PadType::BuildPad('O', 60 * kMil, 30 * kMil, 0, 20.0)},
        {"RT", PadType::BuildPad('R', 60 * kMil, 30 * kMil, 0, 20.0)},
        {"HT", PadType::BuildPad('H', 60 * kMil, 30 * kMil, 0, 20.0)},
    };
    const double turns[] = {0.0, 30.0, 90.0, 135.0, 270.0};
    struct Placed {
        std::string name;
        Part* part;
        Reach expected;
    };
    std::vector<Placed> placed;
    int row = 0;
    for (const Shape& shape : shapes) {
        board.families.Add(shape.tag, shape.pad, shape.pad);
        Part* type = board.Type(shape.tag);
        board.AddPin(*type, (std::string("Pin 1 { ") + shape.tag + " 0 0 0 0 0 U }").c_str());
        for (const bool back : {false, true}) {
            int column = 0;
            for (const double turn : turns) {
                const std::string name = std::string(shape.tag) + (back ? " back " : " front ") +
                                         std::to_string(static_cast<int>(turn));
                const Peg at((200 + 150 * column) * kMil, (100 + 150 * row) * kMil);
                placed.push_back({name, board.Place(*type, name, at, turn, back),
                                  PlacedTypeReach(*shape.pad, back, turn)});
                ++column;
            }
            ++row;
        }
    }
    const int32_t size = 3 * kInch;
    TemporaryFolder plain;
    board.design.NormalLayerGroup().WriteGerber("LAYER", plain.Path(), board.design, size, size,
                                                false, false);
    board.design.NormalLayerGroup().WriteSurfaceGerber(plain.Path(), board.design);
    TemporaryFolder mirrored;
    board.design.MyGerberOptions().Set(GerberOptions::NormalLayersFlipOdd, true);
    board.design.MyGerberOptions().Set(GerberOptions::NormalLayersFlipEven, true);
    board.design.NormalLayerGroup().WriteGerber("LAYER", mirrored.Path(), board.design, size, size,
                                                false, false);

    struct Plot {
        const char* name;
        std::filesystem::path file;
        int layer;
        bool mirrored;
    };
    const Plot plots[] = {
        {"front copper", plain.Path() / "LAYER1.GBR", 0, false},
        {"back copper", plain.Path() / "LAYER2.GBR", 1, false},
        {"front paste", plain.Path() / "SPASTE1.GBR", 0, false},
        {"back paste", plain.Path() / "SPASTE2.GBR", 1, false},
        {"front copper mirrored", mirrored.Path() / "LAYER1.GBR", 0, true},
        {"back copper mirrored", mirrored.Path() / "LAYER2.GBR", 1, true},
    };
    for (const Plot& plot : plots) {
        SCOPED_TRACE(plot.name);
        std::vector<PlottedShape> shapesRead =
            PlottedShapes(gerbertest::ParsePlot(ReadFile(plot.file)));
        if (plot.mirrored) {
            for (PlottedShape& shape : shapesRead) {
                shape = Unmirrored(shape, size);
            }
        }
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.name);
            const PinPeg* pad = p.part->Pins().front()->PegOnLayerNumber(plot.layer);
            const bool onThisSide = pad != nullptr && pad->padType() != nullptr;
            ASSERT_EQ(onThisSide, p.part->FrontSide() == (plot.layer == 0));
            if (!onThisSide) {
                continue;
            }
            // The model's pad, to the rounding of the turned outline's corners.
            EXPECT_LT(LargestDifference(ModelReach(*pad->padType()), p.expected), 4.0);
            const PlottedShape* found = nullptr;
            for (const PlottedShape& shape : shapesRead) {
                if (std::hypot(shape.centre.x - pad->X(), shape.centre.y - pad->Y()) < 300.0) {
                    ASSERT_EQ(found, nullptr) << "two shapes at the pad";
                    found = &shape;
                }
            }
            ASSERT_NE(found, nullptr) << "no shape at the pad";
            // A coordinate and a size are each rounded to a ten-thousandth of an inch.
            EXPECT_LT(LargestDifference(found->reach, p.expected), 400.0);
        }
    }
}

// ---- Rendered by gerbv ----

// A plot rendered to PNG by gerbv: the origin at the image's lower left, 1000 pixels an inch, the
// board image's size; copper black on white.
struct Rendering {
    int exitStatus = -1;
    std::string messages;
    PixelImage image{1, 1};
    bool loaded = false;

    // Dark where the plot puts copper: board point (x, y) in mils.
    bool Dark(int xMils, int yMils) const {
        const int32_t row = kImageHeight / kMil - 1 - yMils;
        const uint32_t pixel = image.GetPixel(xMils, row);
        const int luminance = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        return luminance < 3 * 128;
    }
};

void Render(const std::filesystem::path& plot, const std::filesystem::path& folder,
            Rendering& result) {
    const std::filesystem::path png = folder / (plot.filename().string() + ".png");
    const std::filesystem::path messages = folder / (plot.filename().string() + ".txt");
    const std::string command =
        "gerbv --export=png --output='" + png.string() +
        "' --dpi=1000 --border=0 --origin=0x0 --window_inch=2x1.5 --foreground=#000000 "
        "--background=#ffffff '" +
        plot.string() + "' >'" + messages.string() + "' 2>&1";
    result.exitStatus = std::system(command.c_str());
    result.messages = ReadFile(messages);
    if (std::filesystem::exists(png)) {
        result.image.ReadPNG(png);
        result.loaded = true;
    }
}

struct Probe {
    const char* what;
    int xMils;
    int yMils;
    bool dark;
};

// Renders every plot of the folder, each without complaint, and probes the named ones.
void RenderAndProbe(const std::filesystem::path& folder,
                    const std::map<std::string, std::vector<Probe>>& probes) {
    TemporaryFolder renders;
    for (const auto& [name, text] : FilesIn(folder)) {
        SCOPED_TRACE(name);
        Rendering rendering;
        Render(folder / name, renders.Path(), rendering);
        EXPECT_EQ(rendering.exitStatus, 0);
        // gerbv takes a plot that defines no aperture for the older dialect and says so.
        if (text.find("%ADD") != std::string::npos) {
            EXPECT_EQ(rendering.messages, "");
        } else {
            EXPECT_EQ(rendering.messages.find("CRITICAL"), std::string::npos) << rendering.messages;
        }
        ASSERT_TRUE(rendering.loaded);
        ASSERT_EQ(rendering.image.Width(), kImageWidth / kMil);
        ASSERT_EQ(rendering.image.Height(), kImageHeight / kMil);
        const auto found = probes.find(name);
        if (found == probes.end()) {
            continue;
        }
        for (const Probe& probe : found->second) {
            SCOPED_TRACE(probe.what);
            EXPECT_EQ(rendering.Dark(probe.xMils, probe.yMils), probe.dark);
        }
    }
}

// The corners of S1's pad turned by 30 degrees (60 by 30 mils at (1000, 500)): 24 mils along its
// long axis and 7 across, which only that turn covers, and the same point turned the other way.
constexpr int kTurnedX = 17;
constexpr int kTurnedY = 18;

TEST_F(GerberLayerTest, TwoLayerPlotsRenderWherePadsTracesAndClearancesLie) {
    if (std::system("command -v gerbv >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "gerbv is not installed";
    }
    parttest::PartBoard board(2);
    BuildTwoLayers(board);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    RenderAndProbe(
        folder.Path(),
        {{"LAYER1.GBR",
          {{"square pad centre", 500, 500, true},
           {"trace midpoint", 700, 500, true},
           {"trace after its bend", 800, 600, true},
           {"bare board", 300, 300, false},
           {"zero-length trace", 1200, 300, true},
           {"stub shorter than the output shows", 1300, 300, true},
           {"turned rectangle's corner", 1000 + kTurnedX, 500 + kTurnedY, true},
           {"the corner of the other turn", 1000 + kTurnedX, 500 - kTurnedY, false},
           {"turned obround's end", 1150 + 14, 500 + 14, true},
           {"beside the turned obround", 1150 + 18, 500 - 18, false},
           {"via", 1500, 800, true}}},
         {"LAYER2.GBR",
          {{"pour", 1000, 1300, true},
           {"outside the pour", 50, 50, false},
           {"trace in the pour", 500, 1200, true},
           {"the trace's island", 500, 1211, false},
           {"pad in the pour", 500, 500, true},
           {"the pad's island", 500, 500 + 38, false},
           {"via tied by a spoke", 1500, 800 + 45, true},
           {"via island without a spoke", 1500, 800 - 45, false}}},
         {"SILK1.GBR", {{"U1's label", 500, 625, true}, {"under the label", 500, 500, false}}},
         {"SPASTE1.GBR",
          {{"surface pad", 1000, 500, true},
           {"through-hole pad", 500, 500, false},
           {"back surface pad", 1000, 1000, false}}},
         {"SPASTE2.GBR", {{"back surface pad", 1000, 1000, true}}}});
}

TEST_F(GerberLayerTest, FourLayerPlotsRenderFloodsPlanesAndMirroredLayers) {
    if (std::system("command -v gerbv >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "gerbv is not installed";
    }
    parttest::PartBoard board(4);
    BuildFourLayers(board);
    board.design.MyGerberOptions().Set(GerberOptions::NormalLayersFlipEven, true);
    TemporaryFolder folder;
    WriteAll(board.design, folder.Path());
    // Layers 2 and 4 are mirrored about the image's width: x becomes 2000 - x mils.
    RenderAndProbe(folder.Path(), {{"LAYER2.GBR",
                                    {{"copper flood", 1950, 50, true},
                                     {"trace in the flood (mirrored)", 2000 - 500, 1200, true},
                                     {"its island", 2000 - 500, 1211, false},
                                     {"thermal pad (mirrored)", 2000 - 500, 500, true}}},
                                   {"LAYER3.GBR",
                                    {{"plane", 100, 100, true},
                                     {"via's clearance", 1500, 800, false},
                                     {"trace's clearance", 500, 1300, false},
                                     {"pad tied to the plane", 600, 500, true}}},
                                   {"LAYER4.GBR",
                                    {{"U1 pad (mirrored)", 2000 - 500, 500, true},
                                     {"where U1 would lie unmirrored", 500, 500, false},
                                     // S2's pad, mirrored on the back, is seen from below
                                     // as its type has it.
                                     {"turned rectangle's corner on the back (mirrored)",
                                      2000 - 1000 + kTurnedX, 1000 + kTurnedY, true},
                                     {"the corner of the other turn (mirrored)",
                                      2000 - 1000 + kTurnedX, 1000 - kTurnedY, false}}}});
}

} // namespace
