// Tests of parts and part types: containment, queries, instances and copies of types, pin names
// and swaps, the per-layer edits, numbering, and the end of a part's life.
#include "support/PartFixture.h"

#include "geometry/PegPool.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using parttest::kMil;
using parttest::NewType;
using parttest::PartTest;
using parttest::TypeWeb;

// The names of pins in list order.
std::vector<std::string> Names(const std::list<Pin*>& pins) {
    std::vector<std::string> names;
    for (const Pin* pin : pins) {
        names.push_back(pin->Name());
    }
    return names;
}

// "type letter index" of each web of a part, in list order.
std::vector<std::string> WebLayers(const Part& part) {
    std::vector<std::string> layers;
    for (const PegWeb* web : part.Webs()) {
        const LayerReference& layer = web->MyLayerReference();
        layers.push_back(std::string(1, layer.LayerType()) + std::to_string(layer.GetLayerID()));
    }
    return layers;
}

Pin* NamedPin(const Part& part, const std::string& name) {
    for (Pin* pin : part.Pins()) {
        if (pin->IsNamed(name)) {
            return pin;
        }
    }
    return nullptr;
}

// ---- Containment ----

TEST_F(PartTest, ContainmentRefusesItemsOfOtherPartsAndRemovesOnlyItsOwn) {
    auto* owner = new Part;
    auto* other = new Part;
    auto* pin = new Pin;
    auto* web = new PegWeb(*new LayerPeg, LayerReference('S', 1));
    auto* sub = new Part;

    owner->appendPin(*pin);
    owner->appendWeb(*web);
    owner->appendPart(*sub);

    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a pin of another part", [&] { other->appendPin(*pin); }},
        {"a web of another part", [&] { other->appendWeb(*web); }},
        {"a part with a parent", [&] { other->appendPart(*sub); }},
        {"a part into itself", [&] { other->appendPart(*other); }},
        {"removing another part's pin", [&] { other->removePin(*pin); }},
        {"removing another part's web", [&] { other->removeWeb(*web); }},
        {"removing another part's sub-part", [&] { other->removePart(*sub); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(other->PinCount(), 0);
        EXPECT_EQ(other->WebCount(), 0);
        EXPECT_TRUE(other->SubParts().empty());
        EXPECT_EQ(pin->MyPart(), owner);
        EXPECT_EQ(web->MyPart(), owner);
        EXPECT_EQ(sub->Parent(), owner);
        EXPECT_EQ(owner->PinCount(), 1);
        EXPECT_EQ(owner->WebCount(), 1);
        EXPECT_EQ(owner->SubParts().size(), 1u);
    }

    // The owner lets each go; then another part may take it.
    owner->removePin(*pin);
    owner->removeWeb(*web);
    owner->removePart(*sub);
    EXPECT_EQ(owner->PinCount(), 0);
    EXPECT_EQ(owner->WebCount(), 0);
    EXPECT_TRUE(owner->SubParts().empty());
    EXPECT_EQ(pin->MyPart(), nullptr);
    EXPECT_EQ(web->MyPart(), nullptr);
    EXPECT_EQ(sub->Parent(), nullptr);
    other->appendPin(*pin);
    other->appendPart(*sub);
    EXPECT_EQ(pin->MyPart(), other);
    EXPECT_EQ(sub->Parent(), other);
    EXPECT_EQ(sub->TopPart(), other);

    // A web detaching itself leaves its part's list.
    other->appendWeb(*web);
    web->DetachFromPart();
    EXPECT_EQ(other->WebCount(), 0);
    EXPECT_EQ(web->MyPart(), nullptr);
    web->DeleteWeb();
    delete web;

    owner->Destroy();
    other->Destroy();
}

// ---- Queries ----

TEST_F(PartTest, ThePinExtremesPreferSubPartsAndTheFirstPinMetOnATie) {
    pintest::Families families;
    // Positions in mils: s1 (0, -50), s2 (200, 100); g1 (0, -50), g2 (-100, 100), g3 (200, 100),
    // g4 (-100, 0).
    Part* sub = NewType("S", {"Pin s1 { A 0 0 0 -50 0 U }", "Pin s2 { A 0 0 200 100 0 U }"}, {},
                        families.container);
    Part* group = NewType("G",
                          {"Pin g1 { A 0 0 0 -50 0 U }", "Pin g2 { A 0 0 -100 100 0 U }",
                           "Pin g3 { A 0 0 200 100 0 U }", "Pin g4 { A 0 0 -100 0 0 U }"},
                          {}, families.container);
    group->appendPart(*sub);
    struct Case {
        const char* name;
        Pin* (Part::*query)();
        const char* expected;
    };
    const Case cases[] = {
        {"bottom: the sub-part's pin ties with an own pin", &Part::BottomPin, "s1"},
        {"top: the sub-part's pin ties with two own pins", &Part::TopPin, "s2"},
        {"left: of two own pins the first in the list", &Part::LeftPin, "g2"},
        {"right: the sub-part's pin ties with an own pin", &Part::RightPin, "s2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pin* pin = (group->*c.query)();
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->Name(), c.expected);
    }
    auto* empty = new Part;
    EXPECT_EQ(empty->BottomPin(), nullptr);
    EXPECT_EQ(empty->GetFirstPin(), nullptr);
    EXPECT_EQ(group->GetFirstPin()->Name(), "g1");
    empty->Destroy();
    group->Destroy();
}

TEST_F(PartTest, NamedPinsAndPartsAreFoundByNameAndExactPositionOwnFirst) {
    pintest::Families families;
    Part* sub = NewType("R1", {"Pin 1 { A 0 0 100 0 0 U }", "Pin 2 { A 0 0 200 0 0 U }"}, {},
                        families.container);
    Part* group = NewType("G", {"Pin 1 { A 0 0 0 0 0 U }"}, {}, families.container);
    group->appendPart(*sub);
    struct Case {
        const char* name;
        const char* pin;
        Peg at;
        const Part* owner;
    };
    const Case cases[] = {
        {"own pin", "1", Peg(0, 0), group},
        {"the sub-part's pin of the same name", "1", Peg(100 * kMil, 0), sub},
        {"a name only the sub-part has", "2", Peg(200 * kMil, 0), sub},
        {"the right name off its point", "1", Peg(50 * kMil, 0), nullptr},
        {"a name no pin has", "3", Peg(0, 0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pin* pin = group->GetNamedPin(c.pin, c.at);
        EXPECT_EQ(pin != nullptr ? pin->MyPart() : nullptr, c.owner);
    }
    EXPECT_EQ(group->GetNamedPin(nullptr, Peg()), nullptr);
    EXPECT_EQ(group->GetNamedPart("G"), group);
    EXPECT_EQ(group->GetNamedPart("R1"), sub);
    EXPECT_EQ(group->GetNamedPart("r1"), nullptr);
    EXPECT_EQ(group->GetNamedPart(nullptr), nullptr);

    std::list<Pin*> pins;
    group->GatherNamedPins("1", pins);
    EXPECT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins.front()->MyPart(), group);
    pins.clear();
    group->GatherPins(pins);
    EXPECT_EQ(Names(pins), (std::vector<std::string>{"1", "1", "2"}));
    group->Destroy();
}

TEST_F(PartTest, DoesReferenceLooksThroughSubPartsAtAnyDepth) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* resistor = NewType("R", {"Pin 1 { A 0 A 0 0 32 P }"}, {}, families.container);
    Part* other = NewType("C", {"Pin 1 { A 0 A 0 0 32 P }"}, {}, families.container);
    Part* placed = resistor->Instantiate(board.design);
    auto* inner = new Part;
    auto* outer = new Part;
    inner->appendPart(*placed);
    outer->appendPart(*inner);

    EXPECT_TRUE(placed->DoesReference(resistor));
    EXPECT_TRUE(inner->DoesReference(resistor));
    EXPECT_TRUE(outer->DoesReference(resistor));
    EXPECT_FALSE(outer->DoesReference(other));
    EXPECT_FALSE(resistor->DoesReference(resistor)) << "a type has no type of its own";
    EXPECT_FALSE(outer->HasVoidSubPart() == false) << "the inner group has no type";
    EXPECT_FALSE(inner->HasVoidSubPart());
    outer->Destroy();
    resistor->Destroy();
    other->Destroy();
}

TEST_F(PartTest, AViaHasOnePinNoSubPartAndATypeNamedFromVia) {
    pintest::PinDesign board(2);
    pintest::Families families;
    const char* onePin = "Pin 1 { A A A 0 0 20 P }";
    struct Case {
        const char* name;
        const char* typeName;
        int pins;
        bool subPart;
        bool expected;
    };
    const Case cases[] = {
        {"VIA", "VIA", 1, false, true},
        {"a longer name beginning VIA", "VIA2", 1, false, true},
        {"lower case", "via", 1, false, false},
        {"two pins", "VIA", 2, false, false},
        {"a sub-part", "VIA", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part* type = NewType(c.typeName, {}, {}, families.container);
        for (int pin = 0; pin < c.pins; ++pin) {
            type->appendPin(*pintest::ReadPin(onePin, families.container).release());
        }
        Part* via = type->Instantiate(board.design);
        if (c.subPart) {
            via->appendPart(*new Part);
        }
        EXPECT_EQ(via->IsVia(), c.expected);
        EXPECT_FALSE(type->IsVia()) << "a type itself has no type";
        via->Destroy();
        type->Destroy();
    }
}

TEST_F(PartTest, EqualPartsWriteTheirWebsAlike) {
    // Two void parts with one web each: the same tree, varied by what only the text shows. The
    // webs stand on no layer, so that changing a web's layer leaves nothing planted behind.
    struct Case {
        const char* name;
        std::function<void(Part&, PegWeb&)> vary;
        bool equal;
    };
    const Case cases[] = {
        {"alike", [](Part&, PegWeb&) {}, true},
        {"a flood writes another keyword", [](Part&, PegWeb& web) { web.SetFlood(true); }, false},
        {"another layer",
         [](Part&, PegWeb& web) { web.MyLayerReference() = LayerReference('L', 1); }, false},
        {"another sub-design", [](Part&, PegWeb& web) { web.SetSubDesignIndex(3); }, false},
        {"a label moved", [](Part& part, PegWeb&) { part.MyNameData().MoveBy(Peg(1, 0)); }, false},
        {"a label justified otherwise",
         [](Part& part, PegWeb&) { part.MyValueData().SetJustification(3); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = new Part;
        auto* b = new Part;
        const LayerReference front('L', 0);
        a->appendWeb(*CopperBoard::WebOn("{ 0 0 10 0 10 10 }", front));
        b->appendWeb(*CopperBoard::WebOn("{ 0 0 10 0 10 10 }", front));
        c.vary(*b, *b->Webs().front());
        EXPECT_TRUE(*a->Webs().front() == *b->Webs().front()) << "the trees are alike";
        EXPECT_EQ(*a == *b, c.equal);
        EXPECT_EQ(*a != *b, !c.equal);
        a->Destroy();
        b->Destroy();
    }
}

// ---- Building parts from types ----

TEST_F(PartTest, InstantiatePutsEachTypeWebOnTheLayersItsMaskNames) {
    pintest::Families families;
    struct Case {
        const char* name;
        int copperLayers;
        std::vector<std::string> webs;
        int pads;
    };
    const Case cases[] = {
        // On one layer a web for both sides is made once, as the pin gets only its front pad.
        {"one copper layer", 1, {"L0", "S0", "S1", "M0", "A1"}, 1},
        {"two copper layers", 2, {"L0", "L1", "S0", "S1", "M0", "A1"}, 2},
        {"four copper layers", 4, {"L0", "L3", "L1", "L2", "S0", "S1", "M0", "A1"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pintest::PinDesign board(c.copperLayers);
        Part* type = NewType("DIP", {"Pin 1 { A A A 0 0 32 P }"},
                             {TypeWeb{"{ 0 0 100 0 }", 'L', 7}, TypeWeb{"{ 0 0 0 50 }", 'S', 1},
                              TypeWeb{"{ 0 0 0 60 }", 'S', 4}, TypeWeb{"{ 5 5 }", 'M', 1},
                              TypeWeb{"{ 7 7 }", 'A', 4}},
                             families.container);
        type->MyNameData() = NameData(50 * kMil, 90.0);
        type->MyNameData().SetPosition(10 * kMil, 20 * kMil);
        type->MyValueData() = NameData(40 * kMil, 0.0);
        type->SetNote("through hole");
        type->SetPickLocation(Peg(kMil, kMil));

        Part* part = type->Instantiate(board.design);
        EXPECT_EQ(WebLayers(*part), c.webs);
        EXPECT_EQ(part->PartTemplate(), type);
        EXPECT_EQ(part->MyNameData(), type->MyNameData());
        EXPECT_EQ(part->MyValueData(), type->MyValueData());
        EXPECT_EQ(part->NameLayerReference().LayerType(), 'S');
        EXPECT_EQ(part->NameLayerReference().GetLayerGroup(), &board.design.SilkLayerGroup());
        EXPECT_TRUE(part->IsDeferred());
        EXPECT_EQ(part->Name(), "");
        EXPECT_EQ(part->Note(), "");
        ASSERT_EQ(part->PinCount(), 1);
        EXPECT_EQ(part->GetFirstPin()->StackSize(), c.copperLayers);
        EXPECT_EQ(part->GetFirstPin()->MyPart(), part);
        for (const PegWeb* web : part->Webs()) {
            EXPECT_EQ(web->MyPart(), part);
            EXPECT_NE(web->MyLayerReference().ValidLayer(), nullptr);
        }
        part->Destroy();
        type->Destroy();
    }
}

TEST_F(PartTest, CopyTemplateKeepsTheNoteAndPickLocationButNotTheValue) {
    pintest::Families families;
    Part* type = NewType("SOT23", {"Pin 1 { A A A 0 0 0 U }", "Pin 2 { B B B 100 0 0 U }"},
                         {TypeWeb{"{ 0 0 100 0 }", 'S', 1}, TypeWeb{"{ 0 0 0 10 }", 'L', 5}},
                         families.container);
    type->SetNote("fetch from reel 3");
    type->SetPickLocation(Peg(25 * kMil, -5 * kMil));
    type->Revalue("10k");
    type->MyNameData() = NameData(30 * kMil, 0.0);

    Part* copy = type->CopyTemplate();
    EXPECT_EQ(copy->Name(), "SOT23");
    EXPECT_EQ(copy->Note(), "fetch from reel 3");
    EXPECT_EQ(copy->PickLocation(), Peg(25 * kMil, -5 * kMil));
    EXPECT_EQ(copy->Value(), "");
    EXPECT_EQ(copy->PartTemplate(), nullptr);
    EXPECT_TRUE(*copy == *type) << "pins, webs and labels alike";
    EXPECT_EQ(WebLayers(*copy), WebLayers(*type));
    type->Destroy();
    EXPECT_EQ(copy->PinCount(), 2) << "the copy owns its own pins";
    copy->Destroy();
}

TEST_F(PartTest, ListAllPartsNamesEachTypeOnceInnerOnesFirst) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* resistor = NewType("R0805", {"Pin 1 { A 0 0 0 0 0 U }"}, {}, families.container);
    Part* capacitor = NewType("C0603", {"Pin 1 { A 0 0 0 0 0 U }"}, {}, families.container);
    auto* group = new Part;
    for (int index = 0; index < 3; ++index) {
        group->appendPart(*resistor->Instantiate(board.design));
    }
    std::list<PartPtr> types;
    group->ListAllParts(types, board.design);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types.front(), resistor);

    // A placed part of a type inside a group: the group's types come before the part's own.
    Part* outer = capacitor->Instantiate(board.design);
    outer->appendPart(*group);
    types.clear();
    outer->ListAllParts(types, board.design);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types.front(), resistor);
    EXPECT_EQ(types.back(), capacitor);
    types.clear();
    outer->Destroy();
    resistor->Destroy();
    capacitor->Destroy();
}

// ---- Pins across parts ----

TEST_F(PartTest, EnsureUniquePinNameSignalsRenamesAPinOfAnotherNetAndVoidsItsPart) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* type = NewType("J", {"Pin 1 { A 0 0 0 0 0 U }"}, {}, families.container);
    Signal netA("A");
    Signal netB("B");
    struct Case {
        const char* name;
        Signal* secondNet;
        std::vector<std::string> taken;
        const char* expected;
    };
    const Case cases[] = {
        {"another net", &netB, {}, "11"},
        {"another net, 11 taken", &netB, {"11"}, "21"},
        {"the same net", &netA, {}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part* first = type->Instantiate(board.design);
        Part* second = type->Instantiate(board.design);
        first->GetFirstPin()->ResetSignal(&netA);
        second->GetFirstPin()->ResetSignal(c.secondNet);
        std::map<std::string, Signal*> names;
        for (const std::string& name : c.taken) {
            names.emplace(name, nullptr);
        }
        first->EnsureUniquePinNameSignals(names);
        second->EnsureUniquePinNameSignals(names);
        EXPECT_EQ(first->GetFirstPin()->Name(), "1");
        EXPECT_EQ(first->PartTemplate(), type);
        EXPECT_EQ(second->GetFirstPin()->Name(), c.expected);
        const bool renamed = std::string(c.expected) != "1";
        EXPECT_EQ(second->PartTemplate(), renamed ? nullptr : type);
        EXPECT_EQ(names.at(c.expected), c.secondNet);
        for (Part* part : {first, second}) {
            part->GetFirstPin()->ResetSignal(nullptr);
            part->Destroy();
        }
    }
    type->Destroy();
}

TEST_F(PartTest, ConsumeMovesEverythingAndRenamesThePinsAfterTheConsumedPart) {
    struct Case {
        const char* name;
        const char* consumedName;
        const char* pinName;
    };
    const Case cases[] = {
        {"named", "U7", "U7"},
        {"blank name", "  ", "XX"},
        {"empty name", "", "XX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* keeper = new Part;
        auto* consumed = new Part;
        consumed->Rename(c.consumedName);
        for (const char* pinName : {"1", "2"}) {
            auto* pin = new Pin;
            pin->SetName(pinName);
            consumed->appendPin(*pin);
        }
        consumed->appendWeb(*new PegWeb(*new LayerPeg, LayerReference('S', 1)));
        auto* sub = new Part;
        consumed->appendPart(*sub);
        keeper->Consume(*consumed);
        EXPECT_EQ(consumed->PinCount(), 0);
        EXPECT_EQ(consumed->WebCount(), 0);
        EXPECT_TRUE(consumed->SubParts().empty());
        EXPECT_EQ(Names(keeper->Pins()), (std::vector<std::string>{c.pinName, c.pinName}));
        EXPECT_EQ(keeper->GetFirstPin()->MyPart(), keeper);
        EXPECT_EQ(keeper->Webs().front()->MyPart(), keeper);
        EXPECT_EQ(sub->Parent(), keeper);
        keeper->Destroy();
        consumed->Destroy();
    }
}

TEST_F(PartTest, SwapWithPairsPinsByNameThenTheLeftoversInOrder) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* mineType = NewType(
        "A", {"Pin 1 { A 0 0 0 0 0 U }", "Pin 2 { A 0 0 100 0 0 U }", "Pin 3 { A 0 0 200 0 0 U }"},
        {}, families.container);
    Part* theirType = NewType("B",
                              {"Pin 3 { A 0 0 0 100 0 U }", "Pin 1 { A 0 0 100 100 0 U }",
                               "Pin 9 { A 0 0 200 100 0 U }", "Pin 8 { A 0 0 300 100 0 U }"},
                              {}, families.container);
    Part* mine = mineType->Instantiate(board.design);
    Part* theirs = theirType->Instantiate(board.design);
    std::list<std::unique_ptr<Signal>> nets;
    auto assign = [&nets](Part& part, const std::string& prefix) {
        for (Pin* pin : part.Pins()) {
            nets.push_back(std::make_unique<Signal>(prefix + pin->Name()));
            pin->ResetSignal(nets.back().get());
            nets.back()->JustAppendPin(*pin);
        }
    };
    assign(*mine, "a");
    assign(*theirs, "b");
    mine->SwapWith(*theirs);
    const std::pair<const char*, const char*> expected[] = {{"1", "b1"}, {"2", "b9"}, {"3", "b3"}};
    for (const auto& [pin, net] : expected) {
        SCOPED_TRACE(pin);
        EXPECT_EQ(NamedPin(*mine, pin)->GetSignal()->Name(), net);
    }
    const std::pair<const char*, const char*> theirExpected[] = {
        {"3", "a3"}, {"1", "a1"}, {"9", "a2"}, {"8", "b8"}};
    for (const auto& [pin, net] : theirExpected) {
        SCOPED_TRACE(pin);
        EXPECT_EQ(NamedPin(*theirs, pin)->GetSignal()->Name(), net);
    }
    // The nets go first: each lets its listed pins go.
    nets.clear();
    for (Part* part : {mine, theirs}) {
        part->Destroy();
    }
    mineType->Destroy();
    theirType->Destroy();
}

// ---- Layers, numbering and sub-designs ----

TEST_F(PartTest, DeleteLayerDropsTheLayersWebsAndRenumbersTheWebsBehind) {
    pintest::PinDesign board(4);
    pintest::Families families;
    Part* type = NewType("K", {"Pin 1 { A 0 A 0 0 32 P }"},
                         {TypeWeb{"{ 0 0 100 0 }", 'L', 7}, TypeWeb{"{ 0 0 0 50 }", 'S', 4}},
                         families.container);
    Part* part = type->Instantiate(board.design);
    ASSERT_EQ(WebLayers(*part), (std::vector<std::string>{"L0", "L3", "L1", "L2", "S1"}));
    const int32_t webs = PegWeb::Count();

    LayerReference inner('L', 1, &board.design.NormalLayerGroup());
    part->DeleteLayer(inner);
    // The web on the deleted layer lies on no layer's list: the part frees it.
    EXPECT_EQ(WebLayers(*part), (std::vector<std::string>{"L0", "L2", "L1", "S1"}));
    EXPECT_EQ(PegWeb::Count(), webs - 1);
    EXPECT_EQ(part->GetFirstPin()->StackSize(), 3);

    part->DuplicateLayer(0, true);
    EXPECT_EQ(part->GetFirstPin()->StackSize(), 4);
    EXPECT_EQ(part->WebCount(), 4) << "webs are not duplicated";
    part->Destroy();
    type->Destroy();
}

TEST_F(PartTest, IndexPartNumbersSubPartsThenPinsThenWebsAndMaxIdFindsTheLargest) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* type = NewType("Q", {"Pin 1 { A 0 A 0 0 32 P }", "Pin 2 { A 0 A 100 0 32 P }"},
                         {TypeWeb{"{ 0 0 100 0 }", 'S', 1}}, families.container);
    Part* subType = NewType("D", {"Pin 1 { A 0 A 0 200 32 P }"}, {}, families.container);
    Part* part = type->Instantiate(board.design);
    Part* sub = subType->Instantiate(board.design);
    part->appendPart(*sub);
    EXPECT_EQ(part->MaxID(), 0);

    int counter = 5;
    part->IndexPart(counter);
    EXPECT_EQ(counter, 9);
    EXPECT_EQ(sub->GetFirstPin()->AnyPeg()->ID(), 5);
    EXPECT_EQ(NamedPin(*part, "1")->AnyPeg()->ID(), 6);
    EXPECT_EQ(NamedPin(*part, "2")->PegOnLayerNumber(1)->ID(), 7);
    EXPECT_EQ(part->Webs().front()->FirstPeg()->ID(), 8);
    EXPECT_EQ(part->MaxID(), 8);
    EXPECT_EQ(sub->MaxID(), 5);
    part->Destroy();
    type->Destroy();
    subType->Destroy();
}

TEST_F(PartTest, SubDesignStringSeparatesTheIndicesWithSingleBlanks) {
    struct Case {
        const char* name;
        std::list<int> indices;
        const char* text;
        int top;
    };
    const Case cases[] = {
        {"none", {}, "", 0},
        {"one", {3}, "3", 3},
        {"three", {1, 2, 30}, "1 2 30", 30},
        {"negative", {-1, 20}, "-1 20", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* part = new Part;
        for (int index : c.indices) {
            part->PushSubDesignIndex(index);
        }
        EXPECT_EQ(part->SubDesignString(), c.text);
        EXPECT_EQ(part->TopSubDesignIndex(), c.top);
        auto* copy = new Part;
        copy->CopySubDesignIndices(*part);
        EXPECT_EQ(copy->SubDesignIndices(), c.indices);
        copy->ClearSubDesignIndices();
        EXPECT_EQ(copy->SubDesignString(), "");
        part->Destroy();
        copy->Destroy();
    }
}

TEST_F(PartTest, APinReferenceNamesTheTopPartWithItsSubDesigns) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* type = NewType("R", {"Pin 2 { A 0 A 0 0 32 P }"}, {}, families.container);
    Part* part = type->Instantiate(board.design);
    auto* group = new Part;
    group->Rename("U3");
    group->appendPart(*part);
    part->Rename("R1");
    Pin* pin = part->GetFirstPin();
    EXPECT_EQ(pin->CompleteName(), "U3-2");
    group->PushSubDesignIndex(1);
    group->PushSubDesignIndex(12);
    EXPECT_EQ(pin->CompleteName(), "[1 12]U3-2");
    StringSave out;
    out << *pin;
    EXPECT_EQ(out.Text(), "\"[1 12]U3-2\" ");
    group->Destroy();
    type->Destroy();
}

// ---- The end of a part ----

TEST_F(PartTest, DestroyFreesAPartWhoseWebRunsThroughItsOwnPadsOnce) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* type = NewType("L", {"Pin 1 { A 0 A 0 0 32 P }", "Pin 2 { A 0 A 100 0 32 P }"}, {},
                         families.container);
    Part* part = type->Instantiate(board.design);
    PinPeg* first = NamedPin(*part, "1")->PegOnLayerNumber(0);
    PinPeg* second = NamedPin(*part, "2")->PegOnLayerNumber(0);
    // The part's own web: pad 1 - bend - pad 2, the pads joined into it.
    auto* bend = new LayerPeg;
    bend->SetPosition(50 * kMil, 50 * kMil);
    auto* web = new PegWeb(*bend, LayerReference('L', 0, &board.design.NormalLayerGroup()));
    ASSERT_NE(bend->JoinPeg(first), nullptr);
    ASSERT_NE(bend->JoinPeg(second), nullptr);
    part->appendWeb(*web);
    ASSERT_EQ(first->GetLayerWeb(), web);

    auto* group = new Part;
    group->appendPart(*part);
    group->Destroy();
    EXPECT_EQ(Part::Count(), 1) << "only the type is left";
    EXPECT_EQ(Pin::Count(), 2) << "the type's pins";
    type->Destroy();
}

TEST_F(PartTest, DestroyedPartsLetGoOfEachOtherInGroupsAndTypes) {
    pintest::PinDesign board(2);
    pintest::Families families;
    Part* type = NewType("R", {"Pin 1 { A 0 A 0 0 32 P }"}, {}, families.container);
    auto* group = new Part;
    auto* inner = new Part;
    group->appendPart(*inner);
    inner->appendPart(*type->Instantiate(board.design));
    PartPtr held(inner);
    group->Destroy();
    EXPECT_FALSE(held.Raw()->IsAlive());
    EXPECT_EQ(held.Ptr(), nullptr);
    EXPECT_EQ(Part::Count(), 1);
    // A placed part keeps its type's memory, not its life.
    Part* placed = type->Instantiate(board.design);
    type->Destroy();
    EXPECT_EQ(placed->PartTemplate(), nullptr);
    placed->Destroy();
    EXPECT_EQ(Part::Count(), 0);
}

// ---- Where a part lives ----

TEST_F(PartTest, APartFindsTheSilkOfItsOwnDesignWhileOtherDesignsComeAndGo) {
    // The designs made after two went take the numbers those left (PartHome), so a part that kept
    // a stale number, or a number given out twice, would find another design's silk.
    auto first = std::make_unique<pintest::PinDesign>(2);
    pintest::PinDesign staying(2);
    auto second = std::make_unique<pintest::PinDesign>(2);
    auto* kept = new Part;
    kept->SetNameLayer(staying.design);
    second.reset();
    first.reset();
    pintest::PinDesign next(2);
    pintest::PinDesign last(2);
    auto* onNext = new Part;
    onNext->Reverse(Peg(0, 0));
    onNext->SetNameLayer(next.design);
    auto* onLast = new Part;
    onLast->SetNameLayer(last.design);
    struct Case {
        const char* name;
        Part* part;
        Design* design;
    };
    const Case cases[] = {
        {"the part of the design that stayed", kept, &staying.design},
        {"a part of the first design made after", onNext, &next.design},
        {"a part of the second design made after", onLast, &last.design},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerReference layer = c.part->NameLayerReference();
        EXPECT_EQ(layer.LayerType(), 'S');
        EXPECT_EQ(layer.GetLayerGroup(), &c.design->SilkLayerGroup());
    }
    EXPECT_EQ(onNext->NameLayerReference().GetLayerID(), next.design.SilkLayerGroup().size() - 1)
        << "a part on the back is labelled on the last silk layer";
    for (const Case& c : cases) {
        c.part->Destroy();
    }
}

TEST_F(PartTest, APartIsABlockOfThePoolOfItsOwnSizeGivenBackAtItsLastHold) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer every block is its own heap allocation";
#else
    // The memory benchmarks count the pool's free bytes out of the heap's: a part that went to
    // the heap, or came back to the pool as another size, would be counted wrongly.
    auto* part = new Part;
    const auto block = reinterpret_cast<std::uintptr_t>(part);
    PartPtr held(part);
    part->Destroy();
    const std::size_t freeBefore = PegPool::FreeBytes();
    held = nullptr;
    EXPECT_EQ(PegPool::FreeBytes() - freeBefore, sizeof(Part));
    auto* next = new Part;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(next), block) << "the next part takes the block";
    EXPECT_EQ(PegPool::FreeBytes(), freeBefore);
    next->Destroy();
#endif
}

} // namespace
