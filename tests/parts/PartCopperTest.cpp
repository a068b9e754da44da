// Tests of parts in the copper model: a part joining its own copper to its pins, the visitors
// that ask pads for their parts, the layers' installed parts, and pin references written into
// web text.
#include "support/PartFixture.h"
#include "support/ViewTestSupport.h"

#include "design/StFinalChange.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using parttest::kMil;
using parttest::TypeWeb;

// Returns the first pin whose IsNamed accepts the name, or nullptr. Where two pins share a name,
// the other one must be found in another way.
Pin* NamedPin(const Part& part, const std::string& name) {
    for (Pin* pin : part.Pins()) {
        if (pin->IsNamed(name)) {
            return pin;
        }
    }
    return nullptr;
}

// Counts the pegs a walk such as ForAllPegs visits, by adding one for each Op call.
class CountPegs : public PegOperation {
public:
    void Op(LayerPeg&, Trace*) override { ++count; }
    int count = 0;
};

// A board of two copper layers with a two-pin part type: pins "first" at (0, 0) and "second"
// at (100, 0) mils, both on the front and back, and a front copper leg between them through a
// bend at (50, 50).
class PartCopperTest : public parttest::PartTest {
protected:
    // The board and shapes are made after the base checks that none are left over, and go
    // before it counts what is left alive.
    void SetUp() override {
        PartTest::SetUp();
        board_ = std::make_unique<pintest::PinDesign>(2);
        families_ = std::make_unique<pintest::Families>();
    }
    void TearDown() override {
        board_.reset();
        families_.reset();
        PartTest::TearDown();
    }

    // Both pins get the same pad text and differ only in their place. The leg's W value is its
    // trace width; the hairline case below sets it to 0.
    Part* NewType(const char* first, const char* second,
                  const char* leg = "{ 0 0 W 10 50 50 100 0 }") {
        const std::string a = std::string("Pin ") + first + " { A 0 A 0 0 32 P }";
        const std::string b = std::string("Pin ") + second + " { A 0 A 100 0 32 P }";
        return parttest::NewType("J", {a.c_str(), b.c_str()}, {TypeWeb{leg, 'L', 1}},
                                 families_->container);
    }
    // A placed part of the type with its pins installed.
    Part* Place(Part& type) {
        // Installing each pin puts its pads on the board's layers, where the copper and the
        // lookups below can find them.
        Part* part = type.Instantiate(board_->design);
        for (Pin* pin : part->Pins()) {
            pin->Install();
        }
        return part;
    }
    // Takes the pins off their nets and cuts the copper joined to the pads, then destroys.
    static void Finish(Part* part) {
        // Nets are taken off first. Then a pad's web that joins other pegs and has no part is
        // taken off the layer, deleted and freed. The self-connected copper belongs to no part, so
        // the Destroy call would not remove it.
        std::vector<PegWeb*> joined;
        for (Pin* pin : part->Pins()) {
            if (pin->HasSignal()) {
                pin->RemoveSignal();
            }
            PegWeb* web = pin->PegOnLayerNumber(0)->GetLayerWeb();
            if (web != nullptr && !web->Singlet() && web->MyPart() == nullptr) {
                web->UnInstall();
                web->DeleteWeb();
                delete web;
            }
        }
        part->Destroy();
    }

    std::unique_ptr<pintest::PinDesign> board_;
    std::unique_ptr<pintest::Families> families_;
};

// When both pins have one name, SelfConnect replaces the part's own leg with design copper that
// joins the two pads. It also puts both pins on a new net, named with the next free number.
TEST_F(PartCopperTest, ASelfConnectedLegBecomesCopperOfThePadsOnANewNetOfTheDesign) {
    Part* type = NewType("1", "1");
    viewtest::TestView view;
    view.SetDesign(board_->design);
    Part* first = Place(*type);
    Part* second = Place(*type);

    {
        // The net and copper are made through records, which the bracket makes final.
        const StFinalChange change;
        first->SelfConnect(view);
    }
    EXPECT_EQ(first->WebCount(), 0) << "the part's own leg is replaced";
    Pin* a = NamedPin(*first, "1");
    // Both pins are named "1", so NamedPin would find the first again. The last pin is taken
    // directly.
    Pin* b = first->Pins().back();
    ASSERT_TRUE(a->HasSignal());
    EXPECT_EQ(a->GetSignal()->Name(), "**Signal 1**");
    EXPECT_EQ(b->GetSignal(), a->GetSignal());
    EXPECT_EQ(board_->design.GetNamedSignal("**Signal 1**"), a->GetSignal());
    EXPECT_EQ(board_->design.Signals().size(), 1u);
    // The front pads of both pins now share one web.
    PegWeb* copper = a->PegOnLayerNumber(0)->GetLayerWeb();
    ASSERT_NE(copper, nullptr);
    EXPECT_EQ(b->PegOnLayerNumber(0)->GetLayerWeb(), copper);
    CountPegs count;
    copper->ForAllPegs(count);
    // The bend of the old leg survives between the two pads.
    EXPECT_EQ(count.count, 3) << "pad, bend, pad";
    EXPECT_EQ(copper->MyPart(), nullptr);
    EXPECT_TRUE(copper->Installed());

    // The next part's net gets the next free name.
    {
        // The net and copper are made through records, which the bracket makes final.
        const StFinalChange change;
        second->SelfConnect(view);
    }
    ASSERT_TRUE(second->GetFirstPin()->HasSignal());
    EXPECT_EQ(second->GetFirstPin()->GetSignal()->Name(), "**Signal 2**");
    EXPECT_EQ(board_->design.Signals().size(), 2u);

    // Both parts' copper and nets must go before the type that they were made from.
    Finish(first);
    Finish(second);
    type->Destroy();
}

// The check walks the part's leg. It is self-connected only when the leg has width and its ends
// land on pads whose pins share a name, so a loose end or a zero-width trace fails. It is
// available unless the pads already lie on two different nets.
TEST_F(PartCopperTest, TheSelfConnectCheckJudgesTheLegAgainstThePins) {
    Signal netA("A");
    Signal netB("B");
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        const char* leg;
        std::function<void(Part&)> prepare;
        bool selfConnected;
        bool available;
    };
    const Case cases[] = {
        {"pins of one name", "1", "1", "{ 0 0 W 10 50 50 100 0 }", nullptr, true, true},
        {"pins of two names", "1", "2", "{ 0 0 W 10 50 50 100 0 }", nullptr, false, true},
        {"a loose end on no pad", "1", "1", "{ 0 0 W 10 50 50 }", nullptr, false, true},
        {"a hairline trace", "1", "1", "{ 0 0 W 0 100 0 }", nullptr, false, true},
        {"pads on two nets", "1", "1", "{ 0 0 W 10 50 50 100 0 }",
         [&](Part& part) {
             part.Pins().front()->SetNewSignal(&netA);
             part.Pins().back()->SetNewSignal(&netB);
         },
         true, false},
        {"pads on one net", "1", "1", "{ 0 0 W 10 50 50 100 0 }",
         [&](Part& part) {
             part.Pins().front()->SetNewSignal(&netA);
             part.Pins().back()->SetNewSignal(&netA);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part* type = NewType(c.first, c.second, c.leg);
        Part* part = Place(*type);
        if (c.prepare) {
            c.prepare(*part);
        }
        // Nets are set before the check is made, so the check sees them.
        OpCheckPartSelfConnect check(*part);
        part->Webs().front()->ForAllPegs(check);
        EXPECT_EQ(check.SelfConnected(), c.selfConnected);
        EXPECT_EQ(check.Available(), c.available);
        // Nets are taken off before Destroy, in the same way as Finish.
        for (Pin* pin : part->Pins()) {
            if (pin->HasSignal()) {
                pin->RemoveSignal();
            }
        }
        part->Destroy();
        type->Destroy();
    }
}

// A leg between pins "1" and "2" stays as the part's web, and no net is made. A part whose
// template is cleared is left as it is even when its pins share a name. The design ends with no
// signals at all.
TEST_F(PartCopperTest, SelfConnectLeavesAPartWithoutTypeAndALegBetweenTwoNamesAlone) {
    viewtest::TestView view;
    view.SetDesign(board_->design);
    Part* type = NewType("1", "2");
    Part* part = Place(*type);
    part->SelfConnect(view);
    EXPECT_EQ(part->WebCount(), 1);
    EXPECT_FALSE(part->HasSignal());
    part->SetTemplate(nullptr);
    Part* same = NewType("1", "1");
    Part* voidPart = Place(*same);
    voidPart->SetTemplate(nullptr);
    voidPart->SelfConnect(view);
    EXPECT_EQ(voidPart->WebCount(), 1) << "a part without type is left as it is";
    EXPECT_TRUE(board_->design.Signals().empty());
    Finish(part);
    Finish(voidPart);
    type->Destroy();
    same->Destroy();
}

// ---- Visitors asking pads for their parts ----

TEST_F(PartCopperTest, LookupsTellPartsPadsFromFreeCopperAndKeepTheFirstOfEqualPegs) {
    // The walk order puts the free copper first, then the loose pad, then the part's pad at the
    // same point, then the second pad at (100 mil, 0).
    Part* type = NewType("1", "2");
    Part* part = Place(*type);
    // A pin of no part on the same point as the part's first pin, and a freehand web.
    std::unique_ptr<Pin> loose = pintest::Place(*type->GetFirstPin(), board_->design);
    PegWeb* freehand = CopperBoard::WebOn(
        "{ 0 0 10 0 }", LayerReference('L', 0, &board_->design.NormalLayerGroup()));
    freehand->Install();

    PinPeg* partPad = part->GetFirstPin()->PegOnLayerNumber(0);
    PinPeg* secondPad = NamedPin(*part, "2")->PegOnLayerNumber(0);
    PinPeg* loosePad = loose->PegOnLayerNumber(0);
    LayerPeg* plain = freehand->FirstPeg();
    const std::vector<LayerPeg*> walk = {plain, loosePad, partPad, secondPad};
    // Stops as soon as an operation reports Break, as a real peg walk would.
    auto visit = [&walk](PegOperation& op) {
        for (LayerPeg* peg : walk) {
            if (op.Break()) {
                break;
            }
            op.Op(*peg, nullptr);
        }
    };

    OpContainsPoint contains(Peg(0, 0));
    visit(contains);
    EXPECT_EQ(contains.Selected(), part) << "the loose pad has no part";

    // The loose pad and the part's pad are equally near. The earlier one in the walk is kept.
    OpNearestPinPeg nearestPin(Peg(0, 0));
    visit(nearestPin);
    EXPECT_EQ(nearestPin.NearestPinPeg(), loosePad) << "the first of two equal pads";

    // Only pads of a part count, so the loose pad is passed over.
    OpNearestPartPeg nearestPart(Peg(0, 0));
    visit(nearestPart);
    EXPECT_EQ(nearestPart.Nearest(), partPad);

    // Three pin pads in the walk. The freehand peg is not collected.
    OpCollectPins collect;
    visit(collect);
    EXPECT_EQ(collect.ThePins().size(), 3u);

    // IndexPart numbers from the counter, so the part's first pin is 7. The point and the index
    // must both match: the second pad at (100 mil, 0) is not pin 7.
    int counter = 7;
    part->IndexPart(counter);
    OpIndexedPinAt indexed(Peg(0, 0), 7);
    visit(indexed);
    EXPECT_EQ(indexed.ThePin(), part->GetFirstPin());
    OpIndexedPinAt wrongPoint(Peg(100 * kMil, 0), 7);
    visit(wrongPoint);
    EXPECT_EQ(wrongPoint.ThePin(), nullptr);

    // The given loose pin is passed over, and the part's first pin, which stands on the same
    // point, is returned.
    OpOtherPin other(loose.get());
    visit(other);
    EXPECT_EQ(other.OtherPin(), part->GetFirstPin());

    // Of a net's pegs, the pads of a deferred part are passed over.
    Signal net("N");
    SuperWeb netCopper(&net);
    const std::vector<LayerPeg*> pads = {partPad, secondPad};
    for (LayerPeg* peg : pads) {
        peg->SetSignalWeb(&netCopper);
    }
    // The freshly placed part counts as deferred, so its pads are passed over until
    // SetDeferred(false).
    OpNearestNetPeg deferred(Peg(100 * kMil, 0), net);
    for (LayerPeg* peg : pads) {
        deferred.Op(*peg, nullptr);
    }
    EXPECT_EQ(deferred.Nearest(), nullptr);
    part->SetDeferred(false);
    OpNearestNetPeg placed(Peg(100 * kMil, 0), net);
    for (LayerPeg* peg : pads) {
        placed.Op(*peg, nullptr);
    }
    EXPECT_EQ(placed.Nearest(), secondPad);
    // Pads are taken back off the local SuperWeb before it is forgotten, so none keeps a pointer
    // to it.
    for (LayerPeg* peg : pads) {
        peg->SetSignalWeb(nullptr);
    }
    netCopper.Forget();

    loose.reset();
    part->Destroy();
    type->Destroy();
}

TEST_F(PartCopperTest, GatheringPegsUnderASubDesignAsksThePartsTopIndex) {
    Part* type = NewType("1", "2");
    Part* part = Place(*type);
    // Indices stack up: 1 is the outer one and 2, pushed last, is the part's top.
    part->PushSubDesignIndex(1);
    part->PushSubDesignIndex(2);
    const LayerReference front('L', 0, &board_->design.NormalLayerGroup());
    // These webs are never installed, so they are removed with DeleteLooseWeb.
    PegWeb* ofTwo = CopperBoard::WebOn("{ 0 0 }", front);
    ofTwo->SetSubDesignIndex(2);
    PegWeb* ofOne = CopperBoard::WebOn("{ 0 0 }", front);
    ofOne->SetSubDesignIndex(1);
    LayerPeg* pad = part->GetFirstPin()->PegOnLayerNumber(0);
    const std::vector<LayerPeg*> walk = {pad, ofTwo->FirstPeg(), ofOne->FirstPeg()};
    struct Case {
        const char* name;
        int subDesign;
        std::vector<LayerPeg*> expected;
    };
    // With 0, nothing is filtered. Otherwise a pad is gathered only when the index asked for is
    // its part's top index, while a plain web must match its own index.
    const Case cases[] = {
        {"no filter", 0, walk},
        {"the part's top index", 2, {pad, ofTwo->FirstPeg()}},
        {"an outer index of the part", 1, {ofOne->FirstPeg()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpGatherPegsAt gather(Peg(0, 0), c.subDesign);
        for (LayerPeg* peg : walk) {
            gather.Op(*peg, nullptr);
        }
        EXPECT_EQ(gather.PegVector(), c.expected);
    }
    DeleteLooseWeb(ofTwo);
    DeleteLooseWeb(ofOne);
    part->Destroy();
    type->Destroy();
}

// ---- Layers ----

TEST_F(PartCopperTest, ALayerListsItsInstalledPartsInOrderAndDropsEveryEntryOfOne) {
    // A silk layer holds the parts in this test; no pins are involved.
    Layer& layer = *board_->design.SilkLayerGroup()[0];
    ASSERT_NE(&layer, nullptr);
    auto* a = new Part;
    auto* b = new Part;
    layer.InstallPart(*a);
    layer.InstallPart(*b);
    // Installing again adds a second entry, not a refusal.
    layer.InstallPart(*a);
    ASSERT_EQ(layer.Parts().size(), 3u);
    EXPECT_EQ(layer.Parts().front(), a);
    // One UnInstallPart removes both entries of a, leaving only b.
    layer.UnInstallPart(*a);
    ASSERT_EQ(layer.Parts().size(), 1u);
    EXPECT_EQ(layer.Parts().front(), b);
    // A part destroyed while installed stays allocated until the layer lets go of it.
    b->Destroy();
    // Both parts are still counted: the destroyed b is held by the layer's entry.
    EXPECT_EQ(Part::Count(), 2);
    // The entry now yields nullptr, yet the part stays allocated until it is uninstalled.
    EXPECT_EQ(layer.Parts().front().Ptr(), nullptr);
    layer.UnInstallPart(*b);
    a->Destroy();
}

// ---- Pin references in web text ----

TEST_F(PartCopperTest, PadsInLegsAndTiesWriteTheirPinReferenceWithTheSubDesign) {
    // The pin reference is the top sub-design index in brackets, the part's name, a dash and the
    // pin name: "[2]U1-1".
    Part* type = NewType("1", "2");
    Part* part = Place(*type);
    part->Rename("U1");
    part->PushSubDesignIndex(2);
    PinPeg* pad = part->GetFirstPin()->PegOnLayerNumber(0);
    const LayerReference front('L', 0, &board_->design.NormalLayerGroup());
    PegWeb* path = CopperBoard::WebOn("{ 50 -50 60 -50 }", front);
    // Installed so the path is on the front layer before it is joined to the pad.
    path->Install();
    LayerPeg* near = path->FirstPeg();
    // Joining merges the path into the pad's web, so the pad's layer web below is that joined web.
    Trace* toPad = near->JoinPeg(pad);
    ASSERT_NE(toPad, nullptr);
    // The tie's first argument is its pad and its last number, 3, is written first in its "T"
    // record.
    auto* tie = new Supporter(pad, near, 3);
    tie->Attach();

    StringSave web;
    pad->GetLayerWeb()->Write(web, false);
    const std::string text = web.Text();
    EXPECT_NE(text.find("P [2]U1-1 0 0"), std::string::npos) << text;
    // A path's ties go to its "Tie" records, not into the leg.
    EXPECT_EQ(text.find("T {"), std::string::npos) << text;

    // A trace's small web writes both the pad reference and the tie held on that pad.
    StringSave small;
    toPad->WriteSmallWeb(small);
    EXPECT_NE(small.Text().find("P [2]U1-1 0 0"), std::string::npos) << small.Text();
    EXPECT_NE(small.Text().find("T { 3 [2]U1-1 0 0 }"), std::string::npos) << small.Text();
    // The tie alone writes its number and pad, ending with a space.
    StringSave pinTie;
    tie->WritePinTie(pinTie);
    EXPECT_EQ(std::string(pinTie.Text()), "T { 3 [2]U1-1 0 0 } ");

    // The tie is detached before it is freed, and the joined web is taken off the layer before
    // deletion, which leaves the part with only its own pads to destroy.
    tie->Detach();
    delete tie;
    PegWeb* joined = pad->GetLayerWeb();
    joined->UnInstall();
    joined->DeleteWeb();
    delete joined;
    part->Destroy();
    type->Destroy();
}

} // namespace
