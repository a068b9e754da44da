// Tests of peg webs: the walk orders, ends, the changed set and its cleanup, owner slots,
// merging, planting, the edits over every peg, copies and comparison, removal, drawing, and the
// web text (writing every layer form, the record header, skipping records).
#include "support/CopperFixture.h"

#include "parts/Part.h"
#include "support/PadFixture.h"

#include "geometry/BigRect.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/EditingOps.h"
#include "geometry/OutputOps.h"
#include "geometry/PegOperation.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/TvError.h"
#include "output/DXF_File.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;

class PegWebTest : public CopperTest {};

// A web with a three-way branch at (100, 0) and another at (200, 0) (mils), built as the reader
// builds it, so the slots are:
//   P0 (0,0)      slot 1: P0-P1
//   P1 (100,0)    slot 1: P0-P1, slot 2: P1-P2, slot 3: P1-P5
//   P2 (100,100)  slot 1: P1-P2, slot 2: P2-P3
//   P3 (200,100)  slot 1: P2-P3
//   P5 (200,0)    slot 1: P1-P5, slot 2: P5-P6, slot 3: P5-P7
//   P6 (200,-100) slot 1: P5-P6
//   P7 (300,0)    slot 1: P5-P7
constexpr const char* kBranchy = "{ 0 0 100 0 { 100 100 200 100 } 200 0 { 200 -100 } 300 0 }";

// Records the pegs (as positions in mils) and arriving traces a walk visits; stops after a number
// of visits when told.
class OpRecord : public PegOperation {
public:
    explicit OpRecord(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}

    void Op(LayerPeg& peg, Trace* arriving) override {
        pegs.push_back(&peg);
        points.push_back(std::to_string(peg.X() / kMil) + "," + std::to_string(peg.Y() / kMil));
        arrivals.push_back(arriving);
    }
    bool Break() override { return pegs.size() >= stopAfter_; }

    std::vector<LayerPeg*> pegs;
    std::vector<std::string> points;
    std::vector<Trace*> arrivals;

private:
    std::size_t stopAfter_;
};

// Records the traces a trace walk visits as "x1,y1-x2,y2" in mils.
class TOpRecord : public TraceOperation {
public:
    explicit TOpRecord(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}

    void Op(Trace& trace) override {
        traces.push_back(
            std::to_string(trace.X1() / kMil) + "," + std::to_string(trace.Y1() / kMil) + "-" +
            std::to_string(trace.X2() / kMil) + "," + std::to_string(trace.Y2() / kMil));
    }
    bool Break() override { return traces.size() >= stopAfter_; }

    std::vector<std::string> traces;

private:
    std::size_t stopAfter_;
};

std::string Text(PegWeb& web, bool inPart = false) {
    StringSave out;
    web.Write(out, inPart);
    return out.String();
}

// The peg of a web at a point in mils.
LayerPeg* PegAt(PegWeb& web, int32_t xMils, int32_t yMils) {
    OpRecord record;
    web.ForAllPegs(record);
    for (LayerPeg* peg : record.pegs) {
        if (peg->Pos() == Peg(xMils * kMil, yMils * kMil)) {
            return peg;
        }
    }
    return nullptr;
}

// ---- Walks ----

TEST_F(PegWebTest, ForAllPegsTakesBranchesBeforeTheMainTraceAndVisitsEachPegOnce) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    OpRecord record;
    web->ForAllPegs(record);
    // At (100,0) the main trace is slot 2 (to (100,100)); slot 3 is a branch, walked first. At
    // (200,0) the same: the branch to (300,0) before the main trace to (200,-100).
    const std::vector<std::string> expected = {"0,0",      "100,0",   "200,0",  "300,0",
                                               "200,-100", "100,100", "200,100"};
    EXPECT_EQ(record.points, expected);
    // Every trace arrives exactly once; only the first peg has none.
    EXPECT_EQ(record.arrivals.front(), nullptr);
    std::map<Trace*, int> arrivals;
    for (std::size_t i = 1; i < record.arrivals.size(); ++i) {
        ASSERT_NE(record.arrivals[i], nullptr);
        EXPECT_EQ(++arrivals[record.arrivals[i]], 1);
        EXPECT_NE(record.arrivals[i]->OtherSide(record.pegs[i]), nullptr);
    }
    EXPECT_EQ(arrivals.size(), 6u);
}

TEST_F(PegWebTest, ForAllPegsStopsEverythingOnceBreakTurnsTrue) {
    const std::vector<std::string> full = {"0,0",      "100,0",   "200,0",  "300,0",
                                           "200,-100", "100,100", "200,100"};
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    // Stopping inside the nested branch ((300,0) is a branch of a branch) ends the outer walks
    // too: nothing after the stop is visited.
    for (std::size_t stopAfter = 1; stopAfter <= full.size(); ++stopAfter) {
        SCOPED_TRACE(stopAfter);
        OpRecord record(stopAfter);
        web->ForAllPegs(record);
        EXPECT_EQ(record.points, std::vector<std::string>(full.begin(), full.begin() + stopAfter));
    }
}

TEST_F(PegWebTest, ForAllPegsFromAPegAwayFromTheTraceItArrivedBy) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    LayerPeg* branchPoint = PegAt(*web, 200, 0);
    Trace* arriving = branchPoint->Trace1();
    OpRecord record;
    web->ForAllPegs(record, branchPoint, arriving);
    EXPECT_EQ(record.points, (std::vector<std::string>{"200,0", "300,0", "200,-100"}));
    EXPECT_EQ(record.arrivals.front(), arriving);
}

TEST_F(PegWebTest, ForAllTracesWalksEveryTraceOnceInItsOrder) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    TOpRecord record;
    web->ForAllTraces(record, web->AnyTrace());
    // From the first trace: at (100,0) the second OtherThan trace (to (100,100)) is walked whole
    // before the walk goes on with the first (to (200,0)); the same at (200,0).
    const std::vector<std::string> expected = {"0,0-100,0",   "100,0-100,100",  "100,100-200,100",
                                               "100,0-200,0", "200,0-200,-100", "200,0-300,0"};
    EXPECT_EQ(record.traces, expected);

    for (std::size_t stopAfter = 1; stopAfter <= expected.size(); ++stopAfter) {
        SCOPED_TRACE(stopAfter);
        TOpRecord stopping(stopAfter);
        web->ForAllTraces(stopping, web->AnyTrace());
        EXPECT_EQ(stopping.traces,
                  std::vector<std::string>(expected.begin(), expected.begin() + stopAfter));
    }

    // From a middle trace both ends are open; with `from` one of them is closed.
    Trace* middle = PegAt(*web, 200, 0)->Trace1();
    TOpRecord both;
    web->ForAllTraces(both, middle);
    EXPECT_EQ(both.traces.size(), 6u);
    TOpRecord away;
    web->ForAllTraces(away, middle, PegAt(*web, 100, 0));
    EXPECT_EQ(away.traces,
              (std::vector<std::string>{"100,0-200,0", "200,0-200,-100", "200,0-300,0"}));

    TOpRecord none;
    web->ForAllTraces(none, nullptr);
    EXPECT_TRUE(none.traces.empty());
}

// Counts the pegs a walk visits.
class OpCount : public PegOperation {
public:
    void Op(LayerPeg&, Trace*) override { ++count; }

    std::size_t count = 0;
};

TEST_F(PegWebTest, AWalkOfAVeryDeepTreeDoesNotExhaustTheStack) {
    // A comb whose spine goes on through branches: at every spine peg the tooth is the main trace
    // and the rest of the spine a branch, so a walk that recursed into branches would nest once
    // per tooth, far deeper than a thread's stack allows.
    std::string text = "{ 0 0";
    const int teeth = 100000;
    for (int i = 1; i <= teeth; ++i) {
        text += " { " + std::to_string(i - 1) + " 1 } " + std::to_string(i) + " 0";
    }
    text += " }";
    // On a layer of no group (as a part type's): nothing to plant, only the walks are at stake.
    PegWeb* web = CopperBoard::WebOn(text.c_str(), LayerReference('L', 1));
    OpCount count;
    web->ForAllPegs(count);
    EXPECT_EQ(count.count, static_cast<std::size_t>(2 * teeth + 1));
    EXPECT_EQ(web->MaxID(), 0);
    StringSave out;
    web->Write(out, false);
    PegWeb* copy = web->Instantiate(LayerReference('L', 2));
    EXPECT_TRUE(*copy == *web);
    DeleteLooseWeb(copy);
    DeleteLooseWeb(web);
}

TEST_F(PegWebTest, FindEndMovesTheRootToAPegOfOneTrace) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    LayerPeg* middle = PegAt(*web, 100, 0);
    web->SetPeg(middle);
    web->FindEnd();
    // Across OtherThan (slot 3 first): to (200,0), then to (300,0).
    EXPECT_EQ(web->FirstPeg()->TraceCount(), 1);
    EXPECT_EQ(web->FirstPeg()->Pos(), Peg(300 * kMil, 0));

    // An end, a single peg and a web without root stay as they are.
    LayerPeg* end = web->FirstPeg();
    web->FindEnd();
    EXPECT_EQ(web->FirstPeg(), end);
    PegWeb* single = board.Web("{ 5 5 }");
    LayerPeg* lone = single->FirstPeg();
    single->FindEnd();
    EXPECT_EQ(single->FirstPeg(), lone);
    single->SetPeg(nullptr);
    EXPECT_NO_THROW(single->FindEnd());
    single->SetPeg(lone);
}

TEST_F(PegWebTest, AWebWithoutRootWalksNothing) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 10 0 }");
    LayerPeg* root = web->FirstPeg();
    web->SetPeg(nullptr);
    OpRecord record;
    web->ForAllPegs(record);
    EXPECT_TRUE(record.pegs.empty());
    EXPECT_EQ(web->AnyTrace(), nullptr);
    EXPECT_TRUE(web->Singlet());
    EXPECT_FALSE(web->MaybeSignal());
    EXPECT_EQ(web->MaxID(), 0);
    EXPECT_EQ(Text(*web), "");
    web->SetPeg(root);
}

// ---- The changed set and its cleanup ----

// A cleanup visitor that records the web of every walk (a walk's first peg arrives by no trace),
// and can mark one web changed again, once, as a removal would.
class OpRecordCleanup : public OpCleanup {
public:
    explicit OpRecordCleanup(CTavrinView& view) : OpCleanup(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override {
        if (arriving == nullptr) {
            walked.push_back(peg.GetLayerWeb());
        }
        if (changeAgain != nullptr && peg.GetLayerWeb() == changeAgain) {
            PegWeb* again = changeAgain;
            changeAgain = nullptr;
            again->Changed();
        }
    }

    std::vector<PegWeb*> walked;
    PegWeb* changeAgain = nullptr;
};

TEST_F(PegWebTest, CleanupTakesChangedWebsInTheOrderTheyWereMarked) {
    viewtest::TestView view;
    CopperBoard board;
    PegWeb* first = board.Web("{ 0 0 10 0 }");
    PegWeb* second = board.Web("{ 0 100 10 100 }");
    PegWeb* third = board.Web("{ 0 200 10 200 }");

    // An empty set does nothing.
    OpRecordCleanup idle(view);
    PegWeb::CleanupWebs(idle);
    EXPECT_TRUE(idle.walked.empty());

    // Marked in an order unrelated to their addresses; the second mark of a web adds nothing.
    third->Changed();
    first->Changed();
    third->Changed();
    second->Changed();
    EXPECT_EQ(PegWeb::ChangedCount(), 3u);
    EXPECT_TRUE(first->IsChanged());

    OpRecordCleanup cleanup(view);
    PegWeb::CleanupWebs(cleanup);
    EXPECT_EQ(cleanup.walked, (std::vector<PegWeb*>{third, first, second}));
    EXPECT_EQ(PegWeb::ChangedCount(), 0u);
    EXPECT_FALSE(third->IsChanged());
}

TEST_F(PegWebTest, ALargeChangedSetThatMostlyEmptiesKeepsTheOrderOfTheRest) {
    // Enough webs that the set packs itself while webs leave and come back.
    viewtest::TestView view;
    CopperBoard board;
    std::vector<PegWeb*> webs;
    for (int n = 0; n < 300; ++n) {
        const std::string y = std::to_string(10 * n);
        const std::string text = "{ 0 " + y + " 10 " + y + " }";
        webs.push_back(board.Web(text.c_str()));
    }
    for (auto web = webs.rbegin(); web != webs.rend(); ++web) {
        (*web)->Changed();
    }
    // Every web but each seventh leaves; then the first ten that left come back, last.
    std::vector<PegWeb*> expected;
    std::vector<PegWeb*> returning;
    for (auto web = webs.rbegin(); web != webs.rend(); ++web) {
        const auto index = static_cast<std::size_t>(webs.rend() - web - 1);
        if (index % 7 == 0) {
            expected.push_back(*web);
        } else {
            PegWeb::ForgetChangedWeb(*web);
            EXPECT_FALSE((*web)->IsChanged());
            if (returning.size() < 10) {
                returning.push_back(*web);
            }
        }
    }
    for (PegWeb* web : returning) {
        web->Changed();
        expected.push_back(web);
    }
    EXPECT_EQ(PegWeb::ChangedCount(), expected.size());

    OpRecordCleanup cleanup(view);
    PegWeb::CleanupWebs(cleanup);
    EXPECT_EQ(cleanup.walked, expected);
    EXPECT_EQ(PegWeb::ChangedCount(), 0u);
}

TEST_F(PegWebTest, AWebTheCleanupChangesAgainIsWalkedAgain) {
    viewtest::TestView view;
    CopperBoard board;
    PegWeb* first = board.Web("{ 0 0 10 0 }");
    PegWeb* second = board.Web("{ 0 100 10 100 }");
    first->Changed();
    second->Changed();
    OpRecordCleanup cleanup(view);
    cleanup.changeAgain = first;
    PegWeb::CleanupWebs(cleanup);
    EXPECT_EQ(cleanup.walked, (std::vector<PegWeb*>{first, second, first}));
    EXPECT_EQ(PegWeb::ChangedCount(), 0u);
}

TEST_F(PegWebTest, ForgettingAndDeletingTakeWebsOutOfTheChangedSet) {
    CopperBoard board;
    PegWeb* kept = board.Web("{ 0 0 10 0 }");
    PegWeb* forgotten = board.Web("{ 0 100 10 100 }");
    PegWeb* deleted = CopperBoard::WebOn("{ 0 200 10 200 }", board.Layer(0));
    kept->Changed();
    forgotten->Changed();
    deleted->Changed();
    PegWeb::ForgetChangedWeb(forgotten);
    PegWeb::ForgetChangedWeb(nullptr);
    EXPECT_FALSE(forgotten->IsChanged());
    DeleteLooseWeb(deleted);
    EXPECT_EQ(PegWeb::ChangedCount(), 1u);
    forgotten->SetChanged(true);
    EXPECT_EQ(PegWeb::ChangedCount(), 2u);
    forgotten->SetChanged(false);
    EXPECT_EQ(PegWeb::ChangedCount(), 1u);
    PegWeb::ForgetChangedWebs();
    EXPECT_EQ(PegWeb::ChangedCount(), 0u);
    EXPECT_FALSE(kept->IsChanged());
}

// ---- Owner slots and merging ----

TEST_F(PegWebTest, RegisteredSlotsTurnNullWhenTheWebGoes) {
    CopperBoard board;
    PegWeb* web = CopperBoard::WebOn("{ 0 0 10 0 }", board.Layer(0));
    PegWeb* held = web;
    PegWeb* released = web;
    PegWeb* repointed = web;
    web->Acquire(&held);
    web->Acquire(&released);
    web->Acquire(&repointed);
    web->Release(&released);
    PegWeb other(*new LayerPeg, board.Layer(0));
    repointed = &other;
    DeleteLooseWeb(web);
    EXPECT_EQ(held, nullptr);
    EXPECT_NE(released, nullptr);
    // A slot that points elsewhere by now is left alone.
    EXPECT_EQ(repointed, &other);
    delete other.FirstPeg();
}

TEST_F(PegWebTest, JoinWithAbsorbsTheOtherWebAndClearsItsOwnerSlots) {
    CopperBoard board;
    PegWeb* keeper = board.Web("{ 0 0 100 0 }");
    PegWeb* absorbed = board.Web("{ 200 0 300 0 }");
    absorbed->Changed();
    PegWeb* slot = absorbed;
    absorbed->Acquire(&slot);
    LayerPeg* joining = PegAt(*absorbed, 200, 0);

    keeper->JoinWith(nullptr);
    keeper->JoinWith(keeper);
    EXPECT_EQ(PegWeb::Count(), 2);

    // As a join does: the trace first, then the webs.
    LayerPeg* end = PegAt(*keeper, 100, 0);
    auto* trace = new Trace(end, joining, 0, 0);
    end->AddTrace(trace);
    joining->AddTrace(trace);
    board.Layer(0).PlantTrace(*trace);
    keeper->JoinWith(absorbed);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(PegWeb::Count(), 1);
    EXPECT_EQ(joining->GetLayerWeb(), keeper);
    // The absorbed copper stays listed in the strip index, now as the keeper's.
    EXPECT_TRUE(board.Layer(0).IsPlanted(*joining));
    EXPECT_EQ(board.group[0]->Webs(), std::list<PegWeb*>{keeper});
    // Its pending cleanup passes to the keeper.
    EXPECT_TRUE(keeper->IsChanged());
}

TEST_F(PegWebTest, JoinPegMergesTwoWebsIntoOne) {
    CopperBoard board;
    PegWeb* left = board.Web("{ 0 0 100 0 }");
    PegWeb* right = board.Web("{ 200 0 300 0 }");
    Trace* joined = PegAt(*left, 100, 0)->JoinPeg(PegAt(*right, 200, 0));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(PegWeb::Count(), 1);
    OpRecord record;
    left->ForAllPegs(record);
    EXPECT_EQ(record.points, (std::vector<std::string>{"0,0", "100,0", "200,0", "300,0"}));
    EXPECT_TRUE(board.Layer(0).IsPlanted(*joined));
}

// ---- Installing and planting ----

TEST_F(PegWebTest, InstallListsAndPlantsUnInstallUndoesBoth) {
    CopperBoard board;
    PegWeb* web = CopperBoard::WebOn(kBranchy, board.Layer(1));
    web->Unplant();
    Layer& layer = *board.group[1];
    EXPECT_FALSE(web->Installed());
    EXPECT_FALSE(layer.HasTraces());

    web->Install();
    EXPECT_TRUE(web->Installed());
    EXPECT_EQ(layer.Webs(), std::list<PegWeb*>{web});
    OpRecord record;
    web->ForAllPegs(record);
    for (std::size_t i = 0; i < record.pegs.size(); ++i) {
        EXPECT_TRUE(layer.IsPlanted(*record.pegs[i])) << record.points[i];
        if (record.arrivals[i] != nullptr) {
            EXPECT_TRUE(layer.IsPlanted(*record.arrivals[i])) << record.points[i];
        }
    }

    web->UnInstall();
    EXPECT_FALSE(web->Installed());
    EXPECT_TRUE(layer.IsEmpty());
    EXPECT_FALSE(layer.HasTraces());
    for (LayerPeg* peg : record.pegs) {
        EXPECT_FALSE(peg->IsPlanted());
    }
    web->DeleteWeb();
    delete web;
}

// ---- Edits over every peg ----

TEST_F(PegWebTest, MoveByMovesEveryPegAndMarksTheWebChanged) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    web->Unplant();
    web->MoveBy(Peg(10 * kMil, -5 * kMil));
    web->Plant();
    OpRecord record;
    web->ForAllPegs(record);
    EXPECT_EQ(record.points, (std::vector<std::string>{"10,-5", "110,-5", "210,-5", "310,-5",
                                                       "210,-105", "110,95", "210,95"}));
    EXPECT_TRUE(web->IsChanged());
}

TEST_F(PegWebTest, RotateAndMirrorTurnEveryPeg) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 100 0 200 0 200 50 }");
    web->Unplant();
    web->Rotate(Peg(100 * kMil, 0), 90);
    OpRecord turned;
    web->ForAllPegs(turned);
    EXPECT_EQ(turned.points, (std::vector<std::string>{"100,0", "100,100", "50,100"}));

    OpMirror mirror(Peg(0, 0));
    web->ForAllPegs(mirror);
    OpRecord mirrored;
    web->ForAllPegs(mirrored);
    EXPECT_EQ(mirrored.points, (std::vector<std::string>{"-100,0", "-100,100", "-50,100"}));
    web->Plant();
}

TEST_F(PegWebTest, MarkSelectedAndInArea) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    web->MarkSelected(true);
    OpRecord record;
    web->ForAllPegs(record);
    for (std::size_t i = 1; i < record.arrivals.size(); ++i) {
        EXPECT_TRUE(record.arrivals[i]->Selected());
    }
    web->MarkSelected(false);
    for (std::size_t i = 1; i < record.arrivals.size(); ++i) {
        EXPECT_FALSE(record.arrivals[i]->Selected());
    }

    struct Case {
        const char* name;
        BigRect area;
        bool inside;
    };
    auto rect = [](int32_t left, int32_t bottom, int32_t right, int32_t top) {
        BigRect area;
        area.left = left * kMil;
        area.bottom = bottom * kMil;
        area.right = right * kMil;
        area.top = top * kMil;
        return area;
    };
    const Case cases[] = {
        {"around a peg", rect(290, -10, 310, 10), true},
        {"a peg on the edge", rect(300, 0, 400, 10), true},
        {"over a trace but no peg", rect(40, -10, 60, 10), false},
        {"far away", rect(1000, 1000, 2000, 2000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(web->InArea(c.area), c.inside);
    }
}

TEST_F(PegWebTest, TieWalksNeedNothingWhereNoPegHoldsATie) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    EXPECT_NO_THROW(web->AdjustSupports());
    EXPECT_NO_THROW(web->RotateSupports(Peg(0, 0), 90));
    EXPECT_NO_THROW(web->RemoveSupport());
    StringSave out;
    web->WriteSupports(out);
    EXPECT_STREQ(out.String(), "");
}

TEST_F(PegWebTest, OffsetScaleScalesStrokesAndCountsAHairlineAsTwoMils) {
    CopperBoard board;
    PegWeb* web = CopperBoard::WebOn("{ 10 20 W 4 S 1 30 20 W 0 S 0 30 40 }", board.Layer(0));
    web->Unplant();
    web->OffsetScale(nullptr, nullptr, 1000, 0.5);
    LayerPeg* root = web->FirstPeg();
    EXPECT_EQ(root->Pos(), Peg(5 * kMil + 1000, 10 * kMil));
    Trace* first = root->FirstTrace();
    EXPECT_EQ(first->GetWidth(), 2 * kMil);
    EXPECT_EQ(first->GetSpacing(), kMil / 2);
    Trace* second = first->OtherSide(root)->OtherThan(first);
    EXPECT_EQ(second->GetWidth(), kMil);
    EXPECT_EQ(second->GetSpacing(), kMil);
    EXPECT_EQ(second->OtherSide(first->OtherSide(root))->Pos(), Peg(15 * kMil + 1000, 20 * kMil));
    DeleteLooseWeb(web);
}

TEST_F(PegWebTest, IndexLegStampsOneIdAndMaxIdFindsTheLargest) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    web->IndexLeg(7);
    OpRecord record;
    web->ForAllPegs(record);
    for (const LayerPeg* peg : record.pegs) {
        EXPECT_EQ(peg->ID(), 7);
    }
    EXPECT_EQ(web->MaxID(), 7);
    record.pegs[4]->SetID(12);
    EXPECT_EQ(web->MaxID(), 12);
}

TEST_F(PegWebTest, QuestionsAboutTheRoot) {
    CopperBoard board;
    PegWeb* single = board.Web("{ 0 0 }");
    PegWeb* path = board.Web("{ 0 100 10 100 }");
    EXPECT_TRUE(single->Singlet());
    EXPECT_EQ(single->AnyTrace(), nullptr);
    EXPECT_FALSE(path->Singlet());
    EXPECT_EQ(path->AnyTrace(), path->FirstPeg()->FirstTrace());
    EXPECT_TRUE(path->Freehand());
    EXPECT_FALSE(path->MaybeSignal());

    SuperWeb net(nullptr);
    path->FirstPeg()->SetSignalWeb(&net);
    EXPECT_FALSE(path->Freehand());
    EXPECT_TRUE(path->MaybeSignal());
    path->FirstPeg()->SetSignalWeb(nullptr);

    EXPECT_FALSE(path->FromPart(nullptr));
    EXPECT_NO_THROW(path->DetachFromPart());
    EXPECT_EQ(path->MyPart(), nullptr);
}

// ---- Copies and comparison ----

TEST_F(PegWebTest, MakeOneSegmentWebMakesTwoPegsAndATrace) {
    CopperBoard board;
    PegWeb* web = PegWeb::MakeOneSegmentWeb(Peg(1, 2), Peg(30, 40), 5, 6, board.Layer(1));
    LayerPeg* root = web->FirstPeg();
    EXPECT_EQ(root->Pos(), Peg(1, 2));
    Trace* trace = web->AnyTrace();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->Peg1(), root);
    EXPECT_EQ(trace->Peg2()->Pos(), Peg(30, 40));
    EXPECT_EQ(trace->GetWidth(), 5);
    EXPECT_EQ(trace->GetSpacing(), 6);
    EXPECT_EQ(trace->Peg2()->GetLayerWeb(), web);
    EXPECT_FALSE(web->Installed());
    EXPECT_FALSE(trace->Planted());
    EXPECT_EQ(web->MyLayerReference().GetLayerID(), 1);
    DeleteLooseWeb(web);
}

TEST_F(PegWebTest, InstantiateCopiesEveryTraceIntoTheSameSlots) {
    CopperBoard board;
    PegWeb* web =
        board.Web("{ 0 0 W 5 100 0 { S 3 100 100 200 100 } W 7 200 0 { 200 -100 } 300 0 }");
    // The root's trace moved to slot 3 and a bend's two traces exchanged: the copy keeps the gap
    // and the order.
    LayerPeg* root = web->FirstPeg();
    root->SetTraceN(2, root->Trace1());
    root->SetTraceN(0, nullptr);
    LayerPeg* bend = PegAt(*web, 100, 100);
    Trace* toBranchPoint = bend->Trace1();
    bend->SetTraceN(0, bend->Trace2());
    bend->SetTraceN(1, toBranchPoint);
    web->SetFlood(true);
    PegWeb* copy = web->Instantiate(board.Layer(1));
    EXPECT_TRUE(copy->Flood());
    EXPECT_FALSE(copy->Installed());
    EXPECT_EQ(copy->MyLayerReference().GetLayerID(), 1);
    EXPECT_TRUE(*copy == *web);

    OpRecord original;
    web->ForAllPegs(original);
    OpRecord copied;
    copy->ForAllPegs(copied);
    ASSERT_EQ(copied.pegs.size(), original.pegs.size());
    EXPECT_EQ(copied.points, original.points);
    for (std::size_t i = 0; i < copied.pegs.size(); ++i) {
        SCOPED_TRACE(original.points[i]);
        EXPECT_EQ(copied.pegs[i]->GetLayerWeb(), copy);
        EXPECT_FALSE(copied.pegs[i]->IsPlanted());
        for (int slot = 0; slot < 3; ++slot) {
            const Trace* copiedTrace = copied.pegs[i]->TraceN(slot);
            const Trace* originalTrace = original.pegs[i]->TraceN(slot);
            ASSERT_EQ(copiedTrace != nullptr, originalTrace != nullptr) << "slot " << slot;
            if (copiedTrace != nullptr) {
                EXPECT_EQ(copiedTrace->OtherSide(copied.pegs[i])->Pos(),
                          originalTrace->OtherSide(original.pegs[i])->Pos());
            }
        }
        if (copied.arrivals[i] != nullptr) {
            EXPECT_EQ(copied.arrivals[i]->GetWidth(), original.arrivals[i]->GetWidth());
            EXPECT_EQ(copied.arrivals[i]->GetSpacing(), original.arrivals[i]->GetSpacing());
            EXPECT_FALSE(copied.arrivals[i]->Planted());
        }
    }
    DeleteLooseWeb(copy);
}

TEST_F(PegWebTest, EqualityComparesShapeWidthsSpacingsAndPoints) {
    const char* base = "{ 0 0 W 5 100 0 { 100 100 } 200 0 }";
    // `leg`: the legs from the roots' first slots compare equal (the roots are not compared).
    struct Case {
        const char* name;
        const char* other;
        bool equal;
        bool leg;
    };
    const Case cases[] = {
        {"the same text", base, true, true},
        {"another width", "{ 0 0 W 6 100 0 { 100 100 } 200 0 }", false, false},
        {"another spacing", "{ 0 0 W 5 S 1 100 0 { 100 100 } 200 0 }", false, false},
        {"a point moved", "{ 0 0 W 5 100 0 { 100 101 } 200 0 }", false, false},
        {"the branch missing", "{ 0 0 W 5 100 0 200 0 }", false, false},
        {"a longer leg", "{ 0 0 W 5 100 0 { 100 100 } 200 0 300 0 }", false, false},
        {"the root elsewhere, the rest the same", "{ 1 0 W 5 100 0 { 100 100 } 200 0 }", false,
         true},
        {"branch and main trace exchanged", "{ 0 0 W 5 100 0 { 200 0 } 100 100 }", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board;
        PegWeb* a = CopperBoard::WebOn(base, board.Layer(0));
        PegWeb* b = CopperBoard::WebOn(c.other, board.Layer(0));
        EXPECT_EQ(*a == *b, c.equal);
        EXPECT_EQ(*b == *a, c.equal);
        EXPECT_EQ(PegWeb::EqualLeg(0, a->FirstPeg(), b->FirstPeg()), c.leg);
        DeleteLooseWeb(a);
        DeleteLooseWeb(b);
    }
    CopperBoard board;
    PegWeb* single = CopperBoard::WebOn("{ 0 0 }", board.Layer(0));
    PegWeb* elsewhere = CopperBoard::WebOn("{ 0 1 }", board.Layer(0));
    EXPECT_TRUE(*single == *single);
    EXPECT_FALSE(*single == *elsewhere);
    DeleteLooseWeb(single);
    DeleteLooseWeb(elsewhere);
}

// ---- Removal ----

TEST_F(PegWebTest, DeleteWebFreesAndUnplantsEveryPegAndTrace) {
    CopperBoard board;
    PegWeb* web = board.Web(kBranchy);
    board.group[0]->UnInstallWeb(*web);
    web->DeleteWeb();
    EXPECT_EQ(web->FirstPeg(), nullptr);
    EXPECT_EQ(LayerPeg::Count(), 0);
    EXPECT_EQ(Trace::Count(), 0);
    EXPECT_FALSE(board.group[0]->HasTraces());
    OpRecord record;
    board.Layer(0).ForAllNeighborPegs(Peg(0, 0), record);
    EXPECT_TRUE(record.pegs.empty());
    delete web;
}

// ---- Drawing ----

// A trace drawn as a line, ends and width in mils.
std::string Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t widthMils) {
    return calltest::Call("DrawFatLine", Peg(x0 * kMil, y0 * kMil), Peg(x1 * kMil, y1 * kMil),
                          widthMils * kMil);
}

TEST_F(PegWebTest, AddPegWebInstallsAPathInTheDesign) {
    CopperBoard board;
    PegWeb* web = CopperBoard::WebOn("{ 0 0 10 0 }", board.Layer(1));
    web->Unplant();
    board.design.AddPegWeb(web);
    board.design.AddPegWeb(nullptr);
    EXPECT_TRUE(web->Installed());
    EXPECT_EQ(board.group[1]->Webs(), std::list<PegWeb*>{web});
    EXPECT_TRUE(board.Layer(1).IsPlanted(*web->FirstPeg()));
    EXPECT_TRUE(board.Layer(1).IsPlanted(*web->AnyTrace()));
}

TEST_F(PegWebTest, TheMillingOutputTellsFreeCopperFromCopperOnANet) {
    CopperBoard board;
    PegWeb* free = board.Web("{ 0 0 W 10 1000 -1 }");
    PegWeb* onNet = board.Web("{ 0 100 W 10 1000 100 }");
    SuperWeb net(nullptr);
    onNet->FirstPeg()->SetSignalWeb(&net);
    DXF_File file;
    OpPlotSCAM plotter(file, false, 0);
    // A web on no net gets no contour, only its traces as passes; a web on a net the reverse (its
    // contour is tested with the moats). Neither web holds a drilled pin.
    free->WriteSCAM(file, 100, false, 0);
    EXPECT_EQ(file.Text(), "");
    free->WriteScamFreehand(plotter);
    onNet->WriteScamFreehand(plotter);
    free->WriteScamHoles(plotter);
    onNet->WriteScamHoles(plotter);
    EXPECT_EQ(file.Text(), "0,0,25400,-25,2,254\r\n");
    onNet->FirstPeg()->SetSignalWeb(nullptr);
}

TEST_F(PegWebTest, DrawDrawsEveryTraceWhenTheLayerIsVisible) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 W 5 100 0 { 100 100 } W 7 200 0 }");
    viewtest::RecordingView view;
    web->Draw(view);
    EXPECT_EQ(view.Log(), std::vector<std::string>{});

    board.Layer(0).SetVisible(true);
    web->Draw(view);
    EXPECT_EQ(view.Calls({"DrawFatLine"}),
              (std::vector<std::string>{Line(0, 0, 100, 0, 5), Line(100, 0, 200, 0, 7),
                                        Line(100, 0, 100, 100, 5)}));
    // No peg holds a tie: the ties draw nothing.
    view.ClearLog();
    EXPECT_NO_THROW(web->DrawSupports(view));
    EXPECT_EQ(view.Calls({"DrawFatLine"}), std::vector<std::string>{});
}

TEST_F(PegWebTest, APartialFloodIsHandedOverFromAnEndInWalkOrder) {
    CopperBoard board;
    PegWeb* outline = board.Web("{ 50 0 100 0 100 100 0 100 0 0 50 0 }");
    outline->SetPeg(PegAt(*outline, 100, 100));
    viewtest::RecordingView view;
    outline->DrawPartialFlood(view);
    EXPECT_EQ(view.Log(), std::vector<std::string>{});
    board.Layer(0).SetVisible(true);
    outline->DrawPartialFlood(view);
    // From (100,100) the root moved across slot 2 to the chain's second end, (50,0); the points
    // follow the chain from there.
    const std::list<Peg> expected = {Peg(50 * kMil, 0),  Peg(0, 0),
                                     Peg(0, 100 * kMil), Peg(100 * kMil, 100 * kMil),
                                     Peg(100 * kMil, 0), Peg(50 * kMil, 0)};
    EXPECT_EQ(view.Calls({"DrawPartialFlood"}),
              std::vector<std::string>{calltest::Call("DrawPartialFlood", expected)});
    EXPECT_EQ(outline->FirstPeg()->TraceCount(), 1);
}

TEST_F(PegWebTest, MakeMoatWithinLooksOnlyInsideTheOutline) {
    CopperBoard board;
    PegWeb* outline = board.Web("{ 0 0 100 0 100 100 0 100 0 0 }");
    PegWeb* outside = board.Web("{ 200 50 210 50 }");
    PegWeb* inside = board.Web("{ 50 50 60 50 }");
    auto* part = new Part;
    outline->MakeMoatWithin(*outline, 10, 10, *part);
    outside->MakeMoatWithin(*outline, 10, 10, *part);
    EXPECT_EQ(part->WebCount(), 0);
    inside->MakeMoatWithin(*outline, 10, 10, *part);
    ASSERT_EQ(part->WebCount(), 1);
    PegWeb* contour = part->Webs().front();
    EXPECT_EQ(contour->MyPart(), part);
    EXPECT_TRUE(contour->MyLayerReference().Matches(board.Layer(0)));
    EXPECT_FALSE(contour->Installed());
    part->Destroy();
}

// ---- The web text ----

TEST_F(PegWebTest, WritesASinglePegWebAsOnePoint) {
    CopperBoard board(3);
    PegWeb* web = board.Web("{ 12 -3.5 }", 2);
    EXPECT_EQ(Text(*web), "Path L 3 { 12 -3.5 }\n");
    web->SetFlood(true);
    web->SetSubDesignIndex(4);
    EXPECT_EQ(Text(*web), "FloodPath L 3 D 4 { 12 -3.5 }\n");
}

TEST_F(PegWebTest, EachWebKeepsItsOwnSubDesignIndex) {
    // Most webs have none, and those that have one keep it beside the web: setting, changing and
    // clearing one web's index leaves every other web's as it was.
    CopperBoard board;
    PegWeb* webs[] = {board.Web("{ 0 0 }"), board.Web("{ 10 0 }"), board.Web("{ 20 0 }")};
    const char* texts[] = {"Path L 1 { 0 0 }\n", "Path L 1 { 10 0 }\n", "Path L 1 { 20 0 }\n"};
    struct Step {
        int web;
        int32_t index;
        int32_t expected[3];
    };
    const Step steps[] = {
        {0, 5, {5, 0, 0}}, {2, 7, {5, 0, 7}}, {0, 6, {6, 0, 7}},
        {0, 0, {0, 0, 7}}, {1, 0, {0, 0, 7}}, {2, 0, {0, 0, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "web " << step.web << " to " << step.index);
        webs[step.web]->SetSubDesignIndex(step.index);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(webs[n]->SubDesignIndex(), step.expected[n]);
        }
    }
    webs[1]->SetSubDesignIndex(2);
    EXPECT_EQ(Text(*webs[1]), "Path L 1 D 2 { 10 0 }\n");
    webs[1]->SetSubDesignIndex(0);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Text(*webs[n]), texts[n]);
    }
}

TEST_F(PegWebTest, WritesFromAnEndWithWidthChangesOnceAndBranchesInheriting) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 W 10 S 2 100 0 { 100 100 } W 20 200 0 300 0 }");
    // The width changes once at (200,0) and is written there only; the branch to (100,100) keeps
    // the width of the leg it hangs from and writes none.
    EXPECT_EQ(Text(*web), "Path L 1 { 0 0 W 10 S 2 100 0 { 100 100 }\nW 20 200 0 300 0 }\n");
    // From the branch point the writer first moves the root to an end, across slot 3 first:
    // (300,0). The branch to (0,0) then changes the width on its own, and so does the main leg.
    web->SetPeg(PegAt(*web, 100, 0));
    EXPECT_EQ(Text(*web), "Path L 1 { 300 0 W 20 S 2 200 0 100 0 { W 10 0 0 }\nW 10 100 100 }\n");
    EXPECT_EQ(web->FirstPeg()->Pos(), Peg(300 * kMil, 0));
}

TEST_F(PegWebTest, WrittenTextReadsBackAsAnEqualWeb) {
    const char* texts[] = {
        "{ 0 0 }",
        "{ 0 0 W 10 100 0 }",
        kBranchy,
        "{ 0 0 W 5 100 0 { S 3 100 100 { W 1 150 150 } 200 100 } W 7 200 0 { 200 -100 } 300 0 }",
        "{ 0.5 1m W 0.1 S 1p 3.25m 40 }",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CopperBoard board;
        PegWeb* web = CopperBoard::WebOn(text, board.Layer(1));
        // Traces moved to other slots leave the copper as it was, but not in the slots a reader
        // gives it: the written text must read back equal all the same.
        LayerPeg* root = web->FirstPeg();
        if (root->Trace1() != nullptr && root->Trace2() == nullptr) {
            root->SetTraceN(2, root->Trace1());
            root->SetTraceN(0, nullptr);
        }
        OpRecord pegs;
        web->ForAllPegs(pegs);
        for (LayerPeg* peg : pegs.pegs) {
            if (peg->TraceCount() == 2 && peg->Trace3() == nullptr) {
                Trace* first = peg->Trace1();
                peg->SetTraceN(0, peg->Trace2());
                peg->SetTraceN(1, first);
            }
        }
        const std::string written = Text(*web);
        const std::string prefix = "Path L 2 ";
        ASSERT_EQ(written.compare(0, prefix.size(), prefix), 0) << written;
        PegWeb* back = CopperBoard::WebOn(written.c_str() + prefix.size(), board.Layer(1));
        EXPECT_TRUE(*back == *web) << written;
        EXPECT_EQ(Text(*back), written);
        DeleteLooseWeb(back);
        DeleteLooseWeb(web);
    }
}

TEST_F(PegWebTest, WritesThePartTypeLayerWords) {
    struct Case {
        const char* name;
        char type;
        int mask;
        const char* start;
    };
    const Case cases[] = {
        {"copper front", 'L', 1, "Path Front\n{ "},
        {"copper inner", 'L', 2, "Path Inner\n{ "},
        {"copper back", 'L', 4, "Path Back\n{ "},
        {"copper outer", 'L', 5, "Path Outer\n{ "},
        {"copper all", 'L', 7, "Path All\n{ "},
        {"copper, no such role", 'L', 3, "Path Error\n{ "},
        {"silk front", 'S', 1, "Path Silk\n{ "},
        {"silk back", 'S', 4, "Path BackSilk\n{ "},
        {"silk inner", 'S', 2, "Path Error\n{ "},
        {"aux front", 'A', 1, "Path FrontAux\n{ "},
        {"aux back", 'A', 4, "Path BackAux\n{ "},
        {"aux outer", 'A', 5, "Path Error\n{ "},
        {"mask front", 'M', 1, "Path FrontMask\n{ "},
        {"mask back", 'M', 4, "Path BackMask\n{ "},
        {"mask all", 'M', 7, "Path Error\n{ "},
        {"another type", 'R', 4, "Path FrontMask\n{ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* root = new LayerPeg;
        PegWeb web(*root, c.type, c.mask);
        const std::string written = Text(web, true);
        EXPECT_EQ(written.substr(0, std::strlen(c.start)), c.start) << written;
        web.DeleteWeb();
    }
}

// Reads the header and leg of a path record, as a paste onto the given layer does.
PegWeb* PasteText(const char* text, CopperBoard& board) {
    CStringToken token(text);
    ++token;
    return PegWeb::Paste(token, true, board.design, board.Layer(0));
}

TEST_F(PegWebTest, PasteReadsTheHeaderAndAnEmptyLeg) {
    const char* texts[] = {
        "Path L 1 { }",
        "FloodPath A 9 { }",
        "Path M 2 D 7 { W 5 S 3 { } { W 1 { } } }",
        "Path S 1 d 2 { }",
        // A pin tie with no peg before it to hold is read and dropped.
        "Path L 1 { T { 3 U1-1 5 5 } W 2 }",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CopperBoard board;
        CStringToken token(text);
        ++token;
        EXPECT_EQ(PegWeb::Paste(token, true, board.design, board.Layer(0)), nullptr);
        EXPECT_TRUE(token == "}");
        EXPECT_FALSE(token.current());
    }
}

TEST_F(PegWebTest, MalformedHeadersAndLegsGiveCleanErrors) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
        int line;
        int column;
    };
    const Case cases[] = {
        {"a lower-case layer letter", "Path l 1 { }", "at layer 1", 1, 8},
        {"an unknown layer letter", "Path\nR 2 { }", "at layer 2", 2, 3},
        {"a word for a letter", "Path Lx 1 { }", "at layer 1", 1, 9},
        {"no layer number", "Path L { }", "whole number", 1, 8},
        {"no brace after the layer", "Path L 1 0 0 }", "Syntax error at: 0", 1, 10},
        {"no brace after the sub-design", "Path L 1 D 3 W }", "Syntax error at: W", 1, 14},
        {"no sub-design number", "Path L 1 D { }", "whole number", 1, 12},
        {"the text ends after the header", "Path L 1 {", "ends inside a path", 1, 11},
        {"the text ends inside a branch", "Path L 1 { W 5 { {", "ends inside a path", 1, 19},
        {"a width without a length", "Path L 1 { W }", "whole number or length", 1, 14},
        {"an escaped brace is no delimiter", "Path L 1 { \\}", "ends inside a path", 1, 12},
        {"a pin tie without its brace", "Path L 1 { T 3 U1-1 5 5 }", "Syntax error at: 3", 1, 14},
        {"a pin tie not closed", "Path L 1 { T { 3 U1-1 5 5 W }", "Syntax error at: W", 1, 27},
        {"a pin tie without a corner", "Path L 1 { T { U1-1 5 5 } }", "whole number", 1, 16},
        {"a pin tie without its point", "Path L 1 { T { 3 U1-1 5 } }", "whole number or length", 1,
         25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board;
        try {
            PasteText(c.text, board);
            ADD_FAILURE() << "no error";
        } catch (const ReadError& error) {
            EXPECT_NE(std::strstr(error.Message(), c.message), nullptr) << error.Message();
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
        }
    }
}

TEST_F(PegWebTest, EveryTruncationOfARecordWithoutPointsIsAnError) {
    const std::string text = "Path M 2 D 7 { W 5 S 3 { } { W 1 { } } }";
    for (std::size_t length = 5; length < text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        SCOPED_TRACE(prefix);
        CopperBoard board;
        EXPECT_THROW(PasteText(prefix.c_str(), board), ReadError);
        CStringToken token(prefix.c_str());
        ++token;
        EXPECT_THROW(PegWeb::Ignore(token), ReadError);
    }
}

TEST_F(PegWebTest, IgnoreSkipsARecordAndLeavesTheNextTokenCurrent) {
    struct Case {
        const char* name;
        const char* text;
        const char* after;
    };
    const Case cases[] = {
        {"a plain record", "Path L 1 { 0 0 10 0 } Next", "Next"},
        {"with a sub-design", "FloodPath L 4 D 2 { 0 0 { 1 1 { 2 2 } } 10 0 } Next", "Next"},
        {"with pin joins and ties", "Path L 1 { P U1-1 0 0 T { 3 U2-1 5 5 } 10 0 } Next", "Next"},
        {"any letter and number", "Path Q x { } } Next", "}"},
        {"the last record of the text", "Path L 1 { 0 0 }", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text);
        ++token;
        PegWeb::Ignore(token);
        EXPECT_STREQ(token(), c.after);
    }
    CStringToken missing("Path L 1 0 0 }");
    ++missing;
    EXPECT_THROW(PegWeb::Ignore(missing), SyntaxError);
}

// A path through a pin pad names the pad by its pin; a pad that belongs to no pin cannot be
// named, and the writers refuse it rather than write a text that would not read back.
TEST_F(PegWebTest, APathThroughAPadOfNoPinIsRefusedByItsWriters) {
    CopperBoard board;
    BoardPads pads(board);
    PinPeg* pad = pads.Add(0, 100, 0, nullptr, nullptr);
    pads.Join(pad, 0, 0);
    PegWeb* web = pad->GetLayerWeb();
    for (const bool inPart : {false, true}) {
        SCOPED_TRACE(inPart ? "in a part type" : "in a design");
        StringSave out;
        try {
            web->Write(out, inPart);
            ADD_FAILURE() << "written: " << out.Text();
        } catch (const WriteError& error) {
            EXPECT_NE(std::string(error.Message()).find("belongs to no pin"), std::string::npos)
                << error.Message();
        }
    }
    StringSave out;
    EXPECT_THROW(pad->TraceN(0)->WriteSmallWeb(out), WriteError);
}

TEST_F(PegWebTest, DeleteWebLeavesPinPadsToTheirPins) {
    CopperBoard board;
    BoardPads pads(board);
    PinPeg* pad = pads.Add(0, 100, 0, nullptr, nullptr);
    pads.Join(pad, 0, 0);
    pads.Join(pad, 200, 0);
    PegWeb* web = pad->GetLayerWeb();
    web->UnInstall();
    pad->Plant();
    web->DeleteWeb();
    delete web;
    // The pad lives on, out of every trace and web, planted as its pin keeps it.
    EXPECT_EQ(LayerPeg::Count(), 1);
    EXPECT_EQ(Trace::Count(), 0);
    EXPECT_TRUE(pad->isolated());
    EXPECT_EQ(pad->GetLayerWeb(), nullptr);
    EXPECT_TRUE(board.Layer(0).IsPlanted(*pad));
    board.Layer(0).UnplantPeg(*pad);
}

} // namespace
