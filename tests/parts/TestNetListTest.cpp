// Tests of the net-list comparison: paring two lists down to their differences, replacing a net,
// the report form read back, and vias, which never show as a difference.
#include "parts/TestNetList.h"

#include "support/PartTextSupport.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace parttext;

// A net given as its name and its pin references.
struct Net {
    std::string name;
    std::vector<std::string> pins;
};

TestSignal* NewNet(const Net& net) {
    auto* signal = new TestSignal(net.name.c_str());
    for (const std::string& reference : net.pins) {
        signal->AddPin(reference);
    }
    return signal;
}

void Fill(TestNetList& list, std::initializer_list<Net> nets) {
    for (const Net& net : nets) {
        list.AddSignal(NewNet(net));
    }
}

// The list's report read back token by token: "name: reference reference; " per net. Fails the
// test when the report is not in the form "Signal" name "{" "..." references "}".
std::string ReadBack(const TestNetList& list) {
    StringSave out;
    list.Write(out);
    const std::string text = out.Text();
    CStringToken token(text.c_str());
    std::string nets;
    for (++token; !token.AtEnd(); ++token) {
        EXPECT_TRUE(token == "Signal") << text;
        nets += token.NextValue() + ":";
        token.Expect("{");
        ++token;
        EXPECT_STREQ(token(), "...") << text;
        for (++token; token.current(); ++token) {
            nets += std::string(" ") + token();
        }
        EXPECT_TRUE(token == "}") << text;
        nets += "; ";
    }
    return nets;
}

TEST(TestNetListTest, ParingLeavesTheDifferencesOnBothSides) {
    struct Case {
        const char* name;
        std::initializer_list<Net> design;
        std::initializer_list<Net> file;
        std::string designLeft;
        std::string fileLeft;
    };
    const Case cases[] = {
        {"identical lists",
         {{"GND", {"R1-1", "R2-1"}}, {"VCC", {"R1-2", "U1-8"}}, {"X", {"U1-3"}}},
         {{"GND", {"R2-1", "R1-1"}}, {"VCC", {"U1-8", "R1-2"}}, {"X", {"U1-3"}}},
         "",
         ""},
        {"a net that differs keeps the references the other lacks",
         {{"GND", {"R1-1", "R2-1"}}},
         {{"GND", {"R1-1", "C1-2"}}},
         "GND: R2-1; ",
         "GND: C1-2; "},
        {"a net renamed in the file with the same pins",
         {{"N1", {"R1-2", "R2-2"}}},
         {{"NET7", {"R2-2", "R1-2"}}},
         "",
         ""},
        {"nets of one side only stay whole",
         {{"A", {"R1-1"}}, {"B", {"R2-1"}}},
         {{"C", {"R3-1"}}},
         "A: R1-1; B: R2-1; ",
         "C: R3-1; "},
        {"a net found by content takes the namesake of a later net",
         {{"A", {"R1-1"}}, {"B", {"R2-1"}}},
         {{"B", {"R1-1"}}, {"C", {"R2-1"}}},
         "",
         ""},
        {"nets left without references equal each other",
         {{"GND", {}}, {"VCC", {"R1-2"}}},
         {{"SHIELD", {}}, {"VCC", {"R1-2"}}},
         "",
         ""},
        {"a namesake that differs is pared, not matched by content",
         {{"GND", {"R1-1"}}},
         {{"GND", {"R2-1"}}, {"OTHER", {"R1-1"}}},
         "GND: R1-1; ",
         "GND: R2-1; OTHER: R1-1; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNetList design;
        TestNetList file;
        Fill(design, c.design);
        Fill(file, c.file);
        design.PareDown(file);
        EXPECT_EQ(ReadBack(design), c.designLeft);
        EXPECT_EQ(ReadBack(file), c.fileLeft);
        EXPECT_EQ(design.Empty(), c.designLeft.empty());
        EXPECT_EQ(file.Empty(), c.fileLeft.empty());
    }
}

TEST(TestNetListTest, AListParedAgainstItselfIsEmptied) {
    TestNetList list;
    Fill(list, {{"GND", {"R1-1"}}, {"VCC", {"R1-2"}}});
    list.PareDown(list);
    EXPECT_TRUE(list.Empty());
}

// The replaced net is deleted (the leak checker of the sanitizer build sees one left over); the
// same net stored twice stays.
TEST(TestNetListTest, AddingANetOfTheSameNameReplacesAndFreesTheOld) {
    TestNetList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_FALSE(list.Found("GND"));
    list.AddSignal(NewNet({"GND", {"R1-1"}}));
    TestSignal* replacement = NewNet({"GND", {"C1-2"}});
    list.AddSignal(replacement);
    list.AddSignal(replacement);
    EXPECT_TRUE(list.Found("GND"));
    EXPECT_FALSE(list.Found("gnd"));
    EXPECT_FALSE(list.Found(nullptr));
    EXPECT_EQ(ReadBack(list), "GND: C1-2; ");
    EXPECT_THROW(list.AddSignal(nullptr), std::invalid_argument);
}

TEST(TestNetListTest, TheReportReadsBackAsTheNamesAndReferencesWritten) {
    TestNetList list;
    Fill(list,
         {{"Net with blanks", {"[1 2]U3-14", "R{1}-2", "J1-#3"}}, {"}", {"U1-1"}}, {"EMPTY", {}}});
    EXPECT_EQ(ReadBack(list), "EMPTY:; Net with blanks: J1-#3 R{1}-2 [1 2]U3-14; }: U1-1; ");
}

TEST(TestNetListTest, NetsAreEqualByReferencesAlone) {
    TestSignal a("A");
    TestSignal b("B");
    EXPECT_TRUE(a == b);
    a.AddPin("R1-1");
    EXPECT_TRUE(a != b);
    b.AddPin("R1-1");
    b.AddPin("R1-1");
    EXPECT_TRUE(a == b);
    b.AddPin("R1-2");
    a.AddPin("R1-3");
    a.PareDown(b);
    TestSignal onlyA("x");
    onlyA.AddPin("R1-3");
    TestSignal onlyB("y");
    onlyB.AddPin("R1-2");
    EXPECT_TRUE(a == onlyA);
    EXPECT_TRUE(b == onlyB);
}

// ---- Vias, found through the design's parts ----

const char* const kResistor = "Type R { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                              "Pin 2 { A A A 100 0 20 P } }";
const char* const kVia = "Type VIA20 { Pad A { Circle 30 } Pin 1 { A A A 0 0 12 P } }";

struct ViaBoard : PartBoard {
    ViaBoard() {
        AddType(kResistor);
        AddType(kVia);
        Place("Part R { Name R1 Loc { 0 0 } }");
        Place("Part R { Name R2 Loc { 500 0 } }");
        // A part named like a via whose type is not one, and a via named like a part.
        Place("Part R { Name VIA7 Loc { 1000 0 } }");
        Place("Part VIA20 { Name V1 Loc { 1500 0 } }");
        Place("Part VIA20 { Name VIA1 Loc { 2000 0 } }");
        Place("Part VIA20 { Name VIA1 Loc { 2500 0 } }", 2);
        Place("Part R { Name R9 Loc { 3000 0 } }", 3);
    }
    Part* Place(const std::string& text, int subDesign = 0) {
        Part* part = ReadPart(text, subDesign);
        design.AddPart(part);
        return part;
    }
};

TEST_F(PartTextTest, RemovingViasDropsTheReferencesOfViaPinsOnly) {
    ViaBoard board;
    TestSignal net("N");
    for (const char* reference : {"R1-1", "VIA1-1", "V1-1", "VIA7-1", "[2]VIA1-1", "[3]R9-2",
                                  "[3]VIA1-1", "VIA9-1", "R1-7", ""}) {
        net.AddPin(reference);
    }
    net.RemoveVias(board.design);
    TestSignal left("N");
    for (const char* reference : {"R1-1", "VIA7-1", "[3]R9-2", "[3]VIA1-1", "VIA9-1", "R1-7", ""}) {
        left.AddPin(reference);
    }
    EXPECT_TRUE(net == left);
}

TEST_F(PartTextTest, AViaPinInANetIsNeverADifference) {
    ViaBoard board;
    const auto pinOf = [&board](const char* part, const char* pin) {
        std::list<Pin*> pins;
        board.design.GatherNamedPins(std::string(part) + "-" + pin, {}, pins);
        EXPECT_EQ(pins.size(), 1u) << part << "-" << pin;
        return pins.front();
    };
    // The design's net holds a via pin the file does not list; the file lists another via.
    Signal ground("GND");
    for (Pin* pin : {pinOf("R1", "1"), pinOf("VIA1", "1"), pinOf("R2", "1")}) {
        ground.JustAppendPin(*pin);
    }
    TestNetList design;
    ground.AddToTestList(design);
    EXPECT_EQ(ReadBack(design), "GND: R1-1 R2-1; ");
    TestNetList file;
    Fill(file, {{"GND", {"R1-1", "R2-1", "V1-1"}}, {"VIAS", {"[2]VIA1-1"}}});
    design.RemoveVias(board.design);
    file.RemoveVias(board.design);
    design.PareDown(file);
    EXPECT_TRUE(design.Empty());
    // A net of via pins alone is left without references; with no net of the design left to
    // equal, it stays, but shows no via.
    EXPECT_EQ(ReadBack(file), "VIAS:; ");
}

} // namespace
