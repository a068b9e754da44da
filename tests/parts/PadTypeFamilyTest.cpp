// Tests of the pad families: the "Pad" record read and written, the family operations, and the
// container's tags and lookups.
#include "parts/PadTypeFamily.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include "support/PadFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int32_t kMil = 2540;

// A shape a test expects, or none.
struct Shape {
    char letter = ' ';
    int width = 0;
    int height = 0;
    int spacing = 0;
    double rotation = 0.0;

    const PadType* Get() const {
        return letter == ' ' ? nullptr
                             : PadType::BuildPad(letter, width, height, spacing, rotation);
    }
};
const Shape kNone;

// Reads one "Pad" record from the text into the family; the record's "}" is left current.
void Read(PadTypeFamily& family, const char* text) {
    CStringToken token(text);
    ++token;
    family.ReadPadDefinition(token);
    EXPECT_TRUE(token == "}");
}

std::string ShapeText(const PadType& shape) {
    StringSave out;
    out << shape;
    return out.Text();
}

std::string Written(const PadTypeFamily& family) {
    StringSave out;
    family.WritePadDefinition(out);
    return out.Text();
}

using PadTypeFamilyTest = PadTest;

TEST_F(PadTypeFamilyTest, ReadsPadRecords) {
    struct Case {
        const char* name;
        const char* text;
        const char* tag;
        Shape connected;
        Shape isolated;
        Shape thermal;
    };
    const Shape circle60{'C', 60 * kMil, 60 * kMil};
    const Case cases[] = {
        {"one shape for both", "Pad A { Circle 60 }", "A", circle60, circle60, kNone},
        {"two shapes, spacing for the isolated one",
         "Pad B { Connected Oval 80 40 Isolated Circle 50 Spacing 8 }",
         "B",
         {'O', 80 * kMil, 40 * kMil},
         {'C', 50 * kMil, 50 * kMil, 8 * kMil},
         kNone},
        {"a rotation for both",
         "Pad C { Rectangle 60 40 Rotation 30 }",
         "C",
         {'R', 60 * kMil, 40 * kMil, 0, 30},
         {'R', 60 * kMil, 40 * kMil, 0, 30},
         kNone},
        {"a rotation anywhere applies to every shape",
         "Pad C { Rotation 12.25 Connected Rectangle 60 40 Isolated Oval 50 30 }",
         "C",
         {'R', 60 * kMil, 40 * kMil, 0, 12.25},
         {'O', 50 * kMil, 30 * kMil, 0, 12.25},
         kNone},
        {"isolated never given", "Pad D { Connected Circle 50 }", "D", kNone, kNone, kNone},
        {"none", "Pad E { None }", "E", kNone, kNone, kNone},
        {"none after a shape",
         "Pad E { Circle 50 None Spacing 3 }",
         "E",
         {'C', 50 * kMil, 50 * kMil},
         {'C', 50 * kMil, 50 * kMil},
         kNone},
        {"only a thermal shape",
         "Pad F { Thermal Circle 90 Spacing 10 }",
         "F",
         kNone,
         kNone,
         {'C', 90 * kMil, 90 * kMil, 10 * kMil}},
        {"a zero side makes both zero",
         "Pad G { Oval 0 40 }",
         "G",
         {'O', 0, 0},
         {'O', 0, 0},
         kNone},
        {"all three, thermal rotated too",
         "Pad 12 { Thermal Hexagon 90 60 Spacing 10 Isolated Circle 50 Connected Circle 60 "
         "Rotation 45 }",
         "12",
         circle60,
         {'C', 50 * kMil, 50 * kMil},
         {'H', 90 * kMil, 60 * kMil, 10 * kMil, 45}},
        {"keywords in any case, unknown words passed over",
         "pad h { cOnNected circle 60 Bogus ISOLATED rectangle 1.5m 1m }",
         "h",
         circle60,
         {'R', 150000, 100000},
         kNone},
        {"a later shape word replaces the letter",
         "Pad K { Circle 60 Oval 60 40 }",
         "K",
         {'O', 60 * kMil, 40 * kMil},
         {'O', 60 * kMil, 40 * kMil},
         kNone},
        {"a quoted brace is a word", "Pad L { \"}\" Circle 60 }", "L", circle60, circle60, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadTypeFamily family;
        Read(family, c.text);
        EXPECT_EQ(family.Tag(), c.tag);
        EXPECT_EQ(family.PtConnected(), c.connected.Get());
        EXPECT_EQ(family.PtIsolated(), c.isolated.Get());
        EXPECT_EQ(family.PtThermal(), c.thermal.Get());
    }
}

TEST_F(PadTypeFamilyTest, ShapeTextReadsBackAsTheSameShape) {
    const Shape requests[] = {
        {'C', 60 * kMil, 60 * kMil, 8 * kMil, 0},  {'O', 80 * kMil, 40 * kMil, 0, 0},
        {'R', 60 * kMil, 40 * kMil, 3, 12.25},     {'H', 123457, 99, 1, 1.0 / 3.0},
        {'O', 80 * kMil, 40 * kMil, 0, -179.9999}, {'R', 7, 5, 0, 1e-300},
    };
    for (const Shape& request : requests) {
        const PadType* shape = request.Get();
        const std::string text = "Pad A { " + ShapeText(*shape) + "}";
        SCOPED_TRACE(text);
        CStringToken token(text.c_str());
        ++token;
        PadTypeFamily family;
        family.ReadPadDefinition(token);
        EXPECT_EQ(family.PtConnected(), shape);
        EXPECT_EQ(family.PtIsolated(), shape);
    }
}

TEST_F(PadTypeFamilyTest, ARecordWithoutAThermalShapeKeepsTheOneHeld) {
    PadTypeFamily family;
    Read(family, "Pad T { Thermal Circle 90 Spacing 10 }");
    const PadType* thermal = family.PtThermal();
    ASSERT_NE(thermal, nullptr);
    Read(family, "Pad U { Circle 60 }");
    EXPECT_EQ(family.PtThermal(), thermal);
    EXPECT_EQ(family.Tag(), "U");
}

TEST_F(PadTypeFamilyTest, AMissingTagOrBraceIsASyntaxErrorAtItsPosition) {
    struct Case {
        const char* name;
        const char* text;
        const char* token;
        int line;
        int column;
    };
    const Case cases[] = {
        {"a brace for the tag", "Pad { Circle 50 }", "{", 1, 5},
        {"no opening brace", "Pad A Circle", "Circle", 1, 7},
        {"no opening brace on the next line", "Pad A\n  Circle 50 }", "Circle", 2, 3},
        {"nothing after the tag", "Pad A", "", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadTypeFamily family;
        family.SetTag("before");
        CStringToken token(c.text);
        ++token;
        try {
            family.ReadPadDefinition(token);
            ADD_FAILURE() << "no error";
        } catch (const SyntaxError& error) {
            EXPECT_EQ(std::string(error.Message()), std::string("Syntax error at: ") + c.token);
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
        }
        EXPECT_EQ(family.Tag(), "before");
    }
}

TEST_F(PadTypeFamilyTest, BadValuesAreReadErrorsAtTheirPosition) {
    struct Case {
        const char* name;
        const char* text;
        const char* quoted;
        int column;
    };
    const Case cases[] = {
        {"a word for a diameter", "Pad A { Circle x }", "x", 16},
        {"one length of two", "Pad A { Oval 80 }", "}", 17},
        {"a word for a spacing", "Pad A { Circle 60 Spacing wide }", "wide", 27},
        {"a word for a rotation", "Pad A { Oval 80 40 Rotation half }", "half", 29},
        {"a rotation out of range", "Pad A { Oval 80 40 Rotation 1e999 }", "1e999", 29},
        {"a length out of range", "Pad A { Circle 99999999 }", "99999999", 16},
        {"a cut record", "Pad A { Circle 60 Spacing 8", "", 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadTypeFamily family;
        CStringToken token(c.text);
        ++token;
        try {
            family.ReadPadDefinition(token);
            ADD_FAILURE() << "no error";
        } catch (const SyntaxError&) {
            ADD_FAILURE() << "a syntax error instead of a read error";
        } catch (const ReadError& error) {
            EXPECT_NE(std::strstr(error.Message(), c.quoted), nullptr) << error.Message();
            EXPECT_EQ(error.Line(), 1);
            EXPECT_EQ(error.Column(), c.column);
        }
        EXPECT_EQ(family.PtConnected(), nullptr);
        EXPECT_EQ(family.Tag(), "");
    }
}

TEST_F(PadTypeFamilyTest, EveryTruncationOfARecordIsAReadError) {
    const std::string text = "Pad B {\n  Connected Oval 80 40 Spacing 2\n  Isolated Circle 50 "
                             "Rotation 12.25\n  Thermal Hexagon 90 60 Spacing 10\n}";
    for (std::size_t length = 0; length < text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        SCOPED_TRACE(prefix);
        PadTypeFamily family;
        family.SetTag("before");
        CStringToken token(prefix.c_str());
        ++token;
        try {
            family.ReadPadDefinition(token);
            ADD_FAILURE() << "a cut-off record was taken";
        } catch (const ReadError& error) {
            EXPECT_GE(error.Line(), 1);
            EXPECT_GE(error.Column(), 1);
        }
        EXPECT_EQ(family.Tag(), "before");
        EXPECT_EQ(family.PtConnected(), nullptr);
        EXPECT_EQ(family.PtThermal(), nullptr);
    }
    PadTypeFamily family;
    CStringToken token(text.c_str());
    ++token;
    family.ReadPadDefinition(token);
    EXPECT_NE(family.PtThermal(), nullptr);
}

TEST_F(PadTypeFamilyTest, ACutBodyNamesWhereTheTextEnds) {
    PadTypeFamily family;
    CStringToken token("Pad A {\n  Circle 60");
    ++token;
    try {
        family.ReadPadDefinition(token);
        ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
        EXPECT_STREQ(error.Message(), "Read Error: the text ends inside a block");
        EXPECT_EQ(error.Line(), 2);
        EXPECT_EQ(error.Column(), 10);
    }
}

TEST_F(PadTypeFamilyTest, WritesPadRecords) {
    struct Case {
        const char* name;
        const char* tag;
        Shape isolated;
        Shape connected;
        bool withThermal;
        const char* text;
        // The text written again after reading it back: a half pair reads back as no pair.
        const char* again;
    };
    const Shape circle60{'C', 60 * kMil, 60 * kMil};
    const Case cases[] = {
        {"one shape", "A", circle60, circle60, false, "Pad A { Circle 60 }\n",
         "Pad A { Circle 60 }\n"},
        {"two shapes",
         "B",
         {'C', 50 * kMil, 50 * kMil, 8 * kMil},
         {'O', 80 * kMil, 40 * kMil},
         false,
         "Pad B { Connected Oval 80 40 Isolated Circle 50 Spacing 8 }\n",
         "Pad B { Connected Oval 80 40 Isolated Circle 50 Spacing 8 }\n"},
        {"rotated",
         "C",
         {'R', 60 * kMil, 40 * kMil, 0, 30},
         {'R', 60 * kMil, 40 * kMil, 0, 30},
         false,
         "Pad C { Rectangle 60 40 Rotation 30 }\n",
         "Pad C { Rectangle 60 40 Rotation 30 }\n"},
        {"the thermal shape is not written", "F", circle60, circle60, true, "Pad F { Circle 60 }\n",
         "Pad F { Circle 60 }\n"},
        {"no shapes", "E", kNone, kNone, false, "Pad E { None }\n", "Pad E { None }\n"},
        {"no isolated shape", "D", kNone, circle60, false,
         "Pad D { Connected Circle 60 Isolated None }\n", "Pad D { None }\n"},
        {"no connected shape", "D", circle60, kNone, false,
         "Pad D { Connected None Isolated Circle 60 }\n", "Pad D { None }\n"},
        {"a tag that needs quotes", "a b", circle60, circle60, false, "Pad \"a b\" { Circle 60 }\n",
         "Pad \"a b\" { Circle 60 }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadTypeFamily family(c.isolated.Get(), c.connected.Get());
        family.SetTag(c.tag);
        if (c.withThermal) {
            family.CompleteThermal(30 * kMil);
            ASSERT_NE(family.PtThermal(), nullptr);
        }
        EXPECT_EQ(Written(family), c.text);

        PadTypeFamily back;
        Read(back, c.text);
        EXPECT_EQ(back.Tag(), c.tag);
        EXPECT_EQ(back.PtThermal(), nullptr);
        EXPECT_EQ(Written(back), c.again);
        if (family.Nonzero()) {
            EXPECT_EQ(back.PtConnected(), family.PtConnected());
            EXPECT_EQ(back.PtIsolated(), family.PtIsolated());
        }
    }
}

TEST_F(PadTypeFamilyTest, Nonzero) {
    struct Case {
        const char* name;
        Shape isolated;
        Shape connected;
        bool nonzero;
    };
    const Case cases[] = {
        {"both set", {'C', 50, 50}, {'O', 80, 40}, true},
        {"one dot each way", {'R', 1, 1}, {'R', 1, 1}, true},
        {"zero-sized isolated", {'R', 0, 0}, {'O', 80, 40}, false},
        {"zero-sized connected", {'C', 50, 50}, {'H', 0, 40}, false},
        {"no isolated", kNone, {'O', 80, 40}, false},
        {"no connected", {'C', 50, 50}, kNone, false},
        {"none", kNone, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PadTypeFamily(c.isolated.Get(), c.connected.Get()).Nonzero(), c.nonzero);
    }
}

TEST_F(PadTypeFamilyTest, EqualityComparesThePairByValue) {
    struct Case {
        const char* name;
        Shape aIsolated;
        Shape aConnected;
        Shape bIsolated;
        Shape bConnected;
        bool equal;
    };
    const Shape circle{'C', 50, 50};
    const Shape oval{'O', 80, 40};
    const Case cases[] = {
        {"same pair", circle, oval, circle, oval, true},
        {"pair swapped", circle, oval, oval, circle, false},
        {"another isolated shape", circle, oval, {'C', 51, 51}, oval, false},
        {"another connected spacing", circle, oval, circle, {'O', 80, 40, 1}, false},
        {"both without shapes", kNone, kNone, kNone, kNone, true},
        {"one without an isolated shape", kNone, oval, circle, oval, false},
        {"the other without one", circle, oval, kNone, oval, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadTypeFamily a(c.aIsolated.Get(), c.aConnected.Get());
        const PadTypeFamily b(c.bIsolated.Get(), c.bConnected.Get());
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
    }
    // Tags and thermal shapes play no part.
    PadTypeFamily a(circle.Get(), oval.Get());
    PadTypeFamily b = a;
    a.SetTag("A");
    b.SetTag("B");
    b.CompleteThermal(10);
    EXPECT_TRUE(a == b);
}

TEST_F(PadTypeFamilyTest, TurningAQuarterAndCompletingTheThermalShape) {
    struct Case {
        const char* name;
        Shape isolated;
        Shape connected;
        Shape turnedIsolated;
        Shape turnedConnected;
        Shape thermal; // after CompleteThermal(10 mil) on the untouched family
    };
    const Case cases[] = {
        {"rectangle and oval",
         {'R', 60 * kMil, 40 * kMil},
         {'O', 80 * kMil, 30 * kMil},
         {'R', 40 * kMil, 60 * kMil},
         {'O', 30 * kMil, 80 * kMil},
         {'R', 70 * kMil, 50 * kMil, 10 * kMil}},
        {"spacing kept, rotation dropped",
         {'H', 60 * kMil, 40 * kMil, 5, 30},
         {'H', 60 * kMil, 40 * kMil, 5, 30},
         {'H', 40 * kMil, 60 * kMil, 5},
         {'H', 40 * kMil, 60 * kMil, 5},
         {'H', 70 * kMil, 50 * kMil, 10 * kMil}},
        {"circle",
         {'C', 50 * kMil, 50 * kMil},
         {'C', 50 * kMil, 50 * kMil},
         {'C', 50 * kMil, 50 * kMil},
         {'C', 50 * kMil, 50 * kMil},
         {'C', 60 * kMil, 60 * kMil, 10 * kMil}},
        {"only a connected shape",
         kNone,
         {'R', 60 * kMil, 40 * kMil},
         kNone,
         {'R', 40 * kMil, 60 * kMil},
         kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadTypeFamily turned(c.isolated.Get(), c.connected.Get());
        turned.Rotate90();
        EXPECT_EQ(turned.PtIsolated(), c.turnedIsolated.Get());
        EXPECT_EQ(turned.PtConnected(), c.turnedConnected.Get());

        PadTypeFamily completed(c.isolated.Get(), c.connected.Get());
        completed.CompleteThermal(10 * kMil);
        EXPECT_EQ(completed.PtThermal(), c.thermal.Get());
        // A thermal shape once set stays.
        const PadType* thermal = completed.PtThermal();
        completed.CompleteThermal(20 * kMil);
        EXPECT_EQ(completed.PtThermal(), thermal);
    }
}

TEST_F(PadTypeFamilyTest, TheContainerFindsFamiliesByTag) {
    PadTypeFamilyContainer container;
    const PadType* circle = PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0);
    const PadType* oval = PadType::BuildPad('O', 80 * kMil, 40 * kMil, 0, 0);
    const PadType* empty = PadType::BuildPad('R', 0, 0, 0, 0);
    const auto add = [&container](const char* tag, const PadType* isolated,
                                  const PadType* connected) {
        PadTypeFamily family(isolated, connected);
        family.SetTag(tag);
        family.CompleteThermal(5);
        container.AddPadTypeFamily(family);
    };
    add("A", circle, circle);
    add("B", circle, oval);
    add("Z", empty, oval);
    add("A", oval, oval); // no duplicate check: the first "A" is found
    add("AA", oval, circle);

    struct Case {
        const char* tag;
        const PadType* isolated; // null: no family found
        const PadType* connected;
    };
    const Case cases[] = {
        {"A", circle, circle},   {"B", circle, oval},     {"AA", oval, circle},
        {"Z", nullptr, nullptr}, {"a", nullptr, nullptr}, {"C", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const PadTypeFamily* found = container.GetPadTypeFamily(c.tag);
        if (c.isolated == nullptr) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Tag(), c.tag);
        EXPECT_EQ(found->PtIsolated(), c.isolated);
        EXPECT_EQ(found->PtConnected(), c.connected);
        EXPECT_EQ(found->PtThermal(), nullptr);
    }

    EXPECT_TRUE(container.Contains(PadTypeFamily(circle, oval)));
    EXPECT_TRUE(container.Contains(PadTypeFamily(oval, circle)));
    EXPECT_FALSE(container.Contains(PadTypeFamily(oval, empty)));
    EXPECT_FALSE(container.Contains(PadTypeFamily(circle, nullptr)));
    EXPECT_EQ(container.Tag(nullptr), "0");
    EXPECT_EQ(PadTypeFamilyContainer::zeroString, "0");

    StringSave out;
    container.WritePadTypes(out);
    EXPECT_EQ(out.Text(), "Pad A { Circle 60 }\n"
                          "Pad B { Connected Oval 80 40 Isolated Circle 60 }\n"
                          "Pad Z { Connected Oval 80 40 Isolated Rectangle 0 0 }\n"
                          "Pad A { Oval 80 40 }\n"
                          "Pad AA { Connected Circle 60 Isolated Oval 80 40 }\n");
}

TEST_F(PadTypeFamilyTest, TagsPastZ) {
    struct Case {
        int index;
        const char* tag;
    };
    const Case cases[] = {
        {0, "A"},   {1, "B"},   {25, "Z"},   {26, "AA"},   {27, "AB"},
        {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {18277, "ZZZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PadTypeFamilyContainer::NthTag(c.index), c.tag);
    }
    std::set<std::string> seen;
    for (int index = 0; index < 20000; ++index) {
        const std::string tag = PadTypeFamilyContainer::NthTag(index);
        ASSERT_TRUE(seen.insert(tag).second) << tag;
        ASSERT_EQ(tag.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << tag;
    }
    EXPECT_EQ(seen.count("0") + seen.count("error") + seen.count("{") + seen.count("}"), 0U);

    // Written and read back, such tags name their families.
    const PadType* circle = PadType::BuildPad('C', 50 * kMil, 50 * kMil, 0, 0);
    StringSave out;
    for (int index : {25, 26, 27, 702}) {
        PadTypeFamily family(
            circle, PadType::BuildPad('C', (50 + index) * kMil, (50 + index) * kMil, 0, 0));
        family.SetTag(PadTypeFamilyContainer::NthTag(index));
        family.WritePadDefinition(out);
    }
    const std::string text = out.Text();
    CStringToken token(text.c_str());
    PadTypeFamilyContainer container;
    for (++token; token == "Pad"; ++token) {
        PadTypeFamily family;
        family.ReadPadDefinition(token);
        container.AddPadTypeFamily(family);
    }
    for (int index : {25, 26, 27, 702}) {
        SCOPED_TRACE(index);
        const PadTypeFamily* found =
            container.GetPadTypeFamily(PadTypeFamilyContainer::NthTag(index));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->PtConnected()->Width(), (50 + index) * kMil);
    }
}

TEST_F(PadTypeFamilyTest, PinPadsGetTagsInOrderOncePerPair) {
    const PadType* circle = PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0);
    const PadType* oval = PadType::BuildPad('O', 80 * kMil, 40 * kMil, 0, 0);
    auto pad = [](const PadType* isolated, const PadType* connected) {
        auto made = std::make_unique<PinPeg>();
        made->SetIsolatedPadType(isolated);
        made->SetConnectedPadType(connected);
        return made;
    };
    const auto round = pad(circle, circle);
    const auto mixed = pad(circle, oval);
    const auto roundAgain = pad(circle, circle);
    const auto swapped = pad(oval, circle);
    const auto unknown = pad(oval, oval);
    // The plane pad plays no part in the pair.
    roundAgain->SetPlanePadType(oval);

    PadTypeFamilyContainer container;
    for (const auto& each : {round.get(), mixed.get(), roundAgain.get(), swapped.get()}) {
        container.AddPadTypeFamily(*each);
    }
    EXPECT_EQ(container.Tag(round.get()), "A");
    EXPECT_EQ(container.Tag(roundAgain.get()), "A");
    EXPECT_EQ(container.Tag(mixed.get()), "B");
    EXPECT_EQ(container.Tag(swapped.get()), "C");
    EXPECT_EQ(container.Tag(unknown.get()), "error");
    EXPECT_EQ(container.Tag(nullptr), "0");

    StringSave out;
    container.WritePadTypes(out);
    EXPECT_EQ(out.Text(), "Pad A { Circle 60 }\n"
                          "Pad B { Connected Oval 80 40 Isolated Circle 60 }\n"
                          "Pad C { Connected Circle 60 Isolated Oval 80 40 }\n");
}

} // namespace
