#include "design/PartNameIndex.h"

#include "parts/Part.h"

#include "support/ErasePatterns.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// The parts the index answers for a name, in no particular order.
std::vector<Part*> Holders(const PartNameIndex& index, std::string_view name) {
    std::vector<Part*> holders;
    const std::size_t count =
        index.ForEach(name, [&holders](Part* holder) { holders.push_back(holder); });
    EXPECT_EQ(count, holders.size());
    return holders;
}

// Parts made for one test and destroyed at its end, once the index has let go of them.
class Parts {
public:
    explicit Parts(std::size_t count) {
        for (std::size_t n = 0; n < count; ++n) {
            parts_.push_back(new Part);
            parts_.back()->Rename("P" + std::to_string(n));
        }
    }
    ~Parts() {
        for (Part* part : parts_) {
            part->Destroy();
        }
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    Part& operator[](std::size_t n) { return *parts_[n]; }

private:
    std::vector<Part*> parts_;
};

TEST(PartNameIndexTest, EntriesStayFoundAsOthersAreRemovedFromTheirClusters) {
    // Each part is listed under its own name and under a name shared by a tenth of them, so that
    // the clusters hold entries of one name several times; each pattern removes a different share
    // (both of a part's names), then lists them again.
    for (const testsupport::ErasePattern& c : testsupport::ErasePatterns(2000, 3000)) {
        SCOPED_TRACE(c.name);
        Parts parts(c.count);
        const auto shared = [](std::size_t n) { return "GROUP" + std::to_string(n % 10); };
        std::vector<bool> listed(c.count, true);
        const auto expectListed = [&](const PartNameIndex& index) {
            std::vector<std::size_t> sharing(10, 0);
            for (std::size_t n = 0; n < c.count; ++n) {
                const std::vector<Part*> own = Holders(index, parts[n].Name());
                if (listed[n]) {
                    ++sharing[n % 10];
                    ASSERT_EQ(own, std::vector<Part*>{&parts[n]}) << parts[n].Name();
                } else {
                    ASSERT_TRUE(own.empty()) << parts[n].Name();
                }
            }
            for (std::size_t group = 0; group < 10; ++group) {
                EXPECT_EQ(Holders(index, shared(group)).size(), sharing[group]) << group;
            }
        };
        PartNameIndex index;
        for (std::size_t n = 0; n < c.count; ++n) {
            index.Add(parts[n].Name(), parts[n]);
            index.Add(shared(n), parts[n]);
        }
        expectListed(index);
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            index.Remove(parts[n].Name(), parts[n]);
            index.Remove(shared(n), parts[n]);
            listed[n] = false;
        }
        expectListed(index);
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            index.Add(shared(n), parts[n]);
            index.Add(parts[n].Name(), parts[n]);
            listed[n] = true;
        }
        expectListed(index);
        index.Clear();
        EXPECT_TRUE(Holders(index, parts[0].Name()).empty());
    }
}

TEST(PartNameIndexTest, APairIsListedOnceAndADestroyedPartReadsAsNull) {
    Parts parts(2);
    Part& first = parts[0];
    Part& second = parts[1];
    PartNameIndex index;
    EXPECT_TRUE(Holders(index, "R1").empty());
    index.Remove("R1", first);
    index.Add("R1", first);
    index.Add("R1", first);
    EXPECT_EQ(Holders(index, "R1"), std::vector<Part*>{&first}) << "a pair listed twice";
    index.Add("R1", second);
    EXPECT_EQ(Holders(index, "R1").size(), 2U);
    index.Remove("R2", first);
    index.Remove("R1", first);
    EXPECT_EQ(Holders(index, "R1"), std::vector<Part*>{&second});
    EXPECT_TRUE(Holders(index, "r1").empty());

    // The entry keeps its part allocated, and answers null for it, until it is removed.
    auto* gone = new Part;
    index.Add("R1", *gone);
    const int live = Part::Count();
    gone->Destroy();
    EXPECT_EQ(Part::Count(), live) << "the index's hold went with the part";
    std::vector<Part*> holders = Holders(index, "R1");
    ASSERT_EQ(holders.size(), 2U);
    EXPECT_TRUE(holders[0] == nullptr || holders[1] == nullptr);
    index.Remove("R1", *gone);
    EXPECT_EQ(Part::Count(), live - 1);
    EXPECT_EQ(Holders(index, "R1"), std::vector<Part*>{&second});
}

} // namespace
