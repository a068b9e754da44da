// Tests of the design's part-type library: entering types and their old versions, removing,
// renaming, counting and pruning types, fetching types from other open designs and the question
// whether a part uses one.
#include "design/Design.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"

#include "support/PartTextSupport.h"
#include "support/ViewTestSupport.h"

#include "parts/Part.h"
#include "platform/core/HeadlessAlertService.h"
#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace parttext;

// A type named `name` whose name label has the size given: types of one name and different sizes
// are different types.
std::string TypeText(const std::string& name, int labelSize) {
    return "Type " + name + " { NameData { " + std::to_string(labelSize) +
           " 0 0 0 } Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }";
}

std::vector<std::string> LibraryNames(const Design& design) {
    std::vector<std::string> names;
    for (const PartPtr& handle : design.LibraryParts()) {
        names.push_back(handle.Ptr() != nullptr ? std::string(handle->Name()) : "(destroyed)");
    }
    return names;
}

TEST_F(PartTextTest, ANewTypeIsListedAndFoundByName) {
    PartBoard board;
    Part* type = board.AddType(TypeText("R1206", 40));
    EXPECT_EQ(board.design.GetLibraryPart("R1206"), type);
    EXPECT_EQ(board.design.GetLibraryPart("r1206"), nullptr);
    EXPECT_EQ(board.design.GetLibraryPart(nullptr), nullptr);
    EXPECT_EQ(LibraryNames(board.design), std::vector<std::string>{"R1206"});
}

TEST_F(PartTextTest, TheLibraryByNameIsInTheByteOrderOfTheNamesAndFindsEachByItsName) {
    PartBoard board;
    const std::vector<std::string> arrival{"b", "\xC3\xA9t", "B", "a~1~", "a", "'HIDDEN"};
    for (const std::string& name : arrival) {
        board.AddType(TypeText(name, 40));
    }
    // The bytes compare unsigned: a name of accented letters sorts after every ASCII one.
    const std::vector<std::string> byName{"'HIDDEN", "B", "a", "a~1~", "b", "\xC3\xA9t"};
    std::vector<std::string> listed;
    for (const Part* type : board.design.LibraryByName()) {
        listed.push_back(std::string(type->Name()));
        EXPECT_EQ(board.design.LibraryType(type->Name()), type);
    }
    EXPECT_EQ(listed, byName);
    EXPECT_EQ(LibraryNames(board.design), arrival) << "the library keeps the order of arrival";
    EXPECT_EQ(board.design.LibraryType("A"), nullptr);
}

TEST_F(PartTextTest, AnEqualTypeIsDiscardedForTheOneThere) {
    PartBoard board;
    Part* type = board.AddType(TypeText("R1206", 40));
    const int alive = Part::Count();
    // The note takes no part in the comparison.
    Part* copy =
        board.AddType("Type R1206 { Note \"other\" NameData { 40 0 0 0 } Pad A { Circle 50 }"
                      " Pin 1 { A A A 0 0 20 P } }");
    EXPECT_EQ(copy, type);
    EXPECT_EQ(Part::Count(), alive);
    EXPECT_EQ(LibraryNames(board.design), std::vector<std::string>{"R1206"});
    // The very type the library holds, entered again, stays.
    EXPECT_EQ(board.design.AddPartType(type), type);
    EXPECT_TRUE(type->IsAlive());
    EXPECT_EQ(board.design.AddPartType(nullptr), nullptr);
}

TEST_F(PartTextTest, ADifferentTypePushesTheOldOneToAVersionName) {
    PartBoard board;
    Part* first = board.AddType(TypeText("R1206", 40));
    Part* second = board.AddType(TypeText("R1206", 50));
    EXPECT_NE(second, first);
    EXPECT_EQ(first->Name(), "R1206~1~");
    EXPECT_EQ(board.design.GetLibraryPart("R1206"), second);
    EXPECT_EQ(board.design.GetLibraryPart("R1206~1~"), first);
    Part* third = board.AddType(TypeText("R1206", 60));
    EXPECT_EQ(second->Name(), "R1206~2~");
    EXPECT_EQ(board.design.GetLibraryPart("R1206"), third);
    EXPECT_EQ(LibraryNames(board.design),
              (std::vector<std::string>{"R1206~1~", "R1206~2~", "R1206"}));
}

TEST_F(PartTextTest, AVersionNameIsTheBaseNameAndTheFirstFreeNumber) {
    PartBoard board;
    board.AddType(TypeText("CAP~1~", 40));
    Part* type = board.AddType(TypeText("CAP~3~", 40));
    EXPECT_EQ(board.design.MakeUniqueLibraryName(*type), 2);
    EXPECT_EQ(type->Name(), "CAP~2~");
    // The index files the type under its new name only: no look-up finds a type under a name it
    // no longer bears.
    EXPECT_EQ(board.design.GetLibraryPart("CAP~2~"), type);
    EXPECT_EQ(board.design.GetLibraryPart("CAP~3~"), nullptr);
}

TEST_F(PartTextTest, AnEleventhOldVersionGoesAtOnceUnlessAPartUsesIt) {
    for (const bool used : {false, true}) {
        SCOPED_TRACE(used ? "used" : "unused");
        platform::ScopedHeadlessAlerts alerts;
        PartBoard board;
        for (int size = 1; size <= 11; ++size) {
            board.AddType(TypeText("R", size));
        }
        EXPECT_EQ(board.design.LibraryParts().size(), 11u);
        EXPECT_NE(board.design.GetLibraryPart("R~10~"), nullptr);
        if (used) {
            // A deferred group of one part of the current R.
            CStringToken token("Part void { SubPart R { Name R1 } }");
            ++token;
            board.design.AppendDeferredPart(*Part::NewPart(token, board.design, 0));
        }
        Part* old = board.design.GetLibraryPart("R");
        Part* newest = board.AddType(TypeText("R", 12));
        EXPECT_EQ(board.design.GetLibraryPart("R"), newest);
        if (used) {
            EXPECT_EQ(board.design.GetLibraryPart("R~11~"), old);
            ASSERT_EQ(alerts->Shown().size(), 1u);
            EXPECT_EQ(alerts->Shown()[0].message, GetIndString(710, 15));
            EXPECT_EQ(board.design.LibraryParts().size(), 12u);
        } else {
            EXPECT_EQ(board.design.GetLibraryPart("R~11~"), nullptr);
            EXPECT_TRUE(alerts->Shown().empty());
            EXPECT_EQ(LibraryNames(board.design).size(), 11u);
        }
    }
}

TEST_F(PartTextTest, ATypeAPartUsesIsNotRemoved) {
    platform::ScopedHeadlessAlerts alerts;
    PartBoard board;
    Part* used = board.AddType(TypeText("USED", 40));
    Part* unused = board.AddType(TypeText("UNUSED", 40));
    Part* nested = board.AddType(TypeText("NESTED", 40));
    Part* placedType = board.AddType(TypeText("PLACED", 40));
    CStringToken token("Part USED { Name U1 } Part void { SubPart NESTED { Name N1 } }"
                       " Part PLACED { Name P1 Loc { 100 100 } }");
    ++token;
    board.design.AppendDeferredPart(*Part::NewPart(token, board.design, 0));
    ++token;
    board.design.AppendDeferredPart(*Part::NewPart(token, board.design, 0));
    ++token;
    Part* placed = board.Keep(Part::NewPart(token, board.design, 0));
    board.design.AddPart(placed);
    EXPECT_TRUE(board.design.PartIsReferenced(used));
    EXPECT_TRUE(board.design.PartIsReferenced(nested));
    EXPECT_TRUE(board.design.PartIsReferenced(placedType));
    EXPECT_FALSE(board.design.PartIsReferenced(unused));
    EXPECT_FALSE(board.design.PartIsReferenced(nullptr));

    const int alive = Part::Count();
    board.design.RemoveFromLibrary(unused);
    EXPECT_EQ(Part::Count(), alive - 1);
    EXPECT_EQ(board.design.GetLibraryPart("UNUSED"), nullptr);
    EXPECT_TRUE(alerts->Shown().empty());
    for (Part* type : {used, nested, placedType}) {
        board.design.RemoveFromLibrary(type);
        EXPECT_TRUE(type->IsAlive());
    }
    EXPECT_EQ(LibraryNames(board.design), (std::vector<std::string>{"USED", "NESTED", "PLACED"}));
    EXPECT_EQ(alerts->Shown().size(), 3u);
    board.design.RemovePart(placed);
}

// A type that only another type holds as a sub-part is in use: removing it would leave that
// type's sub-part without its content, and the library written would lose it.
TEST_F(PartTextTest, ATypeAnotherTypeHoldsAsASubPartIsInUseAndCounted) {
    platform::ScopedHeadlessAlerts alerts;
    PartBoard board;
    Part* inner = board.AddType(TypeText("INNER", 40));
    Part* outer = board.AddType("Type OUTER { SubPart INNER { Loc { 100 0 } }"
                                " SubPart INNER { Loc { -100 0 } } }");
    Part* top = board.AddType("Type TOP { SubPart OUTER { } }");
    EXPECT_TRUE(board.design.PartIsReferenced(inner));
    EXPECT_TRUE(board.design.PartIsReferenced(outer));
    EXPECT_FALSE(board.design.PartIsReferenced(top));

    board.design.UpdateLibraryReferenceCount();
    EXPECT_EQ(inner->LibraryReferenceCount(), 2);
    EXPECT_EQ(outer->LibraryReferenceCount(), 1);
    EXPECT_EQ(top->LibraryReferenceCount(), 0);

    const std::string before = parttext::TypeText(*outer);
    board.design.RemoveFromLibrary(inner);
    EXPECT_TRUE(inner->IsAlive());
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown()[0].message, GetIndString(710, 15));
    EXPECT_EQ(parttext::TypeText(*outer), before);
    // The type nothing uses goes; then the type it held is free to go too.
    board.design.RemoveFromLibrary(top);
    board.design.RemoveFromLibrary(outer);
    board.design.RemoveFromLibrary(inner);
    EXPECT_TRUE(LibraryNames(board.design).empty());
    EXPECT_EQ(alerts->Shown().size(), 1u);
}

TEST_F(PartTextTest, PruningRemovesTheTypesNoPartUsesButApostropheNames) {
    platform::ScopedHeadlessAlerts alerts;
    viewtest::TestView view;
    PartBoard board;
    view.SetDesign(board.design);
    for (const char* name : {"UNUSED", "'KEPT", "PLACED", "DEFERRED", "NESTED", "LATE"}) {
        board.AddType(TypeText(name, 40));
    }
    CStringToken token("Part DEFERRED { Name D1 } Part void { SubPart NESTED { Name N1 } }"
                       " Part PLACED { Name P1 Loc { 100 100 } }");
    ++token;
    board.design.AppendDeferredPart(*Part::NewPart(token, board.design, 0));
    ++token;
    board.design.AppendDeferredPart(*Part::NewPart(token, board.design, 0));
    ++token;
    Part* placed = board.Keep(Part::NewPart(token, board.design, 0));
    board.design.AddPart(placed);

    board.design.UpdateLibraryReferenceCount();
    std::vector<int> counts;
    for (const PartPtr& type : board.design.LibraryParts()) {
        counts.push_back(type->LibraryReferenceCount());
    }
    // A sub-part's type is counted as a use.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 1, 0}));

    board.design.PruneLibrary(view);
    // The type only a sub-part uses is in use: it stays, and no removal is tried.
    EXPECT_EQ(LibraryNames(board.design),
              (std::vector<std::string>{"'KEPT", "PLACED", "DEFERRED", "NESTED"}));
    EXPECT_TRUE(alerts->Shown().empty());
    board.design.RemovePart(placed);
}

TEST_F(PartTextTest, ATypeMissingHereIsCopiedFromTheFirstOpenDesignThatHasIt) {
    PartBoard here;
    Part* own = here.AddType(TypeText("OWN", 40));
    EXPECT_EQ(here.design.GetLibraryPart("CAP"), nullptr);
    EXPECT_TRUE(here.design.LibraryParts().size() == 1u);

    PartBoard second;
    PartBoard third;
    Part* secondCap = second.AddType(TypeText("CAP", 50));
    third.AddType(TypeText("CAP", 60));
    third.AddType(TypeText("OWN", 60));

    // This library decides for the names it holds.
    EXPECT_EQ(here.design.GetLibraryPart("OWN"), own);
    Part* cap = here.design.GetLibraryPart("CAP");
    ASSERT_NE(cap, nullptr);
    EXPECT_NE(cap, secondCap);
    EXPECT_EQ(parttext::TypeText(*cap), parttext::TypeText(*secondCap));
    EXPECT_EQ(LibraryNames(here.design), (std::vector<std::string>{"OWN", "CAP"}));
    // Entered here, it is found here from then on.
    EXPECT_EQ(here.design.GetLibraryPart("CAP"), cap);
    EXPECT_EQ(LibraryNames(second.design), std::vector<std::string>{"CAP"});
    EXPECT_EQ(here.design.GetLibraryPart("NONE"), nullptr);
    EXPECT_EQ(LibraryNames(here.design).size(), 2u);
}

TEST_F(PartTextTest, TheViaTypeIsMadeOnFirstNeedWhenNoOpenDesignHasOne) {
    PartBoard alone;
    Part* made = alone.design.ViaPartType();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(LibraryNames(alone.design), std::vector<std::string>{"VIA"});
    EXPECT_EQ(made->Pins().size(), 1u);
    EXPECT_EQ(alone.design.ViaPartType(), made) << "made once";

    // A library's own type, and else the first open design's, is the one taken.
    PartBoard other;
    const Part* otherVia = other.AddType(TypeText("VIA", 60));
    Part* kept = other.design.ViaPartType();
    EXPECT_EQ(kept, otherVia) << "a library's own type decides";
    PartBoard copying;
    Part* copied = copying.design.ViaPartType();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(parttext::TypeText(*copied), parttext::TypeText(*made))
        << "the first open design that has a VIA decides";
}

TEST_F(PartTextTest, AViaTypeWithoutAPinIsRefusedAndKept) {
    PartBoard board;
    Part* pinless = board.AddType("Type VIA { Pad A { Circle 30 } }");
    ASSERT_NE(pinless, nullptr);
    EXPECT_EQ(board.design.ViaPartType(), nullptr);
    EXPECT_EQ(board.design.GetLibraryPart("VIA"), pinless);

    // Copied from another open design, it is refused as well, and the copy stays here.
    PartBoard copying;
    EXPECT_EQ(copying.design.ViaPartType(), nullptr);
    EXPECT_EQ(LibraryNames(copying.design), std::vector<std::string>{"VIA"});
}

TEST_F(PartTextTest, ARenamedTypeIsFoundUnderItsNewNameOnly) {
    PartBoard board;
    Part* first = board.AddType(TypeText("R1206", 40));
    Part* second = board.AddType(TypeText("C0805", 40));
    board.design.RenameLibraryPart(first, "R0603");
    EXPECT_EQ(first->Name(), "R0603");
    EXPECT_EQ(board.design.GetLibraryPart("R0603"), first);
    EXPECT_EQ(board.design.GetLibraryPart("R1206"), nullptr);

    // A name another type holds is refused: the library would write two types of one name, and
    // the parts of one would be read back onto the other.
    board.design.RenameLibraryPart(first, "C0805");
    EXPECT_EQ(first->Name(), "R0603");
    EXPECT_EQ(board.design.GetLibraryPart("C0805"), second);
    EXPECT_EQ(board.design.GetLibraryPart("R0603"), first);
    board.design.RenameLibraryPart(nullptr, "X");
    EXPECT_EQ(LibraryNames(board.design), (std::vector<std::string>{"R0603", "C0805"}));
}

TEST_F(PartTextTest, PruningATypeADiscardedPartHadEndsTheUndoHistory) {
    viewtest::TestView view;
    PartBoard board;
    view.SetDesign(board.design);
    board.AddType(TypeText("GONE", 40));
    CStringToken token("Part GONE { Name G1 Loc { 100 100 } }");
    ++token;
    Part* part = Part::NewPart(token, board.design, 0);
    board.design.AddPart(part);
    OpDiscardPart::Do(part, board.design);
    ASSERT_TRUE(board.design.AllParts().empty());

    board.design.PruneLibrary(view);
    EXPECT_TRUE(LibraryNames(board.design).empty());
    // Undoing the discard would bring back a part whose type is gone.
    EXPECT_FALSE(DoOp::HasStuff());
    DoOp::UndoAll();
    EXPECT_TRUE(board.design.AllParts().empty());
}

} // namespace
