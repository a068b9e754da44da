// Tests of the part-list comparison: the design's side, reading the file's "Part" records (a name
// only where the record itself gives one, never past the record's own end), paring down and the
// report read back.
#include "parts/TestPartList.h"

#include "support/PartTextSupport.h"
#include "support/PlacedHandles.h"
#include "support/ReadErrorCheck.h"

#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "parts/TextPart.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using namespace parttext;
using readerror::Kind;

// A type with two pins, pins 1 and 2, so its parts count as ordinary parts on the design side.
const char* const kResistor = "Type R { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                              "Pin 2 { A A A 100 0 20 P } }";
// A one-pin type; VIA1 is placed with it, and the design-side test shows that part missing from
// the report.
const char* const kVia = "Type VIA20 { Pad A { Circle 30 } Pin 1 { A A A 0 0 12 P } }";

// The list's report as one string; an empty list gives "", which is what the cases compare against
// when nothing is left.
std::string Written(const TestPartList& list) {
    StringSave out;
    list.Write(out);
    return out.Text();
}

// Reads every "Part" record of the text into the list; each must leave its own "}" current.
void ReadAll(TestPartList& list, const std::string& text) {
    // The first ++token makes the first token current. The loop ends at the first token that is
    // not "Part", including the end of the text. Because each Read must leave its own "}" current,
    // the ++token at the loop's end moves to the next record. ASSERT_TRUE returns from ReadAll
    // only when it fails.
    CStringToken token(text.c_str());
    for (++token; token == "Part"; ++token) {
        list.Read(token);
        ASSERT_TRUE(token == "}");
    }
}

// A design with a resistor, a via, a void part and a text part, placed and deferred.
struct ListBoard : PartBoard {
    // R2 is deferred rather than placed and has no Loc. The text part is kept in the text field so
    // that AddAll can offer it to the list as well.
    ListBoard() {
        AddType(kResistor);
        AddType(kVia);
        design.AddPart(ReadPart("Part R { Name R1 Loc { 0 0 } }"));
        design.AddPart(ReadPart("Part VIA20 { Name VIA1 Loc { 500 0 } }"));
        design.AddPart(ReadPart("Part void { Name G1 Loc { 1000 0 } }"));
        design.AppendDeferredPart(*ReadPart("Part R { Name R2 }"));
        LayerReference silk('S', 0, &design.SilkLayerGroup());
        text = Keep(TextPart::NakedTextPart("T1", "Liberation Sans", silk, 50 * kMil, 300));
    }
    // The design's side as the comparison fills it.
    void AddAll(TestPartList& list) {
        // Every part is handed to Add: the placed parts, then the deferred ones, then the text
        // part. Add alone decides what is kept; vias and the text part are not.
        const std::list<PartPtr> placed = testsupport::PlacedHandles(design);
        for (const std::list<PartPtr>* side : {&placed, &design.DeferredParts()}) {
            for (const PartPtr& held : *side) {
                list.Add(*held.Ptr());
            }
        }
        list.Add(*text);
    }

    Part* text = nullptr;
};

// VIA1 and T1 were offered by AddAll but are absent from the report.
TEST_F(PartTextTest, TheDesignSideLeavesOutViasAndTextParts) {
    ListBoard board;
    TestPartList list;
    EXPECT_TRUE(list.Empty());
    board.AddAll(list);
    EXPECT_EQ(Written(list), "Part void { Name G1 ... }\n"
                             "Part R { Name R1 ... }\n"
                             "Part R { Name R2 ... }\n");
}

// PareDown removes the matched entries from both lists, so each case fills a fresh design list.
// For example, in "another type" the file's "C R1" does not match the design's "R R1", so both
// stay, while G1 and R2 match and are removed.
TEST_F(PartTextTest, ParingLeavesThePartsThatDifferOnBothSides) {
    struct Case {
        const char* name;
        std::string file;
        std::string designLeft;
        std::string fileLeft;
    };
    const Case cases[] = {
        {"the same parts, vias and text parts not in the file",
         "Part void { Name G1 } Part R { Name R1 } Part R { Name R2 }", "", ""},
        {"the same parts, void matching void, in another order",
         "Part R { Name R2 } Part void { Name G1 Loc { 0 0 } } Part R { Name R1 }", "", ""},
        {"the same name with another type stays on both sides",
         "Part void { Name G1 } Part C { Name R1 } Part R { Name R2 }", "Part R { Name R1 ... }\n",
         "Part C { Name R1 ... }\n"},
        {"types compare exactly", "Part VOID { Name G1 } Part R { Name R1 } Part r { Name R2 }",
         "Part void { Name G1 ... }\nPart R { Name R2 ... }\n",
         "Part VOID { Name G1 ... }\nPart r { Name R2 ... }\n"},
        {"parts of one side only", "Part R { Name R1 } Part R { Name R3 }",
         "Part void { Name G1 ... }\nPart R { Name R2 ... }\n", "Part R { Name R3 ... }\n"},
    };
    // The board is built once and shared by all cases; only the lists are rebuilt.
    ListBoard board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPartList design;
        board.AddAll(design);
        TestPartList file;
        ReadAll(file, c.file);
        design.PareDown(file);
        EXPECT_EQ(Written(design), c.designLeft);
        EXPECT_EQ(Written(file), c.fileLeft);
        EXPECT_EQ(file.Empty(), c.fileLeft.empty());
    }
}

// Each entry matches itself, so paring a list against itself leaves nothing.
TEST(TestPartListTest, AListParedAgainstItselfIsEmptied) {
    TestPartList list;
    ReadAll(list, "Part R { Name R1 } Part C { Name C1 }");
    list.PareDown(list);
    EXPECT_TRUE(list.Empty());
}

// Names and types with blanks or braces must be quoted when written so that reading them back
// gives the same report. Paring a fresh read of the original text against the read-back copy then
// empties both, which shows the entries are equal and not merely written alike.
TEST(TestPartListTest, TheWrittenReportReadsBack) {
    TestPartList list;
    ReadAll(list, "Part R0805 { Name \"LED 1\" } Part void { Name G1 } Part \"}\" { Name \"{\" }");
    const std::string written = Written(list);
    TestPartList again;
    ReadAll(again, written);
    EXPECT_EQ(Written(again), written);
    TestPartList other;
    ReadAll(other, "Part R0805 { Name \"LED 1\" } Part void { Name G1 } Part \"}\" { Name \"{\" }");
    other.PareDown(again);
    EXPECT_TRUE(other.Empty());
    EXPECT_TRUE(again.Empty());
}

// The record's own name, and nothing after the record: each text is followed by "Next", which
// must be the token after the "}" the reader leaves current.
TEST(TestPartListTest, ARecordGivesItsOwnNameAndEndsOnItsOwnBrace) {
    struct Case {
        const char* name;
        const char* text;
        std::string entered;
    };
    // Only a Name at the record's own level counts. A Name inside a SubPart, Pad or Pin block, or
    // a value that reads Name, enters nothing.
    const Case cases[] = {
        {"a name", "Part R { Name R1 Value 1k Loc { 0 0 } }", "Part R { Name R1 ... }\n"},
        {"a name after a Loc block", "Part R { Loc { 100 200 90 back } Name R7 }",
         "Part R { Name R7 ... }\n"},
        {"keywords in lower case", "part R { name r1 }", "Part R { Name r1 ... }\n"},
        {"no name", "Part R { Value 1k }", ""},
        {"no name, a Loc block", "Part R { Loc { 100 200 90 back } Value 1k }", ""},
        {"no name, label blocks", "Part R { Loc { 0 0 } NameData { 40 0 0 0 } }", ""},
        {"no name, a value that reads Name", "Part R { Value Name Loc { 0 0 } }", ""},
        {"a void part with named sub-parts and no name",
         "Part void { SubPart R { Name U7 Loc { 0 0 } } SubPart void { SubPart R { Name U9 } } }",
         ""},
        {"a void part named after its sub-parts",
         "Part void { SubPart R { Name U7 } Name G1 Loc { 0 0 } }", "Part void { Name G1 ... }\n"},
        {"a void part with a pin and a pad named Name",
         "Part void { Pad Name { Circle 50 } Pin Name { Name Name Name 0 0 20 P } Name G2 }",
         "Part void { Name G2 ... }\n"},
        {"an empty record", "Part R { }", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // " Next" follows the record so that a reader stopping past its own "}" would be caught.
        const std::string text = std::string(c.text) + " Next";
        CStringToken token(text.c_str());
        ++token;
        TestPartList list;
        list.Read(token);
        EXPECT_TRUE(token == "}");
        ++token;
        EXPECT_STREQ(token(), "Next");
        EXPECT_EQ(Written(list), c.entered);
    }
}

TEST(TestPartListTest, AMalformedRecordIsRefused) {
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"no type", "Part { Name R1 }", {Kind::syntax, 1, 6, "{"}},
        {"no brace", "Part R Name R1 }", {Kind::syntax, 1, 8, "Name"}},
        {"a brace for the name", "Part R { Name { } }", {Kind::syntax, 1, 15, "{"}},
        {"cut after the name", "Part R { Name R1", {Kind::read, 0, 0, ""}},
        {"cut after the name, in a Loc block",
         "Part R { Name R1 Loc { 0 0",
         {Kind::read, 0, 0, ""}},
        {"cut without a name", "Part R { Value 1k", {Kind::read, 0, 0, ""}},
        {"cut inside a Loc block without a name", "Part R { Loc { 0 0 }", {Kind::read, 0, 0, ""}},
        {"cut inside a sub-part", "Part void { SubPart R { Name U7 ", {Kind::read, 0, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPartList list;
        readerror::ExpectRefused(
            [&] {
                CStringToken token(c.text);
                ++token;
                list.Read(token);
            },
            c.refusal);
    }
}

TEST(TestPartListTest, EveryCutOfARecordIsRefused) {
    const std::string record =
        "Part R { Value 1k Loc { 10 20 90 back } NameData { 40 0 0 0 } Name R1 Note \"a b\" }";
    // Length 4 is the shortest prefix that is still "Part". The full record is never tried, so
    // every prefix lacks the closing brace, including cuts inside the quoted note. Each must be
    // refused, of any kind.
    for (std::size_t length = 4; length < record.size(); ++length) {
        const std::string cut = record.substr(0, length);
        SCOPED_TRACE(cut);
        TestPartList list;
        readerror::ExpectSomeRefusal([&] {
            CStringToken token(cut.c_str());
            ++token;
            list.Read(token);
        });
    }
}

} // namespace
