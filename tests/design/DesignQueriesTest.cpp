// Tests of the design's small queries and part walks: library and deferred membership, the
// one-part selection, holed pins, the rats nest of every net and a part joining its own copper.
#include "design/Design.h"

#include "support/OwningBoard.h"
#include "support/PartTextSupport.h"
#include "support/ViewTestSupport.h"

#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

using designtest::OwningBoard;
using parttext::PartTextTest;
using viewtest::TestView;

// Two pins named 1, 100 mils apart on the front and back, joined by a front leg through a bend:
// a part of this type joins its own leg to its pins. A third pin without a hole.
const char* const kJumper = "Type R { Pad A { Circle 50 } Pin 1 { A 0 A 0 0 32 P } "
                            "Pin 1 { A 0 A 100 0 32 P } Pin 2 { A 0 A 300 0 0 U } "
                            "Path Front { 0 0 W 10 50 50 100 0 } }";

// J1 and J2 are placed parts, each starting with its front leg as its only web. J3 is a deferred
// part and is expected to keep its web, since the walk passes it over.
TEST_F(PartTextTest, EachPlacedPartJoinsItsOwnLegToItsPinsOnANewNet) {
    OwningBoard board(kJumper);
    TestView view;
    view.SetDesign(board.design);
    Part* first = board.Add("Name J1 Loc { 1000 1000 Front 0 }");
    Part* second = board.Add("Name J2 Loc { 2000 1000 Front 0 }");
    Part* deferred = board.Add("Name J3", 0, true);
    ASSERT_EQ(first->WebCount(), 1);

    // Each placed part gets a new net, numbered in the order the parts were added: J1 takes
    // "**Signal 1**" and J2 "**Signal 2**", so the design ends with two nets.
    board.design.SelfConnectParts(view);
    EXPECT_EQ(first->WebCount(), 0);
    EXPECT_EQ(second->WebCount(), 0);
    EXPECT_EQ(deferred->WebCount(), 1) << "a deferred part is left alone";
    // Pins() keeps the type's order. Front and next are the two holed pins named 1; back is pin 2,
    // which has hole size 0 and stays netless.
    const Pin* a = first->Pins().front();
    const Pin* b = *std::next(first->Pins().begin());
    ASSERT_NE(a->GetSignal(), nullptr);
    EXPECT_EQ(a->GetSignal()->Name(), "**Signal 1**");
    EXPECT_EQ(b->GetSignal(), a->GetSignal());
    EXPECT_EQ(first->Pins().back()->GetSignal(), nullptr);
    ASSERT_NE(second->GetFirstPin()->GetSignal(), nullptr);
    EXPECT_EQ(second->GetFirstPin()->GetSignal()->Name(), "**Signal 2**");
    EXPECT_EQ(board.design.Signals().size(), 2u);
    // The leg and both pads now share one front-layer web, which is why each placed part's own web
    // count drops to 0.
    EXPECT_EQ(a->PegOnLayerNumber(0)->GetLayerWeb(), b->PegOnLayerNumber(0)->GetLayerWeb());
}

TEST_F(PartTextTest, HoledPinsComeFromThePlacedPartsInOrder) {
    OwningBoard board(kJumper);
    Part* first = board.Add("Name J1 Loc { 1000 1000 Front 0 }");
    // The deferred part is added between the placed ones, yet the expected list goes straight from
    // J1's pins to J2's. The holeless pin 2 of each part is left out too.
    board.Add("Name J3", 0, true);
    Part* second = board.Add("Name J2 Loc { 2000 1000 Front 0 }");
    std::list<Pin*> pins;
    board.design.GatherHoledPins(pins);
    const std::list<Pin*> expected{first->Pins().front(), *std::next(first->Pins().begin()),
                                   second->Pins().front(), *std::next(second->Pins().begin())};
    EXPECT_EQ(pins, expected);
}

TEST_F(PartTextTest, LibraryAndDeferredMembership) {
    OwningBoard board;
    Part* type = board.design.GetLibraryPart("R");
    ASSERT_NE(type, nullptr);
    Part* placed = board.Add("Name U1");
    Part* deferred = board.Add("Name U2", 0, true);
    struct Case {
        const char* name;
        const Part* part;
        bool library;
        bool deferred;
    };
    // Each part is checked against both lists, so each case also proves the part is absent from
    // the list it does not belong to. Null belongs to neither.
    const Case cases[] = {
        {"the part type", type, true, false},
        {"a placed part", placed, false, false},
        {"a deferred part", deferred, false, true},
        {"null", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(board.design.InLibraryList(c.part), c.library);
        EXPECT_EQ(board.design.InDeferredList(c.part), c.deferred);
    }
}

TEST_F(PartTextTest, APartTypeCanBeMadeFromExactlyOneSelectedLivePart) {
    OwningBoard board;
    Part* first = board.Add("Name U1");
    Part* second = board.Add("Name U2");
    EXPECT_FALSE(board.design.OnePartSelected());
    EXPECT_FALSE(board.design.CanTemplatize());
    board.design.SelectPart(first);
    EXPECT_TRUE(board.design.OnePartSelected());
    EXPECT_TRUE(board.design.CanTemplatize());
    // With two parts selected, both queries turn false again until one part is deselected.
    board.design.SelectPart(second);
    EXPECT_FALSE(board.design.OnePartSelected());
    EXPECT_FALSE(board.design.CanTemplatize());
    board.design.DeselectPart(first);
    EXPECT_TRUE(board.design.CanTemplatize());
    // A destroyed part still in the selection is no part to make a type of.
    board.design.RemovePart(second);
    second->DeleteWebs();
    second->Destroy();
    EXPECT_TRUE(board.design.OnePartSelected());
    EXPECT_FALSE(board.design.CanTemplatize());
}

TEST_F(PartTextTest, EveryNetBuildsItsRatsNest) {
    OwningBoard board;
    Part* first = board.Add("Name U1 Loc { 0 0 Front 0 }");
    Part* second = board.Add("Name U2 Loc { 1000 0 Front 0 }");
    Signal& a = board.AddNet("A");
    Signal& b = board.AddNet("B");
    // Front is pin 1 and back is pin 2. Each net thus gets one pin from each part, 1000 mils
    // apart, giving it a pair to join.
    for (Part* part : {first, second}) {
        part->Pins().front()->SetNewSignal(&a);
        part->Pins().back()->SetNewSignal(&b);
    }
    ASSERT_FALSE(a.HasRatsConnection());
    board.design.ConstructRatsNest();
    EXPECT_TRUE(a.HasRatsConnection());
    EXPECT_TRUE(b.HasRatsConnection());
    // The rats nests that were built are destroyed here, while both nets and their pins still
    // exist.
    a.DestroyRatsNest();
    b.DestroyRatsNest();
}

} // namespace
