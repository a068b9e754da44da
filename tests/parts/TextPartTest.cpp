// Text parts: stroke text from the library's glyphs, the "TextPart" record, the edits of a text
// part, and part labels written to Gerber and EPS files as strokes.
#include "parts/TextPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/OutputOps.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/LabelStrokes.h"
#include "parts/NameData.h"
#include "parts/PadType.h"
#include "platform/core/HeadlessAlertService.h"
#include "support/CopperFixture.h"
#include "support/ReadErrorCheck.h"
#include "support/RecordingWriters.h"

namespace {

constexpr int32_t kMil = 2540;

class TextPartTest : public CopperTest {
protected:
    void SetUp() override {
        DoOp::FlushAll();
        TextPart::reportNotInLib = false;
    }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        EXPECT_EQ(Part::Count(), 0) << "parts left alive";
        PadType::DumpPads();
    }
};

// A design of two copper layers whose library holds the glyphs a test reads into it. Going, it
// flushes the undo log (the path reader files the making of its pegs), destroys the parts the
// test kept, then frees what its layers still list.
struct Board {
    Board() { design.SetLayers(2); }
    ~Board() {
        DoOp::FlushAll();
        for (Part* part : parts) {
            part->Destroy();
        }
        for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
            LayerGroup& group = *design.WhichLayerGroup(letter);
            for (int index = 0; index < group.size(); ++index) {
                group[index]->DeleteLayer(design);
            }
        }
        PegWeb::ForgetChangedWebs();
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    TextPart* Keep(TextPart* part) {
        if (part != nullptr) {
            parts.push_back(part);
        }
        return part;
    }
    // Glyph types, each a "Type" record, entered in the library.
    void AddGlyphs(std::initializer_list<const char*> records) {
        for (const char* record : records) {
            CStringToken token(record);
            ++token;
            design.AddPartType(Part::NewPartTemplate(token, design));
        }
    }
    TextPart* Stroke(const char* text, int32_t size) {
        return Keep(TextPart::NewTextPart(text, silk, size, design));
    }
    TextPart* Read(const std::string& text, int subDesign = 0) {
        CStringToken token(text.c_str());
        ++token;
        return Keep(TextPart::NewTextPart(token, design, subDesign));
    }
    int LibraryCount(const std::string& name) const {
        int count = 0;
        for (const PartPtr& type : design.LibraryParts()) {
            count += type->Name() == name ? 1 : 0;
        }
        return count;
    }

    Design design;
    LayerReference silk{'S', 0, &design.SilkLayerGroup()};
    std::vector<Part*> parts;
};

// A glyph of A (an inverted V), B (an upright stroke), I (an upright stroke at 4) and b (a short
// stroke), in mils on the 14-unit cell.
constexpr const char* kGlyphA = "Type 'A' { Path Silk { 0 0 6 14 12 0 } }";
constexpr const char* kGlyphB = "Type 'B' { Path Silk { 0 0 0 14 } }";
constexpr const char* kGlyphI = "Type 'I' { Path Silk { 4 0 4 14 } }";
constexpr const char* kGlyphLowerB = "Type 'b' { Path Silk { 0 0 0 7 } }";

// Every peg of every web, web by web in walk order.
std::vector<std::vector<Peg>> PegsOf(const Part& part) {
    std::vector<std::vector<Peg>> webs;
    for (PegWeb* web : part.Webs()) {
        std::vector<Peg> pegs;
        struct Collect : PegOperation {
            std::vector<Peg>* pegs;
            void Op(LayerPeg& peg, Trace*) override { pegs->push_back(peg.Pos()); }
        } collect;
        collect.pegs = &pegs;
        web->ForAllPegs(collect);
        webs.push_back(pegs);
    }
    return webs;
}

std::string Written(Part& part) {
    StringSave out;
    part.Write(out);
    return out.Text();
}

std::vector<std::string> Names(const std::list<PartPtr>& types) {
    std::vector<std::string> names;
    for (const PartPtr& type : types) {
        names.push_back(std::string(type->Name()));
    }
    return names;
}

} // namespace

// ---- Stroke text ----

TEST_F(TextPartTest, StrokeTextScalesGlyphsAndFallsBackToUpperCase) {
    Board board;
    board.AddGlyphs({kGlyphA, kGlyphB});
    // 70 mil: scale 5; the B glyph draws the b, one advance of 60 mil to the right.
    TextPart* part = board.Stroke("Ab", 70 * kMil);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Name(), "Ab");
    EXPECT_EQ(part->Size(), 70 * kMil);
    EXPECT_EQ(part->LayerType(), 'S');
    EXPECT_TRUE(part->FontName().empty());
    const std::vector<std::vector<Peg>> expected = {
        {Peg(0, 0), Peg(30 * kMil, 70 * kMil), Peg(60 * kMil, 0)},
        {Peg(60 * kMil, 0), Peg(60 * kMil, 70 * kMil)},
    };
    EXPECT_EQ(PegsOf(*part), expected);
    // A hairline glyph stroke counts as 2 mil, so it is 10 mil at scale 5.
    for (PegWeb* web : part->Webs()) {
        EXPECT_EQ(web->AnyTrace()->GetWidth(), 10 * kMil);
        EXPECT_EQ(web->MyLayerReference().GetLayerGroup(), &board.design.SilkLayerGroup());
    }
}

TEST_F(TextPartTest, ABlankAdvancesAndAnIAdvancesLess) {
    Board board;
    board.AddGlyphs({kGlyphA, kGlyphI});
    TextPart* part = board.Stroke(" IA", 70 * kMil);
    ASSERT_NE(part, nullptr);
    // The blank draws nothing and advances 60 mil; the I advances 40 mil.
    const std::vector<std::vector<Peg>> expected = {
        {Peg(80 * kMil, 0), Peg(80 * kMil, 70 * kMil)},
        {Peg(100 * kMil, 0), Peg(130 * kMil, 70 * kMil), Peg(160 * kMil, 0)},
    };
    EXPECT_EQ(PegsOf(*part), expected);
}

TEST_F(TextPartTest, ASCIIWithoutLibraryGlyphsIsDrawnBuiltInAndTheLibraryLeftAlone) {
    platform::ScopedHeadlessAlerts alerts;
    Board board;
    TextPart::ReportNotInLib();
    // At 14 mil a glyph mil is a mil: the built-in "-" is one stroke from (2, 7) to (8, 7), the
    // "|" one from (5, 15) to (5, -1), one advance on.
    TextPart* part = board.Stroke("-|", 14 * kMil);
    ASSERT_NE(part, nullptr);
    const std::vector<std::vector<Peg>> expected = {
        {Peg(2 * kMil, 7 * kMil), Peg(8 * kMil, 7 * kMil)},
        {Peg(17 * kMil, 15 * kMil), Peg(17 * kMil, -1 * kMil)},
    };
    EXPECT_EQ(PegsOf(*part), expected);
    // Hairline strokes, 2 mil at this size, as a library glyph's.
    for (PegWeb* web : part->Webs()) {
        EXPECT_EQ(web->AnyTrace()->GetWidth(), 2 * kMil);
    }
    EXPECT_TRUE(board.design.LibraryParts().empty());
    EXPECT_TRUE(alerts->Shown().empty());
    EXPECT_TRUE(TextPart::reportNotInLib) << "nothing was missing";
    std::list<PartPtr> types;
    part->ListAllParts(types, board.design);
    EXPECT_TRUE(types.empty());
}

TEST_F(TextPartTest, MissingGlyphsBeyondASCIIAreDrawnAsTheFallbackAndAlertOncePerBatch) {
    platform::ScopedHeadlessAlerts alerts;
    Board board;
    TextPart::ReportNotInLib();
    // The built-in "_" is one stroke from (1, -1) to (9, -1).
    TextPart* part = board.Stroke("\xCE\xA9\xC2\xB5", 14 * kMil);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(board.design.LibraryParts().empty()) << "the fallback joined the library";
    const std::vector<std::vector<Peg>> expected = {
        {Peg(1 * kMil, -1 * kMil), Peg(9 * kMil, -1 * kMil)},
        {Peg(13 * kMil, -1 * kMil), Peg(21 * kMil, -1 * kMil)},
    };
    EXPECT_EQ(PegsOf(*part), expected);
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown()[0].kind, platform::AlertKind::Stop);
    EXPECT_EQ(alerts->Shown()[0].message,
              "The library has no glyph for the character \"\xCE\xA9\"; it is drawn as '_'.");
    // The same batch: no second alert; a new batch: one more.
    board.Stroke("\xCE\xA9", 14 * kMil);
    EXPECT_EQ(alerts->Shown().size(), 1u);
    TextPart::ReportNotInLib();
    board.Stroke("\xCE\xA9", 14 * kMil);
    EXPECT_EQ(alerts->Shown().size(), 2u);
    // The library's own fallback glyph wins over the built-in one.
    board.AddGlyphs({"Type '_' { Path Silk { 0 0 12 0 } }"});
    part = board.Stroke("\xCE\xA9", 14 * kMil);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(PegsOf(*part), (std::vector<std::vector<Peg>>{{Peg(0, 0), Peg(12 * kMil, 0)}}));
}

TEST_F(TextPartTest, ALibraryGlyphWinsOverTheBuiltInOne) {
    Board board;
    board.AddGlyphs({kGlyphB});
    // The library's B (one upright stroke) and, for the b, the library's B too; the built-in C.
    TextPart* part = board.Stroke("BbC", 14 * kMil);
    ASSERT_NE(part, nullptr);
    const std::vector<std::vector<Peg>> pegs = PegsOf(*part);
    ASSERT_GE(pegs.size(), 3u);
    EXPECT_EQ(pegs[0], (std::vector<Peg>{Peg(0, 0), Peg(0, 14 * kMil)}));
    EXPECT_EQ(pegs[1], (std::vector<Peg>{Peg(12 * kMil, 0), Peg(12 * kMil, 14 * kMil)}));
    // The C's first stroke starts at (9, 12), two advances on.
    EXPECT_EQ(pegs[2][0], Peg(33 * kMil, 12 * kMil));
}

TEST_F(TextPartTest, AMultiByteCharacterIsOneCharacter) {
    platform::ScopedHeadlessAlerts alerts;
    Board board;
    board.AddGlyphs({kGlyphA, "Type '\xC3\xA9' { Path Silk { 1 1 2 2 } }"});
    // "é" is two bytes: one glyph, one advance.
    TextPart* part = board.Stroke("\xC3\xA9"
                                  "A",
                                  14 * kMil);
    ASSERT_NE(part, nullptr);
    const std::vector<std::vector<Peg>> expected = {
        {Peg(1 * kMil, 1 * kMil), Peg(2 * kMil, 2 * kMil)},
        {Peg(12 * kMil, 0), Peg(18 * kMil, 14 * kMil), Peg(24 * kMil, 0)},
    };
    EXPECT_EQ(PegsOf(*part), expected);
    // Without its glyph the whole character is named in the alert and drawn once as '_'.
    TextPart::ReportNotInLib();
    part = board.Stroke("\xE2\x82\xAC"
                        "A",
                        14 * kMil);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->WebCount(), 2);
    EXPECT_EQ(PegsOf(*part)[1][0], Peg(12 * kMil, 0));
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_NE(alerts->Shown()[0].message.find("\"\xE2\x82\xAC\""), std::string::npos);
}

TEST_F(TextPartTest, NothingIsMadeOfAnEmptyTextOrASizeNotAboveZero) {
    Board board;
    board.AddGlyphs({kGlyphA});
    EXPECT_EQ(board.Stroke(nullptr, 70 * kMil), nullptr);
    EXPECT_EQ(board.Stroke("", 70 * kMil), nullptr);
    EXPECT_EQ(board.Stroke("A", 0), nullptr);
    EXPECT_EQ(board.Stroke("A", -70 * kMil), nullptr);
    // Blanks alone draw nothing and could not be written as a text token.
    EXPECT_EQ(board.Stroke("  ", 70 * kMil), nullptr);
    EXPECT_EQ(board.Stroke("\t", 70 * kMil), nullptr);
    EXPECT_EQ(Part::Count(), 1); // the glyph
}

TEST_F(TextPartTest, ListAllPartsNamesUpperCaseGlyphsAndTheGlyphsDrawn) {
    Board board;
    board.AddGlyphs({kGlyphA, kGlyphB, kGlyphLowerB});
    TextPart* part = board.Stroke("bAb", 14 * kMil);
    ASSERT_NE(part, nullptr);
    std::list<PartPtr> types;
    part->ListAllParts(types, board.design);
    // B for the upper-case form of b, A, then b, which the text was drawn with.
    EXPECT_EQ(Names(types), (std::vector<std::string>{"'B'", "'A'", "'b'"}));
    // Types already listed are not listed again; built-in and missing glyphs add nothing.
    TextPart* other = board.Stroke("AZ\xCE\xA9", 14 * kMil);
    other->ListAllParts(types, board.design);
    EXPECT_EQ(Names(types), (std::vector<std::string>{"'B'", "'A'", "'b'"}));
}

// ---- The record ----

TEST_F(TextPartTest, ReadsFieldsWithTheirDefaults) {
    Board board;
    board.AddGlyphs({kGlyphA, kGlyphB});
    // Without "Size", the scale of "Lay" gives the size: 1.0 is 14 mil.
    TextPart* part = board.Read("TextPart { Name AB Lay { S 1 1.0 } Loc { 100 200 } }");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Size(), 14 * kMil);
    EXPECT_EQ(part->Name(), "AB");
    EXPECT_EQ(part->LayerType(), 'S');
    EXPECT_EQ(part->Layer(), 0);
    EXPECT_FALSE(part->IsDeferred());
    EXPECT_TRUE(part->FrontSide());
    EXPECT_EQ(part->Origin(), Peg(100 * kMil, 200 * kMil));
    EXPECT_EQ(part->WebCount(), 2);
    EXPECT_EQ(PegsOf(*part)[1][0], Peg(112 * kMil, 200 * kMil));

    // Without "Lay": the first copper layer.
    part = board.Read("TextPart { Name A Size { 70 } }");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->LayerType(), 'L');
    EXPECT_EQ(part->Layer(), 0);
    EXPECT_EQ(part->Webs().front()->MyLayerReference().GetLayerGroup(),
              &board.design.NormalLayerGroup());

    part = board.Read("TextPart { Name A Lay { L 2 3.0 } Size { 70 } }");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Size(), 70 * kMil);
    EXPECT_EQ(part->LayerType(), 'L');
    EXPECT_EQ(part->Layer(), 1);
}

TEST_F(TextPartTest, ADeferredTextHasNoLocationAndReadsBackDeferred) {
    Board board;
    board.AddGlyphs({kGlyphA});
    TextPart* part = board.Read("TextPart { Name A Lay { S 1 1.0 } Size { 70 } }");
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->IsDeferred());
    const std::string written = Written(*part);
    EXPECT_EQ(written.find("Loc"), std::string::npos) << written;
    TextPart* again = board.Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsDeferred());
    EXPECT_EQ(Written(*again), written);
}

TEST_F(TextPartTest, SubDesignIndicesAndTheValueReadBack) {
    Board board;
    board.AddGlyphs({kGlyphA});
    TextPart* part = board.Read(
        "TextPart { Name A SubDesign \"3 4\" Value 10k Lay { S 1 1.0 } Loc { 0 0 } }", 7);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->SubDesignIndices(), (std::list<int>{3, 4, 7}));
    EXPECT_EQ(part->Value(), "10k");
    const std::string written = Written(*part);
    EXPECT_NE(written.find("SubDesign \"3 4 7\""), std::string::npos) << written;
    TextPart* again = board.Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SubDesignIndices(), (std::list<int>{3, 4, 7}));
    EXPECT_EQ(again->Value(), "10k");
    EXPECT_EQ(Written(*again), written);
}

TEST_F(TextPartTest, ABackSideSystemFontTextReadsBackWithTheSameStrokes) {
    Board board;
    TextPart* part =
        board.Keep(TextPart::NewTextPart("Tv", "Liberation Sans", board.silk, 50 * kMil, 300));
    ASSERT_NE(part, nullptr);
    part->SetDeferred(false);
    part->PositionAt(Peg(1000 * kMil, 500 * kMil));
    part->Mirror();
    part->Rotate(Peg(1000 * kMil, 500 * kMil), 90.0);
    part->Revalue("note");
    const std::string written = Written(*part);
    TextPart* again = board.Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->FrontSide());
    EXPECT_EQ(again->Rotation(), 90.0);
    EXPECT_EQ(again->Origin(), Peg(1000 * kMil, 500 * kMil));
    EXPECT_EQ(again->FontName(), "Liberation Sans");
    EXPECT_EQ(again->LinesPerInch(), 300);
    EXPECT_EQ(PegsOf(*again), PegsOf(*part));
    EXPECT_EQ(Written(*again), written);
}

TEST_F(TextPartTest, RefusesBadRecordsAndLeavesNothingAlive) {
    using readerror::Kind;
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"no opening brace", "TextPart Name A }", {Kind::syntax, 1, 10, "Name"}},
        {"a layer number past the group",
         "TextPart { Name A Lay { S 3 1.0 } }",
         {Kind::read, 1, 27, "no such layer: 3"}},
        {"a layer number of 0",
         "TextPart { Name A Lay { L 0 1.0 } }",
         {Kind::read, 1, 27, "no such layer: 0"}},
        {"an unknown layer letter",
         "TextPart { Name A Lay { X 1 1.0 } }",
         {Kind::read, 1, 25, "unknown layer letter in a text part: X"}},
        {"a scale too large for 32 bits",
         "TextPart { Name A Lay { S 1 1e9 } }",
         {Kind::read, 1, 29, "out of range"}},
        {"a size of 0",
         "TextPart { Name A Lay { S 1 1.0 } Size { 0 } }",
         {Kind::read, 1, 42, "size must be above 0"}},
        {"a negative size",
         "TextPart { Name A Lay { S 1 1.0 } Size { -7 } }",
         {Kind::read, 1, 42, "size must be above 0"}},
        {"a scale giving no size",
         "TextPart { Name A Lay { S 1 0 } }",
         {Kind::read, 1, 33, "size must be above 0"}},
        {"neither text nor font",
         "TextPart { Lay { S 1 1.0 } Loc { 0 0 } }",
         {Kind::read, 1, 40, "neither text nor font"}},
        {"blanks for a text and no font",
         "TextPart { Name \"  \" Lay { S 1 1.0 } }",
         {Kind::read, 1, 38, "neither text nor font"}},
        {"lines per inch of 0",
         "TextPart { Name A Lay { S 1 1.0 } Font Helvetica 0 }",
         {Kind::read, 1, 50, "lines per inch"}},
        {"a path after which the record breaks",
         "TextPart { Font F 300 Lay { S 1 1.0 } Path S 1 { 0 0 10 0 } Size { 0 } }",
         {Kind::read, 1, 68, "size must be above 0"}},
        {"a missing closing brace of Size",
         "TextPart { Name A Size { 70 Lay }",
         {Kind::syntax, 1, 29, "Lay"}},
        {"cut short", "TextPart { Name A Lay { S 1 1.0 }", {Kind::read, 0, 0, "ends inside"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Board board;
            board.AddGlyphs({kGlyphA});
            readerror::ExpectRefused([&] { board.Read(c.text); }, c.refusal);
            EXPECT_EQ(Part::Count(), 1) << "only the glyph may be alive";
        }
        EXPECT_EQ(Part::Count(), 0);
        EXPECT_EQ(LayerPeg::Count(), 0);
        EXPECT_EQ(PegWeb::Count(), 0);
    }
}

TEST_F(TextPartTest, EveryCutOfAWrittenRecordIsRefused) {
    Board board;
    TextPart* part =
        board.Keep(TextPart::NewTextPart("T", "Liberation Sans", board.silk, 20 * kMil, 200));
    ASSERT_NE(part, nullptr);
    part->SetDeferred(false);
    part->PositionAt(Peg(10 * kMil, 20 * kMil));
    const std::string written = Written(*part);
    const std::size_t end = written.rfind('}');
    for (std::size_t length = 9; length <= end; ++length) {
        SCOPED_TRACE(written.substr(0, length));
        readerror::ExpectSomeRefusal([&] { board.Read(written.substr(0, length)); });
    }
    EXPECT_EQ(Part::Count(), 1);
}

TEST_F(TextPartTest, IgnoreSkipsTheWholeRecord) {
    CStringToken token("TextPart { Name A Lay { S 1 1.0 } Loc { 0 0 } } Next");
    ++token;
    TextPart::Ignore(token);
    EXPECT_TRUE(token == "Next");
}

// ---- Edits ----

TEST_F(TextPartTest, MirrorTogglesTheSideAndMirrorsAboutTheOrigin) {
    Board board;
    board.AddGlyphs({kGlyphA});
    TextPart* part = board.Stroke("A", 14 * kMil);
    part->PositionAt(Peg(100 * kMil, 0));
    part->Mirror();
    EXPECT_FALSE(part->FrontSide());
    const std::vector<std::vector<Peg>> expected = {
        {Peg(100 * kMil, 0), Peg(94 * kMil, 14 * kMil), Peg(88 * kMil, 0)}};
    EXPECT_EQ(PegsOf(*part), expected);
    EXPECT_EQ(part->LayerType(), 'S');
    EXPECT_EQ(part->Layer(), 0);
    part->Mirror();
    EXPECT_TRUE(part->FrontSide());
}

TEST_F(TextPartTest, ReverseTakesTheLayerOfTheFirstStroke) {
    Board board;
    board.AddGlyphs({kGlyphA});
    LayerReference copper('L', 0, &board.design.NormalLayerGroup());
    TextPart* part = board.Keep(TextPart::NewTextPart("A", copper, 14 * kMil, board.design));
    part->Reverse(Peg(0, 0));
    EXPECT_EQ(part->Layer(), 1);
    EXPECT_FALSE(part->FrontSide());
    part->SetLayer(0);
    EXPECT_EQ(part->Layer(), 0);
}

// ---- Labels as strokes ----

TEST_F(TextPartTest, LabelOutputSkipsSizesNotAboveZeroAndAlwaysDestroysItsPart) {
    Board board;
    board.AddGlyphs({kGlyphA});
    TextPart* owner = board.Stroke("A", 14 * kMil);
    calltest::RecordingGerberFile gerber;
    calltest::RecordingPostscriptFile eps;
    for (const int32_t size : {0, -10 * kMil}) {
        SCOPED_TRACE(size);
        const NameData label(size, 0.0);
        owner->SetupGerberName(gerber, label, "A", board.design);
        owner->WriteGerberName(gerber, label, "A", board.design);
        owner->WritePostScriptName(eps, label, "A", board.design);
        EXPECT_TRUE(gerber.calls.empty());
        EXPECT_TRUE(eps.calls.empty());
    }
    // A shown label is stroked with the round aperture its setup registered, and drawn as lines
    // into a PostScript page. The strokes go all the same.
    const NameData label(50 * kMil, 0.0);
    owner->SetupGerberName(gerber, label, "A", board.design);
    EXPECT_TRUE(gerber.calls.empty());
    owner->WriteGerberName(gerber, label, "A", board.design);
    ASSERT_FALSE(gerber.calls.empty());
    EXPECT_EQ(gerber.calls.front().rfind("SelectTool", 0), 0u) << gerber.calls.front();
    owner->WritePostScriptName(eps, label, "A", board.design);
    ASSERT_FALSE(eps.calls.empty());
    EXPECT_EQ(eps.calls.front().rfind("PlotLine", 0), 0u) << eps.calls.front();
    EXPECT_EQ(Part::Count(), 2); // the glyph and the owner
}

// The plots write a label from its glyphs' strokes without making a text part; what they write
// is what a text part of the label's text, placed at the label, writes: the same strokes in the
// same order from the same ends, on the same dots, with the same widths. Glyphs from the library
// (branched, of two webs, a hairline, a lower-case letter drawn with its capital's) and built-in
// ones (a character the library lacks, and the fallback of one the font lacks too), at sizes that
// round, on either side, turned and justified every way.
TEST_F(TextPartTest, ALabelPlotsAsItsTextPartPlacedAtTheLabelWould) {
    Board board;
    board.AddGlyphs(
        {kGlyphA, kGlyphI,
         "Type 'T' { Path Silk { 6 0 { 0 14 } W 3 6 14 12 14 } Path Silk { 0 7 W 1 12 7 } }"});
    LayerReference copper('L', 0, &board.design.NormalLayerGroup());
    struct Case {
        const char* text;
        int32_t size;
    };
    const Case cases[] = {{"TAI", 14 * kMil},
                          {"a T?", 51 * kMil + 7},
                          {"I\xc3\xa9", 33 * kMil + 1},
                          {"  %", 9 * kMil}};
    for (const Case& c : cases) {
        for (const bool front : {true, false}) {
            for (const double turn : {0.0, 30.0, 90.0, 200.0}) {
                for (const int justification : {1, 2, 3}) {
                    SCOPED_TRACE(std::string(c.text) + (front ? " front " : " back ") +
                                 std::to_string(turn) + " " + std::to_string(justification));
                    NameData label(c.size, turn);
                    label.SetPosition(1234 * kMil + 5, -77 * kMil);
                    label.SetJustification(justification);

                    calltest::RecordingGerberFile expectedGerber;
                    calltest::RecordingPostscriptFile expectedEps;
                    std::vector<int32_t> expectedWidths;
                    {
                        ThrowAwayTextPart part(
                            TextPart::NewTextPart(c.text, copper, c.size, board.design));
                        ASSERT_NE(part, nullptr);
                        part->PlaceAtLabel(label, front);
                        OpWriteGerberTraces gerber(expectedGerber);
                        part->ForAllPegs(gerber);
                        OpWritePostScriptTraces eps(expectedEps);
                        part->ForAllPegs(eps);
                        for (PegWeb* web : part->Webs()) {
                            struct Widths : PegOperation {
                                std::vector<int32_t>* widths;
                                void Op(LayerPeg&, Trace* arriving) override {
                                    if (arriving != nullptr &&
                                        std::find(widths->begin(), widths->end(),
                                                  arriving->GetWidth()) == widths->end()) {
                                        widths->push_back(arriving->GetWidth());
                                    }
                                }
                            } widths;
                            widths.widths = &expectedWidths;
                            web->ForAllPegs(widths);
                        }
                    }

                    LabelStrokes strokes(board.design);
                    calltest::RecordingGerberFile gerber;
                    strokes.WriteGerber(gerber, label, c.text, front);
                    calltest::RecordingPostscriptFile eps;
                    strokes.WritePostScript(eps, label, c.text, front);
                    ASSERT_FALSE(expectedGerber.calls.empty());
                    EXPECT_EQ(gerber.calls, expectedGerber.calls);
                    EXPECT_EQ(eps.calls, expectedEps.calls);
                    std::vector<int32_t> widths = strokes.Widths(label, c.text);
                    std::sort(widths.begin(), widths.end());
                    std::sort(expectedWidths.begin(), expectedWidths.end());
                    EXPECT_EQ(widths, expectedWidths);
                }
            }
        }
    }
}

TEST_F(TextPartTest, UnknownWordsAndBlocksArePassedOver) {
    Board board;
    board.AddGlyphs({kGlyphA});
    TextPart* part =
        board.Read("TextPart { Name A Colour { 1 { 2 } 3 } Lay { S 1 1.0 } Extra Loc { 5 5 } }");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Origin(), Peg(5 * kMil, 5 * kMil));
    EXPECT_EQ(part->Size(), 14 * kMil);
}

TEST_F(TextPartTest, BlanksAroundATextReadBack) {
    Board board;
    board.AddGlyphs({kGlyphA});
    // Blanks at the end are the writer's separator for every text and are not kept.
    for (const char* text : {" A", " A A "}) {
        SCOPED_TRACE(text);
        TextPart* part = board.Stroke(text, 14 * kMil);
        ASSERT_NE(part, nullptr);
        const std::string written = Written(*part);
        TextPart* again = board.Read(written);
        ASSERT_NE(again, nullptr) << written;
        EXPECT_EQ(again->Name(), text) << written;
        EXPECT_EQ(PegsOf(*again), PegsOf(*part));
    }
}
