// Tests of super webs: the walk of a net across its copper (every peg once, loops included),
// merging, the start peg, and the guard against deleting a web still in use.
#include "support/CopperFixture.h"
#include "support/PadFixture.h"
#include "support/PinFixture.h"

#include "geometry/PegOperation.h"
#include "geometry/SuperWeb.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

class SuperWebTest : public CopperTest {};

class OpRecordNet : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override {
        pegs.push_back(&peg);
        arrivals.push_back(arriving);
    }
    // Never asked by the net walk.
    bool Break() override {
        ++breaksAsked;
        return true;
    }

    std::vector<LayerPeg*> pegs;
    std::vector<Trace*> arrivals;
    int breaksAsked = 0;
};

// Collects the pegs of a web walk.
class OpCollect : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override { pegs.push_back(&peg); }

    std::vector<LayerPeg*> pegs;
};

// Points every peg of the list at the super web.
void Link(const std::vector<LayerPeg*>& pegs, SuperWeb* web) {
    for (LayerPeg* peg : pegs) {
        peg->SetSignalWeb(web);
    }
}

TEST_F(SuperWebTest, TheWalkTakesTheFirstCandidateLastAndOthersWholeBeforeIt) {
    // a - b - c, with b - d - e as b's third trace: at b the candidates are the far ends of slots
    // 1, 2, 3 (a, c, d); from a, c is the next peg and d is walked whole first.
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(10, 0);
    LayerPeg* c = copper.NewPeg(20, 0);
    LayerPeg* d = copper.NewPeg(10, 10);
    LayerPeg* e = copper.NewPeg(10, 20);
    copper.Join(a, b);
    copper.Join(b, c);
    copper.Join(b, d);
    copper.Join(d, e);
    SuperWeb net(nullptr);
    Link(copper.Pegs(), &net);

    OpRecordNet empty;
    net.ForAllPegs(empty);
    EXPECT_TRUE(empty.pegs.empty());

    net.SetPeg(a);
    OpRecordNet record;
    net.ForAllPegs(record);
    EXPECT_EQ(record.pegs, (std::vector<LayerPeg*>{a, b, d, e, c}));
    EXPECT_EQ(record.arrivals, std::vector<Trace*>(5, nullptr));
    EXPECT_EQ(record.breaksAsked, 0);

    // From b, never towards a.
    OpRecordNet away;
    net.ForAllPegs(away, b, a);
    EXPECT_EQ(away.pegs, (std::vector<LayerPeg*>{b, d, e, c}));
    net.Forget();
}

TEST_F(SuperWebTest, AClosedLoopIsWalkedOncePerPeg) {
    // Copper on two layers between the same two pins closes a loop through the pads; a ring of
    // traces stands in for it here.
    CopperBuilder copper;
    std::vector<LayerPeg*> ring;
    for (int i = 0; i < 6; ++i) {
        ring.push_back(copper.NewPeg(i * 10, i % 2));
    }
    for (int i = 0; i < 6; ++i) {
        copper.Join(ring[i], ring[(i + 1) % 6]);
    }
    SuperWeb net(nullptr);
    Link(ring, &net);
    net.SetPeg(ring[2]);
    OpRecordNet record;
    net.ForAllPegs(record);
    std::map<LayerPeg*, int> visits;
    for (LayerPeg* peg : record.pegs) {
        ++visits[peg];
    }
    EXPECT_EQ(record.pegs.size(), 6u);
    EXPECT_EQ(visits.size(), 6u);
    EXPECT_EQ(record.pegs.front(), ring[2]);
    net.Forget();
}

TEST_F(SuperWebTest, JoinWithTakesOverTheOtherWebsPegsOfTheSameSignalOnly) {
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(10, 0);
    LayerPeg* c = copper.NewPeg(20, 0);
    copper.Join(a, b);
    copper.Join(b, c);
    SuperWeb keeper(nullptr);
    keeper.SetPeg(a);
    a->SetSignalWeb(&keeper);
    auto* other = new SuperWeb(nullptr);
    other->SetPeg(c);
    b->SetSignalWeb(other);
    c->SetSignalWeb(other);

    keeper.JoinWith(nullptr);
    keeper.JoinWith(&keeper);
    keeper.JoinWith(other);
    for (LayerPeg* peg : copper.Pegs()) {
        EXPECT_EQ(peg->GetSignalWeb(), &keeper);
    }

    // A web of another net is refused and left as it was.
    Signal netA("netA");
    Signal netB("netB");
    SuperWeb onA(&netA);
    auto* onB = new SuperWeb(&netB);
    onB->SetPeg(c);
    onA.JoinWith(onB);
    EXPECT_EQ(onB->ThePeg(), c);
    EXPECT_EQ(c->GetSignalWeb(), &keeper);
    onB->Forget();
    delete onB;
    onA.Forget();
    keeper.Forget();
}

TEST_F(SuperWebTest, ALegThroughAPinPadIsFollowedOnAndAcrossTheLayers) {
    using namespace pintest;
    DumpPadsAtEnd dumpShapes;
    Families families;
    PinDesign board(2);
    const auto pinType = ReadPin("Pin 1 { A 0 A 0 0 32 P }", families.container);
    const auto pin = Place(*pinType, board.design);
    ASSERT_NE(pin, nullptr);
    Signal net("N");
    pin->SetNewSignal(&net);
    SuperWeb* web = pin->GetSignalWeb();
    PinPeg* front = pin->PegOnLayerNumber(0);
    PinPeg* back = pin->PegOnLayerNumber(1);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);

    // A leg on the front layer that runs into the front pad and on out of it.
    LayerPeg* left = CopperBoard::WebOn("{ -100 0 }", front->MyLayerReference(), true)->FirstPeg();
    LayerPeg* right = CopperBoard::WebOn("{ 100 0 }", front->MyLayerReference(), true)->FirstPeg();
    ASSERT_NE(left->JoinPeg(front), nullptr);
    ASSERT_NE(right->JoinPeg(front), nullptr);
    ASSERT_EQ(front->TraceCount(), 2);

    const std::vector<LayerPeg*> everything{left, front, back, pin->RatsPeg(), right};
    struct Case {
        const char* name;
        LayerPeg* start;
        LayerPeg* from;
        std::vector<LayerPeg*> expected; // as a set, but the first peg is the start
    };
    const Case cases[] = {
        {"from one end of the leg", left, nullptr, everything},
        {"from the other end", right, nullptr, everything},
        {"from the pad, away from one end", front, left, {front, back, pin->RatsPeg(), right}},
        {"from the back pad, away from the front", back, front, {back}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpCollect walked;
        web->ForAllPegs(walked, c.start, c.from);
        ASSERT_FALSE(walked.pegs.empty());
        EXPECT_EQ(walked.pegs.front(), c.start);
        EXPECT_EQ(walked.pegs.size(), c.expected.size()) << "a peg visited twice or missed";
        EXPECT_EQ(std::set<LayerPeg*>(walked.pegs.begin(), walked.pegs.end()),
                  std::set<LayerPeg*>(c.expected.begin(), c.expected.end()));
    }

    front->CutPaths();
    pin->RemoveSignal();
}

TEST_F(SuperWebTest, PlainStateAndForget) {
    Signal net("net");
    Signal other("other");
    SuperWeb web(&net);
    EXPECT_EQ(web.GetSignal(), &net);
    EXPECT_EQ(web.ThePeg(), nullptr);
    EXPECT_EQ(web.PinCount(), 0);
    EXPECT_FALSE(web.GetMark());
    web.IncrementPinCount();
    web.IncrementPinCount();
    EXPECT_EQ(web.PinCount(), 2);
    web.ResetPinCount();
    EXPECT_EQ(web.PinCount(), 0);
    web.SetMark(true);
    EXPECT_TRUE(web.GetMark());
    web.ResetSignal(&other);
    EXPECT_EQ(web.GetSignal(), &other);
    web.Forget();
    EXPECT_EQ(web.GetSignal(), nullptr);
    EXPECT_EQ(web.ThePeg(), nullptr);
}

TEST_F(SuperWebTest, DeletingAWebStillInUseIsAnInternalFault) {
    EXPECT_DEBUG_DEATH(
        {
            LayerPeg start;
            auto* web = new SuperWeb(nullptr);
            web->SetPeg(&start);
            delete web;
        },
        "peg_ == nullptr");
}

TEST_F(SuperWebTest, CuttingATraceSplitsTheNetAndRejoiningMergesIt) {
    CopperBoard board;
    PegWeb* web = board.Web("{ 0 0 10 0 20 0 30 0 }");
    OpCollect pegs;
    web->ForAllPegs(pegs);
    ASSERT_EQ(pegs.pegs.size(), 4u);
    SuperWeb net(nullptr);
    net.SetPeg(pegs.pegs[0]);
    Link(pegs.pegs, &net);

    Trace* middle = pegs.pegs[1]->TraceConnecting(pegs.pegs[2]);
    middle->Cut();
    SuperWeb* split = pegs.pegs[2]->GetSignalWeb();
    EXPECT_NE(split, &net);
    EXPECT_EQ(pegs.pegs[3]->GetSignalWeb(), split);
    EXPECT_EQ(pegs.pegs[1]->GetSignalWeb(), &net);
    EXPECT_EQ(PegWeb::Count(), 2);

    middle->Rejoin(board.Layer(0), web);
    for (LayerPeg* peg : pegs.pegs) {
        EXPECT_EQ(peg->GetSignalWeb(), &net);
        EXPECT_EQ(peg->GetLayerWeb(), web);
    }
    EXPECT_EQ(PegWeb::Count(), 1);
    net.Forget();
}

} // namespace
