// Tests of the copper edits that work through the records: reading a path leg as a transaction,
// and removing a bend, cutting a leg and straightening a trace from the view.
#include "support/RecordFixture.h"

#include "design/CopperRecords.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "support/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace recordtest;

class CopperEditsTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        view.SetDesign(TheDesign());
    }

    // Reads one leg of path text on layer 0 through the records, as the paste and the
    // small-web readers do.
    PegWeb* ReadLeg(const char* text) {
        CStringToken token(text);
        ++token;
        return PegWeb::ReadWebLeg(token, TheDesign(), 0, Layer(), 0, 0, nullptr);
    }

    viewtest::TestView view;
};

constexpr const char* kLeg = "{ 0 0 100 0 { 100 100 W 20 200 100 } 200 0 S 5 300 50 }";

TEST_F(CopperEditsTest, ALegReadThroughTheRecordsIsTheLegTheTextSays) {
    PegWeb* read = ReadLeg(kLeg);
    ASSERT_NE(read, nullptr);
    // A peg and, but for the first, a join per point.
    EXPECT_EQ(DoOp::UndoCount(), 6u + 5u);
    PegWeb* expected = board->Web(kLeg, 1, false);
    read->FindEnd();
    expected->FindEnd();
    EXPECT_EQ(*read, *expected);
    DeleteLooseWeb(expected);

    // Kept once the log is flushed: the board's layer frees it with the rest.
    TheDesign().AddPegWeb(read);
    DoOp::FlushAll();
    EXPECT_EQ(TheDesign().AllPaths().size(), 1u);
}

TEST_F(CopperEditsTest, AFailedReadIsTakenBackThroughTheLogAndLeavesNothingAlive) {
    Path("{ 500 500 600 500 }");
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"the text ends inside the leg", "{ 0 0 100 0 200 0"},
        {"the text ends after one point", "{ 0 0"},
        {"a branch before the first point", "{ { 10 10 } 0 0 }"},
        {"a point joined to a peg with three traces", "{ 0 0 { 10 0 } { 0 10 } { -10 0 } 5 5 }"},
        {"a bad number after good points", "{ 0 0 100 0 { 100 100 } 200 x }"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DoOp::FlushAll();
        const std::string before = State();
        const int32_t pegs = LayerPeg::Count();
        const int32_t traces = Trace::Count();
        const int32_t webs = PegWeb::Count();
        EXPECT_THROW(ReadLeg(testCase.text), ReadError);
        DoOp::UndoAll();
        EXPECT_EQ(State(), before);
        DoOp::FlushAll();
        EXPECT_EQ(LayerPeg::Count(), pegs);
        EXPECT_EQ(Trace::Count(), traces);
        EXPECT_EQ(PegWeb::Count(), webs);
    }
}

TEST_F(CopperEditsTest, RemovingABendLeavesOneTraceAndComesBackOnUndo) {
    Path("{ 0 0 100 0 200 100 }");
    const std::string before = State();
    LayerPeg* bend = PegAt(Layer(), 100, 0);
    bend->Remove(view);
    EXPECT_EQ(PegAt(Layer(), 100, 0), nullptr);
    EXPECT_NE(TraceBetween(Layer(), 0, 0, 200, 100), nullptr);
    const std::string after = State();
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    DoOp::RedoAll();
    EXPECT_EQ(State(), after);
}

TEST_F(CopperEditsTest, CuttingALegCutsItsBranchesAndStopsAtTheEnd) {
    Path("{ 0 0 100 0 { 100 100 } 200 0 300 0 }");
    Path("{ 0 500 100 500 }");
    const std::string before = State();
    Trace* first = TraceBetween(Layer(), 0, 0, 100, 0);
    EXPECT_EQ(first->CutLeg(PegAt(Layer(), 0, 0), TheDesign(), view), nullptr);
    EXPECT_EQ(PegsOf(Layer()).size(), 2u) << "only the other path is left";
    const std::string after = State();
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    DoOp::RedoAll();
    EXPECT_EQ(State(), after);
    DoOp::FlushAll();
}

TEST_F(CopperEditsTest, CuttingASmallWebGivesThePathItsRootBackOnUndo) {
    // The cut starts from an end of the web, made the root first; the root here is the bend.
    PegWeb* path = Path("{ 0 0 100 0 200 0 }");
    LayerPeg* bend = PegAt(Layer(), 100, 0);
    path->SetPeg(bend);
    const std::string before = State() + WrittenWebText(*path);
    TraceBetween(Layer(), 0, 0, 100, 0)->CutSmallWeb(TheDesign(), view);
    EXPECT_TRUE(PegsOf(Layer()).empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        ASSERT_EQ(bend->GetLayerWeb(), path);
        EXPECT_EQ(path->FirstPeg(), bend);
        EXPECT_EQ(State() + WrittenWebText(*path), before);
        DoOp::RedoAll();
        EXPECT_TRUE(PegsOf(Layer()).empty());
    }
}

TEST_F(CopperEditsTest, StraighteningAbsorbsTheBendsUpToTheLooseEnds) {
    Path("{ 0 0 100 0 200 100 300 100 }");
    const std::string before = State();
    Trace* middle = TraceBetween(Layer(), 100, 0, 200, 100);
    middle->Straighten(view);
    EXPECT_EQ(TraceBetween(Layer(), 0, 0, 300, 100), middle);
    EXPECT_EQ(PegsOf(Layer()).size(), 2u);
    const std::string after = State();
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    DoOp::RedoAll();
    EXPECT_EQ(State(), after);
}

} // namespace
