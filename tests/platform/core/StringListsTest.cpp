// Tests of the string-list lookup and of the lists the model relies on.
#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(StringListsTest, LooksUpItemsByListAndIndex) {
    struct Case {
        const char* name;
        int list;
        int index;
        bool empty;
    };
    const Case cases[] = {
        {"line label", 707, 2, false},     {"column label", 707, 3, false},
        {"bad integer", 708, 1, false},    {"bad number", 708, 2, false},
        {"index 0", 708, 0, true},         {"negative index", 708, -1, true},
        {"past the end", 708, 1000, true}, {"unknown list", 4242, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Indices start at 1: index 0, negatives, indices past the list's end and unknown lists
        // all give an empty string.
        EXPECT_EQ(GetIndString(c.list, c.index).empty(), c.empty);
        // Starts as "stale" to show the out-parameter overload overwrites it, with empty text on a
        // miss.
        LStr255 text("stale");
        GetIndString(text, c.list, c.index);
        EXPECT_EQ(text.View(), GetIndString(c.list, c.index));
    }
}

TEST(StringListsTest, ListsAreUniqueAndFitInAStr255) {
    std::set<int> ids;
    for (const StringListResource& list : AllStringLists()) {
        SCOPED_TRACE(list.listId);
        // insert's second member is false when the id was already seen.
        EXPECT_TRUE(ids.insert(list.listId).second) << "list defined twice";
        for (const char* item : list.items) {
            ASSERT_NE(item, nullptr);
            // Every item must fit in kMaxLength so copying it into an LStr255 never cuts it.
            EXPECT_LE(std::string_view(item).size(), LStr255::kMaxLength);
        }
    }
    // These lists must be present.
    for (int id : {700, 707, 708, 710, 711, 712, 713, 714}) {
        EXPECT_TRUE(ids.count(id)) << "missing list " << id;
    }
}

} // namespace
