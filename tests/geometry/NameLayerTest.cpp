// Tests of the label and origin indexes (their strips, sizing and the parts they record) and of
// the split of a layer's webs into pours and the others.
#include "support/CopperFixture.h"

#include "geometry/Layer.h"
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "geometry/PegOperation.h"
#include "geometry/WebPartition.h"
#include "support/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t kStrip = Layer::kStripWidth;
constexpr int32_t kInch = 2540000;

// A part for the indexes to record: they keep the pointer and reach into the part only for its
// labels and origin, which throw until the parts exist, so any aligned storage stands for one.
Part* StandInPart(std::size_t which) {
    alignas(std::max_align_t) static unsigned char storage[4][64];
    return reinterpret_cast<Part*>(storage[which]);
}

TEST(NameLayerTest, BothIndexesHaveOneStripPerAxisUntilSizedAndAfterADump) {
    NameLayer names;
    OriginLayer origins;
    EXPECT_EQ(names.XStrips(), 1);
    EXPECT_EQ(names.YStrips(), 1);
    EXPECT_EQ(origins.XStrips(), 1);
    EXPECT_EQ(origins.YStrips(), 1);
    // Lookups before the first sizing answer nothing instead of reaching into missing strips.
    EXPECT_EQ(names.NamePart(Peg(0, 0)), nullptr);
    EXPECT_EQ(names.ValuePart(Peg(-5, 7)), nullptr);
    EXPECT_EQ(origins.OriginPart(Peg(0, 0), 1000), nullptr);

    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int xStrips;
        int yStrips;
    };
    const Case cases[] = {
        {"10 by 5 inches", 10 * kInch, 5 * kInch, 26, 13},
        {"empty board", 0, 0, 1, 1},
        {"negative sizes", -3 * kStrip, INT32_MIN, 1, 1},
        {"largest board", INT32_MAX, INT32_MAX, INT32_MAX / kStrip + 1, INT32_MAX / kStrip + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        names.Resize(c.width, c.height);
        origins.Resize(c.width, c.height);
        EXPECT_EQ(names.XStrips(), c.xStrips);
        EXPECT_EQ(names.YStrips(), c.yStrips);
        EXPECT_EQ(origins.XStrips(), c.xStrips);
        EXPECT_EQ(origins.YStrips(), c.yStrips);
        EXPECT_EQ(names.NamePart(Peg(INT32_MAX, INT32_MIN)), nullptr);
        EXPECT_EQ(origins.OriginPart(Peg(INT32_MIN, INT32_MAX), 1000), nullptr);
    }
    names.Dump();
    origins.Dump();
    EXPECT_EQ(names.XStrips(), 1);
    EXPECT_EQ(origins.YStrips(), 1);
}

TEST(NameLayerTest, AnOriginIsListedInItsStripAndTheNeighbourNearerToIt) {
    struct Case {
        const char* name;
        int32_t c;
        int count;
        std::vector<int> strips;
    };
    const Case cases[] = {
        {"just above a strip edge", 3 * kStrip + 100, 26, {3, 2}},
        {"past the middle of a strip", 3 * kStrip + 600000, 26, {3, 4}},
        {"exactly the middle looks up", 3 * kStrip + Layer::kHalfStrip, 26, {3, 4}},
        {"in the first strip, low half", 100, 26, {0}},
        {"below the board", -5 * kStrip, 26, {0}},
        {"last strip, high half", 25 * kStrip + 900000, 26, {25}},
        {"beyond the board", INT32_MAX, 26, {25}},
        {"one strip", 600000, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OriginLayer::ListedStrips(c.c, c.count), c.strips);
    }
}

TEST(NameLayerTest, PlantRecordsThePartEvenWhenItsLabelsCannotBeListedYet) {
    NameLayer names;
    OriginLayer origins;
    names.Resize(10 * kInch, 10 * kInch);
    origins.Resize(10 * kInch, 10 * kInch);
    Part* part = StandInPart(0);

    names.Plant(nullptr);
    origins.Plant(nullptr);
    names.Unplant(nullptr);
    origins.Unplant(nullptr);
    EXPECT_TRUE(names.Parts().empty());
    EXPECT_TRUE(origins.Parts().empty());

    // The label boxes and origins need the parts; the part is recorded all the same, so that the
    // next sizing lists it, and recorded once however often it is planted.
    EXPECT_THROW(names.Plant(part), std::logic_error);
    EXPECT_THROW(names.Plant(part), std::logic_error);
    EXPECT_THROW(origins.Plant(part), std::logic_error);
    EXPECT_TRUE(names.IsPlanted(part));
    EXPECT_TRUE(origins.IsPlanted(part));
    EXPECT_EQ(names.Parts(), std::vector<Part*>{part});
    EXPECT_FALSE(names.IsPlanted(StandInPart(1)));

    names.Unplant(part);
    origins.Unplant(part);
    EXPECT_FALSE(names.IsPlanted(part));
    EXPECT_FALSE(origins.IsPlanted(part));

    EXPECT_THROW(origins.Plant(part), std::logic_error);
    origins.Dump();
    EXPECT_TRUE(origins.Parts().empty());
}

TEST(NameLayerTest, OriginMarksAreDrawnOnlyWhenTheViewShowsThem) {
    OriginLayer origins;
    viewtest::TestView view;
    view.showOrigin_ = true;
    EXPECT_NO_THROW(origins.Draw(view));
    EXPECT_THROW(origins.Plant(StandInPart(2)), std::logic_error);
    view.showOrigin_ = false;
    EXPECT_NO_THROW(origins.Draw(view));
}

// ---- The web partition ----

class WebPartitionTest : public CopperTest {};

class CountPegs : public PegOperation {
public:
    void Op(LayerPeg&, Trace*) override { ++count; }
    int count = 0;
};

// A board view that records, in order, the copper and pours it is asked to draw.
class RecordingView : public viewtest::TestView {
public:
    void DrawFatLine(const Peg&, const Peg& b, int) override { Add("line", b); }
    void DrawFatterLine(const Peg&, const Peg& b, int) override { Add("fat", b); }
    void FinishLine() override { calls.emplace_back("finish"); }
    void DrawPartialFlood(const std::list<Peg>& outline) override {
        calls.push_back("flood " + std::to_string(outline.size()));
    }

    std::vector<std::string> calls;

private:
    void Add(const char* what, const Peg& end) {
        calls.push_back(std::string(what) + " " + std::to_string(end.X() / 2540));
    }
};

TEST_F(WebPartitionTest, SplitsPoursFromTheOtherWebsInListOrder) {
    CopperBoard board;
    PegWeb* path = board.Web("{ 0 0 10 0 }");
    PegWeb* pour = board.Web("{ 0 100 10 100 10 110 0 100 }");
    PegWeb* single = board.Web("{ 50 50 }");
    PegWeb* secondPour = board.Web("{ 0 200 10 200 10 210 0 200 }");
    pour->SetFlood(true);
    secondPour->SetFlood(true);

    WebPartition split(board.group[0]->Webs());
    EXPECT_TRUE(split.HasFlood());
    EXPECT_EQ(split.Floods(), (std::list<PegWeb*>{pour, secondPour}));
    EXPECT_EQ(split.Others(), (std::list<PegWeb*>{path, single}));
    CountPegs count;
    split.ForAllNonFloodPegs(count);
    EXPECT_EQ(count.count, 3);

    pour->SetFlood(false);
    secondPour->SetFlood(false);
    WebPartition none(board.group[0]->Webs());
    EXPECT_FALSE(none.HasFlood());
    EXPECT_TRUE(none.Floods().empty());
    EXPECT_EQ(none.Others().size(), 4U);
    EXPECT_FALSE(WebPartition(std::list<PegWeb*>{}).HasFlood());
}

TEST_F(WebPartitionTest, DrawsEachPoursTracesInThreePassesThenItsArea) {
    CopperBoard board;
    board.group[0]->SetVisible(true);
    PegWeb* pour = board.Web("{ 0 0 10 0 10 10 0 0 }");
    board.Web("{ 0 100 10 100 }");
    pour->SetFlood(true);
    // The trace from (10, 0) to (10, 10) is selected.
    LayerPeg* root = pour->FirstPeg();
    Trace* first = root->OtherThan(nullptr);
    Trace* selected = first->OtherSide(root)->OtherThan(first);
    ASSERT_NE(selected, nullptr);
    selected->SetSelected(true);

    RecordingView view;
    WebPartition split(board.group[0]->Webs());
    split.DrawFlood(view);
    // Setting the selection colour strokes what is pending first: the extra "finish".
    const std::vector<std::string> expected = {
        "line 10", "line 0", "finish", "fat 10", "finish", "finish", "line 10", "finish", "flood 4",
    };
    EXPECT_EQ(view.calls, expected);
}

} // namespace
