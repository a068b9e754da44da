// Tests of pins: interned names, placing and templatizing, mask openings, side and layer changes,
// per-instance pads with their undo, and net membership.
#include "parts/Pin.h"

#include "support/PinFixture.h"
#include "support/RecordingWriters.h"
#include "support/ViewTestSupport.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace pintest;

// Whether the layer lists the pad's web.
bool Lists(const LayerGroup& group, int layer, const PinPeg* pad) {
    const auto& webs = group[layer]->Webs();
    return std::find(webs.begin(), webs.end(), pad->GetLayerWeb()) != webs.end();
}

// A pin read from its definition with the families' pads and placed on a design of
// `copperLayers` layers. The members go in the reverse order: the pin, its template, the design.
struct PlacedPin {
    explicit PlacedPin(const char* definition, int copperLayers = 4)
        : board(copperLayers), pinType(ReadPin(definition, families.container)),
          pin(Place(*pinType, design)) {}

    Families families;
    PinDesign board;
    Design& design = board.design;
    std::unique_ptr<Pin> pinType;
    std::unique_ptr<Pin> pin;
};

// ---- Names ----

TEST_F(PinTest, NamesAreInternedOnceAndNewNamesGoAtTheEnd) {
    Pin first;
    Pin second;
    first.SetName("1");
    second.SetName("1");
    EXPECT_EQ(first.NameIndex(), second.NameIndex());
    const std::size_t before = Pin::nameList.size();
    Pin third;
    third.SetName("a name never used before");
    EXPECT_EQ(Pin::nameList.size(), before + 1);
    EXPECT_EQ(third.NameIndex(), static_cast<int32_t>(before));
    EXPECT_TRUE(third.IsNamed("a name never used before"));
    EXPECT_FALSE(third.IsNamed("A NAME NEVER USED BEFORE"));
}

TEST_F(PinTest, NameIndicesGoPastSixteenBits) {
    // Past 32,767 names a 16-bit index would wrap to a negative one.
    for (int i = 0; i < 40000; ++i) {
        Pin::GetPinNameIndex("many-" + std::to_string(i));
    }
    Pin pin;
    pin.SetName("many-39999");
    EXPECT_GT(pin.NameIndex(), 32767);
    EXPECT_EQ(pin.Name(), "many-39999");
    EXPECT_EQ(Pin::GetPinNameIndex("many-39999"), pin.NameIndex());
}

// ---- Placing and templatizing ----

TEST_F(PinTest, InstantiateSpreadsTheTemplatePadsOverTheCopperLayers) {
    struct Case {
        const char* name;
        int layers;
        const char* definition;
        std::vector<const char*> expected; // the family tag on each layer, "-" for none
    };
    const Case cases[] = {
        {"one layer: front pad only", 1, "Pin 1 { A B C 0 0 32 P }", {"A"}},
        {"two layers: front and back", 2, "Pin 1 { A B C 0 0 32 P }", {"A", "C"}},
        {"four layers: inner between", 4, "Pin 1 { A B C 0 0 32 P }", {"A", "B", "B", "C"}},
        {"four layers, no inner pad", 4, "Pin 1 { A 0 C 0 0 32 P }", {"A", "-", "-", "C"}},
        {"surface pad on four layers", 4, "Pin 1 { D 0 0 0 0 0 U }", {"D", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedPin placed(c.definition, c.layers);
        Design& design = placed.design;
        Families& families = placed.families;
        const auto& pinType = placed.pinType;
        const auto& pin = placed.pin;
        ASSERT_NE(pin, nullptr);
        ASSERT_EQ(pin->StackSize(), c.layers);
        for (int index = 0; index < c.layers; ++index) {
            const PinPeg* pad = pin->PegOnLayerNumber(index);
            EXPECT_EQ(families.container.Tag(pad),
                      std::string(c.expected[index][0] == '-' ? "0" : c.expected[index]));
            if (pad != nullptr) {
                EXPECT_EQ(pad->GetLayerID(), index);
                EXPECT_EQ(pad->MyLayerReference().GetLayerGroup(), &design.NormalLayerGroup());
                EXPECT_EQ(pad->MyPin(), pin.get());
            }
        }
        EXPECT_EQ(pin->PegOnLayerNumber(c.layers), nullptr);
        ASSERT_NE(pin->RatsPeg(), nullptr);
        EXPECT_EQ(pin->RatsPeg()->MyLayerReference().GetLayerGroup(), &design.RatsLayerGroup());
        EXPECT_EQ(pin->HoleSize(), pinType->HoleSize());
        EXPECT_EQ(pin->Name(), "1");
    }
}

TEST_F(PinTest, APinWithNoPadIsNotPlacedAndHasItsPositionAtTheOrigin) {
    Families families;
    PinDesign board;
    Design& design = board.design;
    const auto padless = ReadPin("Pin 9 { 0 Z 0 100 100 20 U }", families.container);
    EXPECT_EQ(padless->AnyPeg(), nullptr);
    EXPECT_EQ(padless->Position(), Peg(0, 0));
    EXPECT_EQ(padless->Instantiate(design), nullptr);
}

TEST_F(PinTest, MaskOpeningsGrowByTheRingAndFollowTheMaskFlag) {
    PlacedPin placed("Pin 1 { A 0 B 100 50 32 P NM }", 2);
    Design& design = placed.design;
    const auto& pin = placed.pin;
    EXPECT_EQ(pin->FrontMaskPeg(), nullptr);
    EXPECT_EQ(pin->BackMaskPeg(), nullptr);

    pin->SetSolderMask(true);
    EXPECT_TRUE(pin->IsChanged());
    pin->MakeSolderMasks(design);
    const int grown = (60 + 20) * kMil; // 10 mil ring on each side
    ASSERT_NE(pin->FrontMaskPeg(), nullptr);
    ASSERT_NE(pin->BackMaskPeg(), nullptr);
    EXPECT_EQ(pin->FrontMaskPeg()->IsolatedPadType(), PadType::BuildPad('C', grown, grown, 0, 0.0));
    EXPECT_EQ(pin->BackMaskPeg()->IsolatedPadType(), PadType::BuildPad('R', grown, grown, 0, 0.0));
    EXPECT_EQ(pin->FrontMaskPeg()->Pos(), Peg(100 * kMil, 50 * kMil));
    EXPECT_EQ(pin->BackMaskPeg()->MyLayerReference().GetLayerID(), 1);
    EXPECT_EQ(pin->BackMaskPeg()->MyLayerReference().GetLayerGroup(), &design.MaskLayerGroup());

    pin->SetSolderMask(false);
    pin->MakeSolderMasks(design);
    EXPECT_EQ(pin->FrontMaskPeg(), nullptr);
    EXPECT_EQ(pin->BackMaskPeg(), nullptr);
}

TEST_F(PinTest, TemplatizeFillsTheGapsAndCopyTemplateDropsEmptyEntries) {
    struct Case {
        const char* name;
        int layers;
        const char* definition;
        const char* templateTags; // front, inner, back
    };
    const Case cases[] = {
        {"front and back: inner from front", 4, "Pin 1 { A 0 C 0 0 32 P }", "A A C"},
        {"front and inner: back from inner", 4, "Pin 1 { A B 0 0 0 32 P }", "A B B"},
        {"inner and back: front from inner", 4, "Pin 1 { 0 B C 0 0 32 P }", "B B C"},
        {"inner alone stays inner", 4, "Pin 1 { 0 B 0 0 0 32 P }", "0 B 0"},
        {"front alone stays alone", 4, "Pin 1 { D 0 0 0 0 0 U }", "D 0 0"},
        {"two layers", 2, "Pin 1 { A B C 0 0 32 P }", "A A C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedPin placed(c.definition, c.layers);
        Families& families = placed.families;
        const auto& pin = placed.pin;
        const std::unique_ptr<Pin> back(pin->Templatize());
        ASSERT_EQ(back->StackSize(), 3);
        std::string tags;
        for (int index = 0; index < 3; ++index) {
            const PinPeg* pad = back->PegOnLayerNumber(index);
            tags += (index > 0 ? " " : "") + families.container.Tag(pad);
            if (pad != nullptr) {
                EXPECT_EQ(pad->GetLayerID(), 1 << index);
            }
        }
        EXPECT_EQ(tags, c.templateTags);

        const std::unique_ptr<Pin> copy(back->CopyTemplate());
        EXPECT_EQ(copy->PegCount(), back->PegCount());
        EXPECT_EQ(copy->StackSize(), back->PegCount());
        EXPECT_EQ(copy->Name(), "1");
    }
}

// ---- Sides ----

TEST_F(PinTest, ReversingAnUnconnectedPinMovesItsPadsToTheMirrorLayers) {
    PlacedPin placed("Pin 1 { D 0 0 0 0 0 U }");
    Design& design = placed.design;
    const auto& pin = placed.pin;
    const LayerGroup& copper = design.NormalLayerGroup();
    PinPeg* pad = pin->PegOnLayerNumber(0);
    ASSERT_TRUE(Lists(copper, 0, pad));
    ASSERT_TRUE(pin->CanReverse());

    pin->Reverse();
    EXPECT_EQ(pin->PegOnLayerNumber(0), nullptr);
    EXPECT_EQ(pin->PegOnLayerNumber(3), pad);
    EXPECT_EQ(pad->GetLayerID(), 3);
    // The web moved with the pad: the back layer lists it, the front one no longer does.
    EXPECT_FALSE(Lists(copper, 0, pad));
    EXPECT_TRUE(Lists(copper, 3, pad));

    pin->Reverse();
    EXPECT_EQ(pin->PegOnLayerNumber(0), pad);
    EXPECT_TRUE(Lists(copper, 0, pad));
    EXPECT_FALSE(Lists(copper, 3, pad));
}

TEST_F(PinTest, ReversingAConnectedPinExchangesTheShapesOfMirrorLayers) {
    PlacedPin placed("Pin 1 { A B C 0 0 32 P }");
    Design& design = placed.design;
    const auto& pin = placed.pin;
    PinPeg* front = pin->PegOnLayerNumber(0);
    PinPeg* back = pin->PegOnLayerNumber(3);
    PegWeb* path = CopperBoard::WebOn("{ 100 0 }", front->MyLayerReference(), true);
    ASSERT_NE(front->JoinPeg(path->FirstPeg()), nullptr);
    EXPECT_TRUE(pin->HasFrontPegConnection());
    EXPECT_FALSE(pin->AllIsolated());

    pin->Reverse();
    EXPECT_EQ(pin->PegOnLayerNumber(0), front);
    EXPECT_EQ(front->GetLayerID(), 0);
    EXPECT_EQ(front->IsolatedPadType(), Circle(80));
    EXPECT_EQ(back->IsolatedPadType(), Circle(60));
    EXPECT_EQ(pin->PegOnLayerNumber(1)->IsolatedPadType(), Square(60));
    EXPECT_TRUE(Lists(design.NormalLayerGroup(), 3, back));

    front->CutPaths();
}

TEST_F(PinTest, TurningTheBoardMirrorsSurroundKeysAndTheStack) {
    struct Case {
        const char* name;
        int key;
        int mirrored;
    };
    const Case cases[] = {
        {"edge 0 goes to edge 2", 0x1, 0x4},
        {"the plane bit stays, edge 3 goes to edge 7", 0x108, 0x180},
        {"edge 1 stays", 0x2, 0x2},
        {"higher bits are dropped", 0x601, 0x4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedPin placed("Pin 1 { A 0 C 0 0 32 P }");
        const auto& pin = placed.pin;
        PinPeg* front = pin->PegOnLayerNumber(0);
        PinPeg* back = pin->PegOnLayerNumber(3);
        front->SetSurround(c.key);
        PinPeg* frontMask = pin->FrontMaskPeg();
        pin->Extract();
        pin->RealReverse();
        EXPECT_EQ(front->SurroundKey(), c.mirrored);
        EXPECT_EQ(pin->PegOnLayerNumber(0), back);
        EXPECT_EQ(pin->PegOnLayerNumber(3), front);
        EXPECT_EQ(pin->BackMaskPeg(), frontMask);
    }
}

TEST_F(PinTest, CanReverseAsksForMirrorPads) {
    struct Case {
        const char* name;
        int layers;
        const char* definition;
        bool withTrace;
        bool expected;
    };
    const Case cases[] = {
        {"surface pad, free", 2, "Pin 1 { D 0 0 0 0 0 U }", false, true},
        {"surface pad with a trace", 2, "Pin 1 { D 0 0 0 0 0 U }", true, false},
        {"through pin on two layers", 2, "Pin 1 { A 0 C 0 0 32 P }", true, true},
        {"through pin on four layers", 4, "Pin 1 { A B C 0 0 32 P }", true, true},
        {"front and inner only", 4, "Pin 1 { A B 0 0 0 32 P }", true, false},
        {"one layer", 1, "Pin 1 { A B C 0 0 32 P }", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedPin placed(c.definition, c.layers);
        const auto& pin = placed.pin;
        PinPeg* front = pin->PegOnLayerNumber(0);
        if (c.withTrace) {
            PegWeb* path = CopperBoard::WebOn("{ 100 0 }", front->MyLayerReference(), true);
            ASSERT_NE(front->JoinPeg(path->FirstPeg()), nullptr);
        }
        EXPECT_EQ(pin->CanReverse(), c.expected);
        front->CutPaths();
    }
}

// ---- Layers and per-instance pads ----

TEST_F(PinTest, DeletingAndDuplicatingLayersEditTheStack) {
    PlacedPin placed("Pin 1 { A B C 0 0 32 P }");
    Design& design = placed.design;
    const auto& pin = placed.pin;
    Signal net("N");
    pin->SetNewSignal(&net);
    SuperWeb* web = pin->GetSignalWeb();
    PinPeg* front = pin->PegOnLayerNumber(0);
    PinPeg* inner = pin->PegOnLayerNumber(1);
    ASSERT_EQ(web->ThePeg(), front);

    // The design deletes the layer after the pins let go of its pads.
    front->ExtractFromLayer();
    pin->DeleteLayer(front->MyLayerReference());
    EXPECT_EQ(pin->StackSize(), 3);
    EXPECT_EQ(pin->PegOnLayerNumber(0), inner);
    EXPECT_EQ(front->MyPin(), nullptr);
    EXPECT_EQ(web->ThePeg(), inner);
    front->SetSignalWeb(nullptr);
    front->DeleteWeb();
    delete front;

    // The pin's stack shrank as the group will; index 0 is now the old inner pad.
    pin->DuplicateLayer(0, false);
    ASSERT_EQ(pin->StackSize(), 4);
    PinPeg* copy = pin->PegOnLayerNumber(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, inner);
    EXPECT_EQ(copy->IsolatedPadType(), inner->IsolatedPadType());
    EXPECT_EQ(copy->GetLayerID(), 1);
    EXPECT_EQ(copy->MyPin(), pin.get());
    EXPECT_TRUE(copy->Changed());
    EXPECT_EQ(copy->GetSignalWeb(), web);
    EXPECT_TRUE(Lists(design.NormalLayerGroup(), 1, copy));

    pin->DeleteLayer(LayerReference('L', 7, &design.NormalLayerGroup()));
    EXPECT_EQ(pin->StackSize(), 4);
    net.RemovePin(*pin);
}

TEST_F(PinTest, ChangePadSetsOnePadAndRefusesALayerOutsideTheStack) {
    PlacedPin placed("Pin 1 { A 0 C 100 0 32 P }");
    Design& design = placed.design;
    const auto& pin = placed.pin;
    LayerGroup& copper = design.NormalLayerGroup();

    PadTypeFamily square(Square(70), Square(70));
    pin->ChangePad(LayerReference('L', 0, &copper), square, 0x177);
    PinPeg* front = pin->PegOnLayerNumber(0);
    EXPECT_EQ(front->IsolatedPadType(), Square(70));
    EXPECT_EQ(front->SurroundKey(), 0x177);
    EXPECT_TRUE(front->Changed());
    EXPECT_NE(front->PlanePadType(), nullptr);
    EXPECT_TRUE(front->IsPlanted());

    // A missing pad is made at the pin, with the pin's net.
    pin->ChangePad(LayerReference('L', 2, &copper), square, 0);
    PinPeg* made = pin->PegOnLayerNumber(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Pos(), Peg(100 * kMil, 0));
    EXPECT_EQ(made->MyPin(), pin.get());
    EXPECT_TRUE(pin->HasChanged());

    // A family without both shapes makes no pad.
    PadTypeFamily half(Square(70), nullptr);
    pin->ChangePad(LayerReference('L', 1, &copper), half, 0);
    EXPECT_EQ(pin->PegOnLayerNumber(1), nullptr);

    EXPECT_THROW(pin->ChangePad(LayerReference('L', 4, &copper), square, 0), std::logic_error);
    EXPECT_THROW(pin->ChangePad(LayerReference('L', -1, &copper), square, 0), std::logic_error);
}

TEST_F(PinTest, SetFrontPegIsUndoableOnAnExistingAndAMissingPad) {
    struct Case {
        const char* name;
        const char* definition;
    };
    const Case cases[] = {
        {"existing front pad", "Pin 1 { A 0 C 100 0 32 P }"},
        {"missing front pad", "Pin 1 { 0 0 C 100 0 32 P }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedPin placed(c.definition);
        Design& design = placed.design;
        const auto& pin = placed.pin;
        const PadType* before = pin->PegOnLayerNumber(0) != nullptr
                                    ? pin->PegOnLayerNumber(0)->IsolatedPadType()
                                    : nullptr;
        DoOp::FlushAll();

        pin->SetFrontPeg(Square(70), Square(70));
        ASSERT_NE(pin->PegOnLayerNumber(0), nullptr);
        EXPECT_EQ(pin->PegOnLayerNumber(0)->IsolatedPadType(), Square(70));
        EXPECT_TRUE(pin->PegOnLayerNumber(0)->Changed());
        EXPECT_TRUE(Lists(design.NormalLayerGroup(), 0, pin->PegOnLayerNumber(0)));

        DoOp::UndoAll();
        const PinPeg* undone = pin->PegOnLayerNumber(0);
        EXPECT_EQ(undone != nullptr ? undone->IsolatedPadType() : nullptr, before);

        DoOp::RedoAll();
        ASSERT_NE(pin->PegOnLayerNumber(0), nullptr);
        EXPECT_EQ(pin->PegOnLayerNumber(0)->IsolatedPadType(), Square(70));
        EXPECT_EQ(pin->PegOnLayerNumber(0)->MyPin(), pin.get());

        DoOp::UndoAll();
        DoOp::FlushAll();
        const PinPeg* flushed = pin->PegOnLayerNumber(0);
        EXPECT_EQ(flushed != nullptr ? flushed->IsolatedPadType() : nullptr, before);
    }
}

TEST_F(PinTest, SetBackAndInnerPegAreUndoableOnExistingAndMissingPads) {
    using Setter = void (Pin::*)(const PadType*, const PadType*);
    struct Case {
        const char* name;
        const char* definition;
        Setter set;
        std::vector<int> layers; // the stack entries the setter changes
    };
    const Case cases[] = {
        {"existing back pad", "Pin 1 { A A C 100 0 32 P }", &Pin::SetBackPeg, {3}},
        {"missing back pad", "Pin 1 { A A 0 100 0 32 P }", &Pin::SetBackPeg, {3}},
        {"existing inner pads", "Pin 1 { A B C 100 0 32 P }", &Pin::SetInnerPeg, {1, 2}},
        {"missing inner pads", "Pin 1 { A 0 C 100 0 32 P }", &Pin::SetInnerPeg, {1, 2}},
    };
    const auto shapes = [](const Pin& pin) {
        std::vector<const PadType*> found;
        for (int index = 0; index < pin.StackSize(); ++index) {
            const PinPeg* pad = pin.PegOnLayerNumber(index);
            found.push_back(pad != nullptr ? pad->IsolatedPadType() : nullptr);
        }
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedPin placed(c.definition);
        Design& design = placed.design;
        const auto& pin = placed.pin;
        ASSERT_EQ(pin->StackSize(), 4);
        const std::vector<const PadType*> before = shapes(*pin);
        std::vector<const PadType*> after = before;
        for (const int index : c.layers) {
            after[static_cast<std::size_t>(index)] = Square(70);
        }
        DoOp::FlushAll();

        ((*pin).*c.set)(Square(70), Square(70));
        EXPECT_EQ(shapes(*pin), after);
        for (const int index : c.layers) {
            const PinPeg* pad = pin->PegOnLayerNumber(index);
            ASSERT_NE(pad, nullptr);
            EXPECT_TRUE(pad->Changed());
            EXPECT_EQ(pad->MyPin(), pin.get());
            EXPECT_EQ(pad->Pos(), pin->Position());
            EXPECT_EQ(pad->MyLayerReference().GetLayerID(), index);
            EXPECT_TRUE(Lists(design.NormalLayerGroup(), index, pad));
        }

        DoOp::UndoAll();
        EXPECT_EQ(shapes(*pin), before);
        for (const int index : c.layers) {
            if (const PinPeg* pad = pin->PegOnLayerNumber(index)) {
                EXPECT_TRUE(Lists(design.NormalLayerGroup(), index, pad));
            }
        }

        DoOp::RedoAll();
        EXPECT_EQ(shapes(*pin), after);
        for (const int index : c.layers) {
            const PinPeg* pad = pin->PegOnLayerNumber(index);
            ASSERT_NE(pad, nullptr);
            EXPECT_EQ(pad->MyPin(), pin.get());
            EXPECT_TRUE(Lists(design.NormalLayerGroup(), index, pad));
        }

        DoOp::UndoAll();
        DoOp::FlushAll();
        EXPECT_EQ(shapes(*pin), before);
    }

    // On a one-layer board the only pad is the front one: neither setter touches it.
    PlacedPin placed("Pin 1 { A A A 100 0 32 P }", 1);
    const auto& pin = placed.pin;
    ASSERT_EQ(pin->StackSize(), 1);
    pin->SetBackPeg(Square(70), Square(70));
    pin->SetInnerPeg(Square(70), Square(70));
    EXPECT_EQ(shapes(*pin), std::vector<const PadType*>{Circle(60)});
    EXPECT_TRUE(DoOp::UndoList().empty());
}

// ---- Nets ----

TEST_F(PinTest, ANewNetGivesEveryPadOfThePinOneSuperWeb) {
    PlacedPin placed("Pin 1 { A B C 0 0 32 P }");
    const auto& pin = placed.pin;
    Signal net("N");
    pin->SetNewSignal(&net);
    SuperWeb* web = pin->GetSignalWeb();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(pin->GetSignal(), &net);
    EXPECT_EQ(web->GetSignal(), &net);
    EXPECT_EQ(web->ThePeg(), pin->AnyPeg());
    EXPECT_EQ(pin->RatsPeg()->GetSignalWeb(), web);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(pin->PegOnLayerNumber(index)->GetSignalWeb(), web);
    }
    EXPECT_EQ(net.Pins(), std::list<Pin*>{pin.get()});
    EXPECT_EQ(net.Webs(), std::list<SuperWeb*>{web});

    // A pin with a net is left alone.
    Signal other("M");
    pin->SetNewSignal(&other);
    EXPECT_EQ(pin->GetSignal(), &net);
    EXPECT_TRUE(other.Webs().empty());
}

// Two placed pins whose front pads are joined by a trace.
struct JoinedPins {
    explicit JoinedPins(Design& design) {
        pinType = ReadPin("Pin 1 { A 0 C 0 0 32 P }", families.container);
        first = Place(*pinType, design);
        const auto otherType = ReadPin("Pin 2 { A 0 C 200 0 32 P }", families.container);
        second = Place(*otherType, design);
        trace = first->PegOnLayerNumber(0)->JoinPeg(second->PegOnLayerNumber(0));
    }
    ~JoinedPins() { first->PegOnLayerNumber(0)->CutPaths(); }

    Families families;
    std::unique_ptr<Pin> pinType;
    std::unique_ptr<Pin> first;
    std::unique_ptr<Pin> second;
    Trace* trace;
};

TEST_F(PinTest, SetSignalTakesInTheCopperJoinedToAFreePin) {
    viewtest::TestView view;
    PinDesign board;
    Design& design = board.design;
    {
        Families families;
        const auto pinType = ReadPin("Pin 1 { A 0 C 0 0 32 P }", families.container);
        const auto pin = Place(*pinType, design);
        Signal net("N");
        pin->SetSignal(&net, view);
        EXPECT_EQ(pin->GetSignal(), &net);
        EXPECT_TRUE(net.IsExplicitPin(*pin));
        EXPECT_EQ(net.Pins(), std::list<Pin*>{pin.get()});
        ASSERT_EQ(net.Webs().size(), 1U);
        net.RemovePin(*pin);
    }
    {
        JoinedPins pins(design);
        ASSERT_NE(pins.trace, nullptr);
        Signal net("N");
        pins.first->SetSignal(&net, view);
        EXPECT_EQ(pins.first->GetSignal(), &net);
        EXPECT_EQ(pins.second->GetSignal(), &net);
        EXPECT_EQ(pins.second->GetSignalWeb(), pins.first->GetSignalWeb());
        EXPECT_EQ(pins.second->PegOnLayerNumber(3)->GetSignalWeb(), pins.first->GetSignalWeb());
        EXPECT_EQ(net.Pins().size(), 2U);
        EXPECT_EQ(net.Webs().size(), 1U);
        EXPECT_FALSE(net.IsExplicitPin(*pins.second));
        pins.first->RemoveSignal();
    }
}

TEST_F(PinTest, RemoveSignalOfAnIsolatedPinDeletesItsWeb) {
    PlacedPin placed("Pin 1 { A B C 0 0 32 P }");
    const auto& pin = placed.pin;
    Signal net("N");
    pin->SetNewSignal(&net);
    pin->RemoveSignal();
    EXPECT_EQ(pin->GetSignal(), nullptr);
    EXPECT_EQ(pin->GetSignalWeb(), nullptr);
    EXPECT_EQ(pin->RatsPeg()->GetSignalWeb(), nullptr);
    EXPECT_TRUE(net.Webs().empty());
}

TEST_F(PinTest, RemoveSignalOfAConnectedPinTakesItsWholeCopperOutOfTheNet) {
    viewtest::TestView view;
    PinDesign board;
    Design& design = board.design;
    JoinedPins pins(design);
    Signal net("N");
    pins.first->SetSignal(&net, view);
    ASSERT_EQ(pins.second->GetSignal(), &net);
    LayerPeg* far = pins.second->PegOnLayerNumber(3);

    // The web was shared by every peg of both pins: none may keep it once it is deleted.
    pins.first->RemoveSignal();
    EXPECT_EQ(pins.first->GetSignal(), nullptr);
    EXPECT_EQ(pins.second->GetSignal(), nullptr);
    EXPECT_EQ(pins.second->GetSignalWeb(), nullptr);
    EXPECT_EQ(far->GetSignalWeb(), nullptr);
    EXPECT_EQ(pins.second->RatsPeg()->GetSignalWeb(), nullptr);
    EXPECT_TRUE(net.Webs().empty());
    EXPECT_TRUE(net.Pins().empty());

    // Walking the copper afterwards touches nothing freed.
    OpCollectPins collect;
    pins.second->AnyPeg()->GetLayerWeb()->ForAllPegs(collect);
    EXPECT_EQ(collect.ThePins().size(), 2U);
}

TEST_F(PinTest, SwapsExchangeNetsAndCopper) {
    struct Case {
        const char* name;
        bool wholeCopper;
    };
    const Case cases[] = {{"pin swap", true}, {"net swap", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        PinDesign board;
        Design& design = board.design;
        const auto firstType = ReadPin("Pin 1 { A 0 C 0 0 32 P }", families.container);
        const auto secondType = ReadPin("Pin 2 { A 0 C 200 0 32 P }", families.container);
        const auto first = Place(*firstType, design);
        const auto second = Place(*secondType, design);
        Signal netA("A");
        Signal netB("B");
        first->SetNewSignal(&netA);
        second->SetNewSignal(&netB);
        SuperWeb* webA = first->GetSignalWeb();
        SuperWeb* webB = second->GetSignalWeb();
        PegWeb* path = CopperBoard::WebOn("{ -100 0 }", first->AnyPeg()->MyLayerReference(), true);
        ASSERT_NE(path->FirstPeg()->JoinPeg(first->AnyPeg()), nullptr);

        if (c.wholeCopper) {
            first->SwapWith(*second);
        } else {
            first->SwapSignalWith(*second);
        }
        EXPECT_EQ(first->GetSignal(), &netB);
        EXPECT_EQ(second->GetSignal(), &netA);
        EXPECT_EQ(first->GetSignalWeb(), webB);
        EXPECT_EQ(second->GetSignalWeb(), webA);
        EXPECT_EQ(first->RatsPeg()->GetSignalWeb(), webB);
        EXPECT_EQ(webA->ThePeg(), second->AnyPeg());
        EXPECT_EQ(webB->ThePeg(), first->AnyPeg());
        EXPECT_EQ(netA.Pins(), std::list<Pin*>{second.get()});
        EXPECT_EQ(netB.Pins(), std::list<Pin*>{first.get()});
        // The trace went over to the other pin's pad.
        EXPECT_TRUE(first->AllIsolated());
        EXPECT_FALSE(second->AllIsolated());
        second->AnyPeg()->CutPaths();
        netA.RemovePin(*second);
        netB.RemovePin(*first);
    }
}

// ---- Nets across layers ----

TEST_F(PinTest, ASuperWebWalkCrossesLayersThroughThePinsPads) {
    Families families;
    PinDesign board;
    Design& design = board.design;
    const auto firstType = ReadPin("Pin 1 { A B C 0 0 32 P }", families.container);
    const auto secondType = ReadPin("Pin 2 { D 0 0 300 0 0 U }", families.container);
    const auto first = Place(*firstType, design);
    const auto second = Place(*secondType, design);
    Signal net("N");
    first->SetNewSignal(&net);
    SuperWeb* web = first->GetSignalWeb();

    // A leg on the back layer from the back pad, and a rats line to the second pin.
    PinPeg* back = first->PegOnLayerNumber(3);
    PegWeb* leg = CopperBoard::WebOn("{ 100 0 }", back->MyLayerReference(), true);
    ASSERT_NE(leg->FirstPeg()->JoinPeg(back), nullptr);
    ASSERT_NE(second->RatsPeg()->JoinPeg(first->RatsPeg()), nullptr);

    OpGather reached;
    web->ForAllPegs(reached);
    std::set<LayerPeg*> expected{leg->FirstPeg(), first->RatsPeg(), second->RatsPeg(),
                                 second->AnyPeg()};
    for (int index = 0; index < 4; ++index) {
        expected.insert(first->PegOnLayerNumber(index));
    }
    EXPECT_EQ(std::set<LayerPeg*>(reached.Pegs().begin(), reached.Pegs().end()), expected);
    EXPECT_EQ(reached.Pegs().size(), expected.size());
    EXPECT_EQ(second->RatsPeg()->GetSignalWeb(), web);

    // The net takes in every pin its copper reaches, and lets them go again, undoably.
    DoOp::FlushAll();
    OpExtractWeb::Do(&net, web);
    EXPECT_TRUE(net.Pins().empty());
    EXPECT_EQ(first->GetSignal(), nullptr);
    DoOp::UndoAll();
    EXPECT_EQ(net.Pins().size(), 2U);
    EXPECT_EQ(second->GetSignal(), &net);
    DoOp::RedoAll();
    EXPECT_EQ(second->GetSignal(), nullptr);
    DoOp::UndoAll();
    DoOp::FlushAll();

    // Pins found at a point on any layer.
    std::set<Pin*> pins;
    design.NormalLayerGroup().GatherPinsAt(Peg(0, 0), pins, 0);
    EXPECT_EQ(pins, std::set<Pin*>{first.get()});
    pins.clear();
    design.NormalLayerGroup().GatherPinsAt(Peg(300 * kMil, 0), pins, 0);
    EXPECT_EQ(pins, std::set<Pin*>{second.get()});

    second->RatsPeg()->CutPaths();
    back->CutPaths();
    first->RemoveSignal();
}

TEST_F(PinTest, CuttingSplitsANetOnlyWhereNoOtherLayerJoinsItsEnds) {
    struct Case {
        const char* name;
        bool backToo; // the pins are joined on the back layer as well
        bool splits;
    };
    const Case cases[] = {
        {"joined on the front only", false, true},
        {"still joined on the back", true, false},
    };
    viewtest::TestView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        PinDesign board;
        const auto firstType = ReadPin("Pin 1 { A 0 C 0 0 32 P }", families.container);
        const auto secondType = ReadPin("Pin 2 { A 0 C 200 0 32 P }", families.container);
        const auto first = Place(*firstType, board.design);
        const auto second = Place(*secondType, board.design);
        Signal net("N");
        Trace* front = nullptr;
        if (c.backToo) {
            // A net's copper never closes a loop by a join: the pins are joined on both layers
            // first and then put in the net, which takes in all of it.
            front = first->PegOnLayerNumber(0)->JoinPeg(second->PegOnLayerNumber(0));
            ASSERT_NE(first->PegOnLayerNumber(3)->JoinPeg(second->PegOnLayerNumber(3)), nullptr);
            first->SetSignal(&net, view);
        } else {
            first->SetNewSignal(&net);
            second->SetNewSignal(&net);
            ASSERT_EQ(net.Webs().size(), 2U);
            // Joining merges the two groups of the net into one.
            front = first->PegOnLayerNumber(0)->JoinPeg(second->PegOnLayerNumber(0));
        }
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(net.Webs().size(), 1U);
        EXPECT_EQ(first->GetSignalWeb(), second->GetSignalWeb());
        EXPECT_EQ(second->PegOnLayerNumber(3)->GetSignalWeb(), first->GetSignalWeb());

        front->Cut();
        delete front;
        EXPECT_EQ(net.Webs().size(), c.splits ? 2U : 1U);
        EXPECT_EQ(first->GetSignalWeb() != second->GetSignalWeb(), c.splits);
        EXPECT_EQ(second->RatsPeg()->GetSignalWeb(), second->GetSignalWeb());

        first->PegOnLayerNumber(3)->CutPaths();
        net.RemovePin(*first);
        net.RemovePin(*second);
        EXPECT_TRUE(net.Webs().empty());
    }
}

TEST_F(PinTest, PadsAreDrawnIntoDxfOnTheirOwnLayer) {
    Families families;
    families.Add("O", PadType::BuildPad('O', 80 * kMil, 40 * kMil, 0, 90.0),
                 PadType::BuildPad('O', 80 * kMil, 40 * kMil, 0, 90.0));
    PinDesign board(2);
    const auto pinType = ReadPin("Pin 1 { A 0 O 1000 -500 32 P }", families.container);
    const auto pin = Place(*pinType, board.design);
    struct Case {
        const char* name;
        int layer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"front circle", 0, {calltest::Call("PlotCircle", FloatVector(1.0, -0.5), 0.03)}},
        {"back oval", 1, {calltest::Call("PlotOval", FloatVector(1.0, -0.5), 0.08, 0.04, 90.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingDXF_File file;
        pin->Write_DXF_Pads(file, LayerReference('L', c.layer, &board.design.NormalLayerGroup()));
        EXPECT_EQ(file.calls, c.expected);
    }
}

// ---- Pads that outlive their webs ----

TEST_F(PinTest, APadKeepsNoPointerToAFreehandWebTheLayerDumped) {
    PlacedPin placed("Pin 1 { A 0 C 0 0 32 P }");
    Design& design = placed.design;
    const auto& pin = placed.pin;
    PinPeg* front = pin->PegOnLayerNumber(0);
    PegWeb* path = CopperBoard::WebOn("{ 100 0 200 0 }", front->MyLayerReference(), true);
    ASSERT_NE(path->FirstPeg()->JoinPeg(front), nullptr);
    ASSERT_EQ(front->GetLayerWeb(), path);

    design.NormalLayerGroup()[0]->DumpAllTraces();
    EXPECT_EQ(front->GetLayerWeb(), nullptr);
    EXPECT_TRUE(front->isolated());
    // The pin's webs and pads go without touching the freed web.
    pin->DeleteWebs();
}

} // namespace
