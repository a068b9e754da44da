// Tests of the design's parts and pins by name: splitting references, sub-design prefixes, free
// part names that stay right while parts come, go and are renamed, and the numbering walks.
#include "design/Design.h"

#include "support/OwningBoard.h"
#include "support/PartTextSupport.h"
#include "support/ReadErrorCheck.h"

#include "geometry/Box.h"
#include "geometry/LayerPeg.h"
#include "geometry/NameLayer.h"
#include "geometry/PegWeb.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace parttext;

// Type text that every NamedBoard registers: one pad shape and two pins named 1 and 2. The tests
// below rely on Pins().front() being pin 1 and Pins().back() being pin 2; the pin-reference test
// checks the latter's name.
const char* const kResistor = "Type R { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                              "Pin 2 { A A A 100 0 20 P } }";

// Each test case builds a fresh board, so no names, deferred parts or name indexes carry over from
// one case to the next.
struct NamedBoard : PartBoard {
    NamedBoard() { AddType(kResistor); }
    // A part of type R read with that name and sub-design and placed.
    Part* Place(const std::string& name, int subDesign = 0) {
        // The sub-design index is handed to ReadPart. AddPart then makes the part a placed one,
        // which GetNamedPart prefers over a deferred part of the same name.
        Part* part = ReadPart("Part R { Name " + name + " }", subDesign);
        design.AddPart(part);
        return part;
    }
    // The same, deferred.
    Part* Defer(const std::string& name, int subDesign = 0) {
        Part* part = ReadPart("Part R { Name " + name + " }", subDesign);
        // A deferred part is not placed, but its name still counts as taken when free names are
        // chosen, as the "~Q1" case shows.
        design.AppendDeferredPart(*part);
        return part;
    }
};

// ExtractPartName cuts at the last dash, and it drops a leading bracket prefix only when the
// prefix holds digits and blanks alone. ExtractPinName returns the text after that dash, or an
// empty string when there is no dash.
TEST(DesignNamesTest, AReferenceSplitsIntoPartAndPinName) {
    // With the single dash, 150 + 1 + 49 gives a 200-character reference, which must split with
    // neither side shortened.
    const std::string longPart(150, 'U');
    const std::string longPin(49, '7');
    struct Case {
        const char* name;
        std::string reference;
        std::string part;
        std::string pin;
    };
    // "[a]U1" keeps its prefix because a letter makes it no sub-design prefix. The blank after
    // "[2]" stays, so only the bracketed text itself is removed.
    const Case cases[] = {
        {"plain", "U1-3", "U1", "3"},
        {"sub-design prefix", "[2]U1-3", "U1", "3"},
        {"several sub-designs", "[1 2]U1-3", "U1", "3"},
        {"blank after the prefix stays", "[2] U1-3", " U1", "3"},
        {"a prefix with a letter stays", "[a]U1-3", "[a]U1", "3"},
        {"an empty prefix is cut", "[]U1-3", "U1", "3"},
        {"two dashes: the last one", "U1-A-3", "U1-A", "3"},
        {"no dash", "U1", "U1", ""},
        {"leading dash", "-3", "", "3"},
        {"200 characters", longPart + "-" + longPin, longPart, longPin},
    };
    for (const Case& c : cases) {
        // Names the failing case in gtest's output, since all cases share one pair of assertions.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Design::ExtractPartName(c.reference), c.part);
        EXPECT_EQ(Design::ExtractPinName(c.reference), c.pin);
    }
}

// ExtractSubDesign reads the blank- or tab-separated integers between a leading "[" and "]". Any
// malformed prefix gives an empty list, including one with a letter, no closing bracket or a
// number past the int range.
TEST(DesignNamesTest, ASubDesignPrefixIsReadIntoTheList) {
    struct Case {
        const char* name;
        const char* reference;
        std::list<int> indices;
    };
    const Case cases[] = {
        {"two indices", "[1 2]U3", {1, 2}},
        {"one index, a pin", "[12]U3-4", {12}},
        {"tabs and several blanks", "[ 3\t 4 ]U3", {3, 4}},
        {"empty brackets", "[]U3", {}},
        {"a letter", "[a]U3", {}},
        {"no prefix", "U3", {}},
        {"no closing bracket", "[1 2U3", {}},
        {"beyond the integer range", "[99999999999]U3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to 7, 8 so that an expected {} proves the call clears the list, even when it
        // reads no prefix.
        std::list<int> indices{7, 8};
        Design::ExtractSubDesign(c.reference, indices);
        EXPECT_EQ(indices, c.indices);
    }
}

// PART1 and PART3 are taken, so the lowest free number gives PART2. Via names are counted apart
// from part names, so the first via is VIA1 even with PART parts present.
TEST_F(PartTextTest, AFreePartNameFillsTheFirstGap) {
    NamedBoard board;
    board.Place("PART1");
    board.Place("PART3");
    Part* fresh = board.ReadPart("Part R { Name X }");
    board.design.MakeUniquePartName(*fresh);
    EXPECT_EQ(fresh->Name(), "PART2");
    board.design.AddPart(fresh);
    Part* via = board.ReadPart("Part R { Name X }");
    board.design.MakeUniqueViaName(*via);
    EXPECT_EQ(via->Name(), "VIA1");
}

// NameFromProposal names the part from the proposal, or from the first free name got by counting
// the trailing digits up. It returns the proposal for the next part. Trace: with C9, C10 and C11
// taken, "C9" names the part C12 and returns C13.
TEST_F(PartTextTest, ADroppedPartIsNamedFromTheProposalWhichThenAdvances) {
    const std::string nines(20, '9');
    struct Case {
        const char* name;
        std::vector<std::string> taken;
        std::string proposal;
        std::string named;
        std::string next;
    };
    // Twenty nines carry into 1 followed by twenty zeros, a value beyond the 64-bit range. Leading
    // zeros are kept in the name but dropped in the next proposal. Only trailing digits count, so
    // IC7A gets a 1 appended.
    const Case cases[] = {
        {"blank", {}, "", "U1", "U2"},
        {"free", {}, "U1", "U1", "U2"},
        {"no digits, taken", {"R"}, "R", "R1", "R2"},
        {"a run of taken names", {"C9", "C10", "C11"}, "C9", "C12", "C13"},
        {"nine carries into a new digit", {}, "C9", "C9", "C10"},
        {"leading zeros dropped", {}, "U0099", "U0099", "U100"},
        {"a deferred part's name is taken", {"~Q1"}, "Q1", "Q2", "Q3"},
        {"twenty digits", {}, "U" + nines, "U" + nines, "U1" + std::string(20, '0')},
        {"digits inside", {}, "IC7A", "IC7A", "IC7A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedBoard board;
        for (const std::string& name : c.taken) {
            // A leading '~' marks a name to be held by a deferred part; substr(1) removes the
            // mark.
            if (name[0] == '~') {
                board.Defer(name.substr(1));
            } else {
                board.Place(name);
            }
        }
        // The part is already placed under the name PART, so the checks below show the placed
        // part's lookup follows the name it is given.
        Part* fresh = board.ReadPart("Part R { Name PART }");
        board.design.AddPart(fresh);
        EXPECT_EQ(board.design.NameFromProposal(*fresh, c.proposal), c.next);
        EXPECT_EQ(fresh->Name(), c.named);
        EXPECT_EQ(board.design.GetNamedPart(c.named.c_str()), fresh);
    }
}

// Names leave and enter the lookup as parts are placed, deferred, taken off and renamed.
TEST_F(PartTextTest, TheNameLookupFollowsPartsAddedRemovedAndRenamed) {
    // PART3 is only deferred, yet it still blocks the name, so the next free number for fresh is
    // 4.
    NamedBoard board;
    Part* first = board.Place("PART1");
    Part* second = board.Place("PART2");
    board.Defer("PART3");
    EXPECT_EQ(board.design.GetNamedPart("PART2"), second);

    Part* fresh = board.ReadPart("Part R { Name X }");
    board.design.MakeUniquePartName(*fresh);
    EXPECT_EQ(fresh->Name(), "PART4");

    // Renaming through the part itself updates the design's lookup: the old name no longer
    // resolves and the new one does.
    first->Rename("R9");
    EXPECT_EQ(board.design.GetNamedPart("PART1"), nullptr);
    EXPECT_EQ(board.design.GetNamedPart("R9"), first);
    // fresh is not placed yet, so PART1, freed by the rename above, is now the lowest free name.
    board.design.MakeUniquePartName(*fresh);
    EXPECT_EQ(fresh->Name(), "PART1");
    board.design.AddPart(fresh);

    // Removing a part frees its name at once; `other` is never placed, so it takes PART2 without
    // holding it.
    board.design.RemovePart(second);
    EXPECT_EQ(board.design.GetNamedPart("PART2"), nullptr);
    Part* other = board.ReadPart("Part R { Name X }");
    board.design.MakeUniquePartName(*other);
    EXPECT_EQ(other->Name(), "PART2");
    // Adding the removed part back restores its name in the lookup, even though the unplaced
    // `other` also carries PART2.
    board.design.AddPart(second);
    EXPECT_EQ(board.design.GetNamedPart("PART2"), second);

    // A placed part given a free name is found by it, and no longer by its old one.
    Part* renamed = board.Place("U7");
    // A placed part's own old name does not count for it. PART1 to PART3 are held, so U7 becomes
    // PART4.
    board.design.MakeUniquePartName(*renamed);
    EXPECT_EQ(renamed->Name(), "PART4");
    EXPECT_EQ(board.design.GetNamedPart("U7"), nullptr);
    EXPECT_EQ(board.design.GetNamedPart("PART4"), renamed);
    // fresh's current name PART1 counts as held, so fresh moves past PART4 to PART5 and PART1
    // leaves the lookup.
    board.design.MakeUniquePartName(*fresh);
    EXPECT_EQ(fresh->Name(), "PART5");
    EXPECT_EQ(board.design.GetNamedPart("PART1"), nullptr);
}

// A design's name index is rebuilt for the renames and regroupings of its own placed and deferred
// parts, at any depth, and for nothing done to other designs' parts or to parts it does not hold:
// the part editor renames its own parts, and a replacement part takes its name before it is
// placed.
TEST_F(PartTextTest, OnlyRenamesOfItsOwnPartsRebuildADesignsNameIndex) {
    // Each case edits names in one of two boards, then checks what `mine` finds and how many times
    // its index was rebuilt.
    struct Case {
        const char* name;
        // Changes names in `mine` (whose part U1 is `u1`) or `other`; returns the part `mine` must
        // find by `lookup`.
        std::function<Part*(NamedBoard& mine, Part* u1, NamedBoard& other)> edit;
        const char* lookup;
        bool rebuilt;
    };
    const std::vector<Case> cases = {
        {"another design's placed part renamed",
         [](NamedBoard&, Part* u1, NamedBoard& other) {
             other.Place("U9")->Rename("U8");
             return u1;
         },
         "U1", false},
        {"a sub-part of another design's group renamed",
         [](NamedBoard&, Part* u1, NamedBoard& other) {
             Part* group = other.ReadPart("Part void { SubPart R { Name R5 } }");
             other.design.AddPart(group);
             group->SubParts().front().Ptr()->Rename("R6");
             return u1;
         },
         "U1", false},
        {"a part made for this design and not yet placed takes a placed part's name",
         [](NamedBoard& mine, Part* u1, NamedBoard&) {
             // Mimic copies u1's name onto a part that was read but never added, so mine's index
             // has nothing new to hold.
             mine.ReadPart("Part R { Name X }")->Mimic(*u1);
             return u1;
         },
         "U1", false},
        {"a part taken off this design renamed",
         [](NamedBoard& mine, Part*, NamedBoard&) {
             // After RemovePart the rename is none of the design's business, so "U3" must not be
             // found.
             Part* gone = mine.Place("U2");
             mine.design.RemovePart(gone);
             gone->Rename("U3");
             return static_cast<Part*>(nullptr);
         },
         "U3", false},
        {"this design's placed part renamed",
         [](NamedBoard&, Part* u1, NamedBoard&) {
             u1->Rename("U7");
             return u1;
         },
         "U7", true},
        {"this design's deferred part renamed",
         [](NamedBoard& mine, Part*, NamedBoard&) {
             Part* part = mine.Defer("U2");
             part->Rename("U7");
             return part;
         },
         "U7", true},
        {"a sub-part of this design's group renamed",
         [](NamedBoard& mine, Part*, NamedBoard&) {
             Part* group = mine.ReadPart("Part void { SubPart R { Name R5 } }");
             mine.design.AddPart(group);
             Part* sub = group->SubParts().front().Ptr();
             sub->Rename("R6");
             return sub;
         },
         "R6", true},
        {"a part grouped into this design's group",
         [](NamedBoard& mine, Part*, NamedBoard&) {
             Part* group = mine.ReadPart("Part void { SubPart R { Name R5 } }");
             mine.design.AddPart(group);
             Part* joined = mine.ReadPart("Part R { Name R9 }");
             // The group destroys it.
             mine.parts.pop_back();
             // Regrouping a part into a placed group counts as a change of this design's names, so
             // it triggers one rebuild.
             group->appendPart(*joined);
             return joined;
         },
         "R9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedBoard mine;
        NamedBoard other;
        Part* u1 = mine.Place("U1");
        other.Place("U1");
        // Both indexes built and current.
        ASSERT_EQ(mine.design.GetNamedPart("U1"), u1);
        ASSERT_NE(other.design.GetNamedPart("U1"), nullptr);
        // Taken after both indexes are built, so the difference counts only rebuilds caused by the
        // edit and the lookup after it. Exactly one is expected when rebuilt, none otherwise.
        const std::uint64_t builds = mine.design.PartNameIndexBuilds();
        Part* expected = c.edit(mine, u1, other);
        EXPECT_EQ(mine.design.GetNamedPart(c.lookup), expected);
        EXPECT_EQ(mine.design.PartNameIndexBuilds() - builds, c.rebuilt ? 1u : 0u);
    }
}

// Sub-parts of a placed group are found by their own names. Lookup matches case exactly, so "u1"
// finds nothing, and a null name returns null.
TEST_F(PartTextTest, APlacedPartIsFoundBeforeADeferredOneAndSubPartsCount) {
    NamedBoard board;
    Part* deferred = board.Defer("U1");
    EXPECT_EQ(board.design.GetNamedPart("U1"), deferred);
    Part* placed = board.Place("U1");
    EXPECT_EQ(board.design.GetNamedPart("U1"), placed);
    Part* group = board.ReadPart("Part void { SubPart R { Name R5 } }");
    board.design.AddPart(group);
    ASSERT_EQ(group->SubParts().size(), 1u);
    EXPECT_EQ(board.design.GetNamedPart("R5"), group->SubParts().front().Ptr());
    EXPECT_EQ(board.design.GetNamedPart("u1"), nullptr);
    EXPECT_EQ(board.design.GetNamedPart(nullptr), nullptr);
}

// ClashingRename judges the whole plan together: each part's last planned name replaces its
// current one. It returns the first rename, in plan order, whose name another part would still
// hold, or null. Trace: U1→U2 then U2→U2 clashes because U2 keeps its name.
TEST_F(PartTextTest, ARenameIsRefusedOnlyForANameAnotherPartWouldHoldAfterAllTheRenames) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> renames; // (part, new name)
        const char* clash;
    };
    // The board holds U1 and U2 placed, U3 deferred, and group G1 with sub-part R5. In "names the
    // other renames free", G1→U1 works because U1 moves to U8 first.
    const Case cases[] = {
        {"a free name", {{"U1", "U9"}}, ""},
        {"its own name", {{"U1", "U1"}}, ""},
        {"a placed part's", {{"U1", "U2"}}, "U2"},
        {"a deferred part's", {{"U1", "U3"}}, "U3"},
        {"a sub-part's", {{"U1", "R5"}}, "R5"},
        {"a group's", {{"U1", "G1"}}, "G1"},
        {"one its holder gives up", {{"U1", "U2"}, {"U2", "U7"}}, ""},
        {"a swap", {{"U1", "U2"}, {"U2", "U1"}}, ""},
        {"a three-way turn", {{"U1", "U2"}, {"U2", "U3"}, {"U3", "U1"}}, ""},
        {"a sub-part's given up", {{"U1", "R5"}, {"R5", "R6"}}, ""},
        {"its holder kept by a rename to itself", {{"U1", "U2"}, {"U2", "U2"}}, "U2"},
        {"two parts to one free name", {{"U1", "U9"}, {"U2", "U9"}}, "U9"},
        {"names the other renames free",
         {{"U1", "U8"}, {"U2", "U3"}, {"U3", "U2"}, {"G1", "U1"}},
         ""},
        {"the first clash in order", {{"U1", "U3"}, {"U2", "R5"}}, "U3"},
        {"a part planned twice: the last counts", {{"U1", "U2"}, {"U1", "U9"}}, ""},
        {"a part planned twice onto a held name", {{"U1", "U9"}, {"U1", "U2"}}, "U2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedBoard board;
        board.Place("U1");
        board.Place("U2");
        board.Defer("U3");
        Part* group = board.ReadPart("Part void { Name G1 SubPart R { Name R5 } }");
        board.design.AddPart(group);
        std::vector<Design::PlannedRename> renames;
        for (const auto& [part, name] : c.renames) {
            // Parts are looked up by their current names; ClashingRename only checks the plan and
            // renames nothing, so later lookups stay valid.
            Part* named = board.design.GetNamedPart(part);
            ASSERT_NE(named, nullptr) << part;
            renames.push_back({named, name});
        }
        const Design::PlannedRename* clash = board.design.ClashingRename(renames);
        // An empty string stands for no clash, so it compares equal to the cases' "" entries.
        EXPECT_EQ(clash != nullptr ? clash->name : std::string(), c.clash);
    }
}

// GetNamedPin needs both the reference and the pin's position to match. Here the reference is 203
// characters long.
TEST_F(PartTextTest, APinIsFoundByAReferenceOfAnyLength) {
    NamedBoard board;
    const std::string longName(200, 'Q');
    Part* part = board.Place(longName);
    Pin* pin2 = part->Pins().back();
    ASSERT_EQ(pin2->Name(), "2");
    const std::string reference = longName + "-2";
    EXPECT_EQ(board.design.GetNamedPin(reference.c_str(), pin2->Position()), pin2);
    // Elsewhere, without a dash, with an unknown part: nothing.
    EXPECT_EQ(board.design.GetNamedPin(reference.c_str(), Peg(1, 1)), nullptr);
    EXPECT_EQ(board.design.GetNamedPin(longName.c_str(), pin2->Position()), nullptr);
    EXPECT_EQ(board.design.GetNamedPin("Z-2", pin2->Position()), nullptr);
    EXPECT_EQ(board.design.GetNamedPin(nullptr, pin2->Position()), nullptr);
}

// Three U1 parts: one in the top design, one placed in sub-design 2, one deferred in sub-design 2.
// Pins are gathered only from parts in the listed sub-designs, placed parts before deferred ones.
TEST_F(PartTextTest, NamedPinsAreGatheredWithinTheirSubDesigns) {
    NamedBoard board;
    Part* top = board.Place("U1");
    Part* imported = board.Place("U1", 2);
    Part* deferred = board.Defer("U1", 2);
    struct Case {
        const char* name;
        std::string reference;
        std::list<int> subDesigns;
        std::list<Pin*> pins;
    };
    const Case cases[] = {
        {"the top design", "U1-2", {}, {top->Pins().back()}},
        {"sub-design 2, placed then deferred",
         "[2]U1-1",
         {2},
         {imported->Pins().front(), deferred->Pins().front()}},
        {"no such sub-design", "U1-1", {3}, {}},
        {"no such pin", "U1-9", {}, {}},
        {"empty reference", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<Pin*> pins;
        // The second case passes both a "[2]" prefix and the list {2}. The third case, with {3},
        // matches nothing because no part lives in sub-design 3.
        board.design.GatherNamedPins(c.reference, c.subDesigns, pins);
        EXPECT_EQ(pins, c.pins);
    }
}

TEST_F(PartTextTest, TheNumberingWalksCoverPlacedAndDeferredParts) {
    NamedBoard board;
    // Both walks return 0 on an empty design.
    EXPECT_EQ(board.design.MaximumID(), 0);
    EXPECT_EQ(board.design.MaximumSubDesignIndex(), 0);
    board.Place("U1", 3);
    board.Defer("U2", 5);
    board.Place("U3");
    // The deferred part's sub-design 5 is counted, so the walk covers deferred parts as well as
    // placed ones.
    EXPECT_EQ(board.design.MaximumSubDesignIndex(), 5);
    board.design.IndexAll();
    // Two parts placed, two pins each, one number per pin.
    EXPECT_EQ(board.design.MaximumID(), 3);
}

// A part named `name` on the owning board, its first pin on a net of its own when `onNet`.
Part* AddNamed(designtest::OwningBoard& board, const std::string& name, int subDesign,
               bool deferred, bool onNet) {
    // The part text carries only its name; sub-design and deferral are passed to Add.
    Part* part = board.Add("Name " + name, subDesign, deferred);
    if (onNet) {
        // The net name is built from the current signal count plus one; on a board with no signals
        // it is N1.
        Signal& net = board.AddNet("N" + std::to_string(board.design.Signals().size() + 1));
        // Only the first pin is connected, which is what the "on a net" cases and the pin
        // gathering below rely on.
        part->Pins().front()->SetNewSignal(&net);
    }
    return part;
}

// MakeAllPartsUnique appends _1, _2, and so on to names repeated within one sub-design. A part on
// a net keeps the bare name before a part without one, and a placed part before a deferred one. A
// suffix already held is skipped. Parts without nets that share a name only among themselves keep
// it.
TEST_F(PartTextTest, PartsSharingANameAndSubDesignsGetDistinctNames) {
    struct Spec {
        std::string name;
        int subDesign;
        bool deferred;
        bool onNet;
        std::string expected;
    };
    struct Case {
        const char* name;
        std::vector<Spec> parts;
    };
    // Trace of the last case: U1 on a net keeps U1. The loose U1 skips U1_1, which the third part
    // holds, and becomes U1_2. The next loose U1 becomes U1_3.
    const Case cases[] = {
        {"placed, then deferred; a part without net takes the next free number",
         {{"U1", 0, false, true, "U1"},
          {"U1", 0, false, true, "U1_1"},
          {"U1", 0, true, true, "U1_2"},
          {"U1", 0, false, false, "U1_3"}}},
        {"a deferred part met first keeps its name after the placed ones",
         {{"U1", 0, true, true, "U1_1"}, {"U1", 0, false, true, "U1"}}},
        {"a renamed R1_1 meets an existing R1_1",
         {{"R1", 0, false, true, "R1"},
          {"R1", 0, false, true, "R1_1"},
          {"R1_1", 0, false, true, "R1_1_1"}}},
        {"an existing R1_1 met first pushes the renamed R1 on",
         {{"R1_1", 0, false, true, "R1_1"},
          {"R1", 0, false, true, "R1"},
          {"R1", 0, false, true, "R1_2"}}},
        {"different sub-designs may share a name",
         {{"U1", 0, false, true, "U1"},
          {"U1", 2, false, true, "U1"},
          {"U1", 2, true, true, "U1_1"},
          {"U1", 3, false, true, "U1"}}},
        {"parts without nets sharing a name only among themselves keep it",
         {{"U5", 0, false, false, "U5"}, {"U5", 0, true, false, "U5"}}},
        {"a part without net met first still gives way",
         {{"U1", 0, false, false, "U1_1"}, {"U1", 0, false, true, "U1"}}},
        {"a renamed part without net avoids a name another one keeps",
         {{"U1", 0, false, true, "U1"},
          {"U1", 0, false, false, "U1_2"},
          {"U1_1", 0, false, false, "U1_1"},
          {"U1", 0, false, false, "U1_3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        designtest::OwningBoard board;
        std::vector<Part*> parts;
        for (const Spec& spec : c.parts) {
            parts.push_back(AddNamed(board, spec.name, spec.subDesign, spec.deferred, spec.onNet));
        }
        board.design.MakeAllPartsUnique();
        for (std::size_t index = 0; index < parts.size(); ++index) {
            EXPECT_EQ(parts[index]->Name(), c.parts[index].expected) << "part " << index;
            // Renaming leaves the sub-design alone: 0 shows as an empty string, any other index as
            // its decimal digits.
            EXPECT_EQ(parts[index]->SubDesignString(),
                      c.parts[index].subDesign == 0 ? ""
                                                    : std::to_string(c.parts[index].subDesign));
        }
        // The lookup follows the new names, and a second pass changes nothing.
        EXPECT_EQ(board.design.GetNamedPart(c.parts.back().expected.c_str()) != nullptr, true);
        // A second pass must find nothing left to rename, so every expected name stays.
        board.design.MakeAllPartsUnique();
        for (std::size_t index = 0; index < parts.size(); ++index) {
            EXPECT_EQ(parts[index]->Name(), c.parts[index].expected) << "part " << index;
        }
    }
}

// The label index lists a name box in the strips it spans: a renamed part's longer name is found
// where it reaches into the next strip.
TEST_F(PartTextTest, ARenamedPartsLongerNameIsFoundAcrossAStripEdge) {
    designtest::OwningBoard board;
    Design& design = board.design;
    AddNamed(board, "U1", 0, false, true);
    Part* renamed = AddNamed(board, "U1", 0, false, true);
    // The second U1 is renamed U1_1 later, lengthening its label past the strip edge chosen below.
    ASSERT_TRUE(design.MyNameLayer().IsPlanted(renamed));
    // The name label moved so that "U1" ends just short of the edge of the first strip.
    constexpr int32_t kStripEdge = 1'016'000;
    // The part is unplanted before its label moves and planted again after, so the layer indexes
    // the label box at its new place.
    design.MyNameLayer().Unplant(renamed);
    NameData& label = renamed->MyNameData();
    label.SetSize(50 * kMil);
    label.SetPosition(0, 0);
    Box before;
    label.MakeBox(before, 2, renamed->FrontSide());
    // Shifts the label so that its box ends 10 units short of kStripEdge, at the height of 100
    // mil.
    label.SetPosition(kStripEdge - 10 - before.MaxX(), 100 * kMil);
    design.MyNameLayer().Plant(renamed);

    design.MakeAllPartsUnique();
    ASSERT_EQ(renamed->Name(), "U1_1");
    Box after;
    renamed->MyNameData().MakeBox(after, 4, renamed->FrontSide());
    // The renamed label must reach past the edge, so the point at edge + 5 lies inside the label
    // box.
    ASSERT_GT(after.MaxX(), kStripEdge + 10);
    // Vertically centred in the new box, just beyond the edge, where only the strip listing added
    // for the rename can find it.
    const Peg beyond(kStripEdge + 5, (after.MinY() + after.MaxY()) / 2);
    EXPECT_EQ(design.MyNameLayer().NamePart(beyond), renamed);
}

// Reading a net back puts every part of a reference's name into the net: after the renaming, a
// part without net no longer answers for the connected part's name.
TEST_F(PartTextTest, APartWithoutNetNoLongerAnswersForAConnectedPartsName) {
    designtest::OwningBoard board;
    Part* connected = AddNamed(board, "U1", 0, false, true);
    Part* loose = AddNamed(board, "U1", 0, false, false);
    // The connected U1 keeps its name and the loose one becomes U1_1, so "U1-1" now names only the
    // connected part's pin.
    board.design.MakeAllPartsUnique();
    std::list<Pin*> pins;
    board.design.GatherNamedPins("U1-1", {}, pins);
    EXPECT_EQ(pins, std::list<Pin*>{connected->Pins().front()});
    EXPECT_EQ(loose->Name(), "U1_1");
    EXPECT_EQ(board.design.GetNamedPart("U1_1"), loose);
}

// A path's "P" item joins the pad of the pin its reference names within half a mil of the point,
// in the sub-design of its prefix or of the record.
TEST_F(PartTextTest, APathJoinsThePinPadItsReferenceNames) {
    struct Case {
        const char* name;
        const char* text;
        int subDesign;
        bool joins;
        bool toImported;
    };
    // The tolerance is half a mil: 0.4 joins and 0.6 is refused. Without a prefix, a path in the
    // top design does not reach the sub-design 2 part at (3000, 1000). A "[2]" prefix or a record
    // in sub-design 2 does reach it.
    const Case cases[] = {
        {"exactly at the pad", "Path L 1 { P U1-1 1000 1000 1000 2000 }", 0, true, false},
        {"0.4 mil off", "Path L 1 { P U1-1 1000.4 1000 1000 2000 }", 0, true, false},
        {"0.6 mil off", "Path L 1 { P U1-1 1000.6 1000 1000 2000 }", 0, false, false},
        {"the other sub-design's part is not joined", "Path L 1 { P U1-1 3000 1000 1000 2000 }", 0,
         false, false},
        {"a sub-design prefix", "Path L 1 { P [2]U1-1 3000 1000 1000 2000 }", 0, true, true},
        {"the record's sub-design", "Path L 1 { P U1-1 3000 1000 1000 2000 }", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedBoard board;
        // Two parts named U1 at different points and sub-designs, so joining the wrong one is
        // detected by position and by owner.
        Part* top = board.ReadPart("Part R { Name U1 Loc { 1000 1000 Front 0 } }");
        Part* imported = board.ReadPart("Part R { Name U1 Loc { 3000 1000 Front 0 } }", 2);
        board.design.AddPart(top);
        board.design.AddPart(imported);
        CStringToken token(c.text);
        ++token;
        if (!c.joins) {
            // A refused case must fail with a read error carrying the stated message and place.
            // AddPegWeb is reached only if Read returns a web.
            readerror::ExpectRefused(
                [&] {
                    if (PegWeb* web = PegWeb::Read(token, board.design, c.subDesign)) {
                        board.design.AddPegWeb(web);
                    }
                },
                {readerror::Kind::read, 1, 14, "no pad of the pin at the path's point"});
            // Undoes everything the case did, so the next case starts from the same state.
            DoOp::UndoAll();
            continue;
        }
        PegWeb* web = nullptr;
        try {
            web = PegWeb::Read(token, board.design, c.subDesign);
        } catch (const TvError& error) {
            // Reports the read error's message as a test failure, so the exception does not escape
            // the loop.
            FAIL() << error.Message();
        }
        ASSERT_NE(web, nullptr);
        const Part* joined = c.toImported ? imported : top;
        // Pin 1's pad on layer 0 must now belong to the web just read. Its web is how this test
        // checks the join.
        const LayerPeg* pad = joined->Pins().front()->PegOnLayerNumber(0);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->GetLayerWeb(), web);
        DoOp::UndoAll();
    }
}

} // namespace
