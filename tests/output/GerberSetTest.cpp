// The whole Gerber set of a design: the options dialog in front of it, every file of a board
// against the expected files, the plots and both drill files rendered by gerbv, the set written
// twice, a set that fails part-way, the files of an earlier set that this one does not write, the
// missing-glyph alert once per set, every hole on its pads from the datum, the comments of
// mirrored and empty films, and labels drawn with the built-in glyphs.
//
// TAVRIN_REWRITE_EXPECTED=1 in the environment rewrites the expected files instead of comparing
// (review the difference before committing it).
#include "support/CopperFixture.h"
#include "support/ExpectedFiles.h"
#include "support/FileContents.h"
#include "support/GerberPlot.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestSupport.h"

#include "LargeDesign.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/GerberOptions.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/TextPart.h"
#include "platform/draw/PixelImage.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/UCursor.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;
// The board of the fixtures: 2 by 1.5 inches.
const char* const kBoardSize = "View { Width 2 Height 1.5 }\n";

using expected::ReadFile;

// The entry names of the folder, in name order, separated by blanks.
std::string Listing(const std::filesystem::path& folder) {
    std::string listing;
    for (const auto& [name, bytes] : FolderContents(folder)) {
        listing += (listing.empty() ? "" : " ") + name;
    }
    return listing;
}

// Stroke glyphs for the labels and the probe text, two mils wide at their own size (14 units).
const char* const kGlyphs = "Type 'U' { Path Silk { 0 14 W 2 0 0 12 0 12 14 } }\n"
                            "Type 'R' { Path Silk { 0 0 W 2 0 14 12 14 12 7 0 7 12 0 } }\n"
                            "Type 'V' { Path Silk { 0 14 W 2 6 0 12 14 } }\n"
                            "Type '1' { Path Silk { 6 0 W 2 6 14 } }\n"
                            "Type '2' { Path Silk { 0 14 W 2 12 14 12 7 0 7 0 0 12 0 } }\n";

// A four-layer board 2 by 1.5 inches: a DIP with a square pin 1 and round pins (32 mil plated),
// two resistors, one on the back turned 90 degrees, a via (20 mil plated) and a 125 mil unplated
// mounting hole; two nets, traces on the front, an inner and the back layer, layer 3 a plane of
// net N2; names on the front and back silk, the outline on the front aux layer.
const char* const kBoardParts =
    "Type OUTLINE { Path FrontAux { 10 10 W 5 1990 10 1990 1490 10 1490 10 10 } }\n"
    "Type DIP4 { Pad S { Rectangle 60 60 } Pad A { Circle 60 }\n"
    "  Pin 1 { S S S 0 0 32 P } Pin 2 { A A A 100 0 32 P }\n"
    "  Pin 3 { A A A 100 300 32 P } Pin 4 { A A A 0 300 32 P }\n"
    "  NameData { 50 -20 360 0 } ValueData { 40 -20 -100 0 } }\n"
    "Type R0805 { Pad A { Rectangle 50 60 }\n"
    "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U }\n"
    "  Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
    "  NameData { 40 -80 60 0 } ValueData { 30 -80 -100 0 } }\n"
    "Type VIA { Pad V { Circle 40 } Pin 1 { V V V 0 0 20 P } }\n"
    "Type HOLE { Pad M { Circle 160 } Pin 1 { M M M 0 0 125 U } }\n"
    "Part OUTLINE { Name BOARD Loc { 0 0 } }\n"
    "Part DIP4 { Name U1 Value LM358 Loc { 500 500 } }\n"
    "Part R0805 { Name R1 Value 10k Loc { 1200 500 } }\n"
    "Part R0805 { Name R2 Value 10k Loc { 1200 1000 Back 90 } }\n"
    "Part VIA { Name V1 Loc { 900 900 } }\n"
    "Part HOLE { Name MH1 Loc { 1800 1300 } }\n"
    "Signal N1 { U1-1 R1-1 V1-1 }\n"
    "Signal N2 { U1-2 R2-2 U1-3 }\n";

const char* const kBoardCopper = "Layer 3 { Plane PlaneSignal N2 }\n"
                                 "Path L 1 { W 10 S 10 P U1-1 500 500 800 500 P R1-1 1160 500 }\n"
                                 "Path L 2 { W 10 S 10 P V1-1 900 900 500 900 }\n"
                                 "Path L 4 { W 12 S 10 300 1300 800 1300 }\n";

std::string FourLayerBoard() {
    return std::string("Setup { Layers 4 }\n") + kBoardSize + kGlyphs + kBoardParts + kBoardCopper;
}

// The same parts on two layers.
std::string TwoLayerBoard() {
    return std::string("Setup { Layers 2 }\n") + kBoardSize + kGlyphs + kBoardParts +
           "Path L 1 { W 10 S 10 P U1-1 500 500 800 500 P R1-1 1160 500 }\n";
}

// Surface parts only: no drilled hole.
const char* const kSurfaceBoard = "Setup { Layers 2 }\n"
                                  "Type R0805 { Pad A { Rectangle 50 60 }\n"
                                  "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U } }\n"
                                  "Part R0805 { Name R1 Value 10k Loc { 500 400 } }\n"
                                  "Signal N1 { R1-1 }\n";

// The files of the four-layer board's set with the default options.
const char* const kFourLayerSet =
    "AUX1.GBR AUX2.GBR BOM.TXT DRILL.TXT HoleReport.txt IPC356.TXT LAYER1.GBR LAYER2.GBR "
    "LAYER3.GBR LAYER4.GBR MASK1.GBR MASK2.GBR NPTH.TXT PIK.TXT SILK1.GBR SILK2.GBR SPASTE1.GBR "
    "SPASTE4.GBR";

// No copper, pin, net, part or undo record may be left once a test's designs are gone; the
// shapes go after each test. The headless session shows the cursor, answers the options dialog
// and records the alerts; the application is the dialog's super-commander.
class GerberSetTest : public CopperTest {
protected:
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
        TextPart::reportNotInLib = false;
        UCursor::Reset();
    }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

// A design read from `text`, shown in a headless board view as a document shows one.
struct Board {
    explicit Board(const std::string& text) {
        view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view);
        DoOp::FlushAll();
    }

    // The set with the options as they stand, names shown, values not.
    void WriteSet(const std::filesystem::path& folder) {
        design.WriteGerberSet(folder, true, false);
    }
    // The Gerber command's writer, with its dialog under `super`.
    void WriteGerber(const std::filesystem::path& folder, LCommander* super) {
        design.WriteGerber(folder, true, false, super);
    }

    Design design;
    viewtest::TestView view;
};

// Compares the folder's files with the expected files, or rewrites those.
void CompareWithExpected(const std::filesystem::path& folder) {
    expected::CompareWithFolder(expected::FilesIn(folder), TAVRIN_GERBERSET_EXPECTED);
}

// ---- The set of a board ----

TEST_F(GerberSetTest, TheSetOfABoardIsTheExpectedFiles) {
    Board board(FourLayerBoard());
    TemporaryFolder folder;
    board.WriteSet(folder.Path());
    EXPECT_EQ(Listing(folder.Path()), kFourLayerSet);
    CompareWithExpected(folder.Path());
}

TEST_F(GerberSetTest, WritingTheSetTwiceGivesTheSameFiles) {
    Board board(FourLayerBoard());
    TemporaryFolder folder;
    board.WriteSet(folder.Path());
    const auto first = FolderContents(folder.Path());
    board.WriteSet(folder.Path());
    EXPECT_EQ(FolderContents(folder.Path()), first);
}

// ---- The options dialog ----

int32_t PaneOf(GerberOptions::Flag flag) {
    return GerberOptions::DialogPaneIDs()[flag];
}

TEST_F(GerberSetTest, TheOptionsDialogChoosesTheLayersOrEndsTheCommand) {
    using Flag = GerberOptions::Flag;
    struct Case {
        const char* name;
        std::vector<std::pair<Flag, bool>> changes;
        MessageT button;
        const char* files;
    };
    const Case cases[] = {
        {"Cancel writes nothing", {{GerberOptions::NormalLayers, false}}, msg_Cancel, ""},
        {"OK as shown: the whole set", {}, msg_OK, kFourLayerSet},
        {"OK without silk (and aux) or planes",
         {{GerberOptions::SilkLayers, false}, {GerberOptions::PlaneLayers, false}},
         msg_OK,
         "BOM.TXT DRILL.TXT HoleReport.txt IPC356.TXT LAYER1.GBR LAYER2.GBR LAYER4.GBR MASK1.GBR "
         "MASK2.GBR NPTH.TXT PIK.TXT SPASTE1.GBR SPASTE4.GBR"},
        // The drill file, the reports and the paste files do not depend on the options.
        {"OK with every output off",
         {{GerberOptions::NormalLayers, false},
          {GerberOptions::PlaneLayers, false},
          {GerberOptions::SilkLayers, false},
          {GerberOptions::SolderMaskLayers, false}},
         msg_OK,
         "BOM.TXT DRILL.TXT HoleReport.txt IPC356.TXT NPTH.TXT PIK.TXT SPASTE1.GBR SPASTE4.GBR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(FourLayerBoard());
        board.design.MyGerberOptions().Set(GerberOptions::SilkLayersFlipOdd, true);
        GerberOptions expected = board.design.MyGerberOptions();
        DialogAnswer& answer = backend.AnswerDialog(GerberOptions::kDialogLayoutID);
        for (const auto& [flag, on] : c.changes) {
            answer.SetValue(PaneOf(flag), on ? 1 : 0);
            if (c.button == msg_OK) {
                expected.Set(flag, on);
            }
        }
        answer.Press(c.button);
        UCursor::Set(kCrossCursor);
        const std::size_t cursorsBefore = backend.CursorHistory().size();
        TemporaryFolder folder;
        board.WriteGerber(folder.Path(), &app);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(board.design.MyGerberOptions(), expected);
        EXPECT_EQ(Listing(folder.Path()), c.files);
        // The watch first; a set is written under it; the cursor from before comes back.
        const std::vector<ResIDT>& cursors = backend.CursorHistory();
        ASSERT_GT(cursors.size(), cursorsBefore + 1);
        EXPECT_EQ(cursors[cursorsBefore], kWatchCursor);
        if (c.button == msg_OK) {
            EXPECT_EQ(cursors.end()[-2], kWatchCursor);
        }
        EXPECT_EQ(cursors.back(), kCrossCursor);
    }
}

// ---- Failures and earlier sets ----

TEST_F(GerberSetTest, ASetThatFailsPartWayLeavesThePreviousSetWhole) {
    struct Case {
        const char* name;
        // Makes the fault in the folder holding the previous set, or in the board.
        void (*fault)(const std::filesystem::path& folder, Design& design);
        const char* message;
    };
    const Case cases[] = {
        {"a set file's name taken by a folder",
         [](const std::filesystem::path& folder, Design&) {
             std::filesystem::create_directory(folder / "LAYER3.GBR");
         },
         "Write Error: LAYER3.GBR: Is a directory"},
        // Copper 100 inches out cannot be written in the plots' number format: the second layer
        // fails after the first was written.
        {"a plot that cannot be written",
         [](const std::filesystem::path&, Design& design) {
             design.AddPegWeb(CopperBoard::WebOn("{ 100 100 W 10 100001 100 }",
                                                 LayerReference('L', 1, &design.NormalLayerGroup()),
                                                 true));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        {
            Board previous(TwoLayerBoard());
            previous.WriteSet(folder.Path());
        }
        folder.Write("notes.txt", "mine");
        Board board(FourLayerBoard());
        c.fault(folder.Path(), board.design);
        const auto before = FolderContents(folder.Path());
        backend.AnswerDialog(GerberOptions::kDialogLayoutID).Press(msg_OK);
        UCursor::Set(kCrossCursor);
        try {
            board.WriteGerber(folder.Path(), &app);
            ADD_FAILURE() << "no WriteError";
        } catch (const WriteError& error) {
            if (c.message != nullptr) {
                EXPECT_STREQ(error.Message(), c.message);
            } else {
                EXPECT_STRNE(error.Message(), "");
            }
        }
        // The previous set whole, no staging folder left.
        EXPECT_EQ(FolderContents(folder.Path()), before);
        EXPECT_EQ(backend.CurrentCursor(), kCrossCursor);
        EXPECT_EQ(backend.CursorHistory().end()[-2], kWatchCursor);
    }
}

TEST_F(GerberSetTest, AMissingFolderIsAWriteError) {
    TemporaryFolder folder;
    Board board(TwoLayerBoard());
    EXPECT_THROW(board.WriteSet(folder.Path() / "missing"), WriteError);
    EXPECT_EQ(Listing(folder.Path()), "");
}

TEST_F(GerberSetTest, AReadOnlyFolderIsAWriteErrorAndKeepsThePreviousSet) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    TemporaryFolder folder;
    Board board(TwoLayerBoard());
    board.WriteSet(folder.Path());
    const auto before = FolderContents(folder.Path());
    ::chmod(folder.Path().c_str(), 0555);
    EXPECT_THROW(board.WriteSet(folder.Path()), WriteError);
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

TEST_F(GerberSetTest, TheFilesOfAnEarlierSetThatThisOneDoesNotWriteGo) {
    TemporaryFolder folder;
    {
        Board fourLayers(FourLayerBoard());
        fourLayers.WriteSet(folder.Path());
    }
    // Not the set's: the user's notes, a name in other case, a layer number with a leading zero.
    for (const char* name : {"notes.txt", "layer3.gbr", "LAYER03.GBR", "Drill.txt"}) {
        folder.Write(name, "mine");
    }
    {
        Board twoLayers(TwoLayerBoard());
        twoLayers.WriteSet(folder.Path());
    }
    EXPECT_EQ(Listing(folder.Path()),
              "AUX1.GBR AUX2.GBR BOM.TXT DRILL.TXT Drill.txt HoleReport.txt IPC356.TXT "
              "LAYER03.GBR LAYER1.GBR LAYER2.GBR MASK1.GBR MASK2.GBR NPTH.TXT PIK.TXT SILK1.GBR "
              "SILK2.GBR "
              "SPASTE1.GBR SPASTE2.GBR layer3.gbr notes.txt");
    {
        Board noHoles(kSurfaceBoard);
        noHoles.WriteSet(folder.Path());
    }
    // Both drill files of the earlier set go with the holes.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "DRILL.TXT"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "NPTH.TXT"));
    EXPECT_EQ(ReadFile(folder.Path() / "notes.txt"), "mine");
    EXPECT_EQ(ReadFile(folder.Path() / "Drill.txt"), "mine");
    // A layer whose output is now off goes too: the folder holds exactly the set just written.
    {
        Board noSilk(kSurfaceBoard);
        noSilk.design.MyGerberOptions().Set(GerberOptions::SilkLayers, false);
        noSilk.WriteSet(folder.Path());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "SILK1.GBR"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "AUX1.GBR"));
}

// ---- The missing-glyph alert ----

// The board with a third resistor whose value, "1Ω", goes beyond the built-in glyphs.
std::string BoardBeyondASCII(bool withGlyph) {
    return std::string("Setup { Layers 4 }\n") +
           (withGlyph ? "Type '\xCE\xA9' { Path Silk { 0 0 W 2 12 14 } }\n" : "") + kBoardParts +
           "Part R0805 { Name R3 Value \"1\xCE\xA9\" Loc { 1500 500 } }\n" + kBoardCopper;
}

TEST_F(GerberSetTest, AMissingGlyphIsReportedOnceForTheWholeSet) {
    struct Case {
        const char* name;
        bool glyph;
        bool armedBefore;
        std::size_t alerts;
        bool armedAfter;
    };
    const Case cases[] = {
        // The value on the front silk misses its glyph.
        {"no glyph: one alert, then disarmed", false, false, 1, false},
        {"no glyph, armed before: one alert", false, true, 1, false},
        // Not left armed for text built later when the set did not need it...
        {"the glyph: no alert, not left armed", true, false, 0, false},
        // ...nor disarmed when armed by someone else and not shown.
        {"the glyph, armed before: still armed", true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(BoardBeyondASCII(c.glyph));
        TextPart::reportNotInLib = c.armedBefore;
        session.Alerts().Clear();
        TemporaryFolder folder;
        board.design.WriteGerberSet(folder.Path(), true, true);
        EXPECT_EQ(session.Alerts().Shown().size(), c.alerts);
        EXPECT_EQ(TextPart::reportNotInLib, c.armedAfter);
    }
}

TEST_F(GerberSetTest, LabelsWithoutLibraryGlyphsAreStrokedAndNoAlertShows) {
    // No glyph type at all: every ASCII label is drawn with the built-in glyphs.
    Board board(std::string("Setup { Layers 4 }\n") + kBoardSize + kBoardParts + kBoardCopper);
    session.Alerts().Clear();
    TemporaryFolder folder;
    board.WriteSet(folder.Path());
    EXPECT_TRUE(session.Alerts().Shown().empty());
    EXPECT_EQ(board.design.LibraryParts().size(), 5u) << "the library gained a glyph";
    const gerbertest::Plot silk = gerbertest::ParsePlot(ReadFile(folder.Path() / "SILK1.GBR"));
    // U1's and R1's names: far more strokes than the one-stroke fallback would make.
    EXPECT_GT(silk.strokes.size(), 20u);
}

// ---- One origin for every file ----

// The datum pin's part, at (100, 100) mils.
const char* const kDatumPart = "Type DATUM { Pad A { Circle 50 } Pin S_DATUM { A A A 0 0 0 U } }\n"
                               "Part DATUM { Name D1 Loc { 100 100 } }\n";

// The hits of an Excellon file written with 2.4 digits, leading zeros kept: each hit in dots.
std::vector<gerbertest::PlotPoint> DrillHits(const std::string& drill) {
    // The number of a word: the digits filled out to six on the right, ten-thousandths.
    auto value = [](const std::string& digits) {
        const bool negative = !digits.empty() && digits[0] == '-';
        std::string text = digits.substr(negative ? 1 : 0);
        text.append(6 - std::min<std::size_t>(6, text.size()), '0');
        const double units = std::stod(text);
        return (negative ? -units : units) * gerbertest::kDotsPerUnit;
    };
    std::vector<gerbertest::PlotPoint> hits;
    std::size_t at = 0;
    while ((at = drill.find("\r\nX", at)) != std::string::npos) {
        const std::size_t x = at + 3;
        const std::size_t y = drill.find('Y', x);
        const std::size_t end = drill.find('\r', y);
        hits.push_back({value(drill.substr(x, y - x)), value(drill.substr(y + 1, end - y - 1))});
        at = end;
    }
    return hits;
}

// Whether the point lies inside a pad the plot flashes (a circle, a rectangle or an obround,
// unturned), allowing a unit for rounding.
bool OnAFlashedPad(const gerbertest::Plot& plot, const gerbertest::PlotPoint& point) {
    for (const gerbertest::Flash& flash : plot.flashes) {
        const gerbertest::Aperture& aperture = plot.ApertureOf(flash.dCode);
        const double dx = std::abs(point.x - flash.at.x);
        const double dy = std::abs(point.y - flash.at.y);
        const double slack = gerbertest::kDotsPerUnit;
        if (aperture.shape == 'C'
                ? std::hypot(dx, dy) <= aperture.width / 2 + slack
                : dx <= aperture.width / 2 + slack && dy <= aperture.height / 2 + slack) {
            return true;
        }
    }
    return false;
}

TEST_F(GerberSetTest, WithADatumEveryHoleStaysOnItsPads) {
    struct Case {
        const char* name;
        std::string board;
    };
    const Case cases[] = {
        {"no datum", TwoLayerBoard()},
        {"a datum pin at (100, 100) mils", TwoLayerBoard() + kDatumPart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(c.board);
        TemporaryFolder folder;
        board.WriteSet(folder.Path());
        std::vector<gerbertest::PlotPoint> hits = DrillHits(ReadFile(folder.Path() / "DRILL.TXT"));
        const std::vector<gerbertest::PlotPoint> unplated =
            DrillHits(ReadFile(folder.Path() / "NPTH.TXT"));
        // Four DIP pins and the via, plated; the mounting hole, not.
        EXPECT_EQ(hits.size(), 5u);
        EXPECT_EQ(unplated.size(), 1u);
        hits.insert(hits.end(), unplated.begin(), unplated.end());
        for (const char* layer : {"LAYER1.GBR", "LAYER2.GBR", "SPASTE1.GBR"}) {
            SCOPED_TRACE(layer);
            const gerbertest::Plot plot = gerbertest::ParsePlot(ReadFile(folder.Path() / layer));
            if (std::string(layer).starts_with("SPASTE")) {
                // The paste of R1's pads, in register with the copper.
                const gerbertest::Plot copper =
                    gerbertest::ParsePlot(ReadFile(folder.Path() / "LAYER1.GBR"));
                ASSERT_FALSE(plot.flashes.empty());
                for (const gerbertest::Flash& paste : plot.flashes) {
                    EXPECT_TRUE(OnAFlashedPad(copper, paste.at)) << paste.at.x << "," << paste.at.y;
                }
                continue;
            }
            for (const gerbertest::PlotPoint& hit : hits) {
                EXPECT_TRUE(OnAFlashedPad(plot, hit))
                    << "a hit off its pad at " << hit.x << "," << hit.y;
            }
        }
    }
}

TEST_F(GerberSetTest, EachSetTakesTheDatumAndTheImageAsTheDesignStandsThen) {
    // The datum part moved after a first set, once within the board and once past its right
    // edge (which widens the image and so moves the mirror axis): the next set's drill files,
    // report and placement list are those of the board read with the part where it now stands.
    struct Case {
        const char* name;
        int32_t x; // the datum's new place, mils (y stays 100)
    };
    const Case cases[] = {{"moved within the board", 700}, {"moved past its right edge", 2400}};
    auto mirrorEven = [](Board& board) {
        board.design.MyGerberOptions().Set(GerberOptions::NormalLayersFlipEven, true);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board moved(TwoLayerBoard() + kDatumPart);
        mirrorEven(moved);
        TemporaryFolder first;
        moved.WriteSet(first.Path());
        Part* datum = moved.design.GetNamedPart("D1");
        ASSERT_NE(datum, nullptr);
        moved.design.MovePart(*datum, Peg((c.x - 100) * kMil, 0));
        DoOp::FlushAll();
        TemporaryFolder second;
        moved.WriteSet(second.Path());

        const std::string there =
            "Type DATUM { Pad A { Circle 50 } Pin S_DATUM { A A A 0 0 0 U } }\n"
            "Part DATUM { Name D1 Loc { " +
            std::to_string(c.x) + " 100 } }\n";
        Board read(TwoLayerBoard() + there);
        mirrorEven(read);
        TemporaryFolder fresh;
        read.WriteSet(fresh.Path());
        for (const char* file : {"DRILL.TXT", "NPTH.TXT", "HoleReport.txt", "PIK.TXT"}) {
            SCOPED_TRACE(file);
            EXPECT_EQ(ReadFile(second.Path() / file), ReadFile(fresh.Path() / file));
            EXPECT_NE(ReadFile(second.Path() / file), ReadFile(first.Path() / file));
        }
    }
}

// ---- What a reader of the films must know ----

TEST_F(GerberSetTest, MirroredAndEmptyPlotsSaySoInAComment) {
    // The two-layer board, 2 inches wide, its datum 0.1 inch in: the back copper and the front
    // silk and aux layers mirrored; the back aux layer holds nothing.
    Board board(TwoLayerBoard() + kDatumPart);
    board.design.MyGerberOptions().Set(GerberOptions::NormalLayersFlipEven, true);
    board.design.MyGerberOptions().Set(GerberOptions::SilkLayersFlipOdd, true);
    TemporaryFolder folder;
    board.WriteSet(folder.Path());
    auto comments = [&](const char* name) {
        return gerbertest::ParsePlot(ReadFile(folder.Path() / name)).comments;
    };
    // Mirrored about the board's middle, x = 1 inch, which lies 0.9 inch from the datum.
    const std::string axis = "is mirrored: X is turned over about X = 0.9000 in";
    struct Case {
        const char* file;
        const char* says; // what the one comment holds; none when empty
    };
    const Case cases[] = {
        {"LAYER1.GBR", ""}, {"LAYER2.GBR", "LAYER2.GBR ("}, {"SILK1.GBR", "SILK1.GBR ("},
        {"SILK2.GBR", ""},  {"AUX1.GBR", "AUX1.GBR ("},     {"AUX2.GBR", "AUX2.GBR ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::string> found = comments(c.file);
        if (*c.says == '\0') {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found[0].starts_with(c.says)) << found[0];
        const bool empty = std::string(c.file) == "AUX2.GBR";
        EXPECT_NE(found[0].find(empty ? "is empty" : axis), std::string::npos) << found[0];
    }
    // The hole report names the mirrored films before its table.
    const std::string report = ReadFile(folder.Path() / "HoleReport.txt");
    EXPECT_TRUE(report.starts_with("Mirrored: LAYER2.GBR (")) << report;
    EXPECT_NE(report.find("), X turned over about X = 0.9000 in\r\nMirrored: SILK1.GBR ("),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("in\r\nTool   Size   Count  Plated\r\n"), std::string::npos) << report;
}

// ---- Legends ----

TEST_F(GerberSetTest, ALabelWithoutLibraryGlyphsPlotsEachCharacterInItsCell) {
    // A 140 mil label: a glyph mil is 10 mils, each character 120 mils on from the last.
    const std::string type = "Type TP { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P }\n"
                             "  NameData { 140 0 200 0 } }\n"
                             "Part TP { Name \"R1 NE555 +5V\" Loc { 500 500 } }\n";
    // The strokes' extent of each character in glyph mils (left, bottom, right, top); a blank
    // has none. The label's own "5" glyph, when there is one, is one stroke across the cell.
    struct Cell {
        char character;
        int left, bottom, right, top;
    };
    const Cell builtIn[] = {{'R', 1, 0, 9, 14}, {'1', 2, 0, 8, 14}, {' ', 0, 0, 0, 0},
                            {'N', 1, 0, 9, 14}, {'E', 1, 0, 9, 14}, {'5', 1, 0, 9, 14},
                            {'5', 1, 0, 9, 14}, {'5', 1, 0, 9, 14}, {' ', 0, 0, 0, 0},
                            {'+', 1, 3, 9, 11}, {'5', 1, 0, 9, 14}, {'V', 1, 0, 9, 14}};
    for (const bool ownFive : {false, true}) {
        SCOPED_TRACE(ownFive ? "the design's own 5" : "built-in glyphs alone");
        Board board("Setup { Layers 2 }\n" + std::string(kBoardSize) +
                    (ownFive ? "Type '5' { Path Silk { 0 0 W 2 12 14 } }\n" : "") + type);
        TemporaryFolder folder;
        board.WriteSet(folder.Path());
        EXPECT_TRUE(session.Alerts().Shown().empty());
        const gerbertest::Plot silk = gerbertest::ParsePlot(ReadFile(folder.Path() / "SILK1.GBR"));
        ASSERT_FALSE(silk.strokes.empty());
        // The label starts where the R's left edge lies one glyph mil to the left, on the
        // baseline of its lowest stroke.
        const double glyphMil = 10 * kMil;
        double left = silk.strokes[0].from.x;
        double bottom = silk.strokes[0].from.y;
        for (const gerbertest::Stroke& stroke : silk.strokes) {
            left = std::min({left, stroke.from.x, stroke.to.x});
            bottom = std::min({bottom, stroke.from.y, stroke.to.y});
        }
        const double originX = left - glyphMil;
        for (std::size_t i = 0; i < std::size(builtIn); ++i) {
            Cell cell = builtIn[i];
            if (ownFive && cell.character == '5') {
                cell = {'5', 0, 0, 12, 14};
            }
            SCOPED_TRACE(std::string("character ") + std::to_string(i) + " '" + cell.character +
                         "'");
            const double cellLeft = originX + static_cast<double>(i) * 12 * glyphMil;
            double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
            int strokes = 0;
            for (const gerbertest::Stroke& stroke : silk.strokes) {
                const double middle = (stroke.from.x + stroke.to.x) / 2;
                if (middle < cellLeft || middle >= cellLeft + 12 * glyphMil) {
                    continue;
                }
                ++strokes;
                minX = std::min({minX, stroke.from.x, stroke.to.x});
                maxX = std::max({maxX, stroke.from.x, stroke.to.x});
                minY = std::min({minY, stroke.from.y, stroke.to.y});
                maxY = std::max({maxY, stroke.from.y, stroke.to.y});
            }
            if (cell.character == ' ') {
                EXPECT_EQ(strokes, 0);
                continue;
            }
            ASSERT_GT(strokes, 0);
            const double unit = gerbertest::kDotsPerUnit;
            EXPECT_NEAR(minX, cellLeft + cell.left * glyphMil, unit);
            EXPECT_NEAR(maxX, cellLeft + cell.right * glyphMil, unit);
            EXPECT_NEAR(minY, bottom + cell.bottom * glyphMil, unit);
            EXPECT_NEAR(maxY, bottom + cell.top * glyphMil, unit);
            if (ownFive && cell.character == '5') {
                EXPECT_EQ(strokes, 1);
            }
        }
    }
}

// ---- Rendered by gerbv ----

bool HaveGerbv() {
    return std::system("command -v gerbv >/dev/null 2>&1") == 0;
}

// A file rendered to PNG by gerbv at `dotsPerInch` over the window from the origin, `widthInches`
// by `heightInches`; copper black on white. The messages gerbv gave go with it.
struct Rendering {
    int exitStatus = -1;
    std::string messages;
    PixelImage image{1, 1};
    bool loaded = false;
    int dotsPerInch = 1000;

    // Dark where the file puts copper (or a hole): board point (x, y) in mils.
    bool Dark(int xMils, int yMils) const {
        const int32_t column = xMils * dotsPerInch / 1000;
        const int32_t row = image.Height() - 1 - yMils * dotsPerInch / 1000;
        const uint32_t pixel = image.GetPixel(column, row);
        const int luminance = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        return luminance < 3 * 128;
    }
};

void Render(const std::filesystem::path& file, const std::filesystem::path& renders,
            int dotsPerInch, double widthInches, double heightInches, Rendering& result) {
    result.dotsPerInch = dotsPerInch;
    const std::filesystem::path png = renders / (file.filename().string() + ".png");
    const std::filesystem::path messages = renders / (file.filename().string() + ".txt");
    const std::string command =
        "gerbv --export=png --output='" + png.string() + "' --dpi=" + std::to_string(dotsPerInch) +
        " --border=0 --origin=0x0 --window_inch=" + std::to_string(widthInches) + "x" +
        std::to_string(heightInches) + " --foreground=#000000 --background=#ffffff '" +
        file.string() + "' >'" + messages.string() + "' 2>&1";
    result.exitStatus = std::system(command.c_str());
    result.messages = ReadFile(messages);
    if (std::filesystem::exists(png)) {
        result.image.ReadPNG(png);
        result.loaded = true;
    }
}

// gerbv says nothing about a file it reads whole; a plot that defines no aperture (an empty
// layer) it takes for the older dialect and says so, which is no fault of the file.
void ExpectNoComplaint(const std::string& name, const std::string& bytes,
                       const std::string& messages) {
    if (name.ends_with(".GBR") && bytes.find("%ADD") == std::string::npos) {
        EXPECT_EQ(messages.find("CRITICAL"), std::string::npos) << messages;
    } else {
        EXPECT_EQ(messages, "");
    }
}

struct Probe {
    const char* what;
    int xMils;
    int yMils;
    bool dark;
};

TEST_F(GerberSetTest, EveryPlotAndBothDrillFilesRenderWhereTheBoardPutsThem) {
    if (!HaveGerbv()) {
        GTEST_SKIP() << "gerbv is not installed";
    }
    Board board(FourLayerBoard());
    TemporaryFolder folder;
    board.WriteSet(folder.Path());
    const std::map<std::string, std::vector<Probe>> probes{
        {"LAYER1.GBR",
         {{"U1's square pad", 500, 500, true},
          {"the trace to R1", 650, 500, true},
          {"R1's pad", 1160, 500, true},
          {"the via", 900, 900, true},
          {"bare board", 300, 300, false}}},
        {"LAYER2.GBR",
         {{"the inner trace", 700, 900, true},
          {"the via", 900, 900, true},
          {"no trace of the front", 650, 500, false}}},
        {"LAYER3.GBR",
         {{"the plane", 300, 300, true}, {"the via's clearance in the plane", 900, 900, false}}},
        {"LAYER4.GBR",
         {{"the back trace", 550, 1300, true},
          {"U1's pad through the board", 500, 500, true},
          {"no front surface pad", 1160, 500, false}}},
        {"SILK1.GBR",
         {{"R1's outline", 1200, 540, true}, {"inside R1's outline", 1200, 500, false}}},
        {"SILK2.GBR",
         {{"R2's outline on the back", 1240, 1000, true}, {"R1's outline", 1200, 540, false}}},
        {"AUX1.GBR", {{"the board outline", 1000, 10, true}, {"inside", 1000, 100, false}}},
        {"MASK1.GBR", {{"U1's opening", 500, 500, true}, {"no opening", 300, 300, false}}},
        {"SPASTE1.GBR",
         {{"R1's paste", 1160, 500, true}, {"no paste on a through-hole pad", 500, 500, false}}},
        {"SPASTE4.GBR", {{"R2's paste", 1200, 1040, true}, {"not R1's", 1160, 500, false}}},
        {"DRILL.TXT",
         {{"U1's pin 3", 600, 800, true},
          {"the via", 900, 900, true},
          {"the unplated mounting hole is not here", 1800, 1300, false}}},
        {"NPTH.TXT",
         {{"the mounting hole", 1800, 1300, true},
          {"beside the mounting hole", 1700, 1300, false},
          {"U1's plated pin 3 is not here", 600, 800, false}}},
    };
    TemporaryFolder renders;
    for (const auto& [name, bytes] : FolderContents(folder.Path())) {
        if (!name.ends_with(".GBR") && name != "DRILL.TXT" && name != "NPTH.TXT") {
            continue;
        }
        SCOPED_TRACE(name);
        Rendering rendering;
        Render(folder.Path() / name, renders.Path(), 500, 2.0, 1.5, rendering);
        EXPECT_EQ(rendering.exitStatus, 0);
        ExpectNoComplaint(name, bytes, rendering.messages);
        ASSERT_TRUE(rendering.loaded);
        ASSERT_EQ(rendering.image.Width(), 1000);
        ASSERT_EQ(rendering.image.Height(), 750);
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

// ---- A generated board ----

// How often `what` stands in `text`.
int Occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// The structure every plot must have: one D code per aperture definition and no two definitions
// alike, every region closed before the next opens, and "M02*" last.
void ExpectSoundPlot(const std::string& plot) {
    std::set<std::string> codes;
    std::set<std::string> shapes;
    for (std::size_t at = plot.find("%ADD"); at != std::string::npos;
         at = plot.find("%ADD", at + 1)) {
        const std::size_t end = plot.find("*%", at);
        ASSERT_NE(end, std::string::npos);
        std::size_t shape = at + 4;
        while (shape < end && std::isdigit(static_cast<unsigned char>(plot[shape])) != 0) {
            ++shape;
        }
        EXPECT_TRUE(codes.insert(plot.substr(at + 4, shape - at - 4)).second)
            << plot.substr(at, end - at);
        EXPECT_TRUE(shapes.insert(plot.substr(shape, end - shape)).second)
            << plot.substr(at, end - at);
    }
    bool open = false;
    for (std::size_t at = plot.find("G3"); at != std::string::npos; at = plot.find("G3", at + 1)) {
        if (plot.compare(at, 4, "G36*") == 0) {
            EXPECT_FALSE(open) << "a region opened inside another at " << at;
            open = true;
        } else if (plot.compare(at, 4, "G37*") == 0) {
            EXPECT_TRUE(open) << "a region closed that was not open at " << at;
            open = false;
        }
    }
    EXPECT_FALSE(open) << "a region left open";
    EXPECT_TRUE(plot.ends_with("M02*"));
}

TEST_F(GerberSetTest, TheSetOfAGeneratedBoardIsSoundAndRenders) {
    const largedesign::Counts counts = largedesign::Counts().Scaled(0.2);
    const int32_t side = counts.boardMils * kMil;
    TemporaryFolder folder;
    int drilledPins = 0;
    Peg knownPad;
    {
        Design design;
        viewtest::TestView view;
        view.SetDesign(design);
        largedesign::Build(design, view, counts);
        for (const PartPtr& held : design.AllParts()) {
            if (const Part* part = held.Ptr()) {
                for (const Pin* pin : part->Pins()) {
                    drilledPins += pin->HoleSize() > 0 ? 1 : 0;
                }
            }
        }
        const Part* dip = design.GetNamedPart("U1");
        ASSERT_NE(dip, nullptr);
        knownPad = dip->Pins().front()->Position();
        // The board's size, not a window's: the view stays a new board's 10 inches.
        ASSERT_NE(view.ImageWidth(), side);
        EXPECT_EQ(design.PlotImage().width, side);
        EXPECT_EQ(design.PlotImage().height, side);
        design.WriteGerberSet(folder.Path(), true, true);
        PegWeb::ForgetChangedWebs();
    }
    EXPECT_EQ(Listing(folder.Path()),
              "AUX1.GBR AUX2.GBR BOM.TXT DRILL.TXT HoleReport.txt IPC356.TXT LAYER1.GBR "
              "LAYER2.GBR LAYER3.GBR LAYER4.GBR MASK1.GBR MASK2.GBR PIK.TXT SILK1.GBR SILK2.GBR "
              "SPASTE1.GBR SPASTE4.GBR");
    const std::string drill = ReadFile(folder.Path() / "DRILL.TXT");
    EXPECT_TRUE(drill.ends_with("M30\r\n") || drill.ends_with("M30"))
        << drill.substr(drill.size() - 20);
    EXPECT_EQ(Occurrences(drill, "\r\nX"), drilledPins);

    const bool haveGerbv = HaveGerbv();
    TemporaryFolder renders;
    const double inches = counts.boardMils / 1000.0;
    const int padX = knownPad.X() / kMil;
    const int padY = knownPad.Y() / kMil;
    for (const auto& [name, bytes] : FolderContents(folder.Path())) {
        SCOPED_TRACE(name);
        if (name.ends_with(".GBR")) {
            ExpectSoundPlot(bytes);
        } else if (name != "DRILL.TXT") {
            continue;
        }
        if (!haveGerbv) {
            continue;
        }
        Rendering rendering;
        Render(folder.Path() / name, renders.Path(), 100, inches, inches, rendering);
        EXPECT_EQ(rendering.exitStatus, 0);
        ExpectNoComplaint(name, bytes, rendering.messages);
        ASSERT_TRUE(rendering.loaded);
        if (name.starts_with("LAYER") || name == "DRILL.TXT") {
            SCOPED_TRACE("U1's pin 1");
            EXPECT_TRUE(rendering.Dark(padX, padY));
        }
    }
    largedesign::ReleaseShared();
}

} // namespace
