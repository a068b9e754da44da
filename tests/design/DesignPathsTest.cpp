// Tests of the design's paths: drawing a freehand trace in each of its cases, removing one trace or
// a whole chain, moving a rats-nest line onto a copper layer, cutting a pin pad out of its traces,
// and the design's path list, which holds exactly the free paths on the layers after every do,
// undo and redo.
#include "design/Design.h"

#include "support/DesignTexts.h"
#include "support/NetFixture.h"
#include "support/NetGroups.h"
#include "support/OpenedDesign.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/CopperRecords.h"
#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nettest::NetBoard;
using recordtest::kMil;
using recordtest::OpCollect;
using recordtest::PegAt;
using recordtest::PegsOf;
using recordtest::SortedAddresses;
using recordtest::TraceBetween;
using recordtest::WrittenWebText;

class DesignPathsTest : public pintest::PinTest {};

Peg Mils(int32_t x, int32_t y) {
    return Peg(x * kMil, y * kMil);
}

// A design of four copper layers with placed pins (NetBoard), paths drawn on its own layers and a
// view showing it.
struct PathBoard : NetBoard {
    PathBoard() { view.SetDesign(design()); }
    // The records point into the board: the log goes first.
    ~PathBoard() { DoOp::FlushAll(); }
    PathBoard(const PathBoard&) = delete;
    PathBoard& operator=(const PathBoard&) = delete;

    LayerReference Copper(int index = 0) {
        return LayerReference('L', index, &design().NormalLayerGroup());
    }
    LayerReference Rats() { return LayerReference('R', 0, &design().RatsLayerGroup()); }

    // A path read from leg text (mils) on a copper layer and added to the design.
    PegWeb* Path(const char* legs, int layer = 0) {
        PegWeb* web = CopperBoard::WebOn(legs, Copper(layer));
        design().AddPegWeb(web);
        return web;
    }
    // The trace from a pin's pad on copper layer 0 to the free peg at a point (mils), joined as
    // copper is joined to a pad.
    Trace* JoinToPad(Pin& pin, int32_t x, int32_t y, int layer = 0) {
        LayerPeg* peg = PegAt(Copper(layer), x, y);
        return peg != nullptr ? peg->JoinPeg(pin.PegOnLayerNumber(layer)) : nullptr;
    }

    viewtest::TestView view;
};

// The free paths as the layers hold them: every web on a copper, silk, mask or aux layer that no
// part owns and that is more than a pin pad alone, in the order the file writes them.
std::vector<PegWeb*> FreePathsOnLayers(Design& design) {
    std::vector<PegWeb*> paths;
    for (const char letter : {'L', 'S', 'M', 'A'}) {
        LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            for (PegWeb* web : group[index]->Webs()) {
                const LayerPeg* root = web->FirstPeg();
                const bool padAlone = root->MyPinPeg() != nullptr && root->isolated();
                if (web->MyPart() == nullptr && !padAlone) {
                    paths.push_back(web);
                }
            }
        }
    }
    return paths;
}

// The design's path list holds exactly the free paths on its layers, each once, and no web on
// the layers that is not a free path is selected.
void ExpectPathListMatchesLayers(Design& design) {
    const std::vector<PegWeb*> onLayers = FreePathsOnLayers(design);
    const std::list<PegWeb*>& listed = design.AllPaths();
    EXPECT_EQ(std::vector<PegWeb*>(listed.begin(), listed.end()), onLayers);
    for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
        LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            for (PegWeb* web : group[index]->Webs()) {
                if (std::find(onLayers.begin(), onLayers.end(), web) == onLayers.end()) {
                    EXPECT_FALSE(design.InSelectedList(web)) << "a selected web is no free path";
                }
            }
        }
    }
}

// One layer as the design file shows it and as the index lists it: the text each web writes in
// the order of the layer's list, the very pegs and traces, every strip list.
void WriteLayer(std::ostringstream& out, const LayerReference& layer) {
    Layer* const onLayer = layer.ValidLayer();
    OpCollect collect;
    for (PegWeb* web : onLayer->Webs()) {
        out << "  " << WrittenWebText(*web);
        web->ForAllPegs(collect);
    }
    out << "  pegs" << SortedAddresses(collect.pegs) << "\n  traces"
        << SortedAddresses(collect.traces) << '\n';
    for (int strip = 0; strip < onLayer->XStrips(); ++strip) {
        const std::string pegs = SortedAddresses(onLayer->PegListX(strip));
        const std::string traces = SortedAddresses(onLayer->TraceListX(strip));
        if (!pegs.empty() || !traces.empty()) {
            out << "  x" << strip << pegs << " |" << traces << '\n';
        }
    }
    for (int strip = 0; strip < onLayer->YStrips(); ++strip) {
        const std::string pegs = SortedAddresses(onLayer->PegListY(strip));
        const std::string traces = SortedAddresses(onLayer->TraceListY(strip));
        if (!pegs.empty() || !traces.empty()) {
            out << "  y" << strip << pegs << " |" << traces << '\n';
        }
    }
}

// The copper layers and the rats-nest layer, then the path list as its paths write themselves.
std::string Written(PathBoard& board) {
    std::ostringstream out;
    Design& design = board.design();
    for (int index = 0; index < design.NormalLayerGroup().size(); ++index) {
        out << "layer " << index << '\n';
        WriteLayer(out, board.Copper(index));
    }
    out << "rats\n";
    WriteLayer(out, board.Rats());
    out << "path list\n";
    for (PegWeb* path : design.AllPaths()) {
        out << "  " << WrittenWebText(*path);
    }
    return out.str();
}

// Files the edit as one action, then undoes and redoes it three times, comparing the board with
// its state before and after each time and the path list with the layers.
void ExpectRounds(PathBoard& board, const std::function<void()>& edit) {
    DoOp::FlushAll();
    const std::string before = Written(board);
    ExpectPathListMatchesLayers(board.design());
    edit();
    const std::string after = Written(board);
    ExpectPathListMatchesLayers(board.design());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        EXPECT_EQ(Written(board), before) << "after undo";
        ExpectPathListMatchesLayers(board.design());
        DoOp::RedoAll();
        EXPECT_EQ(Written(board), after) << "after redo";
        ExpectPathListMatchesLayers(board.design());
    }
}

int TraceCount(const std::vector<LayerPeg*>& pegs) {
    int ends = 0;
    for (const LayerPeg* peg : pegs) {
        ends += peg->TraceCount();
    }
    return ends / 2;
}

// The trace between pegs at two points (mils), either way round, among all pegs there.
Trace* TraceFromTo(const LayerReference& layer, const Peg& a, const Peg& b) {
    for (LayerPeg* peg : PegsOf(layer)) {
        if (peg->Pos() != a) {
            continue;
        }
        for (int slot = 0; slot < 3; ++slot) {
            Trace* trace = peg->TraceN(slot);
            if (trace != nullptr && trace->OtherSide(peg)->Pos() == b) {
                return trace;
            }
        }
    }
    return nullptr;
}

// ---- Freehand ----

TEST_F(DesignPathsTest, FreehandJoinsExtendsOrStartsAPathUndoably) {
    struct Case {
        const char* name;
        std::vector<const char*> paths;
        Peg from;
        Peg to;
        // The webs, pegs and traces on layer 0 after the drawing.
        std::size_t webs;
        std::size_t pegs;
        int traces;
    };
    const Case cases[] = {
        {"between two paths, which are joined",
         {"{ 0 0 100 0 }", "{ 300 0 400 0 }"},
         Mils(100, 0),
         Mils(300, 0),
         1,
         4,
         3},
        {"from the end of a path", {"{ 0 0 100 0 }"}, Mils(100, 0), Mils(200, 100), 1, 3, 2},
        {"to the end of a path", {"{ 0 0 100 0 }"}, Mils(200, 100), Mils(100, 0), 1, 3, 2},
        {"in the open: a new path", {"{ 0 0 100 0 }"}, Mils(0, 300), Mils(100, 300), 2, 4, 2},
        // A peg sits at a point only with a slot free: from a full branch point, a new path.
        {"from a full peg: a new path",
         {"{ 0 0 100 0 { 100 100 } 200 0 }"},
         Mils(100, 0),
         Mils(100, -200),
         2,
         6,
         4},
        // Closing the path would make it no tree: the second end gets a new peg on top of it.
        {"between the two ends of one path",
         {"{ 0 0 100 0 100 100 }"},
         Mils(0, 0),
         Mils(100, 100),
         1,
         4,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBoard board;
        for (const char* legs : c.paths) {
            board.Path(legs);
        }
        ExpectRounds(
            board, [&] { board.design().Freehand(c.from, c.to, 12 * kMil, 7 * kMil, board.view); });
        const LayerReference layer = board.Copper();
        EXPECT_EQ(layer.ValidLayer()->Webs().size(), c.webs);
        const std::vector<LayerPeg*> pegs = PegsOf(layer);
        EXPECT_EQ(pegs.size(), c.pegs);
        EXPECT_EQ(TraceCount(pegs), c.traces);
        Trace* drawn = TraceFromTo(layer, c.from, c.to);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->GetWidth(), 12 * kMil);
        EXPECT_EQ(drawn->GetSpacing(), 7 * kMil);
        EXPECT_EQ(board.design().AllPaths().size(), c.webs);
    }
}

TEST_F(DesignPathsTest, UndoingAJoinOfTwoPathsSelectsThemAgainInTheirPlaces) {
    // Drawn from a peg inside one path (not an end) to a peg of another, which the join merges
    // away: each selected path comes back selected, in its place.
    struct Case {
        const char* name;
        std::vector<std::size_t> selected;
    };
    const Case cases[] = {{"the first", {0}},
                          {"the second", {1}},
                          {"both", {1, 0}},
                          {"the second and a third", {2, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBoard board;
        Design& design = board.design();
        std::vector<PegWeb*> paths{board.Path("{ 0 0 100 0 100 200 }"),
                                   board.Path("{ 300 0 400 0 { 400 100 } 500 0 }"),
                                   board.Path("{ 0 500 100 500 }")};
        for (std::size_t index : c.selected) {
            design.SelectPegWeb(paths[index], board.view);
        }
        DoOp::FlushAll();
        // The undo makes the path merged away anew: the paths are named by their places.
        auto selectedPlaces = [&design] {
            std::vector<std::size_t> places;
            for (PegWeb* web : design.SelectedWebs()) {
                places.push_back(design.PathIndex(web));
            }
            return places;
        };
        ASSERT_EQ(selectedPlaces(), c.selected);
        design.Freehand(Mils(100, 0), Mils(300, 0), 12 * kMil, 7 * kMil, board.view);
        // Neither joined path stays selected; the third does.
        EXPECT_EQ(design.SelectedWebs().size(),
                  static_cast<std::size_t>(std::count(c.selected.begin(), c.selected.end(), 2)));
        DoOp::UndoAll();
        EXPECT_EQ(selectedPlaces(), c.selected);
        DoOp::FlushAll();
    }
}

TEST_F(DesignPathsTest, FreehandFromAPointToItselfDrawsNothing) {
    PathBoard board;
    board.Path("{ 0 0 100 0 }");
    DoOp::FlushAll();
    const std::string before = Written(board);
    board.design().Freehand(Mils(100, 0), Mils(100, 0), 12 * kMil, 7 * kMil, board.view);
    board.design().Freehand(Mils(500, 0), Mils(500, 0), 12 * kMil, 7 * kMil, board.view);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(Written(board), before);
}

TEST_F(DesignPathsTest, AJoinOfSelectedPathsLeavesNeitherSelectedNorDangling) {
    PathBoard board;
    Design& design = board.design();
    PegWeb* first = board.Path("{ 0 0 100 0 }");
    PegWeb* second = board.Path("{ 300 0 400 0 }");
    design.SelectPegWeb(first, board.view);
    design.SelectPegWeb(second, board.view);
    ExpectRounds(board, [&] {
        design.Freehand(Mils(100, 0), Mils(300, 0), 10 * kMil, 5 * kMil, board.view);
        EXPECT_TRUE(design.NoSelectedPaths());
    });
    // Undone, the two paths are back, both selected again in their order; the one merged away is
    // a new web.
    DoOp::UndoAll();
    EXPECT_EQ(design.AllPaths().size(), 2u);
    EXPECT_EQ(design.SelectedWebs(),
              (std::list<PegWeb*>{first, PegAt(board.Copper(), 300, 0)->GetLayerWeb()}));
    // A selected path merged away by the join again leaves the selection with it.
    DoOp::RedoAll();
    EXPECT_TRUE(design.NoSelectedPaths());
    ExpectPathListMatchesLayers(design);
}

TEST_F(DesignPathsTest, ARefusedJoinLeavesNoPegOfTheDrawingBehind) {
    PathBoard board;
    Design& design = board.design();
    board.Path("{ 0 300 100 300 }");
    // A free peg standing on the layer in no web (as a bypass peg before its joins): the copper
    // refuses to join it.
    auto* loose = new LayerPeg;
    loose->SetPosition(Mils(0, 0));
    OpRestorePeg::Do(loose, board.Copper(), design);
    DoOp::FlushAll();
    const std::string before = Written(board);
    const std::size_t pegs = PegsOf(board.Copper()).size();
    design.Freehand(Mils(0, 0), Mils(100, 0), 10 * kMil, 5 * kMil, board.view);
    EXPECT_EQ(Written(board), before);
    EXPECT_EQ(PegsOf(board.Copper()).size(), pegs);
    EXPECT_EQ(design.NearestPeg(Mils(100, 0)), loose) << "no new peg stands at the far point";
    ExpectPathListMatchesLayers(design);
    DoOp::UndoAll();
    DoOp::RedoAll();
    EXPECT_EQ(Written(board), before);
    // The loose peg is the test's to free.
    DoOp::FlushAll();
    OpDiscardPeg::Do(loose, board.Copper(), design);
}

TEST_F(DesignPathsTest, TheLargestIDFollowsMergesAndUndoneJoins) {
    PathBoard board;
    Design& design = board.design();
    const auto stamp = [](PegWeb* web, int32_t id) {
        OpCollect collect;
        web->ForAllPegs(collect);
        for (LayerPeg* peg : collect.pegs) {
            peg->SetID(id);
        }
    };
    stamp(board.Path("{ 0 0 100 0 }"), 3);
    stamp(board.Path("{ 300 0 400 0 }"), 9);
    stamp(board.Path("{ 0 300 100 300 }"), 5);
    DoOp::FlushAll();
    EXPECT_EQ(design.MaximumID(), 9);
    // Two joins merge the paths one after the other; undone, the pieces come back as new webs.
    design.Freehand(Mils(100, 0), Mils(300, 0), 10 * kMil, 5 * kMil, board.view);
    design.Freehand(Mils(100, 300), Mils(0, 0), 10 * kMil, 5 * kMil, board.view);
    EXPECT_EQ(design.AllPaths().size(), 1u);
    EXPECT_EQ(design.MaximumID(), 9);
    for (int round = 0; round < 2; ++round) {
        DoOp::UndoAll();
        EXPECT_EQ(design.AllPaths().size(), 3u);
        EXPECT_EQ(design.MaximumID(), 9);
        DoOp::RedoAll();
        EXPECT_EQ(design.MaximumID(), 9);
    }
    // Cutting the merged path apart again leaves every piece listed.
    DoOp::FlushAll();
    design.RemovePathSegment(TraceBetween(board.Copper(), 100, 0, 300, 0));
    EXPECT_EQ(design.AllPaths().size(), 2u);
    EXPECT_EQ(design.MaximumID(), 9);
    DoOp::UndoAll();
    DoOp::FlushAll();
    EXPECT_EQ(design.MaximumID(), 9);
    ExpectPathListMatchesLayers(design);
}

// ---- Removing paths ----

TEST_F(DesignPathsTest, RemovingATraceKeepsThePiecesEitherSide) {
    struct Case {
        const char* name;
        const char* path;
        // The trace removed, by its ends (mils).
        int32_t x1, y1, x2, y2;
        std::size_t webs;
        std::size_t pegs;
    };
    const Case cases[] = {
        {"the middle trace of a chain", "{ 0 0 100 0 200 0 300 0 }", 100, 0, 200, 0, 2, 4},
        {"the last trace of a chain", "{ 0 0 100 0 200 0 300 0 }", 200, 0, 300, 0, 1, 3},
        {"a branch", "{ 0 0 100 0 { 100 100 } 200 0 }", 100, 0, 100, 100, 1, 3},
        {"the only trace", "{ 0 0 100 0 }", 0, 0, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBoard board;
        board.Path(c.path);
        ExpectRounds(board, [&] {
            board.design().RemovePathSegment(TraceBetween(board.Copper(), c.x1, c.y1, c.x2, c.y2));
        });
        EXPECT_EQ(board.Copper().ValidLayer()->Webs().size(), c.webs);
        EXPECT_EQ(PegsOf(board.Copper()).size(), c.pegs);
        EXPECT_EQ(board.design().AllPaths().size(), c.webs);
    }
    // Null is ignored.
    PathBoard board;
    board.design().RemovePathSegment(nullptr);
    board.design().RemoveEntirePath(nullptr);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(DesignPathsTest, RemovingTheWholePathStopsAtBranchesAndPads) {
    struct Case {
        const char* name;
        const char* path;
        // Joins the peg at (100, 0) to the pad of a pin at (0, 0).
        bool toPad;
        int32_t x1, y1, x2, y2;
        std::size_t pegsLeft;
    };
    const Case cases[] = {
        // Three traces and four pegs all go.
        {"from the middle of a chain", "{ 0 0 100 0 200 0 300 0 }", false, 100, 0, 200, 0, 0},
        {"up to a branch point", "{ 0 0 100 0 { 100 100 } 200 0 }", false, 0, 0, 100, 0, 3},
        {"up to a pin pad", "{ 200 0 100 0 }", true, 200, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBoard board;
        board.Path(c.path);
        Pin& pin = board.AddPin(c.toPad ? 0 : 500, c.toPad ? 0 : 500);
        if (c.toPad) {
            ASSERT_NE(board.JoinToPad(pin, 100, 0), nullptr);
        }
        ExpectRounds(board, [&] {
            board.design().RemoveEntirePath(TraceBetween(board.Copper(), c.x1, c.y1, c.x2, c.y2));
        });
        std::size_t free = 0;
        for (const LayerPeg* peg : PegsOf(board.Copper())) {
            free += peg->MyPinPeg() == nullptr ? 1 : 0;
        }
        EXPECT_EQ(free, c.pegsLeft);
        EXPECT_TRUE(pin.PegOnLayerNumber(0)->isolated());
        EXPECT_EQ(pin.PegOnLayerNumber(0)->GetLayerWeb()->FirstPeg(), pin.PegOnLayerNumber(0));
    }
}

TEST_F(DesignPathsTest, RemovingATraceAtAPadKeepsThePad) {
    PathBoard board;
    board.Path("{ 200 0 100 0 }");
    Pin& pin = board.AddPin(0, 0);
    ASSERT_NE(board.JoinToPad(pin, 100, 0), nullptr);
    ASSERT_EQ(board.design().AllPaths().size(), 1u);
    PinPeg* pad = pin.PegOnLayerNumber(0);
    ExpectRounds(board, [&] { board.design().RemovePathSegment(pad->FirstTrace()); });
    // The pad is alone in its own web again, which is no free path; the rest is one.
    EXPECT_TRUE(pad->isolated());
    ASSERT_NE(pad->GetLayerWeb(), nullptr);
    EXPECT_EQ(pad->GetLayerWeb()->FirstPeg(), pad);
    EXPECT_EQ(board.design().PathIndex(pad->GetLayerWeb()), Design::kNotListed);
    EXPECT_EQ(board.design().AllPaths().size(), 1u);
    EXPECT_EQ(PegsOf(board.Copper()).size(), 3u);
}

TEST_F(DesignPathsTest, APathCutDownToAPadAloneLeavesTheSelection) {
    PathBoard board;
    Design& design = board.design();
    board.Path("{ 100 0 }");
    Pin& pin = board.AddPin(0, 0);
    ASSERT_NE(board.JoinToPad(pin, 100, 0), nullptr);
    PinPeg* pad = pin.PegOnLayerNumber(0);
    PegWeb* path = pad->GetLayerWeb();
    design.SelectPegWeb(path, board.view);
    ASSERT_FALSE(design.NoSelectedPaths());
    ExpectRounds(board, [&] { design.RemovePathSegment(pad->FirstTrace()); });
    // What is left is the pad alone, in the web that was the selected path.
    EXPECT_TRUE(pad->isolated());
    EXPECT_TRUE(design.AllPaths().empty());
    EXPECT_TRUE(design.NoSelectedPaths());
}

// ---- Moving a connection onto the current layer ----

TEST_F(DesignPathsTest, ARatsLineMovesOntoTheCurrentCopperLayer) {
    PathBoard board;
    Design& design = board.design();
    Signal& net = board.AddNet("N");
    Pin& first = board.AddPin(0, 0);
    Pin& second = board.AddPin(300, 200);
    first.SetSignal(&net, board.view);
    second.SetSignal(&net, board.view);
    net.ConstructRatsNest();
    Trace* rats = first.RatsPeg()->AnyTrace();
    ASSERT_NE(rats, nullptr);
    design.SetCurrentLayer(2);
    Trace* moved = nullptr;
    ExpectRounds(board, [&] { moved = design.TransferToCurrentLayer(*rats, board.view); });
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->MyLayerReference().LayerID(), 2);
    EXPECT_EQ(first.PegOnLayerNumber(2)->TraceConnecting(second.PegOnLayerNumber(2)), moved);
    EXPECT_TRUE(first.RatsPeg()->isolated());
    EXPECT_TRUE(second.RatsPeg()->isolated());
    // The two pads are one group of the net now, the net's shown group; the new copper is a
    // path of the design.
    ASSERT_EQ(net.Webs().size(), 1u);
    EXPECT_TRUE(net.Webs().front()->GetMark());
    EXPECT_EQ(design.AllPaths().size(), 1u);
    EXPECT_EQ(design.AllPaths().front(), moved->Peg1()->GetLayerWeb());
}

TEST_F(DesignPathsTest, AConnectionThatCannotMoveChangesNothing) {
    PathBoard board;
    Design& design = board.design();
    board.Path("{ 100 0 200 0 }");
    Pin& pin = board.AddPin(0, 0);
    Pin& other = board.AddPin(300, 0);
    Trace* rats = pin.RatsPeg()->JoinPeg(other.RatsPeg());
    ASSERT_NE(rats, nullptr);
    DoOp::FlushAll();
    const std::string before = Written(board);
    // An end that is no pin pad.
    EXPECT_EQ(
        design.TransferToCurrentLayer(*TraceBetween(board.Copper(), 100, 0, 200, 0), board.view),
        nullptr);
    // The current layer no copper layer.
    design.CurrentLayerReference() = LayerReference('S', 0, &design.SilkLayerGroup());
    EXPECT_EQ(design.TransferToCurrentLayer(*rats, board.view), nullptr);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(Written(board), before);
}

TEST_F(DesignPathsTest, AChainTakenOffANetTakesItsCopperGroupWithIt) {
    // The chain hanging from the via's back pad is split off the via's group into a group of its
    // own, whose last peg then goes: the group leaves the net with it and comes back on undo.
    designtest::OpenedDesign board(
        "Setup {\nLayers 2 TraceWidth 10 Spacing 10\n}\n" + designtext::kResistorAndViaTypes +
        "Part R0805 { Name R1 Loc { 1000 2000 } }\n"
        "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
        "Signal N { R1-2 VIA1-1 }\n"
        "Path L 1 { W 10 S 10 P R1-2 1040 2000 P VIA1-1 1500 2000 }\n"
        "Path L 2 { W 10 S 10 P VIA1-1 1500 2000 2000 2000 2000 2500 }\n");
    Signal& net = *board.design.Signals().front();
    ASSERT_EQ(net.Webs().size(), 1U);
    LayerPeg* end = board.PathPegAt(Mils(2000, 2500));
    ASSERT_NE(end, nullptr);
    const std::string before = board.Written();
    board.design.RemoveEntirePath(end->AnyTrace());
    const std::string after = board.Written();
    EXPECT_EQ(net.Webs().size(), 1U);
    netgroups::ExpectGroupsHoldTogether(board.design);
    DoOp::UndoAll();
    EXPECT_EQ(board.Written(), before);
    EXPECT_EQ(net.Webs().size(), 1U);
    netgroups::ExpectGroupsHoldTogether(board.design);
    DoOp::RedoAll();
    EXPECT_EQ(board.Written(), after);
    DoOp::FlushAll();
    netgroups::ExpectGroupsHoldTogether(board.design);
}

TEST_F(DesignPathsTest, AConnectionTheCopperRefusesToTakeStaysWhole) {
    PathBoard board;
    Design& design = board.design();
    Signal& net = board.AddNet("N");
    Pin& first = board.AddPin(0, 0);
    Pin& second = board.AddPin(300, 200);
    first.SetSignal(&net, board.view);
    second.SetSignal(&net, board.view);
    // The first pin's pad on the current layer has no slot left for the moved connection.
    for (const char* legs : {"{ -100 0 }", "{ 0 100 }", "{ 0 -100 }"}) {
        board.Path(legs);
    }
    ASSERT_NE(board.JoinToPad(first, -100, 0), nullptr);
    ASSERT_NE(board.JoinToPad(first, 0, 100), nullptr);
    ASSERT_NE(board.JoinToPad(first, 0, -100), nullptr);
    net.ConstructRatsNest();
    Trace* rats = first.RatsPeg()->AnyTrace();
    ASSERT_NE(rats, nullptr);
    design.SetCurrentLayer(0);
    DoOp::FlushAll();
    const std::string before = Written(board);

    EXPECT_EQ(design.TransferToCurrentLayer(*rats, board.view), nullptr);
    EXPECT_EQ(first.RatsPeg()->TraceConnecting(second.RatsPeg()), rats);
    EXPECT_EQ(Written(board), before);
    DoOp::UndoAll();
    EXPECT_EQ(Written(board), before);
    DoOp::FlushAll();
}

// ---- Cutting a pin pad out of its traces ----

TEST_F(DesignPathsTest, IsolatingAPadBypassesItsNeighbours) {
    struct Case {
        const char* name;
        // Paths whose first point (mils) is joined to the pad of a pin at (50, 50) mils.
        std::vector<const char*> paths;
        // Where the bypass peg stands, in dots; none without.
        bool bypass;
        Peg at;
        std::size_t pegsLeft;
    };
    const Case cases[] = {
        {"three neighbours: the centroid",
         {"{ 0 0 -100 0 }", "{ 30 0 130 -100 }", "{ 0 30 0 130 }"},
         true,
         Mils(10, 10),
         7},
        {"two neighbours: the midpoint",
         {"{ 0 0 -100 0 }", "{ 30 0 130 -100 }"},
         true,
         Mils(15, 0),
         5},
        // The stub goes with its trace; one neighbour left needs no bypass.
        {"a neighbour and a stub", {"{ 0 0 -100 0 }", "{ 30 0 }"}, false, Peg(), 2},
        // One trace: the whole chain goes.
        {"one chain", {"{ 0 0 -100 0 -100 100 }"}, false, Peg(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBoard board;
        Pin& pin = board.AddPin(50, 50);
        PinPeg* pad = pin.PegOnLayerNumber(0);
        for (const char* legs : c.paths) {
            LayerPeg* start = board.Path(legs)->FirstPeg();
            ASSERT_NE(start->JoinPeg(pad), nullptr);
        }
        ExpectRounds(board, [&] { pad->DoIsolate(board.view); });
        EXPECT_TRUE(pad->isolated());
        std::vector<LayerPeg*> free;
        for (LayerPeg* peg : PegsOf(board.Copper())) {
            if (peg->MyPinPeg() == nullptr) {
                free.push_back(peg);
            }
        }
        EXPECT_EQ(free.size(), c.pegsLeft);
        LayerPeg* bypass = board.design().NearestPeg(c.at);
        if (c.bypass) {
            ASSERT_NE(bypass, nullptr);
            EXPECT_EQ(bypass->Pos(), c.at);
            EXPECT_EQ(bypass->TraceCount(), static_cast<int>(c.paths.size()));
            EXPECT_EQ(board.design().AllPaths().size(), 1u);
        }
    }
}

TEST_F(DesignPathsTest, TheBypassOfTwoNeighboursTruncatesToWholeDots) {
    PathBoard board;
    Pin& pin = board.AddPin(50, 50);
    PinPeg* pad = pin.PegOnLayerNumber(0);
    board.Path("{ 0 0 -100 0 }");
    PegWeb* second = CopperBoard::WebOn("{ 0 -100 0 0 }", board.Copper());
    // The second neighbour 31 dots along x, moved before its path is planted.
    LayerPeg* far = nullptr;
    OpCollect collect;
    second->ForAllPegs(collect);
    for (LayerPeg* peg : collect.pegs) {
        if (peg->Pos() == Peg()) {
            far = peg;
        }
    }
    ASSERT_NE(far, nullptr);
    far->SetPosition(31, 0);
    board.design().AddPegWeb(second);
    ASSERT_NE(PegAt(board.Copper(), 0, 0)->JoinPeg(pad), nullptr);
    ASSERT_NE(far->JoinPeg(pad), nullptr);
    ExpectRounds(board, [&] { pad->DoIsolate(board.view); });
    LayerPeg* bypass = board.design().NearestPeg(Peg(15, 0));
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->Pos(), Peg(15, 0));
    EXPECT_EQ(bypass->TraceCount(), 2);
}

// ---- A net set on a pin with traces ----

// Every pin's net and the groups of its pads on copper layer 0, numbered in order of meeting.
std::string Nets(PathBoard& board) {
    std::ostringstream out;
    std::map<const SuperWeb*, int> groups;
    for (const auto& pin : board.pins) {
        const SuperWeb* group = pin->PegOnLayerNumber(0)->GetSignalWeb();
        const auto [entry, added] = groups.emplace(group, static_cast<int>(groups.size()));
        out << (pin->GetSignal() != nullptr ? pin->GetSignal()->Name() : "-") << ' '
            << (group != nullptr ? entry->second : -1) << '\n';
    }
    for (const auto& net : board.nets) {
        out << net->Name() << ' ' << net->Pins().size() << " pins " << net->Webs().size()
            << " groups\n";
    }
    return out.str();
}

TEST_F(DesignPathsTest, SettingANetOnAPinOfAnotherNetCutsItOutOfItsTraces) {
    PathBoard board;
    Signal& old = board.AddNet("O");
    Signal& net = board.AddNet("N");
    Pin& pin = board.AddPin(0, 0);
    Pin& right = board.AddPin(300, 0);
    Pin& up = board.AddPin(0, 300);
    for (Pin* member : {&pin, &right, &up}) {
        member->SetSignal(&old, board.view);
    }
    // The pin joins the other two on layer 0 by pad-to-pad traces.
    ASSERT_NE(NetBoard::Join(pin, right), nullptr);
    ASSERT_NE(NetBoard::Join(pin, up), nullptr);
    ASSERT_EQ(old.Webs().size(), 1u);
    DoOp::FlushAll();
    const std::string netsBefore = Nets(board);
    ExpectRounds(board, [&] { OpSetSignal::Do(&pin, &net, board.view); });
    EXPECT_EQ(pin.GetSignal(), &net);
    EXPECT_TRUE(pin.PegOnLayerNumber(0)->isolated());
    // The other two stay joined through the bypass at the middle of them.
    LayerPeg* bypass = board.design().NearestPeg(Mils(150, 150));
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->Pos(), Mils(150, 150));
    EXPECT_EQ(right.GetSignalWeb(), up.GetSignalWeb());
    EXPECT_NE(pin.GetSignalWeb(), right.GetSignalWeb());
    const std::string netsAfter = Nets(board);
    for (int round = 0; round < 2; ++round) {
        DoOp::UndoAll();
        EXPECT_EQ(Nets(board), netsBefore);
        DoOp::RedoAll();
        EXPECT_EQ(Nets(board), netsAfter);
    }
    DoOp::UndoAll();
    DoOp::FlushAll();
    EXPECT_EQ(Nets(board), netsBefore);
}

} // namespace
