// Tests of the pin's text forms: the "Pin" definition read and written, the pin reference, the
// "PinChange" record and the IPC-D-356 test record.
#include "parts/Pin.h"

#include "support/PinFixture.h"
#include "support/RecordingWriters.h"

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

// The IPC-D-356 lines the pin writes, each as the items it was built from joined.
std::vector<std::string> IpcLines(const Pin& pin, const Peg& datum) {
    calltest::RecordingGerberFile file;
    pin.Write_IPC_356(file, datum);
    std::vector<std::string> lines;
    std::string line;
    const std::string add = "AddToItem ";
    for (const std::string& call : file.calls) {
        if (call.rfind(add, 0) == 0) {
            line += call.substr(add.size());
        } else if (call == "WriteItemLine") {
            lines.push_back(line);
            line.clear();
        } else {
            ADD_FAILURE() << "unexpected call " << call;
        }
    }
    EXPECT_EQ(line, "") << "an item left unwritten";
    return lines;
}

TEST_F(PinTest, IpcTestRecordsHoldTheirFixedColumns) {
    struct Case {
        const char* name;
        const char* definition;
        int netIndex; // -1: no net
        const char* netName;
        Peg datum;
        std::vector<std::string> expected;
    };
    const std::string blanks(6, ' ');
    const Case cases[] = {
        {"a surface pad in no net",
         "Pin 1 { B 0 0 0 0 0 U }",
         -1,
         "",
         Peg(0, 0),
         {"327N/C              nopart-1          A01X+000000Y+000000X0600Y0600R000 S2" + blanks}},
        {"a plated through pin of a numbered net",
         "Pin 2 { A A A 100 50 32 P }",
         7,
         "GND",
         Peg(0, 0),
         {"317NNAME00007       nopart-2    D0320PA00X+001000Y+000500X0600Y0600R000 S0" + blanks}},
        {"a named net",
         "Pin 3 { A 0 A 0 0 32 P }",
         0,
         "GND",
         Peg(0, 0),
         {"317GND              nopart-3    D0320PA00X+000000Y+000000X0600Y0600R000 S0" + blanks}},
        {"a long net name is cut to its fourteen columns",
         "Pin 3 { A 0 A 0 0 32 P }",
         0,
         "A_VERY_LONG_NET_NAME",
         Peg(0, 0),
         {"317A_VERY_LONG_NE   nopart-3    D0320PA00X+000000Y+000000X0600Y0600R000 S0" + blanks}},
        {"one mil left of the datum",
         "Pin 4 { B 0 0 0 0 0 U }",
         -1,
         "",
         Peg(kMil, 0),
         {"327N/C              nopart-4          A01X-000010Y+000000X0600Y0600R000 S2" + blanks}},
        {"offsets held at 999999",
         "Pin 5 { B 0 0 200000 -200000 0 U }",
         -1,
         "",
         Peg(0, 0),
         {"327N/C              nopart-5          A01X+999999Y-999999X0600Y0600R000 S2" + blanks}},
        {"hole and pad held at 9999",
         "Pin 6 { E 0 E 0 0 1200 P }",
         -1,
         "",
         Peg(0, 0),
         {"317N/C              nopart-6    D9999PA00X+000000Y+000000X9999Y9999R000 S0" + blanks}},
        {"a back pad only names its layer",
         "Pin 7 { 0 0 B 0 0 0 U }",
         -1,
         "",
         Peg(0, 0),
         {"327N/C              nopart-7          A04X+000000Y+000000X0600Y0600R000 S1" + blanks}},
        {"a pin name beyond ASCII is written as blanks, in its four columns",
         "Pin \xC3\x85\xC3\x85\xC3\x85 { B 0 0 0 0 0 U }",
         -1,
         "",
         Peg(0, 0),
         {"327N/C              nopart-           A01X+000000Y+000000X0600Y0600R000 S2" + blanks}},
        {"a long pin name is cut to its four columns, clear of the mid-point column",
         "Pin ABCDEFG { B 0 0 0 0 0 U }",
         -1,
         "",
         Peg(0, 0),
         {"327N/C              nopart-ABCD       A01X+000000Y+000000X0600Y0600R000 S2" + blanks}},
        {"an unplated hole without copper round it is a tooling hole",
         "Pin 8 { A 0 A 0 0 60 U }",
         -1,
         "",
         Peg(0, 0),
         {"367N/C              nopart-8    D0600UA00X+000000Y+000000X0600Y0600R000 S0" + blanks}},
        {"a hole without copper is no test point",
         "Pin 8 { A 0 A 0 0 60 P }",
         -1,
         "",
         Peg(0, 0),
         {}},
        {"no outer pad", "Pin 9 { 0 A 0 0 0 32 P }", -1, "", Peg(0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Families families;
        families.Add("E", Circle(1300), Circle(1300));
        PinDesign board;
        const auto pinType = ReadPin(c.definition, families.container);
        const auto pin = Place(*pinType, board.design);
        Signal net(c.netName);
        if (c.netIndex >= 0) {
            net.SetIndex(c.netIndex);
            pin->SetNewSignal(&net);
        }
        const std::vector<std::string> lines = IpcLines(*pin, c.datum);
        EXPECT_EQ(lines, c.expected);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.size(), 80U) << line;
        }
        if (c.netIndex >= 0) {
            net.RemovePin(*pin);
        }
    }
}

} // namespace
