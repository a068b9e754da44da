#include "design/NameIndex.h"

#include "support/ErasePatterns.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace {

struct Named {
    std::string name;
    const std::string& Name() const { return name; }
};

// Every object listed is found by its name and every other name finds nothing: the index lost
// no entry when another left the cluster it sat in.
void ExpectListed(const NameIndex<Named>& index, const std::deque<Named>& objects,
                  const std::vector<bool>& listed) {
    std::size_t count = 0;
    for (std::size_t n = 0; n < objects.size(); ++n) {
        const Named* found = index.Find(objects[n].name);
        if (listed[n]) {
            ++count;
            ASSERT_EQ(found, &objects[n]) << objects[n].name;
        } else {
            ASSERT_EQ(found, nullptr) << objects[n].name;
        }
    }
    EXPECT_EQ(index.Size(), count);
}

TEST(NameIndexTest, EntriesStayFoundAsOthersAreErasedFromTheirClusters) {
    // Thousands of entries at up to three quarters full make long clusters, wrapping round the
    // end of the slots; each pattern erases a different share of them, then lists them again.
    for (const testsupport::ErasePattern& c : testsupport::ErasePatterns(3000, 5000)) {
        SCOPED_TRACE(c.name);
        std::deque<Named> objects;
        for (std::size_t n = 0; n < c.count; ++n) {
            objects.push_back({"N" + std::to_string(n)});
        }
        NameIndex<Named> index;
        std::vector<bool> listed(c.count, true);
        for (Named& object : objects) {
            ASSERT_TRUE(index.Insert(object));
        }
        ExpectListed(index, objects, listed);
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            ASSERT_TRUE(index.Erase(objects[n]));
            listed[n] = false;
        }
        ExpectListed(index, objects, listed);
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            EXPECT_FALSE(index.Erase(objects[n])) << "erased twice: " << objects[n].name;
        }
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            ASSERT_TRUE(index.Insert(objects[n]));
            listed[n] = true;
        }
        ExpectListed(index, objects, listed);
        index.Clear();
        ExpectListed(index, objects, std::vector<bool>(c.count, false));
    }
}

TEST(NameIndexTest, TheFirstObjectOfANameKeepsItUntilItLeaves) {
    Named first{"VCC"};
    Named second{"VCC"};
    Named other{"GND"};
    NameIndex<Named> index;
    EXPECT_EQ(index.Find("VCC"), nullptr);
    EXPECT_FALSE(index.Erase(first)) << "erasing from an empty index";
    ASSERT_TRUE(index.Insert(first));
    ASSERT_TRUE(index.Insert(other));
    EXPECT_FALSE(index.Insert(second)) << "a taken name was listed again";
    EXPECT_EQ(index.Find("VCC"), &first);
    EXPECT_FALSE(index.Erase(second)) << "an object not listed took its namesake out";
    EXPECT_EQ(index.Find("VCC"), &first);
    EXPECT_TRUE(index.Erase(first));
    EXPECT_EQ(index.Find("VCC"), nullptr);
    ASSERT_TRUE(index.Insert(second));
    EXPECT_EQ(index.Find("VCC"), &second);
    EXPECT_EQ(index.Find("GND"), &other);
    EXPECT_EQ(index.Find("vcc"), nullptr);
    EXPECT_EQ(index.Size(), 2U);
}

} // namespace
