// Tests of the placeholder part types: what one is, who shares it, the flag the design readers
// test, and the placed parts read on one.
#include "parts/Part.h"

#include "support/PartTextSupport.h"

#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace parttext;

// Gathers the pegs a walk visits, in order.
class GatherPegs : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override { pegs.push_back(&peg); }

    std::vector<LayerPeg*> pegs;
};

TEST_F(PartTextTest, APlaceholderIsAFrontCopperOutlineWithAHundredMilLabel) {
    Part* placeholder = Part::FakeTemplate("SOT23");
    EXPECT_TRUE(Part::FakeTemplateFlag());
    EXPECT_TRUE(placeholder->IsFakeTemplate());
    EXPECT_EQ(placeholder->Name(), "SOT23");
    EXPECT_EQ(placeholder->PartTemplate(), nullptr);
    EXPECT_EQ(placeholder->MyNameData().Size(), 254'000);
    EXPECT_EQ(placeholder->MyNameData().Rotation(), 0.0);
    EXPECT_EQ(placeholder->MyNameData().Position(), Peg(0, 0));
    EXPECT_EQ(placeholder->MyNameData().Justification(), 1);
    EXPECT_EQ(placeholder->PinCount(), 0);
    EXPECT_TRUE(placeholder->SubParts().empty());
    ASSERT_EQ(placeholder->WebCount(), 1);
    PegWeb* web = placeholder->Webs().front();
    EXPECT_EQ(web->MyLayerReference().LayerType(), 'L');
    EXPECT_EQ(web->MyLayerReference().GetLayerID(), 1);
    EXPECT_FALSE(web->Flood());
    EXPECT_EQ(web->MyPart(), placeholder);

    // Five pegs in a chain whose ends meet on the first point: the last is a peg of its own.
    GatherPegs gather;
    web->ForAllPegs(gather);
    ASSERT_EQ(gather.pegs.size(), 5u);
    EXPECT_NE(gather.pegs.front(), gather.pegs.back());
    EXPECT_EQ(gather.pegs.front()->Pos(), gather.pegs.back()->Pos());
    for (const LayerPeg* peg : gather.pegs) {
        EXPECT_EQ(peg->GetLayerWeb(), web);
    }
    StringSave out;
    web->Write(out, true);
    EXPECT_EQ(out.Text(), "Path Front\n{ 0 0 W 10 S 10 1000 0 1000 100 0 100 0 0 }\n");
}

TEST_F(PartTextTest, EveryDesignGetsTheSamePlaceholderForAName) {
    PartBoard first;
    PartBoard second;
    Part* a = first.ReadPart("Part MISSING { Name U1 Loc { 10 20 } }");
    Part* b = second.ReadPart("Part MISSING { Name U7 }");
    Part* other = second.ReadPart("Part ABSENT { Name U8 }");
    ASSERT_NE(a->PartTemplate(), nullptr);
    EXPECT_EQ(a->PartTemplate(), b->PartTemplate());
    EXPECT_NE(a->PartTemplate(), other->PartTemplate());
    EXPECT_EQ(a->PartTemplate(), Part::FakeTemplate("MISSING"));
    EXPECT_EQ(Part::fakeTemplateMap.size(), 2u);
    // No library holds a placeholder.
    EXPECT_TRUE(first.design.LibraryParts().empty());
    EXPECT_EQ(first.design.GetLibraryPart("MISSING"), nullptr);
}

TEST_F(PartTextTest, TheFlagIsSetOnlyWhenATypeIsMissing) {
    PartBoard board;
    board.AddType("Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }");
    Part::SetFakeTemplateFlag(false);
    board.ReadPart("Part VIA { Name V1 Loc { 0 0 } }");
    board.ReadPart("Part void { Name G SubPart VIA { Loc { 5 5 } } }");
    EXPECT_FALSE(Part::FakeTemplateFlag());
    board.ReadPart("Part MISSING { Name U1 }");
    EXPECT_TRUE(Part::FakeTemplateFlag());
    // Later parts of known types leave it set: the readers clear it themselves.
    board.ReadPart("Part VIA { Name V2 }");
    EXPECT_TRUE(Part::FakeTemplateFlag());
    Part::SetFakeTemplateFlag(false);
    EXPECT_FALSE(Part::FakeTemplateFlag());
}

TEST_F(PartTextTest, APartOnAPlaceholderIsANormalPlacedPart) {
    PartBoard board;
    Part* part = board.ReadPart("Part MISSING { Name U1 Value 7400 Loc { 100 200 90 } }");
    const Part* type = part->PartTemplate();
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsFakeTemplate());
    EXPECT_FALSE(part->IsFakeTemplate());
    EXPECT_FALSE(part->IsDeferred());
    EXPECT_EQ(part->MyNameData().Size(), 254'000);
    // The outline lies on the design's front copper layer, turned with the part.
    ASSERT_EQ(part->WebCount(), 1);
    const PegWeb* web = part->Webs().front();
    EXPECT_EQ(web->MyLayerReference().LayerType(), 'L');
    EXPECT_EQ(web->MyLayerReference().GetLayerID(), 0);
    EXPECT_EQ(web->MyLayerReference().GroupSize(), 4);
    EXPECT_EQ(web->FirstPeg()->Pos(), Peg(100 * kMil, 200 * kMil));
    // Written under the missing name, so that the type takes over once it is there.
    EXPECT_EQ(PartText(*part), "Part MISSING { Name U1 Value 7400 Loc { 100 200 90 }\n}\n");
    // A label the design places itself overrides the placeholder's.
    Part* labelled = board.ReadPart("Part MISSING { Name U2 NameData { 50 0 0 0 } }");
    EXPECT_EQ(labelled->MyNameData().Size(), 50 * kMil);
}

TEST_F(PartTextTest, DumpingThePlaceholdersEmptiesTheRegistry) {
    Part::FakeTemplate("A");
    Part::FakeTemplate("B");
    EXPECT_EQ(Part::fakeTemplateMap.size(), 2u);
    Part::DumpFakeTemplates();
    EXPECT_TRUE(Part::fakeTemplateMap.empty());
    EXPECT_EQ(Part::Count(), 0);
    // A placeholder destroyed by someone else is made again when asked for.
    Part* first = Part::FakeTemplate("C");
    first->DeleteWebs();
    first->Destroy();
    Part* again = Part::FakeTemplate("C");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_EQ(again->WebCount(), 1);
    Part::DumpFakeTemplates();
    Part::DumpFakeTemplates();
    EXPECT_TRUE(Part::fakeTemplateMap.empty());
}

} // namespace
