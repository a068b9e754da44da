// Tests of copying the selection to the clipboard and pasting design text back: the text copied,
// parts with their pin and pad changes, the paste location and the duplicate offset, records
// passed over or refused, paths that fail mid-paste, small webs, duplicating, and the undo log a
// paste leaves (always empty).
#include "design/Design.h"

#include "support/CopperFixture.h"
#include "support/OwningBoard.h"
#include "support/ReadErrorCheck.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "platform/core/HeadlessClipboard.h"
#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using readerror::ExpectRefused;
using readerror::Kind;

// Positions are held in units of which 2540 make one mil: Mils divides by this and the tests
// multiply by it, so 1000 mils is 2,540,000 units.
constexpr int32_t kMil = 2540;

// Each test starts with a flushed undo log and fake templates off. It must leave no pending undo
// records, because every paste and duplicate here is expected to file nothing.
class DesignClipboardTest : public CopperTest {
protected:
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
    }
    // The check comes before the flush; flushing first would wipe any records a test left behind
    // and hide them. Pads are dumped last, after the copper fixture's own teardown.
    void TearDown() override {
        EXPECT_FALSE(DoOp::HasStuff()) << "the undo log kept records";
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    // This fixture member holds the clipboard that CopySelected writes to and ScrapToken reads
    // from, as the pasted parts in these tests show; Copied reads its text.
    platform::ScopedHeadlessClipboard clipboard;
};

// A design whose library holds the two-pin type R (pins 100 mils apart, pads on every copper
// layer), shown in a board view.
struct Board : designtest::OwningBoard {
    // The type text goes to OwningBoard, which owns the design; the view is attached only once
    // that design exists.
    explicit Board(const char* typeText = designtest::kTwoPinType) : OwningBoard(typeText) {
        view.SetDesign(design);
    }
    viewtest::TestView view;
};

// An empty design (empty library) shown in a board view.
struct EmptyBoard {
    // The design is declared before the view, so it is built first and destroyed last, after the
    // view that shows it.
    EmptyBoard() { view.SetDesign(design); }
    Design design;
    viewtest::TestView view;
};

// This returns an item of an indexed string list. It is used to build expected refusal texts, such
// as Message(710, 7) followed by "Signal".
std::string Message(int list, int item) {
    return std::string(GetIndString(list, item));
}

// The token is handed to Paste without being advanced, unlike ApplyToDesign and the HandleReadPath
// callers, which step past the first word themselves. onCurrentLayer sends every pasted path to
// the design's current layer.
void PasteText(Design& design, CTavrinView& view, const std::string& text,
               bool onCurrentLayer = false) {
    CStringToken token(text.c_str());
    design.Paste(token, onCurrentLayer, view);
}

std::string Copied(platform::ScopedHeadlessClipboard& clipboard) {
    // If the clipboard holds no text, this gives an empty string, so an absent copy compares as
    // "".
    return clipboard->GetData(platform::kTextFlavour).value_or("");
}

// A point in mils as text.
std::string Mils(const Peg& at) {
    // Integer division truncates toward zero. 2,540,000 units gives "1000", and -63,500 gives
    // "-25".
    return std::to_string(at.X() / kMil) + "," + std::to_string(at.Y() / kMil);
}

// The points of a web in mils, sorted.
std::string Points(PegWeb& web) {
    recordtest::OpCollect collect;
    web.ForAllPegs(collect);
    std::vector<std::string> points;
    for (const LayerPeg* peg : collect.pegs) {
        points.push_back(Mils(peg->Pos()));
    }
    std::sort(points.begin(), points.end());
    std::string text;
    for (const std::string& point : points) {
        text += point + " ";
    }
    return text;
}

// Every free path: its layer index and points, in path-list order.
std::vector<std::string> Paths(Design& design) {
    std::vector<std::string> paths;
    for (PegWeb* web : design.AllPaths()) {
        paths.push_back(std::to_string(web->MyLayerReference().LayerID()) + ": " + Points(*web));
    }
    return paths;
}

// This is a template so that one helper serves both AllParts and SelectedParts. It gives one "name
// x,y" entry per part, in container order.
template <typename Handles> std::vector<std::string> Origins(const Handles& parts) {
    std::vector<std::string> origins;
    for (const PartPtr& held : parts) {
        origins.push_back(std::string(held->Name()) + " " + Mils(held->Origin()));
    }
    return origins;
}

void ApplyToDesign(Design& design, const char* text) {
    // The token is advanced past the first word before dispatch. Any word other than "PinChange"
    // goes to ReadPadChange. The final flush leaves no undo records for the test or for TearDown's
    // check.
    CStringToken token(text);
    ++token;
    if (token == "PinChange") {
        design.ReadPinChange(token, 0);
    } else {
        design.ReadPadChange(token, 0);
    }
    DoOp::FlushAll();
}

bool LogsEmpty() {
    // All three must hold: nothing to undo, nothing to redo and nothing pending.
    return DoOp::UndoList().empty() && DoOp::RedoList().empty() && !DoOp::HasStuff();
}

TEST_F(DesignClipboardTest, ACopyOfNothingWritesOnlyEndAndResetsTheOffset) {
    // U1 is added but never selected, so the copy has nothing to write but End. The offset of 5,7
    // set beforehand is still reset to 0,0.
    Board board;
    board.Add("Name U1 Loc { 1000 1000 }");
    board.design.SetDuplicateOffset(Peg(5 * kMil, 7 * kMil));
    board.design.CopySelected();
    EXPECT_EQ(Copied(clipboard), "End\n");
    EXPECT_EQ(board.design.DuplicateOffset(), Peg(0, 0));
}

TEST_F(DesignClipboardTest, APartWithChangedPinAndPadPastesIntoAnEmptyDesign) {
    std::string copied;
    {
        Board source;
        Part* part = source.Add("Name U1 Value 10k Loc { 1000 1000 }");
        // Also selected: a free path, and an unchanged part whose type is listed once.
        source.Add("Name U2 Loc { 3000 1000 }");
        // The pin and pad are named by absolute points here, 1000,1000 and 1100,1000. The copy
        // writes them relative to U1's origin of 1000,1000, giving 0 0 and 100 0, as the checks
        // below show.
        ApplyToDesign(source.design, "PinChange { 0 1000 1000 Hole { 30 U } NoMask }");
        ApplyToDesign(source.design, "PadChange { 1 0 1100 1000 Pad { Circle 70 } Surround 3 }");
        source.design.SelectPart(part);
        source.design.SelectPart(source.design.AllParts().back().Ptr());
        // The source board lives in an inner scope and is destroyed before the paste. The
        // fixture's clipboard outlives it, so the target reads only the copied text.
        source.design.CopySelected();
        copied = Copied(clipboard);
    }
    // Both parts are of type R, yet the type block opens the text and appears only once. The text
    // closes with End on its own line.
    EXPECT_EQ(copied.find("Type R "), 0u) << copied;
    EXPECT_EQ(copied.find("Type R ", 1), std::string::npos) << copied;
    EXPECT_NE(copied.find("PinChange { 0 0 0 \nHole { 30 U } NoMask }"), std::string::npos)
        << copied;
    EXPECT_NE(copied.find("PadChange { 1 1 100 0"), std::string::npos) << copied;
    EXPECT_EQ(copied.substr(copied.size() - 5), "\nEnd\n") << copied;

    EmptyBoard target;
    ScrapToken token;
    // The target's library is empty; R reaches it only through the pasted text. Both pasted parts
    // become the selection.
    target.design.Paste(token, true, target.view);
    ASSERT_NE(target.design.LibraryType("R"), nullptr);
    EXPECT_EQ(Origins(target.design.AllParts()),
              (std::vector<std::string>{"U1 1000,1000", "U2 3000,1000"}));
    EXPECT_EQ(Origins(target.design.SelectedParts()), Origins(target.design.AllParts()));
    Part* pasted = target.design.AllParts().front().Ptr();
    EXPECT_EQ(pasted->PartTemplate(), target.design.LibraryType("R"));
    EXPECT_EQ(pasted->Value(), "10k");
    const Pin* first = pasted->Pins().front();
    EXPECT_EQ(first->HoleSize(), 30 * kMil);
    EXPECT_FALSE(first->IsPlated());
    EXPECT_FALSE(first->SolderMask());
    EXPECT_EQ(first->FrontMaskPeg(), nullptr);
    const PinPeg* pad = pasted->Pins().back()->PegOnLayerNumber(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->IsolatedPadType(), PadType::BuildPad('C', 70 * kMil, 70 * kMil, 0, 0.0));
    EXPECT_EQ(pad->SurroundKey(), 3);
    const Part* other = target.design.AllParts().back().Ptr();
    // U2 shares the type but was never changed, so it keeps the type's 20-mil hole and its mask.
    // The changes belong to U1 alone.
    EXPECT_EQ(other->Pins().front()->HoleSize(), 20 * kMil);
    EXPECT_TRUE(other->Pins().front()->SolderMask());
    // Copied again from the pasted design, the text is the same.
    target.design.CopySelected();
    EXPECT_EQ(Copied(clipboard), copied);
}

TEST_F(DesignClipboardTest, TheFirstPartLandsOnThePasteLocationAndTheRestKeepsItsPlace) {
    Board board;
    board.design.SetDuplicateOffset(Peg(10 * kMil, 20 * kMil));
    board.design.SetPasteLocation(Peg(3000 * kMil, 3000 * kMil));
    board.design.SetPasteFlag(true);
    // The first part, U1 at 1000,1000, lands on the paste location of 3000,3000, which makes the
    // offset 2000,2000. U2 at 2000,1500 therefore lands at 4000,3500, and the flood path at
    // 500,500 lands at 2500,2500. The part after End is never read.
    PasteText(board.design, board.view,
              "Path L 1 { 0 0 100 0 }\n"
              "Part R { Name U1 Loc { 1000 1000 } }\n"
              "Part R { Name U2 Loc { 2000 1500 } }\n"
              "FloodPath L 2 { 500 500 600 500 600 600 }\n"
              "End\nPart R { Name U3 Loc { 0 0 } }");
    EXPECT_EQ(Origins(board.design.AllParts()),
              (std::vector<std::string>{"U1 3000,3000", "U2 4000,3500"}));
    // The path before any part keeps the offset the design had; a paste does not reset it.
    EXPECT_EQ(Paths(board.design),
              (std::vector<std::string>{"0: 10,20 110,20 ", "1: 2500,2500 2600,2500 2600,2600 "}));
    // The offset taken from the first part stays after the paste, which is what a following
    // duplicate would use.
    EXPECT_EQ(board.design.DuplicateOffset(), Peg(2000 * kMil, 2000 * kMil));
    EXPECT_TRUE(board.design.AllPaths().back()->Flood());
    EXPECT_EQ(board.design.NumberOfSelectedWebs(), 2);

    // Without a paste location the offset stays as it is, and the current layer takes the paths
    // when asked.
    Board plain;
    // With no paste location the offset of 10,0 is applied as it stands: U1 goes from 1000 to
    // 1010, and the path from 0,0 to 10,0. Passing true puts the path, written for L 1, on current
    // layer 2.
    plain.design.SetDuplicateOffset(Peg(10 * kMil, 0));
    plain.design.SetCurrentLayer(2);
    PasteText(plain.design, plain.view,
              "Part R { Name U1 Loc { 1000 1000 } } Path L 1 { 0 0 100 0 }", true);
    EXPECT_EQ(Origins(plain.design.AllParts()), (std::vector<std::string>{"U1 1010,1000"}));
    EXPECT_EQ(Paths(plain.design), (std::vector<std::string>{"2: 10,0 110,0 "}));
}

TEST_F(DesignClipboardTest, PastingTwiceAfterACopyLandsExactlyOnTheOriginals) {
    Board board;
    // U1 is placed with rotation 90. Pasting the path makes it selected, and U1 is selected again
    // so that both are copied.
    Part* part = board.Add("Name U1 Loc { 1000 1000 90 }");
    board.design.SelectPart(part);
    PasteText(board.design, board.view, "Path L 1 { W 10 0 0 100 0 { 100 100 } 200 0 }");
    board.design.SelectPart(part);
    // This offset does not survive, because CopySelected resets it to 0,0 as the first test shows.
    // Both pastes therefore land exactly on the originals.
    board.design.SetDuplicateOffset(Peg(50 * kMil, 50 * kMil));
    board.design.CopySelected();
    const std::string copied = Copied(clipboard);
    const std::string pathText = recordtest::WebText(*board.design.AllPaths().front());
    for (int round = 0; round < 2; ++round) {
        ScrapToken token;
        board.design.Paste(token, false, board.view);
    }
    ASSERT_EQ(board.design.AllParts().size(), 3u);
    std::vector<std::vector<Peg>> pins;
    for (const PartPtr& held : board.design.AllParts()) {
        EXPECT_EQ(held->Origin(), part->Origin());
        EXPECT_EQ(held->Rotation(), part->Rotation());
        std::vector<Peg> at;
        for (const Pin* pin : held->Pins()) {
            at.push_back(pin->Position());
        }
        pins.push_back(at);
    }
    EXPECT_EQ(pins[1], pins[0]);
    EXPECT_EQ(pins[2], pins[0]);
    ASSERT_EQ(board.design.AllPaths().size(), 3u);
    for (PegWeb* web : board.design.AllPaths()) {
        EXPECT_EQ(recordtest::WebText(*web), pathText);
        EXPECT_EQ(web->FirstPeg()->Support(), nullptr);
    }
    // The last paste is the selection; the offset is still the copy's.
    EXPECT_EQ(board.design.SelectedParts().size(), 1u);
    EXPECT_EQ(board.design.SelectedParts().front().Ptr(), board.design.AllParts().back().Ptr());
    EXPECT_EQ(board.design.NumberOfSelectedWebs(), 1);
    EXPECT_EQ(board.design.DuplicateOffset(), Peg(0, 0));
    EXPECT_EQ(Copied(clipboard), copied);
}

TEST_F(DesignClipboardTest, RecordsPassedOverAndRecordsRefused) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> parts;
        bool refused;
        readerror::Refusal refusal;
    };
    // The first three cases are passed over without error: a pin change or pad change with no part
    // before it (even with nested braces or an unknown word), and anything after a stray closing
    // brace. The last three are refused with a kind, a line, a column and a text, and nothing
    // after the failing record is read.
    const Case cases[] = {
        {"a pin change before any part",
         "PinChange { 0 0 0 Hole { 40 U } { nested } }\nPart R { Name U1 Loc { 0 0 } }",
         {"U1 0,0"},
         false,
         {}},
        {"a pad change before any part",
         "PadChange { 9 0 0 0 Pad { Circle 70 } Colour }\nPart R { Name U1 Loc { 0 0 } }",
         {"U1 0,0"},
         false,
         {}},
        {"the text ends at a closing brace",
         "Part R { Name U1 Loc { 0 0 } } } Part R { }",
         {"U1 0,0"},
         false,
         {}},
        {"a net",
         "Part R { Name U1 Loc { 0 0 } }\nSignal N { U1-1 }\nPart R { Name U2 Loc { 0 0 } }",
         {"U1 0,0"},
         true,
         {Kind::read, 2, 1, Message(710, 7) + "Signal"}},
        {"a pin change before any part, cut short",
         "PinChange { 0 0 0 Hole { 40 U",
         {},
         true,
         {Kind::read, 0, 0, ""}},
        {"a pin change before any part without its brace",
         "PinChange 0 0 0 }",
         {},
         true,
         {Kind::syntax, 1, 11, "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        if (c.refused) {
            ExpectRefused([&] { PasteText(board.design, board.view, c.text); }, c.refusal);
        } else {
            PasteText(board.design, board.view, c.text);
        }
        EXPECT_EQ(Origins(board.design.AllParts()), c.parts);
        for (const PartPtr& held : board.design.AllParts()) {
            // Every kept part still has the 20-mil hole, so the skipped pin changes touched no
            // part.
            EXPECT_EQ(held->Pins().front()->HoleSize(), 20 * kMil);
        }
        EXPECT_TRUE(LogsEmpty());
    }
}

TEST_F(DesignClipboardTest, APathFailingMidPasteIsTakenBackAndThePasteLeavesNoUndo) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> paths;
        bool refused;
        readerror::Refusal refusal;
    };
    // In every case U1 stays, refused or not. Paths read before the failing record are kept, and a
    // path that fails partway is taken back whole.
    const Case cases[] = {
        // The web cleanup after a part takes the bend of the path before it out through undo
        // records; no path follows to make the log final.
        {"a bent path, then a part",
         "Path L 1 { 0 0 50 0 100 0 }\nPart R { Name U1 Loc { 1000 1000 } }",
         {"0: 0,0 100,0 "},
         false,
         {}},
        {"a malformed path after a part and a path",
         "Part R { Name U1 Loc { 1000 1000 } }\nPath L 1 { 0 0 10 0 }\n"
         "Path L 1 { 0 0 100 0 { 100 100 } 200 0 W }\nPart R { Name U2 Loc { 0 0 } }",
         {"0: 0,0 10,0 "},
         true,
         {Kind::read, 3, 42, ""}},
        {"a path joined to a missing pin",
         "Part R { Name U1 Loc { 1000 1000 } }\nPath L 1 { 0 0 100 0 P U9-1 5 5 }",
         {},
         true,
         {Kind::read, 2, 24, "U9-1"}},
        {"a path on a layer this design lacks",
         "Part R { Name U1 Loc { 1000 1000 } }\nPath L 9 { 0 0 100 0 }",
         {},
         true,
         {Kind::read, 2, 8, "9"}},
        {"a net after a bent path and a part",
         "Path L 1 { 0 0 50 0 100 0 }\nPart R { Name U1 Loc { 1000 1000 } }\nSignal N { }",
         {"0: 0,0 100,0 "},
         true,
         {Kind::read, 3, 1, "Signal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        if (c.refused) {
            ExpectRefused([&] { PasteText(board.design, board.view, c.text); }, c.refusal);
        } else {
            PasteText(board.design, board.view, c.text);
        }
        // Even when a refusal follows the part, U1 is kept, and the part after the failing record
        // never appears.
        EXPECT_EQ(Origins(board.design.AllParts()), std::vector<std::string>{"U1 1000,1000"});
        EXPECT_EQ(Paths(board.design), c.paths);
        // Only the part's two pads and the pegs of the kept path stand on the first copper layer.
        EXPECT_EQ(
            recordtest::PegsOf(LayerReference('L', 0, &board.design.NormalLayerGroup())).size(),
            2u + 2u * c.paths.size());
        EXPECT_TRUE(LogsEmpty());
    }
}

TEST_F(DesignClipboardTest, ASmallWebOfACutTraceComesBackOnTheCurrentLayer) {
    Board board;
    // Current layer 1 is the second copper layer, which is also the layer that "Path L 2" names.
    board.design.SetCurrentLayer(1);
    CStringToken path("Path L 2 { W 10 S 8 0 0 100 0 }");
    ++path;
    board.design.HandleReadPath(path, board.view);
    ASSERT_EQ(board.design.AllPaths().size(), 1u);
    PegWeb* web = board.design.AllPaths().front();
    const std::string written = recordtest::WebText(*web);
    LayerPeg* end = web->FirstPeg();
    // The trace may sit in either of the end peg's first two slots, so both are tried.
    Trace* trace = end->TraceN(0) != nullptr ? end->TraceN(0) : end->TraceN(1);
    ASSERT_NE(trace, nullptr);
    StringSave small;
    // Only the web of this trace is written, and End is appended so that the paste stops there.
    trace->WriteSmallWeb(small);
    small << "End";
    board.design.RemovePathSegment(trace);
    DoOp::FlushAll();
    EXPECT_TRUE(board.design.AllPaths().empty());

    PasteText(board.design, board.view, small.Text());
    ASSERT_EQ(board.design.AllPaths().size(), 1u);
    PegWeb* back = board.design.AllPaths().front();
    EXPECT_EQ(back->MyLayerReference().LayerID(), 1);
    EXPECT_EQ(recordtest::WebText(*back), written);
    // A pasted small web comes back unselected and leaves both logs empty.
    EXPECT_TRUE(board.design.NoSelectedPaths());
    EXPECT_TRUE(LogsEmpty());

    // Malformed single webs and path records are taken back whole.
    const char* const malformed[] = {"SPath { 0 0 100 0 W }", "SPath 0 0 }",
                                     "Path L 1 { 0 0 100 0 W }"};
    // Each malformed record is refused without adding a path; only the web pasted back above
    // remains.
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        CStringToken token(text);
        ++token;
        readerror::ExpectSomeRefusal([&] {
            if (token == "SPath") {
                board.design.HandleSPath(token, board.view);
            } else {
                board.design.HandleReadPath(token, board.view);
            }
        });
        EXPECT_EQ(board.design.AllPaths().size(), 1u);
        EXPECT_TRUE(LogsEmpty());
    }
}

TEST_F(DesignClipboardTest, DuplicatingTwiceMovesTheSecondCopyByTheOffsetLeftFromTheFirst) {
    Board board;
    // With a grid of 50 by 25, the first duplicate is moved by one grid step to the right and one
    // down, giving an offset of 50,-25. U1 at 1000,1000 gives a copy at 1050,975.
    board.view.SetGridSizeX(50 * kMil);
    board.view.SetGridSizeY(25 * kMil);
    board.design.SelectPart(board.Add("Name U1 Loc { 1000 1000 }"));
    PasteText(board.design, board.view, "Path L 1 { 0 0 100 0 }");
    board.design.SelectPart(board.design.AllParts().front().Ptr());
    board.design.DuplicateSelected(board.view);
    EXPECT_TRUE(board.design.DuplicateFlag());
    EXPECT_EQ(board.design.DuplicateOffset(), Peg(50 * kMil, -25 * kMil));
    // The copy is the selection, so the second duplicate copies the copy.
    board.design.SetDuplicateOffset(Peg(100 * kMil, 0));
    board.view.SetGridSizeX(10 * kMil);
    board.design.DuplicateSelected(board.view);
    EXPECT_EQ(Origins(board.design.AllParts()),
              (std::vector<std::string>{"U1 1000,1000", "U1 1050,975", "U1 1150,975"}));
    // The second path's points read "150,-25 50,-25" only because Points sorts them as text.
    EXPECT_EQ(Paths(board.design), (std::vector<std::string>{"0: 0,0 100,0 ", "0: 150,-25 50,-25 ",
                                                             "0: 150,-25 250,-25 "}));
    EXPECT_EQ(Origins(board.design.SelectedParts()), std::vector<std::string>{"U1 1150,975"});
    EXPECT_EQ(board.design.NumberOfSelectedWebs(), 1);
    EXPECT_TRUE(LogsEmpty());
}

// A pasted path joins the pins where it lands: the copy's, never the pins of the part it was
// copied from, whose pads must stay on their pins.
TEST_F(DesignClipboardTest, ADuplicatedPathJoinsTheDuplicatedPartsPins) {
    Board board;
    board.view.SetGridSizeX(50 * kMil);
    board.view.SetGridSizeY(25 * kMil);
    Part* original = board.Add("Name U1 Loc { 1000 1000 }");
    // The path starts on U1's first pin at 1000,1000, so the copy's path starts on the copy's
    // first pin at 1050,975.
    PasteText(board.design, board.view, "Path L 1 { P U1-1 1000 1000 1000 1500 1200 1500 }");
    board.design.SelectPart(original);
    board.design.DuplicateSelected(board.view);
    ASSERT_EQ(board.design.AllParts().size(), 2u);
    const Part* copy = board.design.AllParts().back().Ptr();
    EXPECT_EQ(Mils(copy->Origin()), "1050,975");
    for (const Part* part : {static_cast<const Part*>(original), copy}) {
        for (const Pin* pin : part->Pins()) {
            EXPECT_EQ(pin->PegOnLayerNumber(0)->Pos(), pin->Position());
        }
        // Each part's first pad holds exactly one trace, its own path's. If the copy's path had
        // joined the original's pin, that pad would hold two.
        EXPECT_EQ(part->Pins().front()->PegOnLayerNumber(0)->TraceCount(), 1);
    }
    EXPECT_EQ(Mils(original->Pins().front()->Position()), "1000,1000");
    EXPECT_EQ(Paths(board.design), (std::vector<std::string>{"0: 1000,1000 1000,1500 1200,1500 ",
                                                             "0: 1050,1475 1050,975 1250,1475 "}));
    // Each path joins its own part's pin.
    EXPECT_EQ(original->Pins().front()->PegOnLayerNumber(0)->GetLayerWeb(),
              board.design.AllPaths().front());
    EXPECT_EQ(copy->Pins().front()->PegOnLayerNumber(0)->GetLayerWeb(),
              board.design.AllPaths().back());
    EXPECT_TRUE(LogsEmpty());
}

TEST_F(DesignClipboardTest, PastedPinAndPadChangesApplyToTheirPartEndToEnd) {
    Board board;
    // The offset of 0,500 moves U1 from 1000,2000 to 1000,2500.
    board.design.SetDuplicateOffset(Peg(0, 500 * kMil));
    ExpectRefused(
        [&] {
            PasteText(board.design, board.view,
                      "Part R { Name U1 Loc { 1000 2000 } }\n"
                      "PinChange { 0 100 0 \nHole { 40 U } NoMask }\n"
                      "PadChange { 1 1 100 0 \nPad { Rectangle 70 30 } P U1-2 Surround 3 }\n"
                      "PadChange { 2 1 100 0 Pad { Circle 20 } }\n"
                      "PadChange {\n 5 1 100 0 Pad { Circle 20 } }\n"
                      "Part R { Name U2 Loc { 0 0 } }");
        },
        {Kind::read, 8, 2, Message(711, 1) + "5"});
    ASSERT_EQ(Origins(board.design.AllParts()), std::vector<std::string>{"U1 1000,2500"});
    const Part* part = board.design.AllParts().front().Ptr();
    const Pin* changed = part->Pins().back();
    EXPECT_EQ(changed->HoleSize(), 40 * kMil);
    EXPECT_FALSE(changed->IsPlated());
    EXPECT_FALSE(changed->SolderMask());
    ASSERT_NE(changed->PegOnLayerNumber(0), nullptr);
    EXPECT_EQ(changed->PegOnLayerNumber(0)->IsolatedPadType(),
              PadType::BuildPad('R', 70 * kMil, 30 * kMil, 0, 0.0));
    EXPECT_EQ(changed->PegOnLayerNumber(0)->SurroundKey(), 3);
    ASSERT_NE(changed->PegOnLayerNumber(1), nullptr);
    EXPECT_EQ(changed->PegOnLayerNumber(1)->IsolatedPadType(),
              PadType::BuildPad('C', 20 * kMil, 20 * kMil, 0, 0.0));
    // The first pin was not named by any change, so it keeps the type's 20-mil hole and its mask.
    const Pin* plain = part->Pins().front();
    EXPECT_EQ(plain->HoleSize(), 20 * kMil);
    EXPECT_TRUE(plain->SolderMask());
    EXPECT_TRUE(LogsEmpty());
}

} // namespace
