// Tests of a part's labels: turning a label about its box, turning an upside-down name the right
// way up, aligning the name inside the silk outline through the undo records, and those records.
#include "support/PlacedParts.h"
#include "support/RecordingView.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/Box.h"
#include "geometry/Layer.h"
#include "geometry/NameLayer.h"
#include "geometry/Token.h"
#include "output/DXF_File.h"
#include "output/GerberFile.h"
#include "parts/NameData.h"
#include "parts/Part.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using parttest::kInch;
using parttest::kMil;
using parttest::PartBoard;

class PartLabelsTest : public parttest::PartTest {};

// Every part in these tests is made or placed at (3, 2) inches, which Mils offsets from.
const Peg kAt(3 * kInch, 2 * kInch);

// A part type with a silk outline from (-150, -50) to (150, 50) mils, traces 10 mils wide at a
// spacing of 20, and a name label 20 mils high at (-100, 60) mils.
Part* OutlinedType(PartBoard& board, bool silk = true) {
    Part* type = board.Type("BOX");
    if (silk) {
        // The silk outline is optional, so that the aligning tests can check a type that has none.
        // The 'L' web is added either way.
        board.AddWeb(*type, 'S', 1, "{ -150 -50 W 10 S 20 150 -50 150 50 -150 50 -150 -50 }");
    }
    board.AddWeb(*type, 'L', 1, "{ -300 -300 W 40 S 40 300 -300 }");
    type->MyNameData().SetSize(20 * kMil);
    type->MyNameData().SetPosition(-100 * kMil, 60 * kMil);
    return type;
}

Peg Mils(int32_t x, int32_t y) {
    // Widening x and y to 64 bits before multiplying by kMil keeps the product in range. For
    // example, Mils(-100, 60) is kAt moved by -100 and 60 mils.
    return kAt.Offset(int64_t{x} * kMil, int64_t{y} * kMil);
}

Peg BoxCentre(const NameData& label, int length, bool front) {
    Box box;
    label.MakeBox(box, length, front);
    // Integer halving truncates, so the centre can be off by one dot; this is why the turning test
    // allows a difference of 1.
    return Peg((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2);
}

// ---- Turning and moving ----

TEST_F(PartLabelsTest, ALabelTurnsAboutTheCentreOfItsBox) {
    struct Case {
        const char* name;
        bool value;
        bool back;
        int justification;
        double angle;
    };
    const Case cases[] = {
        {"name by 90", false, false, 1, 90.0},
        {"name on the back by 45", false, true, 1, 45.0},
        {"centred value by -30", true, false, 2, -30.0},
        {"right-justified value on the back by 180", true, true, 3, 180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* type = OutlinedType(board);
        // The value label starts as a copy of the name label, so both labels share the same size
        // and place before each case sets its justification.
        type->MyValueData() = type->MyNameData();
        type->MyNameData().SetJustification(c.justification);
        type->MyValueData().SetJustification(c.justification);
        Part* part = board.Make(*type, "R12", kAt, 0.0, c.back);
        part->Revalue("4k7");
        viewtest::RecordingView view;
        NameData& label = c.value ? part->MyValueData() : part->MyNameData();
        // A length of 3 fits both "R12" and "4k7". front is the opposite of back, so the box is
        // measured on the side the part sits on.
        const Peg centre = BoxCentre(label, 3, !c.back);
        const double before = label.Rotation();
        if (c.value) {
            part->RotateValue(c.angle, view);
        } else {
            part->RotateName(c.angle, view);
        }
        const Peg after = BoxCentre(label, 3, !c.back);
        EXPECT_LE(std::abs(after.X() - centre.X()), 1);
        EXPECT_LE(std::abs(after.Y() - centre.Y()), 1);
        // The type's labels are unturned and the part is placed at 0 degrees, so every label
        // starts at 0 and its final rotation equals the case's angle.
        EXPECT_EQ(before, 0.0);
        EXPECT_EQ(label.Rotation(), c.angle);
    }
}

TEST_F(PartLabelsTest, MovingALabelMovesOnlyThatLabel) {
    PartBoard board;
    Part* part = board.Make(*OutlinedType(board), "R1", kAt);
    viewtest::RecordingView view;
    const NameData value = part->MyValueData();
    // The offset is in raw dots, not mils, so the name ends 10 dots right of and 20 below its type
    // position.
    part->MoveNameBy(Peg(10, -20), view);
    EXPECT_EQ(part->MyNameData().Position(), Mils(-100, 60).Offset(10, -20));
    // The whole value label, not just its position, must be unchanged after the name is moved.
    EXPECT_EQ(part->MyValueData(), value);
    part->MoveValueBy(Peg(-5, 5), view);
    EXPECT_EQ(part->MyValueData().Position(), value.Position().Offset(-5, 5));
}

// ---- The plots ----

// The points a label's strokes reach in a photo plot, without an aperture table.
class StrokePoints : public GerberFile {
public:
    // Tool selection is ignored, so the plot needs no aperture table. Only the end points of moves
    // and lines are kept.
    void SelectTool(char, int, int, double) override {}
    void GMoveTo(const Peg& point) override { points.push_back(point); }
    void GLineTo(const Peg& point) override { points.push_back(point); }

    std::vector<Peg> points;
};

// Where the DXF set starts a label's text, in inches.
class TextStarts : public DXF_File {
public:
    // Only the start of each text is recorded; the size, angle, flag and string arguments are
    // ignored.
    void PlotText(const FloatVector& start, double, double, bool, const char*) override {
        starts.push_back(start);
    }

    std::vector<FloatVector> starts;
};

// Whether the point lies in the turned box, to a dot: its place along the edges from corner 0 to
// corners 1 and 3.
bool InBox(const Box& box, const Peg& point) {
    const double ax = box.Corner(1).X() - box.Corner(0).X();
    const double ay = box.Corner(1).Y() - box.Corner(0).Y();
    const double bx = box.Corner(3).X() - box.Corner(0).X();
    const double by = box.Corner(3).Y() - box.Corner(0).Y();
    const double px = point.X() - box.Corner(0).X();
    const double py = point.Y() - box.Corner(0).Y();
    // Projecting onto the unit edge vectors gives distances in dots along each edge, with 1.5 dots
    // of slack at both ends. For an upright box with corner 0 at (0, 0), corner 1 at (40, 0) and
    // corner 3 at (0, 20), the point (41, 5) is inside (41 ≤ 41.5) and (42, 5) is not.
    const double along = (px * ax + py * ay) / std::sqrt(ax * ax + ay * ay);
    const double across = (px * bx + py * by) / std::sqrt(bx * bx + by * by);
    return along >= -1.5 && along <= std::sqrt(ax * ax + ay * ay) + 1.5 && across >= -1.5 &&
           across <= std::sqrt(bx * bx + by * by) + 1.5;
}

// The Gerber strokes of a label lie in its box (the box a click hits), from one end of it to the
// other, and the DXF text starts at the box's start, whatever the justification, side and turn.
TEST_F(PartLabelsTest, ThePlotsLayEveryLabelInItsBox) {
    PartBoard board;
    for (const char* glyph : {"Type 'U' { Path Silk { 0 14 W 2 0 0 12 0 12 14 } }",
                              "Type '1' { Path Silk { 6 0 W 2 6 14 } }",
                              "Type '2' { Path Silk { 0 14 W 2 12 14 12 7 0 7 0 0 12 0 } }"}) {
        CStringToken token(glyph);
        // The token is advanced once before NewPartTemplate reads it. The three glyph types give
        // the name "U12" strokes to plot.
        ++token;
        board.design.AddPartType(Part::NewPartTemplate(token, board.design));
    }
    Part* type = OutlinedType(board);
    // The three loops run 3 justifications by 2 sides by 4 turns, 24 cases in all, each with a
    // fresh part on the same board.
    for (const int justification : {1, 2, 3}) {
        for (const bool back : {false, true}) {
            for (const double turn : {0.0, 30.0, 90.0, 200.0}) {
                SCOPED_TRACE(std::to_string(justification) + (back ? " back " : " front ") +
                             std::to_string(turn));
                Part* part = board.Make(*type, "U12", kAt, turn, back);
                NameData& label = part->MyNameData();
                label.SetSize(51 * kMil);
                label.SetJustification(justification);
                Box box;
                label.MakeBox(box, 3, !back);

                StrokePoints strokes;
                part->WriteGerberName(strokes, label, std::string(part->Name()), board.design);
                ASSERT_FALSE(strokes.points.empty());
                double leastAlong = 1e300;
                double mostAlong = -1e300;
                const double ax = box.Corner(1).X() - box.Corner(0).X();
                const double ay = box.Corner(1).Y() - box.Corner(0).Y();
                for (const Peg& point : strokes.points) {
                    EXPECT_TRUE(InBox(box, point)) << point.X() << " " << point.Y();
                    // Dividing by the squared edge length, rather than the length, makes along a
                    // fraction of the box's length: 0 at corner 0 and 1 at corner 1. So 36/42,
                    // about 0.857, stands for 36 of the box's 42 units.
                    const double along = ((point.X() - box.Corner(0).X()) * ax +
                                          (point.Y() - box.Corner(0).Y()) * ay) /
                                         (ax * ax + ay * ay);
                    leastAlong = std::min(leastAlong, along);
                    mostAlong = std::max(mostAlong, along);
                }
                // "U" starts at the box's start; each character advances 12 of the 14 units of
                // its cell, so "2" ends 6 units short of the box's end.
                EXPECT_NEAR(leastAlong, 0.0, 0.001);
                EXPECT_NEAR(mostAlong, 36.0 / 42.0, 0.001);

                TextStarts texts;
                part->Write_DXF_Text(texts);
                ASSERT_EQ(texts.starts.size(), 1u);
                // The DXF start is in inches, so it is scaled by dotsPerInch before it is compared
                // with corner 0 of the box, in dots, to within one dot.
                EXPECT_NEAR(texts.starts[0].X() * Design::dotsPerInch, box.Corner(0).X(), 1.0);
                EXPECT_NEAR(texts.starts[0].Y() * Design::dotsPerInch, box.Corner(0).Y(), 1.0);
            }
        }
    }
}

// ---- Reading the right way up ----

TEST_F(PartLabelsTest, StandardizeTextTurnsOnlyUpsideDownNames) {
    struct Case {
        const char* name;
        double rotation;
        bool turned;
        double after;
    };
    const Case cases[] = {
        {"45 stays", 45.0, false, 45.0},       {"46 turns", 46.0, true, -134.0},
        {"-134 stays", -134.0, false, -134.0}, {"-135 turns", -135.0, true, 45.0},
        {"180 turns", 180.0, true, 0.0},       {"90 turns", 90.0, true, -90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* part = board.Place(*OutlinedType(board), "R12", kAt);
        // The label is unplanted before its data is replaced and planted again afterwards, so that
        // the name layer files it under its new box.
        board.design.MyNameLayer().Unplant(part);
        part->MyNameData() = NameData(100 * kMil, c.rotation);
        part->MyNameData().SetPosition(kAt.X(), kAt.Y());
        board.design.MyNameLayer().Plant(part);
        Box before;
        part->MyNameData().MakeBox(before, 3, true);
        viewtest::RecordingView view;
        view.SetDesign(board.design);
        // Clearing the log leaves only what StandardizeText itself draws.
        view.ClearLog();
        part->StandardizeText(view);
        EXPECT_EQ(part->MyNameData().Rotation(), c.after);
        EXPECT_EQ(part->MyNameData().Position() != kAt, c.turned);
        EXPECT_EQ(view.Log().empty(), !c.turned) << "redrawn only when turned";
        // A left-justified label keeps covering the same box.
        Box after;
        part->MyNameData().MakeBox(after, 3, true);
        EXPECT_LE(std::abs(after.MinX() - before.MinX()), 2);
        EXPECT_LE(std::abs(after.MaxY() - before.MaxY()), 2);
        EXPECT_TRUE(board.design.MyNameLayer().IsPlanted(part));
    }
}

TEST_F(PartLabelsTest, AfterStandardizeTextTheNameLayerFindsTheLabelAtItsNewPlaceOnly) {
    // A centred name turned by 180 degrees moves two characters to the left: from just right of
    // a strip edge to just left of it.
    const int32_t edge = Layer::kStripWidth;
    PartBoard board;
    Part* part = board.Place(*OutlinedType(board), "R1", Peg(edge, kInch));
    NameLayer& names = board.design.MyNameLayer();
    names.Unplant(part);
    part->MyNameData() = NameData(100 * kMil, 180.0);
    part->MyNameData().SetJustification(2);
    part->MyNameData().SetPosition(edge + 150 * kMil, kInch);
    names.Plant(part);
    const Peg oldPlace(edge + 150 * kMil + 50 * kMil, kInch - 50 * kMil);
    const Peg newPlace(edge - 100 * kMil, kInch - 50 * kMil);
    ASSERT_EQ(names.NamePart(oldPlace), part);
    ASSERT_EQ(names.NamePart(newPlace), nullptr);

    viewtest::RecordingView view;
    view.SetDesign(board.design);
    part->StandardizeText(view);
    EXPECT_EQ(part->MyNameData().Rotation(), 0.0);
    // After the turn to 0 degrees, the centred label's position is at (edge - 50, 1 inch - 100)
    // mils.
    EXPECT_EQ(part->MyNameData().Position(), Peg(edge - 50 * kMil, kInch - 100 * kMil));
    EXPECT_EQ(names.NamePart(oldPlace), nullptr);
    EXPECT_EQ(names.NamePart(newPlace), part);
}

TEST_F(PartLabelsTest, StandardizeTextLeavesAPartOffTheNameLayerOff) {
    PartBoard board;
    // Make, unlike Place, leaves the part off the name layer. The turn still happens, but the
    // label is not planted by it.
    Part* part = board.Make(*OutlinedType(board), "R1", kAt);
    part->MyNameData() = NameData(100 * kMil, 180.0);
    viewtest::RecordingView view;
    view.SetDesign(board.design);
    part->StandardizeText(view);
    EXPECT_EQ(part->MyNameData().Rotation(), 0.0);
    EXPECT_FALSE(board.design.MyNameLayer().IsPlanted(part));
}

// ---- Aligning the name inside the silk outline ----

struct AlignCase {
    const char* name;
    std::function<void(Part&, CTavrinView&)> align;
    Peg position;
};

// The name's box runs from (-100, 60) to (-60, 80) mils; the outline's edges lie 5 mils (half a
// trace) plus 20 (the larger of width and spacing) inside its traces' centre lines.
const AlignCase kAlignCases[] = {
    {"bottom", [](Part& p, CTavrinView& v) { p.AlignNameVertBottom(v); }, Mils(-100, -25)},
    {"top", [](Part& p, CTavrinView& v) { p.AlignNameVertTop(v); }, Mils(-100, 5)},
    {"left", [](Part& p, CTavrinView& v) { p.AlignNameHorizLeft(v); }, Mils(-125, 60)},
    {"right", [](Part& p, CTavrinView& v) { p.AlignNameHorizRight(v); }, Mils(85, 60)},
    {"vertical centre", [](Part& p, CTavrinView& v) { p.AlignNameVertCenter(v); }, Mils(-100, -10)},
    {"horizontal centre", [](Part& p, CTavrinView& v) { p.AlignNameHorizCenter(v); },
     Mils(-20, 60)},
};

TEST_F(PartLabelsTest, TheAlignFamilyPutsTheNameAgainstTheSilkOutlineUndoably) {
    for (const AlignCase& c : kAlignCases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* part = board.Place(*OutlinedType(board), "R1", kAt);
        NameLayer& names = board.design.MyNameLayer();
        viewtest::RecordingView view;
        view.SetDesign(board.design);
        const Peg before = part->MyNameData().Position();
        const Peg inBefore = before.Offset(kMil, kMil);
        const Peg inAfter = c.position.Offset(kMil, kMil);
        // Flushing first means the undo list holds only the records of the alignment being
        // checked.
        DoOp::FlushAll();

        c.align(*part, view);
        EXPECT_EQ(part->MyNameData().Position(), c.position);
        EXPECT_EQ(DoOp::UndoList().size(), 3u) << "unplant, move, plant";
        EXPECT_EQ(names.NamePart(inAfter), part);

        DoOp::UndoAll();
        EXPECT_EQ(part->MyNameData().Position(), before);
        EXPECT_EQ(names.NamePart(inBefore), part);
        // The old place is checked as empty only when the name really moved, since a label left on
        // top of its old place would still be found there.
        if (!c.position.OnTopOf(before)) {
            EXPECT_NE(names.NamePart(inAfter), part);
        }

        DoOp::RedoAll();
        EXPECT_EQ(part->MyNameData().Position(), c.position);
        EXPECT_EQ(names.NamePart(inAfter), part);
        // Flushing at the end keeps the records from one case out of the next.
        DoOp::FlushAll();
    }
}

TEST_F(PartLabelsTest, WithoutSilkOrWithoutALabelBoxAligningDoesNothing) {
    struct Case {
        const char* name;
        bool silk;
        std::string partName;
        int32_t size;
    };
    // Each case removes something the alignment needs, whether the outline, the label size or the
    // name text, and every case runs all six alignments.
    const Case cases[] = {
        {"no silk", false, "R1", 20 * kMil},
        {"a label of size zero", true, "R1", 0},
        {"an empty name", true, "", 20 * kMil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const AlignCase& align : kAlignCases) {
            SCOPED_TRACE(align.name);
            PartBoard board;
            Part* type = OutlinedType(board, c.silk);
            type->MyNameData().SetSize(c.size);
            Part* part = board.Place(*type, c.partName, kAt);
            viewtest::RecordingView view;
            view.SetDesign(board.design);
            const NameData before = part->MyNameData();
            DoOp::FlushAll();
            align.align(*part, view);
            EXPECT_EQ(part->MyNameData(), before);
            // A refused alignment files no undo records either.
            EXPECT_FALSE(DoOp::HasStuff());
        }
    }
}

// ---- The label records ----

TEST_F(PartLabelsTest, TheLabelRecordsFileNothingForNoPartAndUndoNothingOnceItIsDestroyed) {
    PartBoard board;
    Design& design = board.design;
    viewtest::RecordingView view;
    DoOp::FlushAll();
    // With no part given, none of the three records is filed.
    OpUnplantName::Do(nullptr, design);
    OpPlantName::Do(nullptr, design);
    OpMoveNameBy::Do(nullptr, Peg(1, 1), false, view);
    EXPECT_FALSE(DoOp::HasStuff());

    Part* part = board.Place(*OutlinedType(board), "R1", kAt);
    OpUnplantName::Do(part, design);
    OpMoveNameBy::Do(part, Peg(kMil, 0), true, view);
    OpPlantName::Do(part, design);
    EXPECT_EQ(DoOp::UndoList().size(), 3u);
    // The part is removed from the design and destroyed while its three records are still on the
    // list. UndoAll then undoes none of them, which is why the redo list stays empty.
    design.RemovePart(part);
    part->Destroy();
    DoOp::UndoAll();
    EXPECT_FALSE(design.MyNameLayer().IsPlanted(part));
    EXPECT_TRUE(DoOp::RedoList().empty()) << "nothing was undone";
}

TEST_F(PartLabelsTest, MovingTheValueLabelIsUndoneByTheOppositeMove) {
    PartBoard board;
    Part* part = board.Place(*OutlinedType(board), "R1", kAt);
    viewtest::RecordingView view;
    const NameData name = part->MyNameData();
    const Peg value = part->MyValueData().Position();
    DoOp::FlushAll();
    // With the flag set to true the move acts on the value label, while the name label keeps all
    // of its data.
    OpMoveNameBy::Do(part, Peg(3 * kMil, -4 * kMil), true, view);
    EXPECT_EQ(part->MyValueData().Position(), value.Offset(3 * kMil, -4 * kMil));
    EXPECT_EQ(part->MyNameData(), name);
    // Undo moves the value label back by the opposite offset, and redo repeats the move.
    DoOp::UndoAll();
    EXPECT_EQ(part->MyValueData().Position(), value);
    DoOp::RedoAll();
    EXPECT_EQ(part->MyValueData().Position(), value.Offset(3 * kMil, -4 * kMil));
}

} // namespace
