// Tests that undo gives the board back: actions of several copper records, filed the way the tools
// file them, undone and redone again and again, comparing the paths as the design file writes them
// (from their roots, slot order included) and the design's path list each time; first the
// sequences that used to come back otherwise, then seeded random actions.
#include "support/RecordFixture.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace recordtest;

class CopperUndoRoundsTest : public RecordTest {
protected:
    // Runs the edit as one action, then undoes and redoes it `rounds` times, comparing the board
    // with its state before and after the action each time.
    void ExpectRounds(const std::function<void()>& edit, int rounds = 3) {
        DoOp::FlushAll();
        const std::string before = Written();
        edit();
        const std::string after = Written();
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            DoOp::UndoAll();
            ASSERT_EQ(Written(), before) << "after undo";
            DoOp::RedoAll();
            ASSERT_EQ(Written(), after) << "after redo";
        }
    }

    // The board's state, then the text each web of layer 0 writes in the order of the layer's list
    // (the order the design file writes and numbers them in), then the design's paths in the
    // order of its list, as they write themselves.
    //
    // The texts are the writer's own, from the root each web has: the writer starts from the
    // root moved to an end, so they show where the edits left the roots. Writing moves the root
    // to that end, and the texts are taken with the root put back, so that comparing leaves the
    // copper as the edits left it: roots that a cut leaves on a branch peg stay there for the
    // next action, as they would for a user who did not save in between.
    std::string Written() {
        const auto& webs = Layer().ValidLayer()->Webs();
        std::string written = State() + "webs as written\n";
        for (PegWeb* web : webs) {
            written += WrittenWebText(*web);
        }
        written += "path list\n";
        for (PegWeb* path : TheDesign().AllPaths()) {
            written += std::find(webs.begin(), webs.end(), path) != webs.end()
                           ? WrittenWebText(*path)
                           : std::string("(a path on no layer)\n");
        }
        return written;
    }

    // The pegs and traces of the webs on layer 0, in list and walk order.
    std::vector<LayerPeg*> Pegs() { return PegsOf(Layer()); }
    std::vector<Trace*> Traces() {
        OpCollect walk;
        for (PegWeb* web : Layer().ValidLayer()->Webs()) {
            web->ForAllPegs(walk);
        }
        std::vector<Trace*> traces;
        for (Trace* trace : walk.traces) {
            if (std::find(traces.begin(), traces.end(), trace) == traces.end()) {
                traces.push_back(trace);
            }
        }
        return traces;
    }

    // ---- The edits, as the tools file them ----

    // Cuts a trace as a leg is cut: each end left without traces is discarded.
    void CutAsLeg(Trace* trace) {
        const LayerReference layer = trace->MyLayerReference();
        OpCutTrace* cut = OpCutTrace::Do(trace);
        for (LayerPeg* end : {cut->Peg1(), cut->Peg2()}) {
            if (end->Orphan()) {
                OpDiscardPeg::Do(end, layer, TheDesign());
            }
        }
    }

    // Removes one trace as a path segment is removed: a piece cut off becomes a path of the
    // design; an end left without traces goes with the path it heads.
    void RemoveSegment(Trace* trace) {
        PegWeb* path = trace->Peg1()->GetLayerWeb();
        const LayerReference layer = trace->MyLayerReference();
        OpCutTrace::Do(trace);
        LayerPeg* ends[] = {trace->Peg1(), trace->Peg2()};
        if (!ends[0]->Orphan() && !ends[1]->Orphan()) {
            OpRestoreNewTracePegWeb::Do(trace, TheDesign(), path);
        }
        for (LayerPeg* end : ends) {
            if (!end->Orphan()) {
                continue;
            }
            PegWeb* headed = end->GetLayerWeb();
            if (headed != nullptr && headed->FirstPeg() == end) {
                OpDiscardPegWeb::Do(headed, TheDesign());
            }
            OpDiscardPeg::Do(end, layer, TheDesign());
        }
    }

    // Removes a bend as the view's command does.
    void RemoveBend(LayerPeg* bend) {
        bend->GetLayerWeb()->FindEnd();
        const LayerReference layer = bend->MyLayerReference();
        Trace* kept = bend->FirstTrace();
        OpUnplantPeg::Do(bend);
        OpExtractPeg::Do(bend, TheDesign(), kept);
        OpPlantTrace::Do(kept, layer);
    }

    // Splits a trace at a new peg at (x, y).
    void InsertPeg(Trace* trace, int32_t x, int32_t y) {
        const LayerReference layer = trace->MyLayerReference();
        auto* peg = new LayerPeg;
        peg->SetPosition(x, y);
        OpUnplantTrace::Do(trace);
        OpInsertPeg::Do(peg, TheDesign(), trace, nullptr);
        OpPlantPeg::Do(peg, layer);
    }

    // Draws a new trace from `from` to a new peg at (x, y), as the draw tool does.
    void Extend(LayerPeg* from, int32_t x, int32_t y, int32_t width) {
        const LayerReference layer = from->MyLayerReference();
        auto* peg = new LayerPeg;
        peg->SetPosition(x, y);
        OpRestorePeg::Do(peg, layer, TheDesign());
        if (Trace* trace = OpJoinPegs::Do(from, peg)) {
            OpChangeOneTrace::Do(trace, width, trace->GetSpacing());
            OpPlantTrace::Do(trace, layer);
        }
    }

    // What the random edits of one action have done so far. A record naming a whole path refuses
    // its undo once the path was merged away (by a later join, or by undoing the cut that split
    // it off, whose redo makes a new web): an action moves and turns only paths that none of its
    // other edits makes or merges away.
    struct ActionSoFar {
        // An edit has cut, joined or extended copper.
        bool reshaped = false;
        // The paths moved or turned.
        std::vector<const PegWeb*> named;
    };
    void RandomStep(std::mt19937& random, ActionSoFar& soFar, std::string& steps);

    // Lays a new peg at (x, y) from `from`, as the router does.
    void Route(LayerPeg* from, int32_t x, int32_t y) {
        const LayerReference layer = from->MyLayerReference();
        LayerPeg* peg = OpNewLayerPeg::Do();
        peg->SetPosition(x, y);
        OpJoinPegs::Do(peg, from);
        OpPlantPeg::Do(peg, layer);
    }
};

TEST_F(CopperUndoRoundsTest, ABranchCutToABendAndRemovedComesBackInItsSlots) {
    Path("{ 0 0 W 10 100 0 { W 20 100 100 W 30 200 100 } W 40 200 0 W 50 300 0 }");
    ExpectRounds([&] {
        CutAsLeg(TraceBetween(Layer(), 0, 0, 100, 0));
        RemoveBend(PegAt(Layer(), 100, 0));
    });
}

TEST_F(CopperUndoRoundsTest, UndoingCutsAndADiscardListsNoDeletedPath) {
    Path("{ 300 0 200 0 100 0 0 0 }");
    ExpectRounds([&] {
        // The first cut splits off a piece, a path of the design from then on; the second leaves
        // its last peg without traces, which goes with the piece.
        OpCutTrace::Do(TraceBetween(Layer(), 200, 0, 100, 0));
        CutAsLeg(TraceBetween(Layer(), 100, 0, 0, 0));
    });
    DoOp::UndoAll();
    for (const PegWeb* path : TheDesign().AllPaths()) {
        const auto& webs = Layer().ValidLayer()->Webs();
        EXPECT_NE(std::find(webs.begin(), webs.end(), path), webs.end())
            << "a listed path is not on its layer";
    }
}

TEST_F(CopperUndoRoundsTest, UndoingACutGivesThePathItsRootBack) {
    // The cut leaves the root on the trace's first end; the written path starts from its root.
    Path("{ 0 0 100 0 { 100 100 } 200 0 300 0 }");
    ExpectRounds([&] { OpCutTrace::Do(TraceBetween(Layer(), 100, 0, 200, 0)); });
}

TEST_F(CopperUndoRoundsTest, UndoingAJoinGivesBothPathsTheirRoots) {
    Path("{ 0 0 100 0 200 0 }");
    // The path merged away is one of the design's paths until the join.
    board->Web("{ 300 300 200 200 100 200 }");
    ExpectRounds([&] { OpJoinPegs::Do(PegAt(Layer(), 200, 0), PegAt(Layer(), 100, 200)); });
}

TEST_F(CopperUndoRoundsTest, UndoingAJoinPutsThePathMergedAwayBackInItsPlace) {
    // The layer lists the three paths in this order; the join merges the middle one away, and the
    // cut undoing it makes that piece anew.
    Path("{ 0 0 100 0 200 0 }");
    board->Web("{ 300 300 200 200 100 200 }");
    Path("{ 0 600 100 600 }");
    ExpectRounds([&] { OpJoinPegs::Do(PegAt(Layer(), 200, 0), PegAt(Layer(), 100, 200)); });
}

TEST_F(CopperUndoRoundsTest, UndoingDiscardsPutsThePathsBackInTheirPlaces) {
    Path("{ 0 0 100 0 }");
    Path("{ 0 300 100 300 }");
    Path("{ 0 600 100 600 }");
    ExpectRounds([&] {
        CutAsLeg(TraceBetween(Layer(), 0, 300, 100, 300));
        CutAsLeg(TraceBetween(Layer(), 0, 0, 100, 0));
    });
}

// One random edit as the tools file it, on the copper of layer 0; the name of what it did is
// added to `steps`.
void CopperUndoRoundsTest::RandomStep(std::mt19937& random, ActionSoFar& soFar,
                                      std::string& steps) {
    auto pick = [&](std::size_t count) {
        return static_cast<std::size_t>(random() % static_cast<uint32_t>(count));
    };
    auto coordinate = [&] { return static_cast<int32_t>(random() % 40000) * (kMil / 10); };
    auto reshape = [&](const char* name) {
        steps += name;
        soFar.reshaped = true;
    };
    const std::vector<LayerPeg*> pegs = Pegs();
    const std::vector<Trace*> traces = Traces();
    if (pegs.empty()) {
        return;
    }
    LayerPeg* peg = pegs[pick(pegs.size())];
    Trace* trace = traces.empty() ? nullptr : traces[pick(traces.size())];
    PegWeb* web = peg->GetLayerWeb();
    switch (random() % 10) {
    case 0:
        if (trace != nullptr) {
            reshape(" cut-leg");
            CutAsLeg(trace);
        }
        break;
    case 1:
        if (trace != nullptr) {
            reshape(" remove-segment");
            RemoveSegment(trace);
        }
        break;
    case 2:
        if (!peg->full()) {
            reshape(" extend");
            Extend(peg, coordinate(), coordinate(), static_cast<int32_t>(1 + random() % 40) * kMil);
        }
        break;
    case 3:
        if (!peg->full()) {
            reshape(" route");
            Route(peg, coordinate(), coordinate());
        }
        break;
    case 4: {
        // The join merges away the web of the second peg, listed among the design's paths or not.
        LayerPeg* other = pegs[pick(pegs.size())];
        const PegWeb* merged = other->GetLayerWeb();
        if (!peg->full() && !other->full() && web != merged &&
            std::find(soFar.named.begin(), soFar.named.end(), merged) == soFar.named.end()) {
            reshape(" join");
            OpJoinPegs::Do(peg, other);
        }
        break;
    }
    case 5:
        if (!soFar.reshaped) {
            steps += " move";
            soFar.named.push_back(web);
            OpUnplantPegWeb::Do(web);
            OpMoveWebBy::Do(web, Peg(coordinate() / 8, coordinate() / 8));
            OpPlantPegWeb::Do(web);
        }
        break;
    case 6: {
        steps += " move-peg";
        const LayerReference layer = peg->MyLayerReference();
        OpUnplantPeg::Do(peg);
        OpMovePeg::Do(peg, Peg(coordinate(), coordinate()));
        OpPlantPeg::Do(peg, layer);
        break;
    }
    case 7:
        if (!soFar.reshaped) {
            steps += " turn";
            soFar.named.push_back(web);
            const double anglesDegrees[] = {90, 45, 30, -135};
            OpUnplantPegWeb::Do(web);
            OpRotatePegWeb::Do(web, Peg(coordinate(), coordinate()), anglesDegrees[pick(4)]);
            OpPlantPegWeb::Do(web);
        }
        break;
    case 8:
        if (trace != nullptr) {
            steps += " change";
            OpChangeOneTrace::Do(trace, static_cast<int32_t>(random() % 50) * kMil,
                                 static_cast<int32_t>(random() % 9) * kMil);
        }
        break;
    default:
        if (peg->TraceCount() == 2) {
            reshape(" remove-bend");
            RemoveBend(peg);
        } else if (trace != nullptr) {
            reshape(" insert-peg");
            InsertPeg(trace, (trace->X1() + trace->X2()) / 2,
                      (trace->Y1() + trace->Y2()) / 2 + kMil);
        }
        break;
    }
}

TEST_F(CopperUndoRoundsTest, RandomActionsOfMixedRecordsComeBackExactly) {
    constexpr uint32_t kSeeds = 16;
    constexpr int kActions = 30;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DoOp::FlushAll();
        board = std::make_unique<CopperBoard>();
        Path("{ 0 0 W 10 100 0 { W 20 100 100 W 30 200 150 } W 40 200 0 W 50 300 0 }");
        Path("{ 0 400 S 3 100 450 { 150 550 { 100 600 } 250 550 } W 25 300 400 }");
        Path("{ 600 0 700 50 800 0 { 800 -100 } 900 0 }");
        std::mt19937 random(seed);
        for (int action = 0; action < kActions; ++action) {
            std::string steps;
            try {
                ExpectRounds([&] {
                    ActionSoFar soFar;
                    const uint32_t count = 1 + random() % 4;
                    for (uint32_t step = 0; step < count; ++step) {
                        RandomStep(random, soFar, steps);
                    }
                });
            } catch (const TvError& error) {
                ADD_FAILURE() << "refused: " << error.Message();
            }
            if (HasFailure()) {
                ADD_FAILURE() << "action " << action << ":" << steps;
                return;
            }
        }
    }
}

} // namespace
