// Tests of the design's layer groups as a new design and its layer set-up make them.
#include "design/Design.h"

#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks, for each of the five groups, that the letter look-up returns it and that its layers
// carry the expected names, then spot-checks default colours, widths, the mask ring and the board
// width.
TEST(DesignLayersTest, ANewDesignHasFiveGroupsNamedAndColoured) {
    Design design;
    // Each case ties a group letter to the group WhichLayerGroup must return and to the expected
    // name and visibility at each layer index.
    struct Case {
        char letter;
        LayerGroup* group;
        std::vector<std::string> names;
        std::vector<bool> visible;
    };
    const Case cases[] = {
        {'L',
         &design.NormalLayerGroup(),
         {"Copper 1", "Copper 2", "Copper 3", "Copper 4"},
         {false, false, false, false}},
        {'S', &design.SilkLayerGroup(), {"Front Silk", "Back Silk"}, {true, true}},
        {'M', &design.MaskLayerGroup(), {"Front Mask", "Back Mask"}, {false, false}},
        {'A', &design.AuxLayerGroup(), {"Front Aux", "Back Aux"}, {true, true}},
        {'R', &design.RatsLayerGroup(), {"Rats Nest"}, {true}},
    };
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the group's letter.
        SCOPED_TRACE(std::string(1, c.letter));
        EXPECT_EQ(design.WhichLayerGroup(c.letter), c.group);
        EXPECT_EQ(c.group->Type(), c.letter);
        // ASSERT ends this case before the loop indexes past a group that is too short; size() is
        // an int, so the vector's size is cast.
        ASSERT_EQ(c.group->size(), static_cast<int>(c.names.size()));
        for (int index = 0; index < c.group->size(); ++index) {
            EXPECT_EQ((*c.group)[index]->Name(), c.names[static_cast<std::size_t>(index)]);
            // Visibility is compared for every group but the copper one.
            if (c.letter != 'L') {
                EXPECT_EQ((*c.group)[index]->AlwaysVisible(),
                          c.visible[static_cast<std::size_t>(index)]);
            }
        }
    }
    // A letter that names no group yields nullptr.
    EXPECT_EQ(design.WhichLayerGroup('X'), nullptr);
    const RGBColor red{56000, 2000, 1500};
    const RGBColor blue{0, 0, 64000};
    EXPECT_EQ(design.NormalLayerGroup()[0]->GetTraceColor(), red);
    EXPECT_EQ(design.NormalLayerGroup()[1]->GetTraceColor(), blue);
    EXPECT_EQ(design.NormalLayerGroup()[0]->DefaultWidth(), 25400);
    EXPECT_EQ(design.SilkLayerGroup()[1]->DefaultWidth(), 50);
    EXPECT_EQ(design.SolderMaskRing(), 25400);
    EXPECT_EQ(design.BoardWidth(), 25400000);
}

TEST(DesignLayersTest, SetLayersRebuildsTheCopperGroup) {
    Design design;
    // With two copper layers, the group keeps the default names up to that count, and the rats
    // group keeps its single layer.
    design.SetLayers(2);
    EXPECT_EQ(design.NormalLayerGroup().size(), 2);
    EXPECT_EQ(design.NormalLayerGroup()[1]->Name(), "Copper 2");
    EXPECT_EQ(design.RatsLayerGroup().size(), 1);
    // The second argument sets the height.
    design.Resize(1000000, 2000000);
    EXPECT_EQ(design.BoardHeight(), 2000000);
}

} // namespace
