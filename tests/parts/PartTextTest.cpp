// Tests of the part records: "Type" and "Part" (with "SubPart") read and written, their refusals,
// and the pin and pad changes given relative to a part.
#include "parts/Part.h"

#include "support/PartTextSupport.h"
#include "support/ReadErrorCheck.h"

#include "design/Design.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <list>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace parttext;
using readerror::ExpectRefused;
using readerror::ExpectSomeRefusal;
using readerror::Kind;

// The text of a message of the string lists.
std::string Text(int list, int item) {
    return std::string(GetIndString(list, item));
}

// A two-pad part type: labels, a silk outline, a note and a pick point.
const char* const kResistor = "Type R0805 {\n"
                              "Note \"thick film\"\n"
                              "NameData { 40 -50 60 0 }\n"
                              "ValueData { 30 -50 -90 0 Center }\n"
                              "PickLocation { 5 -5 }\n"
                              "Pad A { Rectangle 50 60 }\n"
                              "Pin 1 { A 0 0 -40 0 0 U }\n"
                              "Pin 2 { A 0 0 40 0 0 U }\n"
                              "Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
                              "}\n";

// A one-pin via type.
const char* const kVia = "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }";

// A text read, and the text written back (left empty where a test checks only that the text
// reads back as it was written).
struct WrittenCase {
    const char* name;
    const char* text;
    const char* written;
};

// A text refused, and the refusal: its kind, line, column and message.
struct RefusedCase {
    const char* name;
    const char* text;
    readerror::Refusal refusal;
};

// Reads a type, writes it, reads the text written and writes that again: the two texts agree.
std::string TypeRoundTrip(PartBoard& board, const std::string& text) {
    Part* type = board.Keep(ReadType(text, board.design));
    const std::string written = TypeText(*type);
    Part* again = board.Keep(ReadType(written, board.design));
    EXPECT_EQ(TypeText(*again), written);
    EXPECT_TRUE(*again == *type);
    return written;
}

// Reads a placed part, writes it, reads that and writes it again: the two texts agree.
std::string PartRoundTrip(PartBoard& board, const std::string& text) {
    Part* part = board.ReadPart(text);
    const std::string written = PartText(*part);
    Part* again = board.ReadPart(written);
    EXPECT_EQ(PartText(*again), written);
    return written;
}

// ---- "Type" ----

TEST_F(PartTextTest, TypeRecordsReadAndWriteBack) {
    const WrittenCase cases[] = {
        {"note, both labels, pick location, pads, pins and silk", kResistor,
         "Type R0805 {\n"
         "Note \"thick film\" \n"
         "NameData { 40 -50 60 0 }\n"
         "ValueData { 30 -50 -90 0 Center }\n"
         "PickLocation { 5 -5 }\n"
         "Pad A { Rectangle 50 60 }\n"
         "Pin 1 { A 0 0 -40 0 0 U }\n"
         "Pin 2 { A 0 0 40 0 0 U }\n"
         "Path Silk\n"
         "{ -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
         "}\n\n"},
        {"a web on every layer word",
         "Type W {"
         " Path Front { 0 0 1 0 } Path Inner { 0 0 2 0 }"
         " Path Back { 0 0 3 0 } Path All { 0 0 4 0 }"
         " FloodPath Outer { 0 0 5 0 5 5 } Path Silk { 0 0 6 0 }"
         " Path BackSilk { 0 0 7 0 } Path FrontAux { 0 0 8 0 }"
         " Path BackAux { 0 0 9 0 } Path FrontMask { 0 0 10 0 }"
         " Path BackMask { 0 0 11 0 } }",
         "Type W {\n"
         "NameData { 0 0 0 0 }\n"
         "ValueData { 0 0 0 0 }\n"
         "Path Front\n{ 0 0 1 0 }\nPath Inner\n{ 0 0 2 0 }\n"
         "Path Back\n{ 0 0 3 0 }\nPath All\n{ 0 0 4 0 }\n"
         "FloodPath Outer\n{ 0 0 5 0 5 5 }\nPath Silk\n{ 0 0 6 0 }\n"
         "Path BackSilk\n{ 0 0 7 0 }\nPath FrontAux\n{ 0 0 8 0 }\n"
         "Path BackAux\n{ 0 0 9 0 }\nPath FrontMask\n{ 0 0 10 0 }\n"
         "Path BackMask\n{ 0 0 11 0 }\n"
         "}\n\n"},
        {"layer words in any case", "Type W { path front { 0 0 1 0 } PATH BACKSILK { 0 0 2 0 } }",
         ""},
        {"an empty web definition adds nothing", "Type E { Path Front { } Path Silk { 1 1 2 2 } }",
         ""},
        {"a note of blanks reads back", "Type B { Note \"   \" Pin 1 { 0 0 0 0 0 0 U } }",
         "Type B {\n"
         "Note \"   \" \n"
         "NameData { 0 0 0 0 }\n"
         "ValueData { 0 0 0 0 }\n"
         "Pin 1 { 0 0 0 0 0 0 U }\n"
         "}\n\n"},
        {"a branched web", "Type T { Path Silk { 0 0 { 5 5 } W 4 10 0 20 0 } }", ""},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        const std::string written = TypeRoundTrip(board, c.text);
        if (*c.written != '\0') {
            EXPECT_EQ(written, c.written);
        }
    }
}

TEST_F(PartTextTest, TypeWebsCarryTheirLayerWordsMasks) {
    PartBoard board;
    Part* read = board.Keep(
        ReadType("Type W { Path Front { 0 0 1 0 } Path Inner { 0 0 1 0 } Path Back { 0 0 1 0 }"
                 " Path All { 0 0 1 0 } FloodPath Outer { 0 0 1 0 } Path Silk { 0 0 1 0 }"
                 " Path BackSilk { 0 0 1 0 } Path FrontAux { 0 0 1 0 } Path BackAux { 0 0 1 0 }"
                 " Path FrontMask { 0 0 1 0 } Path BackMask { 0 0 1 0 } Path Front { } }",
                 board.design));
    struct Layer {
        char type;
        int mask;
        bool flood;
    };
    const Layer expected[] = {{'L', 1, false}, {'L', 2, false}, {'L', 4, false}, {'L', 7, false},
                              {'L', 5, true},  {'S', 1, false}, {'S', 4, false}, {'A', 1, false},
                              {'A', 4, false}, {'M', 1, false}, {'M', 4, false}};
    // As read, and as read back from the text the type writes.
    Part* readBack = board.Keep(ReadType(TypeText(*read), board.design));
    for (Part* type : {read, readBack}) {
        SCOPED_TRACE(type == read ? "read" : "read back");
        ASSERT_EQ(type->WebCount(), 11);
        auto web = type->Webs().begin();
        for (const Layer& layer : expected) {
            SCOPED_TRACE(std::string(1, layer.type) + std::to_string(layer.mask));
            EXPECT_EQ((*web)->MyLayerReference().LayerType(), layer.type);
            EXPECT_EQ((*web)->MyLayerReference().GetLayerID(), layer.mask);
            EXPECT_EQ((*web)->Flood(), layer.flood);
            EXPECT_EQ((*web)->MyPart(), type);
            ++web;
        }
    }
}

TEST_F(PartTextTest, TypeWithSubPartsReadsAndWritesBack) {
    PartBoard board;
    board.AddType(kVia);
    const std::string text = "Type GROUP {\n"
                             "SubPart VIA { Name V1 Loc { 100 50 90 back } }\n"
                             "SubPart void { Name S Loc { -20 0 }\n"
                             "Pad A { Circle 30 } Pin 9 { A 0 0 -20 0 0 U }\n"
                             "Path Silk { -30 -10 -10 -10 } }\n"
                             "}\n";
    const std::string written = TypeRoundTrip(board, text);
    Part* type = board.Keep(ReadType(written, board.design));
    ASSERT_EQ(type->SubParts().size(), 2u);
    const Part* via = type->SubParts().front().Ptr();
    const Part* free = type->SubParts().back().Ptr();
    // A typed sub-part of a type is a bare placement of its type: no pins of its own.
    EXPECT_EQ(via->PartTemplate(), board.design.GetLibraryPart("VIA"));
    EXPECT_EQ(via->PinCount(), 0);
    EXPECT_EQ(via->Origin(), Peg(100 * kMil, 50 * kMil));
    EXPECT_EQ(via->Rotation(), 90.0);
    EXPECT_FALSE(via->FrontSide());
    EXPECT_FALSE(via->IsDeferred());
    EXPECT_EQ(via->Parent(), type);
    // A void sub-part carries its own template pins and role-mask webs.
    EXPECT_EQ(free->PartTemplate(), nullptr);
    EXPECT_EQ(free->PinCount(), 1);
    ASSERT_EQ(free->WebCount(), 1);
    EXPECT_EQ(free->Webs().front()->MyLayerReference().LayerType(), 'S');
    EXPECT_NE(written.find("SubPart VIA { Name V1 Loc { 100 50 90 back }\n}\n"), std::string::npos)
        << written;
}

// ---- "Part" ----

TEST_F(PartTextTest, PlacedPartsWriteTheirLocationAndRotation) {
    const WrittenCase cases[] = {
        {"no Loc: stays deferred and writes none", "Part R0805 { Name R1 Value 10k }",
         "Part R0805 { Name R1 Value 10k }\n"},
        {"540 is written 180", "Part R0805 { Name R2 Loc { 100 200 540 } }",
         "Part R0805 { Name R2 Loc { 100 200 180 }\n}\n"},
        {"-190 is written 170", "Part R0805 { Loc { 0 0 -190 } }",
         "Part R0805 { Loc { 0 0 170 }\n}\n"},
        {"-180 stays -180", "Part R0805 { Loc { 0 0 -180 } }",
         "Part R0805 { Loc { 0 0 -180 }\n}\n"},
        {"360 writes no number", "Part R0805 { Loc { 1 2 360 } }", "Part R0805 { Loc { 1 2 }\n}\n"},
        {"1e300 is whole turns: no number", "Part R0805 { Loc { 1 2 1e300 } }",
         "Part R0805 { Loc { 1 2 }\n}\n"},
        {"1e299 ends at -144", "Part R0805 { Loc { 1 2 1e299 } }",
         "Part R0805 { Loc { 1 2 -144 }\n}\n"},
        {"-720 writes no number", "Part R0805 { Loc { 1 2 -720 } }",
         "Part R0805 { Loc { 1 2 }\n}\n"},
        {"the back side", "Part R0805 { Loc { 1 2 Back } }", "Part R0805 { Loc { 1 2 back }\n}\n"},
        {"the side word before the rotation", "Part R0805 { Loc { 1 2 back 90 } }",
         "Part R0805 { Loc { 1 2 90 back }\n}\n"},
        {"the side word after the rotation", "Part R0805 { Loc { 1 2 90 back } }",
         "Part R0805 { Loc { 1 2 90 back }\n}\n"},
        {"the last rotation wins", "Part R0805 { Loc { 1 2 30 45 } }",
         "Part R0805 { Loc { 1 2 45 }\n}\n"},
        {"the last side wins", "Part R0805 { Loc { 1 2 Back Front } }",
         "Part R0805 { Loc { 1 2 }\n}\n"},
        {"locked, with sub-designs", "Part R0805 { Name R3 SubDesign \"1 2\" Locked }",
         "Part R0805 { Name R3 SubDesign \"1 2\" Locked }\n"},
        {"a note reads back", "Part R0805 { Name R4 Note \"hand fitted\" Loc { 0 0 } }",
         "Part R0805 { Name R4 Note \"hand fitted\" Loc { 0 0 }\n}\n"},
        {"a blank name reads back, an empty value is not written",
         "Part R0805 { Name \" \" Value \"\" Loc { 0 0 } }",
         "Part R0805 { Name \" \" Loc { 0 0 }\n}\n"},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        board.AddType(kResistor);
        EXPECT_EQ(PartRoundTrip(board, c.text), c.written);
    }
}

TEST_F(PartTextTest, TheSideWordMayStandEitherSideOfTheRotation) {
    PartBoard board;
    board.AddType(kResistor);
    Part* before = board.ReadPart("Part R0805 { Loc { 300 -100 Back 30 } }");
    Part* after = board.ReadPart("Part R0805 { Loc { 300 -100 30 Back } }");
    EXPECT_TRUE(*before == *after);
    EXPECT_FALSE(before->FrontSide());
    EXPECT_EQ(before->Rotation(), 30.0);
    EXPECT_EQ(before->Origin(), Peg(300 * kMil, -100 * kMil));
    // Flipped, then turned: the pads of the back-side part lie on the back copper layer, mirrored
    // and turned about the origin.
    const Pin* first = before->Pins().front();
    EXPECT_EQ(first->PegOnLayerNumber(3)->MyLayerReference().GetLayerID(), 3);
    const Peg expected(Peg(300 * kMil, -100 * kMil)
                           .Offset(std::lrint(40 * kMil * std::cos(30 * std::numbers::pi / 180)),
                                   std::lrint(40 * kMil * std::sin(30 * std::numbers::pi / 180))));
    EXPECT_LE(first->Position().DistanceTo(expected), 1.0);
}

TEST_F(PartTextTest, LabelBlocksAreWrittenOnlyWhereTheyLeaveTheTypesPlace) {
    PartBoard board;
    board.AddType(kResistor);
    struct Case {
        const char* name;
        const char* loc;
    };
    const Case cases[] = {
        {"front", "Loc { 100 100 }"},
        {"turned", "Loc { 100 100 90 }"},
        {"back", "Loc { 100 100 back }"},
        {"back and turned", "Loc { -250 75 33.5 back }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part* part = board.ReadPart(std::string("Part R0805 { Name R1 ") + c.loc + " }");
        const std::string plain = PartText(*part);
        EXPECT_EQ(plain.find("NameData"), std::string::npos) << plain;
        EXPECT_EQ(plain.find("ValueData"), std::string::npos) << plain;

        // Only the justification changes (as renaming a part does): the block is written, and the
        // part read from it has the justification back.
        part->MyNameData().SetJustification(3);
        const std::string justified = PartText(*part);
        EXPECT_NE(justified.find("NameData"), std::string::npos) << justified;
        EXPECT_NE(justified.find("Right"), std::string::npos) << justified;
        EXPECT_EQ(justified.find("ValueData"), std::string::npos) << justified;
        Part* again = board.ReadPart(justified);
        EXPECT_EQ(again->MyNameData().Justification(), 3);
        EXPECT_TRUE(again->MyNameData() == part->MyNameData());

        // A label moved by hand is written and read back where it is.
        part->MyValueData().MoveBy(Peg(kMil, 0));
        const std::string moved = PartText(*part);
        EXPECT_NE(moved.find("ValueData"), std::string::npos) << moved;
        Part* third = board.ReadPart(moved);
        EXPECT_TRUE(third->MyValueData() == part->MyValueData());
    }
}

TEST_F(PartTextTest, ALabelBlockBeforeLocIsMovedByIt) {
    // The reader takes the record in its written order; the writer always writes "Loc" first.
    PartBoard board;
    board.AddType(kResistor);
    Part* before = board.ReadPart("Part R0805 { NameData { 40 10 0 0 } Loc { 100 0 } }");
    Part* after = board.ReadPart("Part R0805 { Loc { 100 0 } NameData { 40 10 0 0 } }");
    EXPECT_EQ(before->MyNameData().Position(), Peg(110 * kMil, 0));
    EXPECT_EQ(after->MyNameData().Position(), Peg(10 * kMil, 0));
}

TEST_F(PartTextTest, AVoidPartIsWrittenInFull) {
    PartBoard board;
    const std::string text = "Part void { Name G1 Value \"two pins\" Loc { 1000 500 }\n"
                             "NameData { 50 1000 600 0 }\n"
                             "ValueData { 40 1000 400 0 Right }\n"
                             "Pad A { Circle 60 }\n"
                             "Pad B { Rectangle 40 80 }\n"
                             "Pin 1 { A A A 950 500 32 P }\n"
                             "Pin 2 { B 0 0 1050 500 0 U NM }\n"
                             "Path S 1 { 900 450 W 10 1100 450 1100 550 }\n"
                             "FloodPath L 2 { 0 0 100 0 100 100 0 0 }\n"
                             "}\n";
    const std::string written = PartRoundTrip(board, text);
    Part* part = board.ReadPart(written);
    EXPECT_EQ(part->PartTemplate(), nullptr);
    EXPECT_EQ(part->Name(), "G1");
    EXPECT_EQ(part->Value(), "two pins");
    ASSERT_EQ(part->PinCount(), 2);
    EXPECT_EQ(part->Pins().front()->HoleSize(), 32 * kMil);
    EXPECT_EQ(part->Pins().front()->StackSize(), 4);
    EXPECT_FALSE(part->Pins().back()->SolderMask());
    ASSERT_EQ(part->WebCount(), 2);
    EXPECT_EQ(part->Webs().front()->MyLayerReference().LayerType(), 'S');
    EXPECT_FALSE(part->Webs().front()->Flood());
    EXPECT_EQ(part->Webs().back()->MyLayerReference().GetLayerID(), 1);
    EXPECT_TRUE(part->Webs().back()->Flood());
    EXPECT_EQ(part->MyValueData().Justification(), 3);
    EXPECT_EQ(part->NameLayerReference().LayerType(), 'S');
    for (const char* piece :
         {"Pad A", "Pin 1", "Pin 2", "Path S 1", "FloodPath L 2", "NameData", "ValueData"}) {
        EXPECT_NE(written.find(piece), std::string::npos) << piece << " in\n" << written;
    }
}

TEST_F(PartTextTest, APartOfAKnownTypeWritesNoneOfItsContent) {
    PartBoard board;
    board.AddType(kResistor);
    Part* part = board.ReadPart("Part R0805 { Name R1 Loc { 0 0 } }");
    EXPECT_EQ(part->PinCount(), 2);
    EXPECT_EQ(part->WebCount(), 1);
    EXPECT_EQ(PartText(*part), "Part R0805 { Name R1 Loc { 0 0 }\n}\n");
}

TEST_F(PartTextTest, AGroupWritesItsSubPartsWithTheirTypes) {
    PartBoard board;
    board.AddType(kResistor);
    board.AddType(kVia);
    const std::string written = PartRoundTrip(
        board, "Part void { Name G Loc { 0 0 }\n"
               "SubPart R0805 { Name R1 Loc { 100 0 } }\n"
               "SubPart VIA { Name V1 Loc { 200 0 } }\n"
               "SubPart void { Name X Loc { 300 0 } SubPart VIA { Name V2 Loc { 300 0 } } } }\n");
    Part* group = board.ReadPart(written);
    ASSERT_EQ(group->SubParts().size(), 3u);
    const Part* resistor = group->SubParts().front().Ptr();
    EXPECT_EQ(resistor->PartTemplate(), board.design.GetLibraryPart("R0805"));
    // Outside a type, a typed sub-part is a full instance of it.
    EXPECT_EQ(resistor->PinCount(), 2);
    EXPECT_EQ(resistor->Pins().front()->StackSize(), 4);
    EXPECT_EQ(group->SubParts().back()->SubParts().size(), 1u);
}

TEST_F(PartTextTest, SubDesignIndicesAreReadAndTheReadersIndexAppended) {
    PartBoard board;
    board.AddType(kResistor);
    Part* part = board.ReadPart("Part R0805 { Name R1 SubDesign \"4 7\" Loc { 0 0 } }", 2);
    EXPECT_EQ(part->SubDesignIndices(), (std::list<int>{4, 7, 2}));
    EXPECT_EQ(PartText(*part), "Part R0805 { Name R1 SubDesign \"4 7 2\" Loc { 0 0 }\n}\n");
    Part* plain = board.ReadPart("Part R0805 { Name R2 }", 0);
    EXPECT_TRUE(plain->SubDesignIndices().empty());
}

TEST_F(PartTextTest, TheReadersStopOnTheirOwnClosingBrace) {
    PartBoard board;
    board.AddType(kVia);
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"Type", "Type T { Pad A { Circle 5 } SubPart VIA { Loc { 0 0 } } } End"},
        {"Part", "Part VIA { Loc { 0 0 } NameData { 5 0 0 0 } } End"},
        {"void Part", "Part void { SubPart void { } Path L 1 { 0 0 1 1 } } End"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text);
        ++token;
        board.Keep(token == "Type" ? Part::NewPartTemplate(token, board.design)
                                   : Part::NewPart(token, board.design, 0));
        EXPECT_TRUE(token == "}");
        ++token;
        EXPECT_TRUE(token == "End");
    }
}

TEST_F(PartTextTest, IgnoreSkipsARecordAndStopsAfterIt) {
    struct Case {
        const char* name;
        const char* text;
        bool type;
    };
    const Case cases[] = {
        {"part", "Part R { Loc { 0 0 } SubPart V { Loc { 1 1 } } } End", false},
        {"type", "Type T { Pad A { Circle 5 } Pin 1 { A A A 0 0 0 U } } End", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text);
        ++token;
        if (c.type) {
            Part::IgnorePartTemplate(token);
        } else {
            Part::Ignore(token);
        }
        EXPECT_TRUE(token == "End");
    }
    const char* const refused[] = {"Part R Loc { }", "Part { }", "Part R { Loc { 0 0 }",
                                   "Type T { Pin 1 {"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        ExpectSomeRefusal([text] {
            CStringToken token(text);
            ++token;
            Part::Ignore(token);
        });
    }
}

// ---- Refusals ----

TEST_F(PartTextTest, MalformedRecordsAreRefusedWhereTheyGoWrong) {
    const RefusedCase cases[] = {
        {"an unknown word in a part",
         "Part VIA { Name V Colour red }",
         {Kind::read, 1, 19, Text(712, 1) + "Colour"}},
        {"an unknown word in a void part",
         "Part void {\n  Pin 1 { 0 0 0 0 0 0 U }\n  Wire }",
         {Kind::read, 3, 3, Text(712, 1) + "Wire"}},
        {"an unknown word in a sub-part",
         "Part void { SubPart void { Type } }",
         {Kind::read, 1, 28, Text(712, 1) + "Type"}},
        {"an unknown word in a type",
         "Type T {\nPad A { Circle 5 }\nColour red }",
         {Kind::read, 3, 1, Text(712, 2) + "Colour"}},
        {"Loc in a type", "Type T { Loc { 0 0 } }", {Kind::read, 1, 10, Text(712, 2)}},
        {"an unknown layer word",
         "Type T { Path Top { 0 0 1 1 } }",
         {Kind::read, 1, 15, Text(712, 3)}},
        {"a brace for the type's name", "Type { }", {Kind::syntax, 1, 6, "{"}},
        {"a brace for the part's type", "Part { Name R }", {Kind::syntax, 1, 6, "{"}},
        {"a brace for a sub-part's type", "Part void { SubPart { } }", {Kind::syntax, 1, 21, "{"}},
        {"no brace after the type's name", "Type T Pad", {Kind::syntax, 1, 8, "Pad"}},
        {"no brace after the part's type", "Part VIA Name R1 }", {Kind::syntax, 1, 10, "Name"}},
        {"no brace after Loc", "Part VIA { Loc 0 0 }", {Kind::syntax, 1, 16, "0"}},
        {"no brace after PickLocation", "Type T { PickLocation 1 2 }", {Kind::syntax, 1, 23, "1"}},
        {"an unclosed PickLocation", "Type T { PickLocation { 1 2 3 }", {Kind::syntax, 1, 29, "3"}},
        {"a brace for a layer word", "Type T { Path { 0 0 } }", {Kind::syntax, 1, 15, "{"}},
        {"no brace after a layer word", "Type T { Path Silk 0 0 }", {Kind::syntax, 1, 20, "0"}},
        {"a word for a rotation", "Part VIA { Loc { 0 0 left } }", {Kind::read, 1, 22, "left"}},
        {"a brace for a name", "Part VIA { Name } }", {Kind::syntax, 1, 17, "}"}},
        {"a sub-part of a missing type",
         "Part void { SubPart SOT23 { } }",
         {Kind::undefined, 1, 21, "SOT23"}},
        {"a sub-part of a missing type in a type",
         "Type T { SubPart SOT23 { } }",
         {Kind::undefined, 1, 18, "SOT23"}},
        {"a word for a sub-design", "Part VIA { SubDesign \"1 x\" }", {Kind::read, 1, 22, "x"}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        board.AddType(kVia);
        ExpectRefused(
            [&] {
                CStringToken token(c.text);
                ++token;
                board.Keep(token == "Type" ? Part::NewPartTemplate(token, board.design)
                                           : Part::NewPart(token, board.design, 0));
            },
            c.refusal);
        EXPECT_EQ(board.design.LibraryParts().size(), 1u);
    }
}

TEST_F(PartTextTest, RecordsCutShortAtEveryTokenAreRefused) {
    // Each record is cut after every one of its characters; every cut is refused with a
    // position, and the half-read parts are destroyed (the fixture counts them).
    const char* const texts[] = {
        kResistor,
        "Part R0805 { Name R1 Value 10k Note n SubDesign \"1 2\" Locked Loc { 1 2 90 back }\n"
        "NameData { 40 0 0 0 Center } }",
        "Part void { Name G Loc { 5 5 }\n"
        "Pad A { Circle 60 } Pin 1 { A A A 0 0 32 P }\n"
        "Path S 1 { 0 0 W 10 10 0 10 10 }\n"
        "SubPart R0805 { Name R9 Loc { 1 1 } } }",
        "Type G { SubPart R0805 { Loc { 0 0 } } Path All { 0 0 { 1 1 } 2 2 } }",
    };
    for (const char* text : texts) {
        const std::string whole = text;
        const std::string keyword = whole.substr(0, 4);
        for (std::size_t length = 5; length + 1 < whole.size(); ++length) {
            std::string cut = whole.substr(0, length);
            // A cut that leaves the text ending with the record's last "}" is the whole record.
            if (cut.find_last_not_of(" \n") != std::string::npos &&
                cut.substr(0, cut.find_last_not_of(" \n") + 1) ==
                    whole.substr(0, whole.find_last_not_of(" \n") + 1)) {
                continue;
            }
            SCOPED_TRACE(cut);
            PartBoard board;
            board.AddType(kResistor);
            ExpectSomeRefusal([&] {
                CStringToken token(cut.c_str());
                ++token;
                board.Keep(keyword == "Type" ? Part::NewPartTemplate(token, board.design)
                                             : Part::NewPart(token, board.design, 0));
            });
        }
    }
}

TEST_F(PartTextTest, SubPartsNestedPastTheLimitAreRefused) {
    auto nested = [](int depth) {
        std::string text = "Part void {";
        for (int level = 0; level < depth; ++level) {
            text += " SubPart void {";
        }
        text += " Name deepest";
        for (int level = 0; level <= depth; ++level) {
            text += " }";
        }
        return text;
    };
    {
        PartBoard board;
        Part* part = board.ReadPart(nested(100));
        int depth = 0;
        for (const Part* inner = part; !inner->SubParts().empty();
             inner = inner->SubParts().front().Ptr()) {
            ++depth;
        }
        EXPECT_EQ(depth, 100);
    }
    for (const int depth : {101, 100000}) {
        SCOPED_TRACE(depth);
        PartBoard board;
        // The refused record is the 101st "SubPart": 11 characters for "Part void {", then 15
        // for each level.
        ExpectRefused([&] { board.ReadPart(nested(depth)); },
                      {Kind::read, 1, 12 + 15 * 100 + 1, Text(712, 7) + "SubPart"});
    }
}

TEST_F(PartTextTest, AFailedVoidPartLeavesItsReadPathsToTheDesign) {
    // The path reader files the making of its pegs for undo; those pegs are not freed with the
    // refused part but stay in the design as freehand paths, as a refused path's are.
    PartBoard board;
    ExpectRefused(
        [&] {
            board.ReadPart("Part void { Path L 1 { 0 0 10 0 } SubPart void { Path S 1 { 5 5 6 6 } "
                           "Colour } }");
        },
        {Kind::read, 1, 71, "Colour"});
    EXPECT_EQ(board.design.AllPaths().size(), 2u);
}

// ---- Changes relative to a part ----

// A four-pad part type whose pins stand at (-100, 0), (100, 0), (0, 100) and (0, -100).
const char* const kQuad = "Type QUAD { Pad A { Circle 60 } Pad B { Rectangle 40 40 }\n"
                          "Pin 1 { A A A -100 0 32 P } Pin 2 { A A A 100 0 32 P }\n"
                          "Pin 3 { B 0 0 0 100 0 U } Pin 4 { B 0 0 0 -100 0 U } }";

// The quad placed at (1000, 2000), its pegs numbered from 0 as a paste does.
Part* PlacedQuad(PartBoard& board) {
    board.AddType(kQuad);
    Part* part = board.ReadPart("Part QUAD { Name U1 Loc { 1000 2000 } }");
    int counter = 0;
    part->IndexPart(counter);
    return part;
}

Pin* PinNamed(Part& part, const char* name) {
    for (Pin* pin : part.Pins()) {
        if (pin->IsNamed(name)) {
            return pin;
        }
    }
    return nullptr;
}

void ReadChange(Part& part, Design& design, const std::string& text) {
    CStringToken token(text.c_str());
    ++token;
    if (token == "PinChange") {
        part.ReadPinChange(token, design);
    } else {
        part.ReadPadChange(token, design);
    }
    EXPECT_TRUE(token == "}");
}

TEST_F(PartTextTest, APinChangeRelativeToThePartChangesItsPin) {
    struct Case {
        const char* name;
        const char* text;
        int32_t hole;
        bool plated;
        bool mask;
    };
    const Case cases[] = {
        {"a hole", "PinChange { 0 100 0 Hole { 40 U } }", 40 * kMil, false, true},
        {"no mask", "PinChange { 0 100 0 Hole { 32 P } NoMask }", 32 * kMil, true, false},
        {"other words passed over", "PinChange { 0 100 0 Colour Hole { 20 P } }", 20 * kMil, true,
         true},
        {"as the pin writes it", "", 44 * kMil, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* quad = PlacedQuad(board);
        Pin* pin = PinNamed(*quad, "2");
        ASSERT_NE(pin->FrontMaskPeg(), nullptr);
        std::string text = c.text;
        if (text.empty()) {
            // The record a copy writes for a changed pin of another quad, relative to its origin.
            Part* source = board.ReadPart("Part QUAD { Name U2 Loc { -500 300 } }");
            Pin* changed = PinNamed(*source, "2");
            changed->ChangeHole(44 * kMil, true);
            changed->SetSolderMask(false);
            StringSave out;
            source->ReportPinChange(out, source->Origin(), nullptr);
            text = out.Text();
            EXPECT_NE(text.find("NoMask"), std::string::npos) << text;
        }
        ReadChange(*quad, board.design, text);
        EXPECT_EQ(pin->HoleSize(), c.hole);
        EXPECT_EQ(pin->IsPlated(), c.plated);
        EXPECT_EQ(pin->SolderMask(), c.mask);
        EXPECT_EQ(pin->FrontMaskPeg() != nullptr, c.mask);
        EXPECT_EQ(PinNamed(*quad, "1")->HoleSize(), 32 * kMil);
    }
}

TEST_F(PartTextTest, APadChangeRelativeToThePartChangesThatLayersPad) {
    PartBoard board;
    Part* quad = PlacedQuad(board);
    Pin* pin = PinNamed(*quad, "3");
    const int id = pin->PegOnLayerNumber(0)->ID();
    ReadChange(*quad, board.design,
               "PadChange { 1 " + std::to_string(id) +
                   " 0 100\n Pad { Rectangle 70 30 } P U1-3 Surround 3 }");
    const PinPeg* pad = pin->PegOnLayerNumber(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->IsolatedPadType(), PadType::BuildPad('R', 70 * kMil, 30 * kMil, 0, 0.0));
    EXPECT_EQ(pad->SurroundKey(), 3);
    // No pad stood on the inner layer: one is made there.
    ReadChange(*quad, board.design,
               "PadChange { 2 " + std::to_string(id) + " 0 100 Pad { Circle 20 } }");
    ASSERT_NE(pin->PegOnLayerNumber(1), nullptr);
    EXPECT_EQ(pin->PegOnLayerNumber(1)->IsolatedPadType(),
              PadType::BuildPad('C', 20 * kMil, 20 * kMil, 0, 0.0));
    // Elsewhere, nothing changes.
    ReadChange(*quad, board.design, "PadChange { 1 0 55 55 Pad { Circle 90 } }");
    EXPECT_EQ(pin->PegOnLayerNumber(0)->IsolatedPadType(),
              PadType::BuildPad('R', 70 * kMil, 30 * kMil, 0, 0.0));
}

TEST_F(PartTextTest, MalformedChangesAreRefused) {
    const RefusedCase cases[] = {
        {"layer 0",
         "PadChange { 0 0 0 100 Pad { Circle 20 } }",
         {Kind::read, 1, 13, Text(711, 1) + "0"}},
        {"a layer past the copper",
         "PadChange {\n 5 0 0 100 Pad { Circle 20 } }",
         {Kind::read, 2, 2, Text(711, 1) + "5"}},
        {"a negative layer",
         "PadChange { -1 0 0 100 Pad { Circle 20 } }",
         {Kind::read, 1, 13, Text(711, 1) + "-1"}},
        {"an unknown word in a pad change",
         "PadChange { 1 0 0 100 Pad { Circle 20 } Colour }",
         {Kind::read, 1, 41, Text(712, 2) + "Colour"}},
        {"no brace after PadChange", "PadChange 1 0 0 100 }", {Kind::syntax, 1, 11, "1"}},
        {"no brace after PinChange", "PinChange 0 0 100 }", {Kind::syntax, 1, 11, "0"}},
        {"no brace after Hole", "PinChange { 0 0 100 Hole 40 P }", {Kind::syntax, 1, 26, "40"}},
        {"an unclosed Hole",
         "PinChange { 0 0 100 Hole { 40 P NoMask }",
         {Kind::syntax, 1, 33, "NoMask"}},
        {"a negative hole", "PinChange { 0 0 100 Hole { -40 P } }", {Kind::read, 1, 28, "-40"}},
        {"a brace inside a pin change", "PinChange { 0 0 100 { } }", {Kind::syntax, 1, 21, "{"}},
        {"a pin change cut short", "PinChange { 0 0 100 Hole { 40", {Kind::read, 0, 0, ""}},
        {"a pad change cut short",
         "PadChange { 1 0 0 100 Pad { Circle 20 } P",
         {Kind::read, 0, 0, ""}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* quad = PlacedQuad(board);
        ExpectRefused(
            [&] {
                CStringToken token(c.text);
                ++token;
                if (token == "PinChange") {
                    quad->ReadPinChange(token, board.design);
                } else {
                    quad->ReadPadChange(token, board.design);
                }
            },
            c.refusal);
        EXPECT_EQ(PinNamed(*quad, "3")->HoleSize(), 0);
        EXPECT_EQ(PinNamed(*quad, "3")->PegOnLayerNumber(0)->IsolatedPadType(),
                  PadType::BuildPad('R', 40 * kMil, 40 * kMil, 0, 0.0));
    }
}

} // namespace
