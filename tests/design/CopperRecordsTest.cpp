// Tests of the edit records of the copper model: every record done, undone and redone against the
// written webs, the very copper objects and the strip index; what the owning records free when
// flushed; refusals that file nothing; rotations that come back to the dot; and the checks that
// catch a record outliving what it points at.
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace recordtest;

class CopperRecordsTest : public RecordTest {
protected:
    // Does the edit, then undoes, redoes and undoes it again, comparing the board each time with
    // the state before the edit and after it.
    void ExpectUndoRedo(const std::function<void()>& edit, bool changesBoard = true) {
        const std::string before = State();
        edit();
        const std::string after = State();
        if (changesBoard) {
            EXPECT_NE(after, before) << "the edit changed nothing";
        }
        EXPECT_TRUE(DoOp::HasStuff());
        DoOp::UndoAll();
        EXPECT_EQ(State(), before) << "after undo";
        EXPECT_TRUE(DoOp::UndoList().empty());
        DoOp::RedoAll();
        EXPECT_EQ(State(), after) << "after redo";
        EXPECT_TRUE(DoOp::RedoList().empty());
        DoOp::UndoAll();
        EXPECT_EQ(State(), before) << "after the second undo";
    }

    // Starts a case on a fresh board: the log emptied first, the live counts checked after.
    void FreshBoard() {
        DoOp::FlushAll();
        board.reset();
        EXPECT_EQ(LayerPeg::Count(), 0);
        EXPECT_EQ(Trace::Count(), 0);
        EXPECT_EQ(PegWeb::Count(), 0);
        EXPECT_EQ(Supporter::Count(), 0);
        board = std::make_unique<CopperBoard>();
    }
};

constexpr const char* kLine = "{ 0 0 100 0 200 0 300 0 }";
constexpr const char* kBend = "{ 0 0 100 0 200 100 }";
// A branch point at (100, 0) with three traces.
constexpr const char* kBranch = "{ 0 0 100 0 { 100 100 } 200 0 }";

using Edit = std::function<void(const LayerReference&, Design&)>;

struct RecordCase {
    const char* name;
    std::vector<const char*> paths;
    Edit edit;
    // Sets the board up further before the state the edit starts from; may be empty.
    Edit prepare = {};
};

// A tie holding the peg at (100, -20) at corner 6 of the bend at (100, 0), attached.
void AttachTie(const LayerReference& layer, Design&) {
    (new Supporter(PegAt(layer, 100, 0), PegAt(layer, 100, -20), 6))->Attach();
}

TEST_F(CopperRecordsTest, EveryRecordIsUndoneAndRedoneWithTheSameCopper) {
    const std::vector<RecordCase> cases = {
        {"cut a middle trace, splitting the path",
         {kLine},
         [](const LayerReference& layer, Design&) {
             OpCutTrace::Do(TraceBetween(layer, 100, 0, 200, 0));
         }},
        {"cut the only trace of a path",
         {"{ 0 0 100 0 }"},
         [](const LayerReference& layer, Design&) {
             OpCutTrace::Do(TraceBetween(layer, 0, 0, 100, 0));
         }},
        {"cut one trace of a branch point",
         {kBranch},
         [](const LayerReference& layer, Design&) {
             OpCutTrace::Do(TraceBetween(layer, 100, 0, 100, 100));
         }},
        {"cut two traces of a branch point in one action",
         {kBranch},
         [](const LayerReference& layer, Design&) {
             OpCutTrace::Do(TraceBetween(layer, 0, 0, 100, 0));
             OpCutTrace::Do(TraceBetween(layer, 100, 0, 100, 100));
         }},
        // The join deletes the path it merges away, which leaves the design's list with it.
        {"join the ends of two paths",
         {},
         [](const LayerReference& layer, Design&) {
             ASSERT_NE(OpJoinPegs::Do(PegAt(layer, 100, 0), PegAt(layer, 200, 0)), nullptr);
         },
         [](const LayerReference& layer, Design&) {
             CopperBoard::WebOn("{ 0 0 100 0 }", layer, true);
             CopperBoard::WebOn("{ 200 0 300 0 }", layer, true);
         }},
        {"join a new peg to the end of a path (as the router does)",
         {"{ 0 0 100 0 }"},
         [](const LayerReference& layer, Design&) {
             LayerPeg* fresh = OpNewLayerPeg::Do();
             fresh->SetPosition(200 * kMil, 0);
             ASSERT_NE(OpJoinPegs::Do(fresh, PegAt(layer, 100, 0)), nullptr);
             OpPlantPeg::Do(fresh, layer);
         }},
        {"change a trace's width and spacing",
         {kLine},
         [](const LayerReference& layer, Design&) {
             OpChangeOneTrace::Do(TraceBetween(layer, 100, 0, 200, 0), 12 * kMil, 7 * kMil);
         }},
        {"extract a bend keeping the given trace",
         {kBend},
         [](const LayerReference& layer, Design& design) {
             LayerPeg* bend = PegAt(layer, 100, 0);
             Trace* kept = TraceBetween(layer, 100, 0, 200, 100);
             OpUnplantPeg::Do(bend);
             OpExtractPeg::Do(bend, design, kept);
             OpPlantTrace::Do(kept, layer);
         }},
        {"extract a bend keeping no given trace",
         {kBend},
         [](const LayerReference& layer, Design& design) {
             LayerPeg* bend = PegAt(layer, 100, 0);
             Trace* second = bend->SecondTrace();
             OpUnplantPeg::Do(bend);
             OpExtractPeg::Do(bend, design, nullptr);
             OpPlantTrace::Do(second, layer);
         }},
        {"insert a new peg into a trace",
         {kLine},
         [](const LayerReference& layer, Design& design) {
             Trace* trace = TraceBetween(layer, 100, 0, 200, 0);
             auto* peg = new LayerPeg;
             peg->SetPosition(150 * kMil, 0);
             OpUnplantTrace::Do(trace);
             OpInsertPeg::Do(peg, design, trace, nullptr);
             OpPlantPeg::Do(peg, layer);
         }},
        {"discard the peg heading a path",
         {"{ 50 50 }"},
         [](const LayerReference& layer, Design& design) {
             OpDiscardPeg::Do(PegAt(layer, 50, 50), layer, design);
         }},
        {"discard a selected peg",
         {"{ 50 50 }"},
         [](const LayerReference& layer, Design& design) {
             OpDiscardPeg::Do(PegAt(layer, 50, 50), layer, design);
         },
         [](const LayerReference& layer, Design& design) {
             LayerPeg* peg = PegAt(layer, 50, 50);
             peg->SetSelected(true);
             design.SelectPeg(*peg);
         }},
        {"restore a new peg and the path it starts (as the draw tool does)",
         {},
         [](const LayerReference& layer, Design& design) {
             auto* peg = new LayerPeg;
             peg->SetPosition(10 * kMil, 10 * kMil);
             OpRestorePeg::Do(peg, layer, design);
             OpRestorePegWeb::Do(new PegWeb(*peg, layer), design);
         }},
        {"move a peg with its traces out of the index and back",
         {kBend},
         [](const LayerReference& layer, Design&) {
             LayerPeg* peg = PegAt(layer, 100, 0);
             OpUnplantPeg::Do(peg);
             OpMovePeg::Do(peg, Peg(1500 * kMil, 700 * kMil));
             OpPlantPeg::Do(peg, layer);
         }},
        {"unplant a trace",
         {kLine},
         [](const LayerReference& layer, Design&) {
             OpUnplantTrace::Do(TraceBetween(layer, 100, 0, 200, 0));
         }},
        {"turn a peg",
         {kBend},
         [](const LayerReference& layer, Design&) {
             LayerPeg* peg = PegAt(layer, 200, 100);
             OpUnplantPeg::Do(peg);
             OpRotateLayerPeg::Do(peg, Peg(0, 0), 33.0);
             OpPlantPeg::Do(peg, layer);
         }},
        {"move a path",
         {kBranch},
         [](const LayerReference& layer, Design&) {
             PegWeb* path = PegAt(layer, 0, 0)->GetLayerWeb();
             OpUnplantPegWeb::Do(path);
             OpMoveWebBy::Do(path, Peg(900 * kMil, -400 * kMil));
             OpPlantPegWeb::Do(path);
         }},
        {"turn a path",
         {kBranch},
         [](const LayerReference& layer, Design&) {
             PegWeb* path = PegAt(layer, 0, 0)->GetLayerWeb();
             OpUnplantPegWeb::Do(path);
             OpRotatePegWeb::Do(path, Peg(50 * kMil, 50 * kMil), 71.0);
             OpPlantPegWeb::Do(path);
         }},
        {"dismantle and discard a path (as cutting the selection does)",
         {kBranch},
         [](const LayerReference& layer, Design& design) {
             PegWeb* path = PegAt(layer, 0, 0)->GetLayerWeb();
             OpUnplantPegWeb::Do(path);
             path->DismantleWeb(design);
             OpDiscardPegWeb::Do(path, design);
         }},
        {"cut a trace and give the cut-off piece its own path",
         {kLine},
         [](const LayerReference& layer, Design& design) {
             Trace* trace = TraceBetween(layer, 100, 0, 200, 0);
             PegWeb* kept = trace->Peg1()->GetLayerWeb();
             OpCutTrace::Do(trace);
             OpRestoreNewTracePegWeb::Do(trace, design, kept);
         }},
        {"take the path a trace's end heads out of the design",
         {"{ 0 0 100 0 }"},
         [](const LayerReference& layer, Design& design) {
             OpDiscardNewTracePegWeb::Do(TraceBetween(layer, 0, 0, 100, 0), design, nullptr);
         }},
        {"attach a new tie",
         {kBend, "{ 100 -20 300 -20 }"},
         [](const LayerReference& layer, Design&) {
             OpAttachSupport::Do(new Supporter(PegAt(layer, 100, 0), PegAt(layer, 100, -20), 6));
         }},
        {"detach a tie",
         {kBend, "{ 100 -20 300 -20 }"},
         [](const LayerReference& layer, Design&) {
             OpDetachSupport::Do(PegAt(layer, 100, -20)->Support());
         },
         AttachTie},
        {"move a tie to another base and turn its corner",
         {kBend, "{ 100 -20 300 -20 }"},
         [](const LayerReference& layer, Design&) {
             Supporter* tie = PegAt(layer, 100, -20)->Support();
             OpTransferSupport::Do(tie, PegAt(layer, 0, 0));
             OpSetCorner::Do(tie, 7);
         },
         AttachTie},
    };
    for (const RecordCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FreshBoard();
        for (const char* text : testCase.paths) {
            Path(text);
        }
        if (testCase.prepare) {
            testCase.prepare(Layer(), TheDesign());
        }
        ExpectUndoRedo([&] { testCase.edit(Layer(), TheDesign()); });
    }
}

TEST_F(CopperRecordsTest, CutTraceReturnsItsRecordAndOwnsTheTraceUntilUndone) {
    Path(kLine);
    Trace* trace = TraceBetween(Layer(), 100, 0, 200, 0);
    LayerPeg* end1 = trace->Peg1();
    LayerPeg* end2 = trace->Peg2();
    OpCutTrace* record = OpCutTrace::Do(trace);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Peg1(), end1);
    EXPECT_EQ(record->Peg2(), end2);

    // Flushed after the undo, the trace is the model's again.
    DoOp::UndoAll();
    const int32_t traces = Trace::Count();
    DoOp::FlushAll();
    EXPECT_EQ(Trace::Count(), traces);
    EXPECT_EQ(TraceBetween(Layer(), 100, 0, 200, 0), trace);

    // Flushed after the cut, the trace is gone for good.
    OpCutTrace::Do(trace);
    DoOp::FlushAll();
    EXPECT_EQ(Trace::Count(), traces - 1);
}

TEST_F(CopperRecordsTest, FlushingAfterEachRemovalFreesWhatTheRecordsTookOut) {
    // Each removal, flushed as done, leaves no copper alive that the model no longer holds; the
    // fixture checks the live counts once the board is gone.
    const std::vector<RecordCase> cases = {
        {"cut the only trace, discarding both ends",
         {"{ 0 0 100 0 }"},
         [](const LayerReference& layer, Design& design) {
             Trace* trace = TraceBetween(layer, 0, 0, 100, 0);
             LayerPeg* end1 = trace->Peg1();
             LayerPeg* end2 = trace->Peg2();
             OpCutTrace::Do(trace);
             OpDiscardPeg::Do(end1, layer, design);
             OpDiscardPeg::Do(end2, layer, design);
         }},
        {"discard an orphan's path, then the orphan",
         {"{ 0 0 100 0 }"},
         [](const LayerReference& layer, Design& design) {
             Trace* trace = TraceBetween(layer, 0, 0, 100, 0);
             OpCutTrace::Do(trace);
             for (LayerPeg* end : {trace->Peg1(), trace->Peg2()}) {
                 if (PegWeb* path = end->GetLayerWeb(); path != nullptr) {
                     OpDiscardPegWeb::Do(path, design);
                 }
                 OpDiscardPeg::Do(end, layer, design);
             }
         }},
        {"dismantle a path",
         {kBranch},
         [](const LayerReference& layer, Design& design) {
             PegWeb* path = PegAt(layer, 0, 0)->GetLayerWeb();
             path->DismantleWeb(design);
             OpDiscardPegWeb::Do(path, design);
         }},
        {"dismantle a path without discarding it",
         {kLine},
         [](const LayerReference& layer, Design& design) {
             PegAt(layer, 0, 0)->GetLayerWeb()->DismantleWeb(design);
         }},
        {"extract a bend",
         {kBend},
         [](const LayerReference& layer, Design& design) {
             LayerPeg* bend = PegAt(layer, 100, 0);
             Trace* kept = bend->FirstTrace();
             OpUnplantPeg::Do(bend);
             OpExtractPeg::Do(bend, design, kept);
             OpPlantTrace::Do(kept, layer);
         }},
        {"detach a tie",
         {kBend, "{ 100 -20 300 -20 }"},
         [](const LayerReference& layer, Design&) {
             OpDetachSupport::Do(PegAt(layer, 100, -20)->Support());
         },
         AttachTie},
    };
    for (const RecordCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FreshBoard();
        for (const char* text : testCase.paths) {
            Path(text);
        }
        if (testCase.prepare) {
            testCase.prepare(Layer(), TheDesign());
        }
        testCase.edit(Layer(), TheDesign());
        const std::string done = State();
        DoOp::FlushAll();
        EXPECT_EQ(State(), done) << "a flush never undoes";
    }
}

TEST_F(CopperRecordsTest, UndoneCreationsAreFreedByTheFlush) {
    const int32_t pegs = LayerPeg::Count();
    OpNewLayerPeg::Do();
    EXPECT_EQ(LayerPeg::Count(), pegs + 1);
    DoOp::UndoAll();
    DoOp::RedoAll();
    DoOp::UndoAll();
    EXPECT_EQ(LayerPeg::Count(), pegs + 1) << "kept by the record until the flush";
    DoOp::FlushAll();
    EXPECT_EQ(LayerPeg::Count(), pegs);

    // Redone and then flushed, the peg is its maker's again.
    LayerPeg* fresh = OpNewLayerPeg::Do();
    DoOp::UndoAll();
    DoOp::RedoAll();
    DoOp::FlushAll();
    EXPECT_EQ(LayerPeg::Count(), pegs + 1);
    delete fresh;
}

TEST_F(CopperRecordsTest, ARefusedJoinFilesNothing) {
    Path(kBranch);
    Path("{ 500 0 600 0 }");
    LayerPeg* full = PegAt(Layer(), 100, 0);
    ASSERT_TRUE(full->full());
    struct Refusal {
        const char* name;
        LayerPeg* a;
        LayerPeg* b;
    };
    const Refusal refusals[] = {
        {"a peg with three traces", full, PegAt(Layer(), 500, 0)},
        {"the other way round", PegAt(Layer(), 500, 0), full},
        {"two pegs of one path", PegAt(Layer(), 0, 0), PegAt(Layer(), 200, 0)},
        {"a null peg", PegAt(Layer(), 0, 0), nullptr},
    };
    const std::string before = State();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(OpJoinPegs::Do(refusal.a, refusal.b), nullptr);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(DoOp::UndoCount(), 0u);
    }
    EXPECT_EQ(State(), before);
}

TEST_F(CopperRecordsTest, ExtractingWithoutATraceToKeepRemovesThePegsFirstTrace) {
    Path(kBend);
    LayerPeg* bend = PegAt(Layer(), 100, 0);
    Trace* first = bend->FirstTrace();
    Trace* second = bend->SecondTrace();
    OpUnplantPeg::Do(bend);
    OpExtractPeg::Do(bend, TheDesign(), nullptr);
    EXPECT_EQ(TraceBetween(Layer(), 0, 0, 200, 100), second);
    EXPECT_EQ(bend->TraceCount(), 0);
    DoOp::UndoAll();
    EXPECT_EQ(bend->FirstTrace(), first);
    EXPECT_EQ(bend->SecondTrace(), second);
}

TEST_F(CopperRecordsTest, ExtractingAnythingButABendIsRefusedLoudly) {
    Path(kBranch);
    Path(kBend, 1);
    struct Refusal {
        const char* name;
        LayerPeg* peg;
        Trace* keep;
    };
    const Refusal refusals[] = {
        {"a branch point", PegAt(Layer(), 100, 0), nullptr},
        {"a loose end", PegAt(Layer(), 0, 0), nullptr},
        {"a trace to keep that is not the bend's", PegAt(Layer(1), 100, 0),
         TraceBetween(Layer(), 0, 0, 100, 0)},
    };
    const std::string before = State();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_THROW(OpExtractPeg::Do(refusal.peg, TheDesign(), refusal.keep), TvError);
        EXPECT_FALSE(DoOp::HasStuff());
    }
    EXPECT_EQ(State(), before);
}

TEST_F(CopperRecordsTest, UndoingADiscardBringsAStillSelectedPegBackIntoTheSelection) {
    PegWeb* path = Path("{ 50 50 }");
    LayerPeg* peg = path->FirstPeg();
    peg->SetSelected(true);
    TheDesign().SelectPeg(*peg);
    OpDiscardPeg::Do(peg, Layer(), TheDesign());
    EXPECT_FALSE(TheDesign().InSelectedList(peg));
    EXPECT_TRUE(TheDesign().AllPaths().empty());
    EXPECT_FALSE(Layer().IsPlanted(*peg));

    DoOp::UndoAll();
    EXPECT_TRUE(TheDesign().InSelectedList(peg));
    EXPECT_EQ(TheDesign().AllPaths().size(), 1u);
    EXPECT_EQ(TheDesign().AllPaths().front(), path);
    EXPECT_TRUE(Layer().IsPlanted(*peg));

    // Unmarked meanwhile, it is not selected again by the redo's undo.
    DoOp::RedoAll();
    peg->SetSelected(false);
    DoOp::UndoAll();
    EXPECT_FALSE(TheDesign().InSelectedList(peg));
}

TEST_F(CopperRecordsTest, TurningBackPutsPegsExactlyWhereTheyWere) {
    // About (0, 0) by 45 degrees, (2, 0) turns to (1, 1), which turns back to (1, 0); and (2, 3)
    // turns to (-1, 4), which turns back to (2, 4). Positions in dots.
    PegWeb* path = board->Web("{ 0 0 1 0 }", 0, false);
    LayerPeg* root = path->FirstPeg();
    LayerPeg* other = root->FirstNeighbor();
    root->SetPosition(2, 0);
    other->SetPosition(2, 3);
    TheDesign().AddPegWeb(path);

    OpUnplantPeg::Do(root);
    OpRotateLayerPeg::Do(root, Peg(0, 0), 45.0);
    OpPlantPeg::Do(root, Layer());
    EXPECT_EQ(root->Pos(), Peg(1, 1));
    DoOp::UndoAll();
    EXPECT_EQ(root->Pos(), Peg(2, 0));
    DoOp::RedoAll();
    EXPECT_EQ(root->Pos(), Peg(1, 1));
    DoOp::UndoAll();
    EXPECT_EQ(root->Pos(), Peg(2, 0));
    DoOp::FlushAll();

    OpUnplantPegWeb::Do(path);
    OpRotatePegWeb::Do(path, Peg(0, 0), 45.0);
    OpPlantPegWeb::Do(path);
    EXPECT_EQ(root->Pos(), Peg(1, 1));
    EXPECT_EQ(other->Pos(), Peg(-1, 4));
    DoOp::UndoAll();
    EXPECT_EQ(root->Pos(), Peg(2, 0));
    EXPECT_EQ(other->Pos(), Peg(2, 3));
    DoOp::RedoAll();
    EXPECT_EQ(root->Pos(), Peg(1, 1));
    EXPECT_EQ(other->Pos(), Peg(-1, 4));
}

TEST_F(CopperRecordsTest, TheNullChecksFileNothing) {
    Path(kBend);
    const std::function<void()> nothings[] = {
        [] { OpAttachSupport::Do(nullptr); },
        [] { OpDetachSupport::Do(nullptr); },
        [this] { OpTransferSupport::Do(nullptr, PegAt(Layer(), 0, 0)); },
        [this] {
            auto tie = std::make_unique<Supporter>(PegAt(Layer(), 0, 0), PegAt(Layer(), 100, 0), 1);
            OpTransferSupport::Do(tie.get(), nullptr);
        },
        [] { OpSetCorner::Do(nullptr, 3); },
        [] { OpInsertWeb::Do(nullptr, nullptr); },
        [] { OpExtractWeb::Do(nullptr, nullptr); },
        [] {
            SuperWeb group(nullptr);
            OpInsertWeb::Do(nullptr, &group);
            OpExtractWeb::Do(nullptr, &group);
            group.Forget();
        },
    };
    const std::string before = State();
    for (const auto& nothing : nothings) {
        nothing();
    }
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(State(), before);
}

TEST_F(CopperRecordsTest, UndoingADetachOrATransferPutsATieBackInItsPlaceAmongItsBasesTies) {
    // Three ties on the bend at (100, 0); the middle one of its list is detached, or moved to
    // the peg at (0, 0): undone, it stands where it stood, and the ties are written in order.
    struct Case {
        const char* name;
        std::function<void(Supporter&, const LayerReference&)> edit;
    };
    const Case cases[] = {
        {"detach", [](Supporter& tie, const LayerReference&) { OpDetachSupport::Do(&tie); }},
        {"transfer",
         [](Supporter& tie, const LayerReference& layer) {
             OpTransferSupport::Do(&tie, PegAt(layer, 0, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshBoard();
        Path(kBend);
        Path("{ 100 -20 300 -20 }");
        Path("{ 120 0 300 40 }");
        Path("{ 100 20 300 60 }");
        const LayerReference layer = Layer();
        LayerPeg* base = PegAt(layer, 100, 0);
        (new Supporter(base, PegAt(layer, 100, -20), 6))->Attach();
        (new Supporter(base, PegAt(layer, 120, 0), 0))->Attach();
        (new Supporter(base, PegAt(layer, 100, 20), 2))->Attach();
        auto ties = [base] {
            std::vector<Supporter*> list;
            for (Supporter* tie = base->Supports(); tie != nullptr; tie = tie->Next()) {
                list.push_back(tie);
            }
            return list;
        };
        const std::vector<Supporter*> before = ties();
        ASSERT_EQ(before.size(), 3U);
        c.edit(*before[1], layer);
        EXPECT_EQ(ties().size(), 2U);
        DoOp::UndoAll();
        EXPECT_EQ(ties(), before);
        DoOp::RedoAll();
        DoOp::UndoAll();
        EXPECT_EQ(ties(), before);
        DoOp::FlushAll();
    }
    FreshBoard();
}

TEST_F(CopperRecordsTest, UndoingAPlantingTakesBackOnlyTheTracesItPlanted) {
    // A part moving with a peg tied to it, as an alignment moves them: the pad (here the peg at
    // (0, 0)) leaves the index with the trace between them, moves, and the tied peg leaves it,
    // moves and comes back with the trace at its new ends before the pad does. The tied peg's
    // unplanting found the trace out already; undone, it must leave it out until the pad is
    // back, or the trace is indexed where it never stood.
    PegWeb* path = Path("{ 0 0 1000 0 }");
    LayerPeg* pad = path->FirstPeg();
    LayerPeg* tied = PegAt(Layer(), 1000, 0);
    Trace* trace = TraceBetween(Layer(), 0, 0, 1000, 0);
    ASSERT_NE(trace, nullptr);
    ExpectUndoRedo([&] {
        OpUnplantPeg::Do(pad);
        OpMovePeg::Do(pad, Peg(2000 * kMil, 3000 * kMil));
        OpUnplantPeg::Do(tied);
        OpMovePeg::Do(tied, Peg(3000 * kMil, 3000 * kMil));
        OpPlantPeg::Do(tied, Layer());
        OpPlantPeg::Do(pad, Layer());
        EXPECT_TRUE(Layer().IsPlanted(*trace));
    });
    EXPECT_TRUE(Layer().IsPlanted(*trace));
}

TEST_F(CopperRecordsTest, UndoingAnUnplantingOrADiscardListsThePegInItsPlaceAgain) {
    // Three pegs at one point: the middle one of the index's lists leaves and comes back by the
    // undo where it stood, not at the end (a reference to one of several pegs at a point counts
    // in that order).
    struct Case {
        const char* name;
        std::function<void(LayerPeg*, const LayerReference&, Design&)> edit;
    };
    const Case cases[] = {
        {"unplant", [](LayerPeg* peg, const LayerReference&, Design&) { OpUnplantPeg::Do(peg); }},
        {"discard", [](LayerPeg* peg, const LayerReference& layer,
                       Design& design) { OpDiscardPeg::Do(peg, layer, design); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshBoard();
        std::vector<LayerPeg*> pegs;
        for (int path = 0; path < 3; ++path) {
            pegs.push_back(Path("{ 100 0 }")->FirstPeg());
        }
        const int stripX = Layer().ValidLayer()->StripX(100 * kMil);
        const int stripY = Layer().ValidLayer()->StripY(0);
        auto lists = [&] {
            return std::make_pair(Layer().ValidLayer()->PegListX(stripX),
                                  Layer().ValidLayer()->PegListY(stripY));
        };
        const auto before = lists();
        ASSERT_EQ(before.first, pegs);
        c.edit(pegs[1], Layer(), TheDesign());
        DoOp::UndoAll();
        EXPECT_EQ(lists(), before);
        DoOp::RedoAll();
        DoOp::UndoAll();
        EXPECT_EQ(lists(), before);
        DoOp::FlushAll();
    }
    FreshBoard();
}

TEST_F(CopperRecordsTest, ARecordWhosePathAJoinMergedAwayUndoesThroughItsPeg) {
    PegWeb* left = board->Web("{ 0 0 100 0 }");
    PegWeb* right = board->Web("{ 200 0 300 0 }");
    const std::string before = State();
    OpUnplantPegWeb::Do(right);
    OpMoveWebBy::Do(right, Peg(10 * kMil, 0));
    OpPlantPegWeb::Do(right);
    // The join keeps the left path and deletes the right one, which the move still names; the
    // cut undoing the join makes the right path anew, which the move finds through its peg.
    ASSERT_NE(OpJoinPegs::Do(PegAt(Layer(), 100, 0), PegAt(Layer(), 210, 0)), nullptr);
    ASSERT_EQ(PegAt(Layer(), 300 + 10, 0)->GetLayerWeb(), left);
    const std::string after = State();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_THROW(DoOp::UndoAll());
        EXPECT_EQ(State(), before);
        ASSERT_NO_THROW(DoOp::RedoAll());
        EXPECT_EQ(State(), after);
    }
}

TEST_F(CopperRecordsTest, UndoingADiscardSelectsThePathAgainInItsPlace) {
    viewtest::TestView view;
    view.SetDesign(TheDesign());
    PegWeb* first = Path("{ 0 0 100 0 }");
    PegWeb* second = Path("{ 0 300 100 300 }");
    TheDesign().SelectPegWeb(first, view);
    TheDesign().SelectPegWeb(second, view);
    const std::list<PegWeb*> selected = TheDesign().SelectedWebs();
    OpDiscardPegWeb::Do(first, TheDesign());
    EXPECT_EQ(TheDesign().SelectedWebs(), std::list<PegWeb*>{second});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DoOp::UndoAll();
        EXPECT_EQ(TheDesign().SelectedWebs(), selected);
        DoOp::RedoAll();
        EXPECT_EQ(TheDesign().SelectedWebs(), std::list<PegWeb*>{second});
    }
    DoOp::UndoAll();
}

TEST_F(CopperRecordsTest, DebugInfoWritesOneLineWithTheLabel) {
    Path(kLine);
    Trace* trace = TraceBetween(Layer(), 100, 0, 200, 0);
    OpChangeOneTrace::Do(trace, kMil, kMil);
    OpCutTrace::Do(trace);
    OpNewLayerPeg::Do();
    testing::internal::CaptureStdout();
    for (const DoOp* record : DoOp::UndoList()) {
        record->MyDebugFunction();
    }
    const std::string text = testing::internal::GetCapturedStdout();
    const std::vector<std::string> labels = {"Change Trace\n", "Cut Trace between ",
                                             "New Layer Peg\n"};
    std::size_t from = 0;
    for (const std::string& label : labels) {
        const std::size_t at = text.find(label, from);
        EXPECT_NE(at, std::string::npos) << label << " in " << text;
        from = at == std::string::npos ? from : at;
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    DoOp::UndoAll();
}

#ifndef NDEBUG

TEST_F(CopperRecordsTest, LiveRecordsNameThePegsAndTracesTheyPointAt) {
    Path(kBend);
    LayerPeg* peg = PegAt(Layer(), 200, 100);
    Trace* trace = peg->FirstTrace();
    OpUnplantPeg::Do(peg);
    OpMovePeg::Do(peg, Peg(kMil, kMil));
    OpChangeOneTrace::Do(trace, kMil, kMil);
    EXPECT_TRUE(DoOp::Refers(peg));
    EXPECT_TRUE(DoOp::Refers(trace));
    EXPECT_FALSE(DoOp::Refers(PegAt(Layer(), 0, 0)));
    DoOp::UndoAll();
    EXPECT_TRUE(DoOp::Refers(peg)) << "the redo records name it";
    DoOp::FlushAll();
    EXPECT_FALSE(DoOp::Refers(peg));
    EXPECT_FALSE(DoOp::Refers(trace));
}

using CopperRecordsDeathTest = CopperRecordsTest;

TEST_F(CopperRecordsDeathTest, FreeingCopperARecordPointsAtIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PegWeb* path = Path(kBend);
    OpChangeOneTrace::Do(PegAt(Layer(), 0, 0)->FirstTrace(), kMil, kMil);
    // A command that frees copper without records must flush the log first.
    EXPECT_DEATH(
        {
            TheDesign().RemovePegWeb(path);
            path->DeleteWeb();
        },
        "an undo record still points at this");
}

#endif

} // namespace
