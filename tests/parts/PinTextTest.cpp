// Tests of the pin's text forms: the "Pin" definition read and written, the pin reference, the
// "PinChange" record and the IPC-D-356 test record.
#include "parts/Pin.h"

#include "support/PinFixture.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pintest;

TEST_F(PinTest, DefinitionsReadAndWriteBack) {
    struct Case {
        const char* name;
        const char* text;
        const char* written;
        int pads;
        int32_t holeDots;
        bool plated;
        bool mask;
    };
    const Case cases[] = {
        {"through hole", "Pin 1 { A A A 100 0 32 P }", "Pin 1 { A A A 100 0 32 P }\n", 3, 32 * kMil,
         true, true},
        {"no mask", "Pin 2 { B 0 0 50 -25 0 U NM }", "Pin 2 { B 0 0 50 -25 0 U NM }\n", 1, 0, false,
         false},
        {"lower-case keywords", "pin 3 { A 0 C 0 0 32 p nm }", "Pin 3 { A 0 C 0 0 32 P NM }\n", 2,
         32 * kMil, true, false},
        {"a hole in millimetres", "Pin 4 { A 0 0 0 0 0.8m P }", "Pin 4 { A 0 0 0 0 0.80m P }\n", 1,
         80000, true, true},
        {"an unknown tag is no pad", "Pin 5 { Z A 0 10 10 U }", "Pin 5 { 0 A 0 10 10 0 U }\n", 1, 0,
         false, true},
        {"no pad at all: written at the origin", "Pin 6 { 0 Y 0 10 10 20 N }",
         "Pin 6 { 0 0 0 0 0 20 U }\n", 0, 20 * kMil, false, true},
        {"flags in any order, the last plating wins", "Pin 7 { D 0 0 0 0 P 12 U }",
         "Pin 7 { D 0 0 0 0 12 U }\n", 1, 12 * kMil, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        const auto pin = ReadPin(c.text, families.container);
        EXPECT_EQ(pin->PegCount(), c.pads);
        EXPECT_EQ(pin->StackSize(), 3);
        EXPECT_EQ(pin->HoleSize(), c.holeDots);
        EXPECT_EQ(pin->IsPlated(), c.plated);
        EXPECT_EQ(pin->SolderMask(), c.mask);
        EXPECT_FALSE(pin->IsChanged());
        const std::string written = Written(*pin, families.container, true);
        EXPECT_EQ(written, c.written);
        const auto again = ReadPin(written.c_str(), families.container);
        EXPECT_TRUE(*again == *pin || pin->PegCount() == 0);
        EXPECT_EQ(Written(*again, families.container, true), written);
    }
}

TEST_F(PinTest, AReadPadStandsAtThePinOnItsTemplateLayer) {
    Families families;
    const auto pin = ReadPin("Pin 1 { A B C 100 -50 32 P }", families.container);
    for (int index = 0; index < 3; ++index) {
        const PinPeg* pad = pin->PegOnLayerNumber(index);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->Pos(), Peg(100 * kMil, -50 * kMil));
        EXPECT_EQ(pad->GetLayerID(), 1 << index);
        EXPECT_EQ(pad->MyPin(), pin.get());
    }
    EXPECT_EQ(pin->Position(), Peg(100 * kMil, -50 * kMil));
}

TEST_F(PinTest, PlacedPinsWriteTheirOuterPadsAsTheTemplateLayers) {
    struct Case {
        const char* name;
        int layers;
        const char* definition;
        const char* written;
    };
    const Case cases[] = {
        {"two layers: the back pad stands for the inner layers", 2, "Pin 1 { A A A 0 0 32 P }",
         "Pin 1 { A A A 0 0 32 P }\n"},
        {"two layers, different pads", 2, "Pin 1 { A B C 0 0 32 P }", "Pin 1 { A C C 0 0 32 P }\n"},
        {"one layer: the front pad everywhere", 1, "Pin 1 { A B C 0 0 32 P }",
         "Pin 1 { A A A 0 0 32 P }\n"},
        {"four layers without inner pads", 4, "Pin 1 { A 0 C 0 0 32 P }",
         "Pin 1 { A 0 C 0 0 32 P }\n"},
        {"four layers", 4, "Pin 1 { A B C 10 20 32 P }", "Pin 1 { A B C 10 20 32 P }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        PinDesign board(c.layers);
        const auto pinType = ReadPin(c.definition, families.container);
        const auto pin = Place(*pinType, board.design);
        EXPECT_EQ(Written(*pin, families.container, false), c.written);
    }
}

TEST_F(PinTest, EveryTruncatedDefinitionIsARefusedRead) {
    Families families;
    const std::string text = "Pin 12 {\n  A B C 100 -50 32 P NM\n}";
    for (std::size_t length = 0; length < text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        SCOPED_TRACE(prefix);
        Pin pin;
        CStringToken token(prefix.c_str());
        ++token;
        try {
            pin.ReadPinDefinition(token, families.container);
            ADD_FAILURE() << "a cut-off definition was taken";
        } catch (const ReadError& error) {
            EXPECT_GE(error.Line(), 1);
            EXPECT_GE(error.Column(), 1);
        }
    }
}

TEST_F(PinTest, MalformedDefinitionsAreRefusedWhereTheyGoWrong) {
    struct Case {
        const char* name;
        const char* text;
        bool syntax;
        int column;
    };
    const Case cases[] = {
        {"a brace for the name", "Pin { A A A 0 0 0 P }", true, 5},
        {"no brace after the name", "Pin 1 A A A 0 0 0 P }", true, 7},
        {"a word for x", "Pin 1 { A A A left 0 0 P }", false, 15},
        {"a word for the hole", "Pin 1 { A A A 0 0 wide P }", false, 19},
        {"a negative hole", "Pin 1 { A A A 0 0 -32 P }", false, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        Pin pin;
        CStringToken token(c.text);
        ++token;
        try {
            pin.ReadPinDefinition(token, families.container);
            ADD_FAILURE() << "no error";
        } catch (const SyntaxError& error) {
            EXPECT_TRUE(c.syntax) << error.Message();
            EXPECT_EQ(error.Column(), c.column);
        } catch (const ReadError& error) {
            EXPECT_FALSE(c.syntax) << error.Message();
            EXPECT_EQ(error.Line(), 1);
            EXPECT_EQ(error.Column(), c.column);
        }
    }
}

TEST_F(PinTest, APinWithoutAPartIsNamedNopartAndWritesNoReference) {
    Pin pin;
    pin.SetName("14");
    EXPECT_EQ(pin.CompleteName(), "nopart-14");
    StringSave out;
    pin.Write(out);
    out << pin;
    EXPECT_EQ(out.Text(), "");
}

TEST_F(PinTest, PinChangeRecordsAreWrittenOnlyForChangedPins) {
    Families families;
    PinDesign board;
    const auto pinType = ReadPin("Pin 1 { A 0 C 100 50 32 P }", families.container);
    const auto pin = Place(*pinType, board.design);
    StringSave unchanged;
    pin->ReportPinChange(unchanged, Peg(0, 0), nullptr);
    EXPECT_EQ(unchanged.Text(), "");

    pin->ChangeHole(40 * kMil, false);
    pin->SetSolderMask(false);
    StringSave out;
    pin->ReportPinChange(out, Peg(100 * kMil, 0), nullptr);
    EXPECT_EQ(out.Text(), "PinChange { 0 0 50 \nHole { 40 U } NoMask }\n");
}

} // namespace
