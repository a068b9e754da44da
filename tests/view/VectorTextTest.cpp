// The board view's vector text: a label drawn as the strokes of a throw-away stroke text part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerGroup.h"
#include "geometry/Token.h"
#include "parts/NameData.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "support/CopperFixture.h"
#include "support/RecordingView.h"

namespace {

// Dots per mil. The expected strokes are written in mils and scaled by this, so the label at 100
// mils sits at 254,000 dots.
constexpr int32_t kMil = 2540;

class VectorTextTest : public CopperTest {
protected:
    // Gives the design two layers and a library holding one type, 'A', whose only content is a
    // silk path through (0,0), (6,14) and (12,0). The view is pointed at that design with vector
    // text switched on, so DrawText draws strokes rather than font text.
    VectorTextTest() {
        design->SetLayers(2);
        CStringToken glyph("Type 'A' { Path Silk { 0 0 6 14 12 0 } }");
        ++glyph;
        design->AddPartType(Part::NewPartTemplate(glyph, *design));
        view.SetDesign(*design);
        view.vectorText_ = true;
    }
    // The design (and the glyph in its library) goes before the live counts are taken.
    void TearDown() override {
        // Pending DoOp work is flushed before the design it may refer to is destroyed.
        DoOp::FlushAll();
        design.reset();
        CopperTest::TearDown();
        // Pad types are dumped only after the base TearDown has taken its counts.
        PadType::DumpPads();
    }

    std::unique_ptr<Design> design = std::make_unique<Design>();
    viewtest::RecordingView view;
};

// Builds the log entry the recording view keeps for one DrawFatLine call, so expected and recorded
// strokes compare as plain strings.
std::string FatLine(Peg a, Peg b, int width) {
    return calltest::Call("DrawFatLine", a, b, width);
}

} // namespace

TEST_F(VectorTextTest, DrawsTheGlyphStrokesWhereTheLabelPutsItsText) {
    struct Case {
        const char* name;
        double rotation;
        bool front;
        std::vector<std::string> lines;
    };
    // A 14-mil label at (100, 200) mil: the glyph at scale 1, 2-mil strokes.
    const Case cases[] = {
        {"front",
         0.0,
         true,
         {FatLine(Peg(100 * kMil, 200 * kMil), Peg(106 * kMil, 214 * kMil), 2 * kMil),
          FatLine(Peg(106 * kMil, 214 * kMil), Peg(112 * kMil, 200 * kMil), 2 * kMil)}},
        {"back: mirrored about the label position",
         0.0,
         false,
         {FatLine(Peg(100 * kMil, 200 * kMil), Peg(94 * kMil, 214 * kMil), 2 * kMil),
          FatLine(Peg(94 * kMil, 214 * kMil), Peg(88 * kMil, 200 * kMil), 2 * kMil)}},
        {"turned 90 degrees about the label position",
         90.0,
         true,
         {FatLine(Peg(100 * kMil, 200 * kMil), Peg(86 * kMil, 206 * kMil), 2 * kMil),
          FatLine(Peg(86 * kMil, 206 * kMil), Peg(100 * kMil, 212 * kMil), 2 * kMil)}},
    };
    // Worked trace of the silk path's second point (6,14) for each case. Front adds it to the
    // label position, giving (106,214). Back mirrors x about the label, so (100-6, 214) is
    // (94,214) and (12,0) becomes (88,200). A 90-degree turn maps (x,y) to (-y,x), so (6,14)
    // becomes (86,206) and (12,0) becomes (100,212).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameData label(14 * kMil, c.rotation);
        label.SetPosition(100 * kMil, 200 * kMil);
        // Each case clears the log, so only its own strokes are compared.
        view.ClearLog();
        view.DrawText(label, "A", c.front);
        EXPECT_EQ(view.Calls({"DrawFatLine"}), c.lines);
        // After each draw the only Part left is the library glyph and one PegWeb remains, so the
        // stroke part DrawText built has been released before it returns.
        EXPECT_EQ(Part::Count(), 1) << "the throw-away part is gone; the glyph stays";
        EXPECT_EQ(PegWeb::Count(), 1);
    }
}

// A zero size, a negative size passed straight to DrawVectorText, and empty text each draw no
// stroke and leave no part behind.
TEST_F(VectorTextTest, DrawsNothingWithoutASizeOrText) {
    NameData label(0, 0.0);
    view.DrawText(label, "A", true);
    view.DrawVectorText(NameData(-14 * kMil, 0.0), "A", true);
    view.DrawText(NameData(14 * kMil, 0.0), "", true);
    EXPECT_TRUE(view.Calls({"DrawFatLine"}).empty());
    EXPECT_EQ(Part::Count(), 1);
}
