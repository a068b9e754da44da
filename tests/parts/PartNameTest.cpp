// Tests of a part's name: every byte and every length kept, in both of its forms (in the object
// up to 15 bytes, on the heap beyond), across renames between them, and ordered as std::string.
#include "parts/PartName.h"

#include "parts/Part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct NameCase {
    const char* label;
    std::string text;
    // Whether IsLong is expected to report that the name is kept on the heap.
    bool onHeap;
};

// Both forms and their edges; bytes of 0 and of 0x80 and above stand for any byte.
const std::vector<NameCase>& Names() {
    // The list is built once and shared by every test that loops over it.
    static const std::vector<NameCase> names = {
        {"empty", "", false},
        {"short", "R1", false},
        {"14 bytes", "U1234567890123", false},
        {"15 bytes, the most in the object", "U12345678901234", false},
        {"16 bytes, the least on the heap", "U123456789012345", true},
        {"long", "CONNECTOR_WITH_A_VERY_LONG_REFERENCE_NAME_0001", true},
        {"bytes of 0x80 and above, short", "\xce\xa9R1\xff\x80", false},
        {"bytes of 0x80 and above, long",
         "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4\xf3\xf2"
         "\xf1\xf0\x80",
         true},
        {"a zero byte inside, short", std::string("A\0B", 3), false},
        {"a zero byte inside, long", std::string("LONG\0NAME\0WITH\0ZEROS", 21), true},
        {"15 spaces", std::string(15, ' '), false},
        {"a thousand bytes", std::string(1000, 'x'), true},
    };
    return names;
}

TEST(PartNameTest, KeepsEveryByteAndLengthInBothForms) {
    for (const NameCase& c : Names()) {
        SCOPED_TRACE(c.label);
        const PartName name(c.text);
        EXPECT_EQ(name.View(), c.text);
        EXPECT_EQ(name.size(), c.text.size());
        EXPECT_EQ(name.empty(), c.text.empty());
        EXPECT_EQ(name.IsLong(), c.onHeap);

        const PartName copy(name);
        EXPECT_EQ(copy.View(), c.text);
        // A copy has storage of its own, even for names kept inside the object.
        EXPECT_NE(copy.View().data(), name.View().data());

        PartName moved(PartName(c.text));
        EXPECT_EQ(moved.View(), c.text);
        PartName taken(std::move(moved));
        EXPECT_EQ(taken.View(), c.text);
        EXPECT_TRUE(moved.empty()); // NOLINT(bugprone-use-after-move): a moved-from name is empty
    }
}

// Every one of the 12 forms is renamed to every other, 144 pairs, by assigning from a string, by
// copy assignment and by move assignment.
TEST(PartNameTest, RenamesBetweenEveryPairOfForms) {
    for (const NameCase& from : Names()) {
        for (const NameCase& to : Names()) {
            SCOPED_TRACE(std::string(from.label) + " to " + to.label);
            PartName assigned(from.text);
            assigned = to.text;
            EXPECT_EQ(assigned.View(), to.text);
            EXPECT_EQ(assigned.IsLong(), to.onHeap);

            PartName copied(from.text);
            const PartName source(to.text);
            copied = source;
            EXPECT_EQ(copied.View(), to.text);
            EXPECT_EQ(source.View(), to.text);

            PartName moved(from.text);
            moved = PartName(to.text);
            EXPECT_EQ(moved.View(), to.text);
        }
    }
}

TEST(PartNameTest, TakesAPieceOfItself) {
    for (const NameCase& c : Names()) {
        SCOPED_TRACE(c.label);
        // For the empty name, a drop of 1 is past the end and is skipped by the check below.
        for (const std::size_t drop : {std::size_t{0}, std::size_t{1}, c.text.size() / 2}) {
            if (drop > c.text.size()) {
                continue;
            }
            PartName name(c.text);
            // The source view points into the name's own storage, so the assignment has to read
            // the bytes before it overwrites them.
            name = name.View().substr(drop);
            EXPECT_EQ(name.View(), std::string_view(c.text).substr(drop));
        }
        PartName self(c.text);
        const PartName& alias = self;
        // Assigning a name to itself through a reference must leave it whole.
        self = alias;
        EXPECT_EQ(self.View(), c.text);
    }
}

TEST(PartNameTest, OrdersAndComparesAsTheStringsDo) {
    std::vector<std::string> texts;
    for (const NameCase& c : Names()) {
        texts.push_back(c.text);
    }
    // These strings add the comparisons that matter: "R10" against "R2" by bytes, not numbers, and
    // case. std::char_traits<char> compares bytes as unsigned char, so "R1\x80" sorts after
    // "R1\x7f" even where char is signed.
    texts.insert(texts.end(), {"R10", "R2", "r1", "R1\x80", "R1\x7f", "U123456789012345X"});
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const PartName nameA(a);
            const PartName nameB(b);
            SCOPED_TRACE("\"" + a + "\" and \"" + b + "\"");
            EXPECT_EQ(nameA.View() < nameB.View(), a < b);
            EXPECT_EQ(nameA.View() == nameB.View(), a == b);
        }
    }
}

TEST(PartNameTest, APartKeepsItsNameAcrossRenames) {
    std::vector<std::string> order;
    for (const NameCase& c : Names()) {
        order.push_back(c.text);
    }
    auto* part = new Part;
    for (const std::string& text : order) {
        // The size is traced instead of the text, because the text may hold zero or non-printing
        // bytes.
        SCOPED_TRACE(text.size());
        part->Rename(text);
        EXPECT_EQ(part->Name(), text);
        EXPECT_TRUE(part->IsNamed(text));
        EXPECT_FALSE(part->IsNamed(text + "x"));
        // GetNamedPart takes a C string, which ends at the first zero byte, so names with zeros
        // inside are not looked up this way.
        if (text.find('\0') == std::string::npos) {
            EXPECT_EQ(part->GetNamedPart(text.c_str()), part);
        }
        part->Rename(part->Name()); // a rename to its own name leaves it unchanged
        EXPECT_EQ(part->Name(), text);
    }
    part->Destroy();
}

} // namespace
