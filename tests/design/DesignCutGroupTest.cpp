// Cutting, deferring, grouping, ungrouping and painting the selection: what each command asks,
// changes and files, undo of the recorded ones, the parts grouping absorbs and destroys, and the
// strokes painting lays in a closed outline.
#include "design/Design.h"

#include "support/CopperFixture.h"
#include "support/DesignTexts.h"
#include "support/OpenedDesign.h"
#include "support/RecordFixture.h"
#include "support/UndoRounds.h"
#include "support/ViewTestSupport.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "platform/core/StringLists.h"
#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"
#include "view/CTavrinView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using designtest::OpenedDesign;

constexpr int32_t kMil = 2540;
constexpr ResIDT kPartNameLayout = 2017;
constexpr PaneIDT kNameField = FourCCId("Name");
constexpr PaneIDT kHeightField = FourCCId("Hite");
constexpr PaneIDT kCentre = FourCCId("Cent");

// Turns mil coordinates into a Peg in dots, so Mils(1000, 1000) is (2540000, 2540000); kMil is the
// factor that every mil value in these tests is multiplied by.
Peg Mils(int32_t x, int32_t y) {
    return Peg(x * kMil, y * kMil);
}

// Reads one entry of an indexed string list, so the expected alert and error texts are whatever
// the list holds rather than text copied into the test.
std::string Message(int list, int item) {
    return std::string(GetIndString(list, item));
}

// No copper, pin, net, part, tie or undo record may be left once a test's designs are gone.
class DesignCutGroupTest : public CopperTest {
protected:
    // Registers the view classes in the constructor, which runs before SetUp and before any test
    // body builds an OpenedDesign with its view.
    DesignCutGroupTest() { CTavrinView::RegisterClasses(); }

    // Each test starts with an empty undo log, so no record left by an earlier test can be undone
    // into this one.
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
    }
    // Fails any test that still holds undo records, which is why every test that leaves records
    // behind flushes them itself before it ends.
    void TearDown() override {
        EXPECT_FALSE(DoOp::HasStuff()) << "the undo log kept records";
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    // The three members below are references into the session, so the session must stay declared
    // first; members are initialised in declaration order.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    platform::HeadlessAlertService& alerts = session.Alerts();
    LDocApplication app{"Test"};
};

const std::string& kTypes = designtext::kResistorAndViaTypes;

// R1 with copper on its second pin, R2 and a via on a net, R3 locked and free, a free path and
// the pin path.
std::string Board() {
    // All coordinates are in mils. The path tagged "P R1-2" starts on R1's second pin and gives R1
    // its copper. The paths at (3000, 3000) and (4000, 4000) touch no part, and tests select one
    // whole or take a single peg from the other.
    return std::string(kTypes) + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                                 "Part R0805 { Name R2 Value 1k Loc { 2000 1500 90 } }\n"
                                 "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                 "Part R0805 { Name R3 Locked Loc { 3000 1000 } }\n"
                                 "Signal N1 { R2-1 VIA1-1 }\n"
                                 "Path L 1 { W 10 S 10 P R1-2 1040 1000 1040 1300 1200 1300 }\n"
                                 "Path L 1 { W 10 S 10 3000 3000 3200 3000 }\n"
                                 "Path L 1 { W 10 S 10 4000 4000 4200 4000 }\n";
}

// Lists the held parts' names in list order. A PartPtr whose part is gone is written as "(gone)",
// so a comparison fails readably instead of dereferencing null.
std::vector<std::string> Names(const std::list<PartPtr>& parts) {
    std::vector<std::string> names;
    for (const PartPtr& held : parts) {
        names.push_back(held.Ptr() != nullptr ? std::string(held->Name()) : "(gone)");
    }
    return names;
}

// ---- Cutting ----

TEST_F(DesignCutGroupTest, TheBoardIsAsTheCutTestsExpect) {
    // Checks the premises the cut and defer tests rest on: R1 has copper but no net, R2 has a net
    // but no copper, VIA1 is a via, and R3 is locked.
    OpenedDesign board(Board());
    EXPECT_TRUE(board.PartNamed("R1").HasConnection());
    EXPECT_FALSE(board.PartNamed("R1").HasSignal());
    EXPECT_TRUE(board.PartNamed("R2").HasSignal());
    EXPECT_FALSE(board.PartNamed("R2").HasConnection());
    EXPECT_TRUE(board.PartNamed("VIA1").IsVia());
    EXPECT_TRUE(board.PartNamed("R3").IsLocked());
}

TEST_F(DesignCutGroupTest, TheCautionComesOnceForTiedPartsAndCancelChangesNothing) {
    // `asked` says whether CutSelected must show the caution. A via on a net with no copper and a
    // free locked part are cut without it, while copper or a net on any selected part raises it.
    struct Case {
        const char* name;
        std::vector<const char*> selected;
        bool asked;
    };
    const Case cases[] = {
        {"a via on a net with no copper", {"VIA1"}, false},
        {"a free locked part", {"R3"}, false},
        {"a part with copper", {"R1"}, true},
        {"a part on a net", {"R2"}, true},
        {"several tied parts", {"R1", "R2", "VIA1"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs once with each answer, on a fresh board each time, so a cut from one run
        // cannot affect the next.
        for (int answer : {platform::kAlertCancel, platform::kAlertOk}) {
            SCOPED_TRACE(answer);
            OpenedDesign board(Board());
            for (const char* name : c.selected) {
                board.design.SelectPart(&board.PartNamed(name));
            }
            // The written text is snapshotted so a cancelled cut can be shown to change nothing at
            // all.
            const std::string before = board.Written();
            // Clearing first makes Shown() count only this cut's alerts. The queued answer is
            // consumed if the caution appears.
            alerts.Clear();
            alerts.QueueAnswer(answer);
            board.design.CutSelected(board.view, false);
            // Exactly one caution, even when three tied parts are selected together.
            ASSERT_EQ(alerts.Shown().size(), c.asked ? 1U : 0U);
            if (c.asked) {
                EXPECT_EQ(alerts.Shown()[0].message, Message(710, 5));
            }
            // The parts are cut when no caution is shown, or when the caution is answered OK.
            const bool cut = !c.asked || answer == platform::kAlertOk;
            if (!cut) {
                // A cancelled cut records nothing and keeps the selection, with the same number of
                // parts still selected.
                EXPECT_FALSE(DoOp::HasStuff());
                EXPECT_EQ(board.Written(), before);
                EXPECT_EQ(board.design.SelectedParts().size(), c.selected.size());
                continue;
            }
            for (const char* name : c.selected) {
                EXPECT_EQ(board.design.GetNamedPart(name), nullptr) << name;
            }
            EXPECT_TRUE(board.design.SelectedParts().empty());
            // Flushes the cut's records so TearDown's check passes and the next run starts with an
            // empty log.
            DoOp::FlushAll();
        }
    }
}

// R3 is free, so cutting it raises no caution and needs no queued answer. With copyFirst false the
// earlier clipboard text survives; with true the cut part's text, holding "Name R3", replaces it.
TEST_F(DesignCutGroupTest, CutCopiesTheSelectionOnlyWhenAskedTo) {
    for (bool copyFirst : {false, true}) {
        SCOPED_TRACE(copyFirst);
        OpenedDesign board(Board());
        session.Clipboard().SetData(platform::kTextFlavour, "earlier text");
        board.design.SelectPart(&board.PartNamed("R3"));
        board.design.CutSelected(board.view, copyFirst);
        const std::string clip = session.Clipboard().GetData(platform::kTextFlavour).value_or("");
        if (copyFirst) {
            EXPECT_NE(clip.find("Name R3"), std::string::npos) << clip;
        } else {
            EXPECT_EQ(clip, "earlier text");
        }
        DoOp::FlushAll();
    }
}

TEST_F(DesignCutGroupTest, UndoingACutBringsBackPartsNetsPathsAndThePartSelection) {
    OpenedDesign board(Board());
    for (const char* name : {"R1", "R2", "VIA1", "R3"}) {
        board.design.SelectPart(&board.PartNamed(name));
    }
    // The whole free path at (3000, 3000) is selected as a web. Below, only one peg of the path at
    // (4000, 4000) is added, to show that a lone peg is not cut.
    board.design.SelectPegWeb(board.PathAt(Mils(3000, 3000)), board.view);
    LayerPeg* single = board.PathPegAt(Mils(4200, 4000));
    ASSERT_NE(single, nullptr);
    board.design.AddToSelectedPegs(single);
    const std::string before = board.Written();
    // The OK answers the caution that R1's copper and R2's net raise.
    alerts.QueueAnswer(platform::kAlertOk);

    board.design.CutSelected(board.view, false);
    const std::string after = board.Written();
    for (const char* name : {"R1", "R2", "VIA1", "R3"}) {
        EXPECT_EQ(board.design.GetNamedPart(name), nullptr) << name;
    }
    EXPECT_EQ(board.PathAt(Mils(3000, 3000)), nullptr);
    const Signal* net = board.design.GetNamedSignal("N1");
    // Once R2 and VIA1 are cut, N1 may either be removed or left with no pins; both outcomes are
    // accepted.
    EXPECT_TRUE(net == nullptr || net->Pins().empty());
    // The selected single peg is neither cut nor deselected.
    EXPECT_TRUE(board.design.InSelectedList(single));
    EXPECT_EQ(board.PathPegAt(Mils(4200, 4000)), single);

    // The parts come back in their places, the selection in its order, the path selected again.
    DoOp::UndoAll();
    EXPECT_EQ(board.Written(), before);
    EXPECT_EQ(Names(board.design.SelectedParts()),
              (std::vector<std::string>{"R1", "R2", "VIA1", "R3"}));
    for (const PartPtr& held : board.design.SelectedParts()) {
        EXPECT_TRUE(held->IsSelected()) << held->Name();
    }
    ASSERT_NE(board.PathAt(Mils(3000, 3000)), nullptr);
    EXPECT_TRUE(board.design.InSelectedList(board.PathAt(Mils(3000, 3000))));
    ASSERT_NE(board.design.GetNamedSignal("N1"), nullptr);
    EXPECT_EQ(board.design.GetNamedSignal("N1")->Pins().size(), 2U);
    EXPECT_TRUE(board.PartNamed("R1").HasConnection());
    // Redo must reproduce exactly the text the cut left.
    DoOp::RedoAll();
    EXPECT_EQ(board.Written(), after);
    DoOp::FlushAll();
}

TEST_F(DesignCutGroupTest, UndoingACutOrADeferGivesBackThePlacedPartsAndTheSelectionInOrder) {
    struct Case {
        const char* name;
        void (*command)(Design&, CTavrinView&);
    };
    const Case cases[] = {
        {"cut", [](Design& design, CTavrinView& view) { design.CutSelected(view, false); }},
        {"defer", [](Design& design, CTavrinView& view) { design.DeferSelected(view); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDesign board(Board());
        // Selected in another order than the placed parts'; R3 is locked and is not deferred.
        const std::vector<std::string> selected{"R3", "VIA1", "R2"};
        for (const std::string& name : selected) {
            board.design.SelectPart(&board.PartNamed(name.c_str()));
        }
        const std::string before = board.Written();
        alerts.QueueAnswer(platform::kAlertOk);
        // One OK is queued for both commands. R2's net makes the cut ask, and the queue is cleared
        // at the end of each case.
        c.command(board.design, board.view);
        const std::string after = board.Written();
        // Two undo/redo rounds show the records still replay correctly after one full round trip.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            DoOp::UndoAll();
            EXPECT_EQ(board.Written(), before);
            // The selection comes back in the order it was made (R3, VIA1, R2), not in the order
            // the parts appear in the text.
            EXPECT_EQ(Names(board.design.SelectedParts()), selected);
            DoOp::RedoAll();
            EXPECT_EQ(board.Written(), after);
            EXPECT_TRUE(board.design.SelectedParts().empty());
        }
        DoOp::FlushAll();
        alerts.Clear();
    }
}

TEST_F(DesignCutGroupTest, UndoingACutGivesThePinsThePadsTheyHadOnAPlane) {
    // U1's first pin is on GND, the net of the plane layer, where its pad was given a thermal of
    // its own rather than the one the layer would make.
    OpenedDesign board(
        std::string(kTypes) +
        "Type DIP2 { Pad D { Circle 60 } Pin 1 { D D D 0 0 30 P } Pin 2 { D D D 100 0 30 P } }\n"
        "Part DIP2 { Name U1 Loc { 3000 2000 } }\n"
        "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
        "Signal GND { U1-1 VIA1-1 }\n"
        "Layer 2 { Plane Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 PlaneSignal GND }\n"
        "PadChange { 2 0 3000 2000 \nPad { Circle 60 Thermal Circle 40 } }\n");
    // Confirms the pad change with its own thermal was read in, so the undo rounds compare against
    // a board that really holds it.
    ASSERT_NE(board.Written().find("Thermal Circle 40"), std::string::npos) << board.Written();
    // The helper gets the written text as its snapshot and the select-and-cut as its action, run
    // for 2 rounds.
    undorounds::ExpectRounds([&] { return board.Written(); },
                             [&] {
                                 board.design.SelectPart(&board.PartNamed("U1"));
                                 alerts.QueueAnswer(platform::kAlertOk);
                                 board.design.CutSelected(board.view, false);
                             },
                             2);
    DoOp::FlushAll();
}

// ---- Deferring ----

TEST_F(DesignCutGroupTest, DeferSendsBackOnlyFreeUnlockedParts) {
    OpenedDesign board(Board());
    for (const char* name : {"R1", "R2", "R3"}) {
        board.design.SelectPart(&board.PartNamed(name));
    }
    const std::string before = board.Written();
    // Of R1, R2 and R3 only R2 is deferred: R1 has copper and R3 is locked. No answer is queued
    // because deferring shows no caution here.
    board.design.DeferSelected(board.view);

    EXPECT_TRUE(board.design.SelectedParts().empty());
    EXPECT_EQ(Names(board.design.DeferredParts()), (std::vector<std::string>{"R2"}));
    Part& deferred = board.PartNamed("R2");
    EXPECT_TRUE(deferred.IsDeferred());
    // A deferred part's origin is reset to (0, 0). Undo below puts it back at (2000, 1500) mils.
    EXPECT_EQ(deferred.Origin(), Peg(0, 0));
    // Its net stays.
    EXPECT_TRUE(deferred.HasSignal());
    for (const char* name : {"R1", "R2", "R3"}) {
        EXPECT_FALSE(board.PartNamed(name).IsSelected()) << name;
    }
    // The part with copper and the locked part stay placed where they were.
    EXPECT_TRUE(board.design.InPartList(&board.PartNamed("R1")));
    EXPECT_EQ(board.PartNamed("R1").Origin(), Mils(1000, 1000));
    EXPECT_TRUE(board.design.InPartList(&board.PartNamed("R3")));

    // Every part selected again, in its order.
    DoOp::UndoAll();
    EXPECT_EQ(board.Written(), before);
    EXPECT_EQ(Names(board.design.SelectedParts()), (std::vector<std::string>{"R1", "R2", "R3"}));
    EXPECT_TRUE(board.design.DeferredParts().empty());
    EXPECT_EQ(board.PartNamed("R2").Origin(), Mils(2000, 1500));
    DoOp::FlushAll();
}

TEST_F(DesignCutGroupTest, DeferTakesTheTiesOfAPartThroughRecords) {
    // The extra path starts at (2000, 1360) mils. That is where board.Tie links it to R2, so the
    // written text holds a Tie before the defer.
    OpenedDesign board(Board() + "Path L 1 { W 10 S 10 2000 1360 2000 1200 1800 1200 }\n");
    board.Tie("R2", Mils(2000, 1360), 2);
    board.design.SelectPart(&board.PartNamed("R2"));
    const std::string before = board.Written();
    ASSERT_NE(before.find("Tie"), std::string::npos);

    board.design.DeferSelected(board.view);
    EXPECT_TRUE(board.PartNamed("R2").IsDeferred());
    // The tie is gone from the text after deferring. Undo restoring the exact text shows the tie's
    // removal was recorded.
    EXPECT_EQ(board.Written().find("Tie"), std::string::npos);

    DoOp::UndoAll();
    EXPECT_EQ(board.Written(), before);
    DoOp::FlushAll();
}

// ---- Grouping ----

// A name-only part (no pins, webs or sub-parts) with its label centred at (520, 540).
const char* const kLabel = "Part void { Name G7 Loc { 500 500 } "
                           "NameData { 60 520 540 0 Center } }\n";

TEST_F(DesignCutGroupTest, GroupingAbsorbsOneItemPartsAndHoldsTheOthers) {
    OpenedDesign board(Board() + kLabel);
    for (const char* name : {"R2", "VIA1", "G7"}) {
        board.design.SelectPart(&board.PartNamed(name));
    }
    PegWeb* path = board.PathAt(Mils(3000, 3000));
    board.design.SelectPegWeb(path, board.view);
    Part* r2 = &board.PartNamed("R2");
    // Part::Count and Pin::Count are static counts, taken now so the part and pin totals after
    // grouping can be compared.
    const int32_t parts = Part::Count();
    const int32_t pins = Pin::Count();
    // A record left by an earlier action: grouping makes the log final first.
    std::string earlier;
    // OpStrcpy::Do leaves an undoable record in the log. HasStuff being false after grouping shows
    // the group flushed it.
    OpStrcpy::Do(earlier, "earlier");

    // With false, the group origin is the view's origin, as the origin test further down shows
    // case by case.
    board.design.GroupSelectedParts(board.view, false);

    EXPECT_FALSE(DoOp::HasStuff());
    // No dialog answer was scripted and none is left, because the name-only part G7 lends the
    // group its name.
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    Part* group = board.design.GetNamedPart("G7");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(board.design.InPartList(group));
    // The group takes G7's name data: size 60 mils, centred at (520, 540).
    EXPECT_EQ(group->MyNameData().Size(), 60 * kMil);
    EXPECT_EQ(group->MyNameData().Position(), Mils(520, 540));
    EXPECT_EQ(group->Origin(), board.view.Origin());
    // R2 holds two pins and a silk path: it becomes a sub-part. The via has one pin: its pin
    // joins the group, named after it, and the via goes. The path joins the group.
    ASSERT_EQ(group->SubParts().size(), 1U);
    EXPECT_EQ(group->SubParts().front().Ptr(), r2);
    ASSERT_EQ(group->Pins().size(), 1U);
    EXPECT_EQ(group->Pins().front()->Name(), "VIA1");
    ASSERT_EQ(group->Webs().size(), 1U);
    EXPECT_EQ(group->Webs().front(), path);
    EXPECT_EQ(board.PathAt(Mils(3000, 3000)), nullptr);
    EXPECT_FALSE(board.design.InPartList(r2));
    // The label part and the via are destroyed, the group made: one part fewer.
    EXPECT_EQ(Part::Count(), parts - 1);
    // The pin total is unchanged because the via's pin moves into the group rather than being
    // destroyed.
    EXPECT_EQ(Pin::Count(), pins);
    EXPECT_TRUE(board.design.SelectedParts().empty());
    EXPECT_EQ(board.design.NumberOfSelectedWebs(), 0);
    EXPECT_FALSE(group->IsSelected());
    EXPECT_FALSE(r2->IsSelected());
    // The net keeps its pins, one of them now the group's.
    ASSERT_NE(board.design.GetNamedSignal("N1"), nullptr);
    EXPECT_EQ(board.design.GetNamedSignal("N1")->Pins().size(), 2U);
}

TEST_F(DesignCutGroupTest, GroupingNothingMakesNoGroupAndAsksNoName) {
    OpenedDesign board(Board());
    const std::string before = board.Written();
    const int32_t parts = Part::Count();
    // A name answer is scripted but must stay unused: with nothing selected GroupSelectedParts
    // makes no group and never opens the dialog. ClearScript then drops the unused answer.
    backend.AnswerDialog(kPartNameLayout)
        .SetText(kNameField, "G9")
        .SetText(kHeightField, "40")
        .Press(msg_OK);
    board.design.GroupSelectedParts(board.view, false);
    EXPECT_EQ(backend.RemainingAnswers(), 1U) << "the name was asked";
    backend.ClearScript();
    EXPECT_EQ(board.design.GetNamedPart("G9"), nullptr);
    EXPECT_EQ(Part::Count(), parts);
    EXPECT_EQ(board.Written(), before);
}

TEST_F(DesignCutGroupTest, WithoutANamePartTheGroupIsNamedInTheDialog) {
    struct Case {
        const char* name;
        // Cases with null press Cancel. A name of blanks only is also refused, leaving the design
        // and its selection as they were.
        const char* typed; // null: Cancel
        bool grouped;
    };
    const Case cases[] = {
        {"named", "G1", true},
        {"cancelled", nullptr, false},
        {"a blank name", "  ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDesign board(Board());
        // Neither R2 nor R3 is a name-only part like G7, so the name must come from the dialog.
        board.design.SelectPart(&board.PartNamed("R2"));
        board.design.SelectPart(&board.PartNamed("R3"));
        const std::string before = board.Written();
        const int32_t parts = Part::Count();
        // A record left by an earlier action stays undoable unless the group is made.
        std::string earlier;
        OpStrcpy::Do(earlier, "earlier");
        DialogAnswer& answer = backend.AnswerDialog(kPartNameLayout);
        if (c.typed != nullptr) {
            // Types the name and a height of 40, presses the Cent button, then OK. The test checks
            // the name justification is 2 after this.
            answer.SetText(kNameField, c.typed).SetText(kHeightField, "40").Press(kCentre);
            answer.Press(msg_OK);
        } else {
            answer.Press(msg_Cancel);
        }
        board.design.GroupSelectedParts(board.view, false);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        // The earlier record stays only when no group is made; making the group flushes the log.
        EXPECT_EQ(DoOp::HasStuff(), !c.grouped);
        DoOp::FlushAll();
        if (!c.grouped) {
            EXPECT_EQ(board.Written(), before);
            EXPECT_EQ(Part::Count(), parts);
            EXPECT_EQ(Names(board.design.SelectedParts()), (std::vector<std::string>{"R2", "R3"}));
            continue;
        }
        Part* group = board.design.GetNamedPart("G1");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->MyNameData().Size(), 40 * kMil);
        EXPECT_EQ(group->MyNameData().Justification(), 2);
        EXPECT_EQ(group->SubParts().size(), 2U);
        // R2 and R3 become sub-parts and a group part is added, so the total rises by one.
        EXPECT_EQ(Part::Count(), parts + 1);
    }
}

TEST_F(DesignCutGroupTest, TheGroupOriginIsTheSelectionCornerUnlessAPegLiesOnTheReference) {
    // With atCorner false the origin is the view's reference. With true it is the selection's
    // lower-left corner, unless a selected peg lies exactly on the reference, which then wins. G7
    // at (500, 500) does not pull the corner down: the corner is (2920, 960), from R3's outline.
    struct Case {
        const char* name;
        Peg reference;
        bool atCorner;
        Peg origin;
    };
    // The path runs from (3000, 3000) to (3200, 3000); R3's silk outline reaches down to
    // (2920, 960).
    const Case cases[] = {
        {"at the reference", Mils(100, 100), false, Mils(100, 100)},
        {"at the corner", Mils(100, 100), true, Mils(2920, 960)},
        {"a selected peg on the reference", Mils(3200, 3000), true, Mils(3200, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDesign board(Board() + kLabel);
        board.design.SelectPart(&board.PartNamed("R3"));
        board.design.SelectPart(&board.PartNamed("G7"));
        board.design.SelectPegWeb(board.PathAt(Mils(3000, 3000)), board.view);
        // Sets the reference that the group origin is measured against.
        board.view.Origin() = c.reference;
        board.design.GroupSelectedParts(board.view, c.atCorner);
        Part* group = board.design.GetNamedPart("G7");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Origin(), c.origin);
    }
}

// ---- Ungrouping ----

TEST_F(DesignCutGroupTest, UngroupingGivesBackThePartsOfAGroup) {
    OpenedDesign board(Board() + kLabel);
    for (const char* name : {"R2", "VIA1", "G7"}) {
        board.design.SelectPart(&board.PartNamed(name));
    }
    board.design.SelectPegWeb(board.PathAt(Mils(3000, 3000)), board.view);
    // Builds the same group as the grouping test, with R2 as its sub-part, the via's pin and the
    // free path.
    board.design.GroupSelectedParts(board.view, false);
    Part* group = board.design.GetNamedPart("G7");
    ASSERT_NE(group, nullptr);
    // Counted after grouping, so the ungroup can be checked to keep the same total.
    const int32_t parts = Part::Count();
    board.design.SelectPart(group);
    // A record left by an earlier action: ungrouping makes the log final first.
    std::string earlier;
    // A record from an earlier action; the empty log afterwards shows ungrouping flushed it.
    OpStrcpy::Do(earlier, "earlier");

    board.design.UngroupSelectedParts(board.view);

    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(board.design.GetNamedPart("G7"), nullptr);
    EXPECT_TRUE(board.design.InPartList(&board.PartNamed("R2")));
    // The absorbed via's pin comes back as a one-pin part named after it.
    Part& pinPart = board.PartNamed("VIA1");
    EXPECT_TRUE(board.design.InPartList(&pinPart));
    EXPECT_EQ(pinPart.PinCount(), 1);
    EXPECT_NE(board.PathAt(Mils(3000, 3000)), nullptr);
    EXPECT_TRUE(board.design.SelectedParts().empty());
    // The group goes, the pin part comes: as many parts as before.
    EXPECT_EQ(Part::Count(), parts);
}

// ---- Painting ----

// A square outline on copper layer 1 from (0, 0) to (size, size) mils, with the width and
// spacing given.
std::string Square(int left, int bottom, int size, int width = 10, int spacing = 10) {
    const std::string l = std::to_string(left);
    const std::string b = std::to_string(bottom);
    const std::string r = std::to_string(left + size);
    const std::string t = std::to_string(bottom + size);
    return "Path L 1 { W " + std::to_string(width) + " S " + std::to_string(spacing) + " " + l +
           " " + b + " " + r + " " + b + " " + r + " " + t + " " + l + " " + t + " " + l + " " + b +
           " }\n";
}

// The strokes of a painted part: "y: x1-x2" in dots, in row order.
std::vector<std::string> Strokes(const Part& part) {
    // Each web of a painted part must hold exactly two pegs at one y. A stroke is written with its
    // x range ordered low to high, in the part's web order.
    std::vector<std::string> strokes;
    for (PegWeb* web : part.Webs()) {
        recordtest::OpCollect collect;
        web->ForAllPegs(collect);
        EXPECT_EQ(collect.pegs.size(), 2U);
        const Peg a = collect.pegs.front()->Pos();
        const Peg b = collect.pegs.back()->Pos();
        EXPECT_EQ(a.Y(), b.Y());
        strokes.push_back(std::to_string(a.Y()) + ": " + std::to_string(std::min(a.X(), b.X())) +
                          "-" + std::to_string(std::max(a.X(), b.X())));
    }
    return strokes;
}

// The part painting made: the placed part that was not on the board before.
Part* Painted(OpenedDesign& board, const std::vector<Part*>& before) {
    for (const PartPtr& held : board.design.AllParts()) {
        if (std::find(before.begin(), before.end(), held.Ptr()) == before.end()) {
            return held.Ptr();
        }
    }
    return nullptr;
}

std::vector<Part*> Placed(OpenedDesign& board) {
    std::vector<Part*> parts;
    for (const PartPtr& held : board.design.AllParts()) {
        parts.push_back(held.Ptr());
    }
    return parts;
}

// A design read from the text whose current layer is the one of the path through `at`, that
// path selected.
struct PaintBoard : OpenedDesign {
    // Painting works on the current layer and the selected web, so both come from the path through
    // `at`. A missing path fails the test without being dereferenced.
    PaintBoard(const std::string& text, const Peg& at) : OpenedDesign(text) {
        PegWeb* outline = PathAt(at);
        EXPECT_NE(outline, nullptr);
        if (outline != nullptr) {
            design.SetCurrentLayer(outline->MyLayerReference().LayerID());
            design.SelectPegWeb(outline, view);
        }
    }
};

TEST_F(DesignCutGroupTest, PaintingRefusesASelectionThatIsNoLoneCleanOutline) {
    struct Case {
        const char* name;
        std::string board;
        std::vector<Peg> selected; // a peg of each path to select
        // A null message means the expected text is Message(710, item). The last case gives its
        // text literally instead.
        const char* message;       // null: the item's text
        int item;
    };
    // Every board holds a part, whose selection record stands for an earlier action.
    const std::string part = std::string(kTypes) + "Part R0805 { Name R9 Loc { 5000 5000 } }\n";
    const Case cases[] = {
        {"nothing selected", part + Square(0, 0, 1000), {}, nullptr, 16},
        {"two paths",
         part + Square(0, 0, 1000) + Square(2000, 0, 100),
         {Mils(0, 0), Mils(2000, 0)},
         nullptr,
         17},
        {"an open path",
         part + "Path L 1 { W 10 S 10 0 0 1000 0 1000 1000 }\n",
         {Mils(0, 0)},
         nullptr,
         18},
        {"mixed widths",
         part + "Path L 1 { W 10 S 10 0 0 1000 0 W 20 1000 1000 0 1000 0 0 }\n",
         {Mils(0, 0)},
         nullptr,
         19},
        {"a trace across it",
         part + Square(0, 0, 1000) + "Path L 1 { W 10 S 10 500 -100 500 100 }\n",
         {Mils(0, 0)},
         nullptr,
         20},
        {"a pin pad on it",
         part + "Part VIA { Name VIA1 Loc { 500 0 } }\n" + Square(0, 0, 1000),
         {Mils(0, 0)},
         nullptr,
         21},
        {"no room between strokes",
         part + Square(0, 0, 1000, 1, 2),
         {Mils(0, 0)},
         "The outline's width and spacing leave no room between strokes.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDesign board(c.board);
        for (const Peg& at : c.selected) {
            ASSERT_NE(board.PathAt(at), nullptr);
            board.design.SelectPegWeb(board.PathAt(at), board.view);
        }
        const std::string before = board.Written();
        const int32_t parts = Part::Count();
        // OpSelectPart::Do leaves an undoable record before each paint attempt. It is still in the
        // log after the throw, and undoing it must restore the snapshot.
        OpSelectPart::Do(&board.design, &board.PartNamed("R9"), true);
        try {
            // Every case must throw a TvError; reaching the next line fails the test.
            board.design.PaintSelectedWeb(board.view);
            ADD_FAILURE() << "no error";
        } catch (const TvError& error) {
            EXPECT_EQ(std::string(error.Message()),
                      c.message != nullptr ? std::string(c.message) : Message(710, c.item));
        }
        // The earlier action can still be undone: the checks come before the log is made final.
        EXPECT_TRUE(DoOp::HasStuff());
        DoOp::UndoAll();
        DoOp::FlushAll();
        EXPECT_EQ(board.Written(), before);
        EXPECT_EQ(Part::Count(), parts);
    }
}

TEST_F(DesignCutGroupTest, PaintingLaysRowsOfStrokesAPitchApart) {
    PaintBoard board(Square(100, 200, 1000), Mils(100, 200));
    const std::vector<Part*> before = Placed(board);
    // Confirms the minimum stroke is 5 mil, since the pitch arithmetic below depends on it.
    ASSERT_EQ(board.design.MinimumStroke(), 5 * kMil);

    board.design.PaintSelectedWeb(board.view);

    Part* part = Painted(board, before);
    ASSERT_NE(part, nullptr);
    // The painted part sits at (100, 200) mils, the outline's first peg and lower-left corner.
    EXPECT_EQ(part->Origin(), Mils(100, 200));
    // Pitch 10 + 2 * 10 - 5 = 25 mil: 1000 / 25 + 1 = 41 rows, 1000 / 41 mil apart, each across
    // the outline from one trace's centre line to the other's.
    std::vector<std::string> expected;
    for (int row = 0; row < 41; ++row) {
        // Row y is worked out in doubles, then rounded to the nearest dot. Row 1 is 508000 +
        // 2540000 / 41 = 569951.2, giving 569951. Every stroke runs from x 254000 to 2794000.
        const double y = 200.0 * kMil + row * (1000.0 * kMil / 41.0);
        expected.push_back(std::to_string(std::lrint(y)) + ": " + std::to_string(100 * kMil) + "-" +
                           std::to_string(1100 * kMil));
    }
    EXPECT_EQ(Strokes(*part), expected);
    // Each stroke copies the outline's width and spacing of 10 mil and is drawn on the current
    // layer.
    for (PegWeb* web : part->Webs()) {
        const Trace* trace = web->FirstPeg()->FirstTrace();
        EXPECT_EQ(trace->GetWidth(), 10 * kMil);
        EXPECT_EQ(trace->GetSpacing(), 10 * kMil);
        EXPECT_EQ(web->MyLayerReference().LayerID(),
                  board.design.CurrentLayerReference().LayerID());
    }
    // The outline stays as it was, and nothing is left to undo.
    EXPECT_NE(board.PathAt(Mils(100, 200)), nullptr);
    EXPECT_FALSE(DoOp::HasStuff());
}

// "y: x1-x2", in mils.
std::string Row(double y, double from, double to) {
    // Converts mils to dots with rounding, so Row(20, 0, 100) is "50800: 0-254000".
    auto dots = [](double mils) { return std::to_string(std::lrint(mils * kMil)); };
    return dots(y) + ": " + dots(from) + "-" + dots(to);
}

TEST_F(DesignCutGroupTest, PaintingLeavesOutInnerOutlinesStrokesTooShortAndRowsPastOne) {
    struct Case {
        const char* name;
        std::string board;
        std::vector<std::string> strokes;
    };
    // 100 mils tall with a pitch of 25 mil: 5 rows, 20 mil apart.
    const double kOneDot = 1.0 / kMil;
    // The 100-mil squares give rows at 0, 20, 40, 60 and 80, with no row on the top edge. The
    // inner square spans 40 to 60, so the row at 40 is split around it while the row at 60 runs
    // full width. A stroke of exactly the minimum is left out. With a negative pitch the 100-mil
    // outline gets no strokes, while the 1-mil-tall one gets a single row.
    const Case cases[] = {
        {"an inner outline",
         Square(0, 0, 100) + Square(40, 40, 20),
         {Row(0, 0, 100), Row(20, 0, 100), Row(40, 0, 40), Row(40, 60, 100), Row(60, 0, 100),
          Row(80, 0, 100)}},
        {"exactly the minimum stroke", "Path L 1 { W 10 S 10 0 0 5 0 5 100 0 100 0 0 }\n", {}},
        {"a dot more than the minimum",
         "Path L 1 { W 10 S 10 0 0 5.0004 0 5.0004 100 0 100 0 0 }\n",
         {Row(0, 0, 5 + kOneDot), Row(20, 0, 5 + kOneDot), Row(40, 0, 5 + kOneDot),
          Row(60, 0, 5 + kOneDot), Row(80, 0, 5 + kOneDot)}},
        // Pitch 1 + 2 * 1 - 5 = -2 mil.
        {"a negative pitch, tall", "Path L 1 { W 1 S 1 0 0 100 0 100 100 0 100 0 0 }\n", {}},
        {"a negative pitch, low",
         "Path L 1 { W 1 S 1 0 0 100 0 100 1 0 1 0 0 }\n",
         {Row(0, 0, 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case's outline passes through (0, 0), so the same point selects it and sets the
        // layer.
        PaintBoard board(c.board, Mils(0, 0));
        const std::vector<Part*> before = Placed(board);
        board.design.PaintSelectedWeb(board.view);
        Part* part = Painted(board, before);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(Strokes(*part), c.strokes);
    }
}

} // namespace
