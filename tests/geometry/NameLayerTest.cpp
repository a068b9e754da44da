// Tests of the label and origin indexes (their strips, sizing and the parts they record) and of
// the split of a layer's webs into pours and the others.
#include "support/CopperFixture.h"

#include "geometry/Box.h"
#include "geometry/Layer.h"
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "geometry/PegOperation.h"
#include "geometry/WebPartition.h"
#include "parts/Part.h"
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

// Strip width of both indexes; the sizing cases expect size / kStrip + 1 strips per axis, as the
// largest-board case spells out.
constexpr int32_t kStrip = Layer::kStripWidth;
// Board units per inch, so one mil is 2540 units, the mil constant used further down.
constexpr int32_t kInch = 2540000;

TEST(NameLayerTest, BothIndexesHaveOneStripPerAxisUntilSizedAndAfterADump) {
    PartListings listings;
    NameLayer names{listings};
    OriginLayer origins{listings};
    EXPECT_EQ(names.XStrips(), 1);
    EXPECT_EQ(names.YStrips(), 1);
    EXPECT_EQ(origins.XStrips(), 1);
    EXPECT_EQ(origins.YStrips(), 1);
    // Lookups before the first sizing answer nothing instead of reaching into missing strips.
    EXPECT_EQ(names.NamePart(Peg(0, 0)), nullptr);
    EXPECT_EQ(names.ValuePart(Peg(-5, 7)), nullptr);
    // The second argument of OriginPart is the reach: later tests find a part 999 units away with
    // reach 1000 but not one 1000 units away.
    EXPECT_EQ(origins.OriginPart(Peg(0, 0), 1000), nullptr);

    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int xStrips;
        int yStrips;
    };
    // A size of zero or below still leaves one strip per axis, and INT32_MAX gives INT32_MAX /
    // kStrip + 1, the same rule as any other size.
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
        // Points at the ends of the coordinate range lie outside every board here, so the lookups
        // must keep to the edge strips; with nothing planted they answer null.
        EXPECT_EQ(names.NamePart(Peg(INT32_MAX, INT32_MIN)), nullptr);
        EXPECT_EQ(origins.OriginPart(Peg(INT32_MIN, INT32_MAX), 1000), nullptr);
    }
    // Dump returns each index to the single strip it had before the first sizing.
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
    // A coordinate in the low half of its strip is also listed in the strip below, and one in the
    // high half (the middle included) in the strip above, its own strip first: 3 * kStrip + 100
    // gives {3, 2}. Coordinates off the board are clamped to strip 0 or to count - 1, and an edge
    // strip has no neighbour beyond it, so those cases list one strip.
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

// A part standing at an origin, freed with its handle when the test ends.
struct PartAt {
    explicit PartAt(int32_t x, int32_t y) { part->SetOrigin(Peg(x, y)); }
    ~PartAt() { part->Destroy(); }
    PartAt(const PartAt&) = delete;
    PartAt& operator=(const PartAt&) = delete;

    // Freed through Destroy, not delete; copying is deleted so that Destroy runs once per part.
    Part* part = new Part;
};

class OriginLayerTest : public CopperTest {};

TEST_F(OriginLayerTest, PlantRecordsThePartOnceAndUnplantForgetsIt) {
    PartAt a(kInch, kInch);
    PartAt b(2 * kInch, kInch);
    PartListings listings;
    NameLayer names{listings};
    OriginLayer origins{listings};
    names.Resize(10 * kInch, 10 * kInch);
    origins.Resize(10 * kInch, 10 * kInch);

    // Null parts are ignored by Plant and Unplant alike, leaving both part lists empty.
    names.Plant(nullptr);
    origins.Plant(nullptr);
    names.Unplant(nullptr);
    origins.Unplant(nullptr);
    EXPECT_TRUE(names.Parts().empty());
    EXPECT_TRUE(origins.Parts().empty());

    // A part without labels is recorded all the same, so that the next sizing lists it, and
    // recorded once however often it is planted.
    names.Plant(a.part);
    names.Plant(a.part);
    EXPECT_TRUE(names.IsPlanted(a.part));
    EXPECT_EQ(names.Parts().size(), 1u);
    names.Unplant(a.part);
    EXPECT_FALSE(names.IsPlanted(a.part));

    origins.Plant(a.part);
    origins.Plant(a.part);
    origins.Plant(b.part);
    // Planting a second time adds nothing, and Parts keeps the order of first planting, a before
    // b.
    ASSERT_EQ(origins.Parts().size(), 2u);
    EXPECT_EQ(origins.Parts()[0], a.part);
    EXPECT_EQ(origins.OriginPart(Peg(kInch + 10, kInch), 1000), a.part);
    // b's origin is 999 units below this point, inside reach 1000; at 1000 units below it is no
    // longer found, so the reach excludes its own length.
    EXPECT_EQ(origins.OriginPart(Peg(2 * kInch, kInch - 999), 1000), b.part);
    EXPECT_EQ(origins.OriginPart(Peg(2 * kInch, kInch - 1000), 1000), nullptr);

    origins.Unplant(a.part);
    EXPECT_FALSE(origins.IsPlanted(a.part));
    EXPECT_EQ(origins.OriginPart(Peg(kInch, kInch), 1000), nullptr);
    // Dump drops the part list as well as the strips, so b is no longer found.
    origins.Dump();
    EXPECT_TRUE(origins.Parts().empty());
    EXPECT_EQ(origins.OriginPart(Peg(2 * kInch, kInch), 1000), nullptr);
}

// A part with a name and a value label, freed with its handle when the test ends.
struct LabelledPart : PartAt {
    LabelledPart(const std::string& name, const std::string& value) : PartAt(0, 0) {
        part->Rename(name);
        part->Revalue(value);
    }
    // References into the part's own label data, so assigning a NameData here changes what the
    // layer reads when the part is planted.
    NameData& Name() { return part->MyNameData(); }
    NameData& Value() { return part->MyValueData(); }
};

TEST_F(OriginLayerTest, ALabelIsFoundAnywhereInItsTurnedBoxFromEveryStripItReaches) {
    // "R12" 100 mils high, turned by 30 degrees, its anchor just left of a strip edge: the box
    // reaches over the edge and into the next strip up.
    const int32_t mil = 2540;
    const Peg anchor(kStrip - 50 * mil, kStrip - 100 * mil);
    LabelledPart labelled("R12", "");
    labelled.Name() = NameData(100 * mil, 30.0);
    labelled.Name().SetPosition(anchor.X(), anchor.Y());
    Box box;
    labelled.Name().MakeBox(box, 3, true);
    // Corner 2 of the turned box serves as its far corner; the assertion guards the premise that
    // it lies past the strip edge at kStrip, so the lookups near it depend on the part being
    // listed in the next strip as well.
    const Peg far = box.Corner(2);
    ASSERT_GT(far.Y(), kStrip) << "the far corner lies in the next strip";

    PartListings listings;
    NameLayer names{listings};
    names.Resize(10 * kInch, 10 * kInch);
    names.Plant(labelled.part);
    struct Case {
        const char* name;
        Peg point;
        bool found;
    };
    const Case cases[] = {
        {"at the anchor", anchor, true},
        {"just inside the far corner", far.Offset(-3 * mil, -3 * mil), true},
        {"just past the far corner", far.Offset(3 * mil, 3 * mil), false},
        {"inside the unturned box but outside the turned one", anchor.Offset(290 * mil, 5 * mil),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names.NamePart(c.point), c.found ? labelled.part : nullptr);
        // Name and value are indexed apart; the value text is empty, so ValuePart finds nothing
        // anywhere.
        EXPECT_EQ(names.ValuePart(c.point), nullptr) << "no value";
    }
    // Sized again, the part is listed again.
    names.Resize(12 * kInch, 12 * kInch);
    EXPECT_EQ(names.NamePart(far.Offset(-3 * mil, -3 * mil)), labelled.part);
    names.Unplant(labelled.part);
    EXPECT_EQ(names.NamePart(anchor), nullptr);
}

TEST_F(OriginLayerTest, OnlyLabelsWithATextAndASizeAreListed) {
    const int32_t mil = 2540;
    struct Case {
        const char* name;
        std::string text;
        int32_t size;
        bool listed;
    };
    const Case cases[] = {
        {"a label", "C1", 50 * mil, true},
        {"an empty name", "", 50 * mil, false},
        {"size zero", "C1", 0, false},
        {"a negative size (not written, not shown)", "C1", -50 * mil, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gives the value the text "10u" and a positive size, so the value lookup below
        // finds the part even when the name is left out.
        LabelledPart labelled(c.text, "10u");
        labelled.Name() = NameData(c.size, 0.0);
        labelled.Name().SetPosition(kInch, kInch);
        labelled.Value() = NameData(50 * mil, 0.0);
        labelled.Value().SetPosition(kInch, 2 * kInch);
        PartListings listings;
        NameLayer names{listings};
        names.Resize(10 * kInch, 10 * kInch);
        names.Plant(labelled.part);
        // The part counts as planted whatever happens to its name.
        EXPECT_TRUE(names.IsPlanted(labelled.part));
        // The box of a negative size would run left and down from the anchor.
        EXPECT_EQ(names.NamePart(Peg(kInch + 10 * mil, kInch + 10 * mil)),
                  c.listed ? labelled.part : nullptr);
        // Where a negative box would reach, nothing is found, since such a name is not listed at
        // all.
        EXPECT_EQ(names.NamePart(Peg(kInch - 10 * mil, kInch - 10 * mil)), nullptr);
        EXPECT_EQ(names.ValuePart(Peg(kInch + 10 * mil, 2 * kInch + 10 * mil)), labelled.part);
        names.Unplant(labelled.part);
    }
}

TEST_F(OriginLayerTest, AnOriginNearAStripEdgeIsFoundFromTheNeighbouringStrip) {
    struct Case {
        const char* name;
        Peg origin;
        Peg point;
    };
    const int32_t edge = 3 * kStrip;
    const Case cases[] = {
        {"origin just above an X edge, point below it", Peg(edge + 100, kInch),
         Peg(edge - 400, kInch)},
        {"origin just below an X edge, point above it", Peg(edge - 100, kInch),
         Peg(edge + 400, kInch)},
        {"origin just above a Y edge, point below it", Peg(kInch, edge + 100),
         Peg(kInch, edge - 400)},
        {"origin just below a Y edge, point above it", Peg(kInch, edge - 100),
         Peg(kInch, edge + 400)},
        {"both across a corner", Peg(edge + 100, edge + 100), Peg(edge - 200, edge - 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartAt part(c.origin.X(), c.origin.Y());
        PartListings listings;
        OriginLayer origins{listings};
        origins.Resize(10 * kInch, 10 * kInch);
        origins.Plant(part.part);
        // Each origin sits 100 units from an edge, in the half facing the point, so it is also
        // listed in the point's strip; the point lies 500 units away, or about 424 across the
        // corner.
        EXPECT_EQ(origins.OriginPart(c.point, 1000), part.part);
        // Resizing lists the part again.
        origins.Resize(12 * kInch, 12 * kInch);
        EXPECT_EQ(origins.OriginPart(c.point, 1000), part.part);
        // Reach 400 is shorter than every distance here, 424 at least, so nothing is found.
        EXPECT_EQ(origins.OriginPart(c.point, 400), nullptr);
    }
}

TEST_F(OriginLayerTest, OfPartsWithinReachTheFirstPlantedIsFoundWhicheverListIsShorter) {
    struct Case {
        const char* name;
        // A third part in the point's X strip (lengthening the X list) or Y strip, or neither.
        bool extraInX;
        bool extraInY;
    };
    const Case cases[] = {
        {"lists of equal length", false, false},
        {"lists of equal length, one more each", true, true},
        {"a longer X list", true, false},
        {"a longer Y list", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartAt first(kInch + 300, kInch);
        PartAt second(kInch, kInch + 200);
        // inX shares the point's X strip and inY its Y strip, seven inches away and so out of
        // reach; planted first, they only lengthen one list or both.
        PartAt inX(kInch, 8 * kInch);
        PartAt inY(8 * kInch, kInch);
        PartListings listings;
        OriginLayer origins{listings};
        origins.Resize(10 * kInch, 10 * kInch);
        if (c.extraInX) {
            origins.Plant(inX.part);
        }
        if (c.extraInY) {
            origins.Plant(inY.part);
        }
        origins.Plant(first.part);
        origins.Plant(second.part);
        // Both lie within reach 1000: first is 300 units away and second 200, yet the first
        // planted wins over the nearer one.
        EXPECT_EQ(origins.OriginPart(Peg(kInch, kInch), 1000), first.part);
        // At reach 300, first, exactly 300 away, falls out because the reach excludes its own
        // length, leaving second.
        EXPECT_EQ(origins.OriginPart(Peg(kInch, kInch), 300), second.part);
    }
}

TEST_F(OriginLayerTest, ADestroyedPartIsNeitherFoundNorDrawnAndGoesAtTheNextSizing) {
    auto* part = new Part;
    part->SetOrigin(Peg(kInch, kInch));
    PartListings listings;
    OriginLayer origins{listings};
    origins.Resize(10 * kInch, 10 * kInch);
    origins.Plant(part);
    viewtest::TestView view;
    // Origins are switched on in the view, so Draw runs with origin drawing enabled both before
    // and after the part is destroyed.
    view.showOrigin_ = true;
    EXPECT_NO_THROW(origins.Draw(view));
    // The layer's handle keeps the destroyed part's memory until it lets go.
    part->Destroy();
    EXPECT_EQ(Part::Count(), 1);
    EXPECT_EQ(origins.OriginPart(Peg(kInch, kInch), 1000), nullptr);
    EXPECT_NO_THROW(origins.Draw(view));
    // Resizing to the same size still rebuilds the lists and lets go of the destroyed part, which
    // brings the count of parts to zero.
    origins.Resize(10 * kInch, 10 * kInch);
    EXPECT_TRUE(origins.Parts().empty());
    EXPECT_EQ(Part::Count(), 0);
}

// ---- The web partition ----

class WebPartitionTest : public CopperTest {};

class CountPegs : public PegOperation {
public:
    // Called once for each peg the partition visits.
    void Op(LayerPeg&, Trace*) override { ++count; }
    int count = 0;
};

// A board view that records, in order, the copper and pours it is asked to draw.
class RecordingView : public viewtest::TestView {
public:
    // Only the end point of each stroke is recorded, its X in mils (2540 units), under "line" for
    // a fat line and "fat" for a fatter one.
    void DrawFatLine(const Peg&, const Peg& b, int) override { Add("line", b); }
    void DrawFatterLine(const Peg&, const Peg& b, int) override { Add("fat", b); }
    void FinishLine() override { calls.emplace_back("finish"); }
    // A pour's area is recorded by the number of points in its outline.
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
    // Both lists keep the order the webs were made in.
    EXPECT_EQ(split.Floods(), (std::list<PegWeb*>{pour, secondPour}));
    EXPECT_EQ(split.Others(), (std::list<PegWeb*>{path, single}));
    CountPegs count;
    split.ForAllNonFloodPegs(count);
    // Only path's two pegs and single's one are visited; the pours' pegs are skipped.
    EXPECT_EQ(count.count, 3);

    pour->SetFlood(false);
    secondPour->SetFlood(false);
    // With the flags cleared, a new partition puts all four webs among the others.
    WebPartition none(board.group[0]->Webs());
    EXPECT_FALSE(none.HasFlood());
    EXPECT_TRUE(none.Floods().empty());
    EXPECT_EQ(none.Others().size(), 4U);
    // An empty web list has no pour.
    EXPECT_FALSE(WebPartition(WebList{}).HasFlood());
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
    // From the root, the first trace leads to its other end, and the other trace there is the
    // selected one.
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
