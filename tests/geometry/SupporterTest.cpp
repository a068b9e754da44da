// Tests of the wrap ties: following and turning with the base through undo records, handing ties
// on, drawing a chain, and the "Tie" record with the checks a tie read from a file passes.
#include "support/RecordFixture.h"

#include "design/CopperRecords.h"
#include "geometry/EditingOps.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PinPeg.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace recordtest;

// Every peg below carries traces 10 mils wide with 10 mils spacing, so a corner sits 20 mils from
// a plain base: the larger spacing plus half of both widths.
constexpr double kTieDistance = 20.0 * kMil;

// The base at (100, 0) ends one path; the corners A at (100, -100) and B at (300, -300) each start
// another.
constexpr const char* kBasePath = "{ 0 0 W 10 S 10 100 0 }";
constexpr const char* kPathA = "{ 100 -100 W 10 S 10 200 -100 }";
constexpr const char* kPathB = "{ 300 -300 W 10 S 10 400 -300 }";

class SupporterTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        Path(kBasePath);
        Path(kPathA);
        Path(kPathB);
        base = PegAt(Layer(), 100, 0);
        a = PegAt(Layer(), 100, -100);
        b = PegAt(Layer(), 300, -300);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }

    // Ties `peg` to `under` at `corner` without undo.
    static Supporter* Tie(LayerPeg* under, LayerPeg* peg, int corner) {
        auto* tie = new Supporter(under, peg, corner);
        tie->Attach();
        return tie;
    }

    // The chain base -> A -> B at corner 6, each corner on its place; the log is emptied.
    void Chain() {
        Tie(base, a, 6);
        Tie(a, b, 6);
        base->AdjustSupports();
        DoOp::FlushAll();
    }

    LayerPeg* base = nullptr;
    LayerPeg* a = nullptr;
    LayerPeg* b = nullptr;
};

TEST_F(SupporterTest, AdjustMovesAChainIntoPlaceAndRecordsNothingOnceThere) {
    Tie(base, a, 6);
    Tie(a, b, 6);
    const std::string before = State();
    base->AdjustSupports();
    EXPECT_EQ(a->Pos(), base->PegAt(6, kTieDistance));
    EXPECT_EQ(b->Pos(), a->PegAt(6, kTieDistance));
    EXPECT_TRUE(Layer().IsPlanted(*a));
    EXPECT_TRUE(Layer().IsPlanted(*b->AnyTrace()));
    const std::string after = State();
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    DoOp::RedoAll();
    EXPECT_EQ(State(), after);

    DoOp::FlushAll();
    base->AdjustSupports();
    EXPECT_EQ(DoOp::UndoCount(), 0u) << "corners already on their places";
}

TEST_F(SupporterTest, AChainFollowsAMovedBase) {
    Chain();
    const std::string before = State();
    OpUnplantPeg::Do(base);
    OpMovePeg::Do(base, Peg(base->X() + 50 * kMil, base->Y() + 30 * kMil));
    OpPlantPeg::Do(base, Layer());
    base->GetLayerWeb()->AdjustSupports();
    EXPECT_EQ(a->Pos(), base->PegAt(6, kTieDistance));
    EXPECT_EQ(b->Pos(), a->PegAt(6, kTieDistance));
    EXPECT_EQ(a->BottomSupport(), base);
    EXPECT_EQ(b->BottomSupport(), base);
    EXPECT_EQ(base->BottomSupport(), nullptr);
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
}

TEST_F(SupporterTest, TurningACornerAQuarterAboutItsBaseMovesItTwoCorners) {
    Tie(base, a, 0);
    Tie(a, b, 0);
    base->AdjustSupports();
    DoOp::FlushAll();
    const std::string before = State();
    Peg turnedA = a->Pos();
    turnedA.Rotate(base->Pos(), 1.0, 0.0);
    Peg turnedB = b->Pos();
    turnedB.Rotate(base->Pos(), 1.0, 0.0);

    base->RotateSupports(base->Pos(), 90.0);
    EXPECT_EQ(a->Pos(), turnedA);
    EXPECT_EQ(b->Pos(), turnedB) << "the corner's own ties turn with it";
    EXPECT_EQ(a->Support()->Corner(), 2);
    EXPECT_EQ(b->Support()->Corner(), 2);
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(a->Support()->Corner(), 0);
}

TEST_F(SupporterTest, CollapseHandsTheTiesOnToTheFormerBase) {
    Chain();
    const std::string before = State();
    a->CollapseSupport();
    EXPECT_EQ(a->Support(), nullptr);
    EXPECT_EQ(a->Supports(), nullptr);
    ASSERT_NE(b->Support(), nullptr);
    EXPECT_EQ(b->Support()->Base(), base);
    EXPECT_EQ(b->Pos(), base->PegAt(6, kTieDistance));
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);

    // Without a tie of its own the peg's ties simply go.
    base->CollapseSupport();
    EXPECT_EQ(base->Supports(), nullptr);
    EXPECT_EQ(a->Support(), nullptr);
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
}

TEST_F(SupporterTest, BlastDeletesTheTiesWithoutUndo) {
    Chain();
    a->BlastSupport();
    EXPECT_EQ(DoOp::UndoCount(), 0u);
    EXPECT_EQ(b->Support(), nullptr);
    EXPECT_EQ(Supporter::Count(), 1);
}

TEST_F(SupporterTest, APegFreedWithItsTiesLeavesNoneToTheNextPeg) {
    // Freed pegs' memory is handed to the next pegs made, so a peg must take its ties with it
    // whichever end of them it is.
    struct Case {
        const char* name;
        bool deleteBaseFirst;
    };
    const Case cases[] = {{"the base goes first", true}, {"the corner goes first", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* under = new LayerPeg;
        auto* corner = new LayerPeg;
        auto* over = new LayerPeg;
        Tie(under, corner, 6);
        Tie(corner, over, 2);
        EXPECT_NE(corner->Supports(), nullptr);
        EXPECT_NE(corner->Support(), nullptr);
        delete (c.deleteBaseFirst ? under : over);
        delete corner;
        delete (c.deleteBaseFirst ? over : under);
        EXPECT_EQ(Supporter::Count(), 0);
        std::vector<LayerPeg*> fresh;
        for (int n = 0; n < 3; ++n) {
            fresh.push_back(new LayerPeg);
            EXPECT_EQ(fresh.back()->Support(), nullptr);
            EXPECT_EQ(fresh.back()->Supports(), nullptr);
        }
        for (LayerPeg* peg : fresh) {
            delete peg;
        }
    }
}

TEST_F(SupporterTest, SwappingPegsMovesTheTiesBasedOnThem) {
    Tie(base, a, 6);
    base->SwapWith(*b);
    EXPECT_EQ(base->Supports(), nullptr);
    ASSERT_NE(b->Supports(), nullptr);
    EXPECT_EQ(b->Supports()->Base(), b);
    EXPECT_EQ(b->Supports()->CornerPeg(), a);
    EXPECT_EQ(a->Support(), b->Supports());
}

// The bend (100, 0) of a straight path, with a corner tied to it.
class FindOtherSupportTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        Path("{ 0 0 W 10 S 10 100 0 200 0 }");
        Path(kPathA);
        bend = PegAt(Layer(), 100, 0);
        a = PegAt(Layer(), 100, -100);
    }

    LayerPeg* bend = nullptr;
    LayerPeg* a = nullptr;
};

TEST_F(FindOtherSupportTest, TheTiesGoToTheFirstFreeNeighbourAndFollowIt) {
    (new Supporter(bend, a, 6))->Attach();
    const std::string before = State();
    LayerPeg* first = bend->TouchPeg1();
    bend->FindOtherSupport();
    EXPECT_EQ(bend->Supports(), nullptr);
    ASSERT_NE(a->Support(), nullptr);
    EXPECT_EQ(a->Support()->Base(), first);
    EXPECT_EQ(a->Pos(), first->PegAt(6, kTieDistance));
    DoOp::UndoAll();
    EXPECT_EQ(State(), before);
}

TEST_F(FindOtherSupportTest, ANeighbourWhoseChainLeadsBackIsRefused) {
    // P holds the bend, and the bend holds its first neighbour: that neighbour shares the bend's
    // bottom (P) and bears no ties, but moving the bend's ties onto it would tie it to itself.
    Path("{ 500 500 W 10 S 10 600 500 }");
    LayerPeg* p = PegAt(Layer(), 500, 500);
    LayerPeg* first = bend->TouchPeg1();
    (new Supporter(p, bend, 0))->Attach();
    (new Supporter(bend, first, 4))->Attach();
    const std::string before = State();
    bend->FindOtherSupport();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(DoOp::UndoCount(), 0u);
    EXPECT_EQ(first->Support()->Base(), bend);
}

TEST_F(SupporterTest, DrawingTheTiesOfABaseDrawsTheWholeChain) {
    Tie(base, a, 6);
    Tie(a, b, 6);
    viewtest::RecordingView view;
    OpDrawSupports draw(view);
    base->GetLayerWeb()->ForAllPegs(draw);
    // A's trace, then B's: the chain is followed from the base.
    const auto line = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return calltest::Call("DrawFatLine", Peg(x0 * kMil, y0 * kMil), Peg(x1 * kMil, y1 * kMil),
                              10 * kMil);
    };
    EXPECT_EQ(view.Calls({"DrawFatLine"}),
              (std::vector<std::string>{line(100, -100, 200, -100), line(300, -300, 400, -300)}));
}

// ---- The "Tie" record ----

std::string Written(const Supporter& tie) {
    StringSave out;
    tie.Write(out);
    return out.String();
}

TEST_F(SupporterTest, ATieIsWrittenAndReadBackThroughTheChecks) {
    Chain();
    const std::string text = Written(*a->Support());
    EXPECT_EQ(text.rfind("Tie 1 { 6 0 100 0 0 ", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');
    // A plain base writes no pin tie into web text.
    StringSave pinTie;
    a->Support()->WritePinTie(pinTie);
    EXPECT_EQ(std::string(pinTie.String()), "");

    base->BlastSupport();
    ASSERT_EQ(a->Support(), nullptr);
    CStringToken token(text.c_str());
    ++token;
    Supporter* read = Supporter::Read(token, board->group, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(token, "}");
    EXPECT_EQ(read->Base(), base);
    EXPECT_EQ(read->CornerPeg(), a);
    EXPECT_EQ(read->Corner(), 6);
    EXPECT_EQ(a->Support(), read);
    EXPECT_EQ(DoOp::UndoCount(), 0u) << "a file's ties are attached without undo";
}

TEST_F(SupporterTest, MalformedTiesAreDroppedAndLeaveNothingBehind) {
    Chain();
    // B is held by A; A is held by the base. The records name pegs by index 0 at their position.
    auto position = [](const LayerPeg* peg) {
        StringSave out;
        out << peg->Pos();
        return std::string(out.String());
    };
    const std::string pBase = position(base);
    const std::string pA = position(a);
    const std::string pB = position(b);
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"corner above 7", "Tie 1 { 8 0 " + pBase + "0 " + pA + "}"},
        {"negative corner", "Tie 1 { -1 0 " + pBase + "0 " + pA + "}"},
        {"the peg is its own base", "Tie 1 { 6 0 " + pA + "0 " + pA + "}"},
        {"the peg is held already", "Tie 1 { 6 0 " + pB + "0 " + pA + "}"},
        {"the base's chain holds the peg", "Tie 1 { 6 0 " + pB + "0 " + pBase + "}"},
        {"no peg at the base's place", "Tie 1 { 6 0 7 7 0 " + pA + "}"},
        {"no peg at the corner's place", "Tie 1 { 6 0 " + pBase + "0 7 7 }"},
        {"a peg reference beyond the pegs there", "Tie 1 { 6 0 " + pBase + "-3 " + pA + "}"},
        {"the corner is off its place", "Tie 1 { 2 0 " + pA + "0 200 -100 }"},
    };
    const std::string before = State();
    const int32_t ties = Supporter::Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text.c_str());
        ++token;
        EXPECT_EQ(Supporter::Read(token, board->group, 0), nullptr) << c.text;
        EXPECT_EQ(token, "}");
        EXPECT_EQ(Supporter::Count(), ties);
        EXPECT_EQ(State(), before);
    }
}

TEST_F(SupporterTest, ABadLayerNumberOrBracketIsAReadError) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"layer 0", "Tie 0 { 6 0 100 0 0 100 -100 }"},
        {"a layer the board lacks", "Tie 3 { 6 0 100 0 0 100 -100 }"},
        {"no opening bracket", "Tie 1 6 0 100 0 0 100 -100 }"},
        {"no closing bracket", "Tie 1 { 6 0 100 0 0 100 -100 7 }"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        CStringToken token(text);
        ++token;
        EXPECT_THROW(Supporter::Read(token, board->group, 0), ReadError);
        EXPECT_EQ(Supporter::Count(), 0);
    }
}

TEST_F(SupporterTest, TheCheckRefusesEveryUnsoundTie) {
    Chain();
    struct Case {
        const char* name;
        LayerPeg* base;
        LayerPeg* peg;
        int corner;
        bool accepted;
    };
    LayerPeg* free = PegAt(Layer(), 400, -300);
    const std::vector<Case> cases = {
        {"a sound tie", b, free, 3, true},
        {"no base", nullptr, free, 3, false},
        {"no peg", b, nullptr, 3, false},
        {"corner 8", b, free, 8, false},
        {"the same peg", free, free, 3, false},
        {"a held peg", free, b, 3, false},
        {"a loop through the chain", b, base, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Supporter::Acceptable(c.base, c.peg, c.corner), c.accepted);
    }
}

TEST_F(SupporterTest, APinPadIsNeverATiesPegButMayBeItsBase) {
    Chain();
    PinPeg pad;
    pad.SetPosition(400 * kMil, -300 * kMil);
    LayerPeg* free = PegAt(Layer(), 400, -300);
    EXPECT_FALSE(Supporter::Acceptable(b, &pad, 3));
    EXPECT_TRUE(Supporter::Acceptable(&pad, free, 3));
}

} // namespace
