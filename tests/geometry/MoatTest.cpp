// Tests of the clearance contours: segment arithmetic, the octagon and the walk round a web,
// containment, the sCAM lines and the contour webs made within an outline.
#include "support/CopperFixture.h"

#include "parts/Part.h"

#include "geometry/LayerPeg.h"
#include "geometry/Moat.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "output/DXF_File.h"
#include "support/RecordingWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Dots per mil: Mils() multiplies by this, so 6 mil is 15240 dots, which the sCAM test below
// writes as 152 micrometres (100 dots to the micrometre).
constexpr int32_t kMil = 2540;

// Adds nothing to CopperTest; it gives the tests below a common fixture name.
class MoatTest : public CopperTest {};

// The lines written to a recording writer, without the member's name.
std::vector<std::string> LinesOf(const calltest::RecordingDXF_File& out) {
    // Each recorded call is expected to start with "WriteLine "; one that does not fails the test,
    // and its text is still cut by that prefix's length.
    std::vector<std::string> lines;
    for (const std::string& call : out.calls) {
        EXPECT_EQ(call.rfind("WriteLine ", 0), 0u) << call;
        lines.push_back(call.substr(std::string("WriteLine ").size()));
    }
    return lines;
}

// std::lround rounds halves away from zero, so 0.5 mil gives 1270 dots exactly and odd fractions
// of a dot go to the nearer whole dot.
Peg Mils(double x, double y) {
    return Peg(static_cast<int32_t>(std::lround(x * kMil)),
               static_cast<int32_t>(std::lround(y * kMil)));
}

// A moat whose contour is given point by point (mils).
void AppendMils(Moat& moat, const std::vector<std::pair<double, double>>& points) {
    // Each point becomes dots through Mils() and is appended in the given order, so a closed
    // contour must repeat its first point at the end.
    for (const auto& [x, y] : points) {
        moat.Append(AnchoredVector(FloatVector(Mils(x, y))));
    }
}

// ---- Segment ----

TEST_F(MoatTest, CrossRangeGivesTheParametersAlongBothSegments) {
    // One CrossRange call: s is the parameter along self, t the one along other; -1 in both marks
    // parallel lines that never meet.
    struct Case {
        const char* name;
        Segment self;
        Segment other;
        double s;
        double t;
    };
    auto seg = [](double x1, double y1, double x2, double y2) {
        return Segment(FloatVector(x1, y1), FloatVector(x2, y2));
    };
    const Case cases[] = {
        {"crossing in the middle", seg(0, 0, 10, 0), seg(5, -5, 5, 5), 0.5, 0.5},
        {"crossing beyond both ends", seg(0, 0, 10, 0), seg(20, 5, 20, 15), 2.0, -0.5},
        {"parallel, off one line", seg(0, 0, 10, 0), seg(0, 5, 10, 5), -1.0, -1.0},
        {"one line, overlapping: t inside becomes 0", seg(0, 0, 10, 0), seg(5, 0, 20, 0), 0.5, 0.0},
        {"one line, other beyond the end", seg(0, 0, 10, 0), seg(20, 0, 30, 0), 2.0, -1.0},
        {"one line, other running back", seg(0, 0, 10, 0), seg(15, 0, 5, 0), 1.5, 0.0},
        {"one vertical line: measured on y", seg(0, 0, 0, 10), seg(0, 5, 0, 15), 0.5, 0.0},
        {"one steep line: measured on y", seg(0, 0, 1, 10), seg(2, 20, 3, 30), 2.0, -1.0},
        {"one line, other of no length", seg(0, 0, 10, 0), seg(4, 0, 4, 0), 0.4, -1.0},
        {"both of no length on one point", seg(3, 3, 3, 3), seg(3, 3, 3, 3), -1.0, -1.0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Seeded with 7 so a case in which CrossRange leaves an output unwritten fails rather than
        // passing on a stale value.
        double s = 7.0;
        double t = 7.0;
        // In the middle case self runs x 0..10 and other crosses at x 5, y 0, which lies halfway
        // along both segments: s = 0.5, t = 0.5.
        testCase.self.CrossRange(testCase.other, s, t);
        EXPECT_DOUBLE_EQ(s, testCase.s);
        EXPECT_DOUBLE_EQ(t, testCase.t);
    }
}

TEST_F(MoatTest, SegmentsMoveAndRoundToTheNearestDot) {
    Segment segment(FloatVector(0, 0), FloatVector(10, 0));
    // Sidestep moves to the right of the segment's direction: (0,0)->(10,0) pushed 3 lands on y =
    // -3.
    segment.Sidestep(3);
    EXPECT_EQ(segment, Segment(FloatVector(0, -3), FloatVector(10, -3)));
    // AdjustEnd(0.5) keeps half the length from the start, so the end moves from x 10 to x 5.
    segment.AdjustEnd(0.5);
    EXPECT_EQ(segment.End(), FloatVector(5, -3));
    // On the 5-long segment the start moves to x 4, 0.2 of the length short of the end (5 −
    // 0.2·5).
    segment.AdjustStart(0.2);
    EXPECT_EQ(segment.Start(), FloatVector(4, -3));

    segment.Set(FloatVector(1.5, -1.5), FloatVector(2.4, -2.6));
    // To the nearest dot, halves to even: not away from zero as Peg(FloatVector) rounds.
    EXPECT_EQ(segment.PegStart(), Peg(2, -2));
    // 2.4 goes down to 2 and -2.6 to -3; only exact halves go to even.
    EXPECT_EQ(segment.PegEnd(), Peg(2, -3));
    // Just off the half the nearer whole wins: 0.4999 gives 0 and -0.5001 gives -1.
    EXPECT_EQ(NearestPeg(FloatVector(0.4999, -0.5001)), Peg(0, -1));
    // An AnchoredVector made from a FloatVector holds whole dots: 7.6 becomes 8 and -7.6 becomes
    // -8.
    EXPECT_EQ(AnchoredVector(FloatVector(7.6, -7.6)).X(), 8);
    EXPECT_EQ(AnchoredVector(FloatVector(7.6, -7.6)).Y(), -8);
    EXPECT_TRUE(Segment().IsZero());
    EXPECT_FALSE(segment.IsZero());
}

// ---- Small moats and the walk's end ----

TEST_F(MoatTest, APlainPegGivesAClosedOctagonOfNinePoints) {
    // Placed once away from the origin and once on it, so a point at (0,0) is also covered.
    for (const Peg& at : {Mils(100, 200), Peg(0, 0)}) {
        SCOPED_TRACE(at.X());
        LayerPeg peg;
        peg.SetPosition(at);
        // Width 10 mil and spacing 8 mil: the octagon lies half the width plus the spacing, 13
        // mil, from the peg.
        Moat moat(peg, 10 * kMil, 8 * kMil);
        moat.MakeSmallMoat();
        moat.FilterStraightSegments();
        const auto& contour = moat.Contour();
        // Eight octagon corners plus the first repeated to close the loop.
        ASSERT_EQ(contour.size(), 9u);
        EXPECT_EQ(contour.front().Point(), contour.back().Point());
        for (std::size_t index = 0; index < contour.size(); ++index) {
            EXPECT_EQ(contour[index].Anchor(), &peg);
            // The ninth point is corner 0 again, hence index modulo 8.
            EXPECT_EQ(contour[index].Corner(), static_cast<int>(index % 8));
            // 8 mil of spacing and half the 10 mil width.
            EXPECT_EQ(contour[index].Position(),
                      peg.PegAt(static_cast<int>(index % 8), 13.0 * kMil));
        }
        // A closed convex loop turns through one full turn, 2π.
        EXPECT_NEAR(moat.IncludedAngle(), 2 * std::numbers::pi, 1e-9);
        EXPECT_TRUE(moat.ContainsPoint(at));
    }
}

TEST_F(MoatTest, AContourOfEightPointsEndsOnlyAtTheStepLimit) {
    LayerPeg peg;
    // Zero width and spacing: the contour is only what AppendMils gives, with no walk of its own.
    Moat moat(peg, 0, 0);
    // The last but one point repeats the first: closure would be found with 9 points.
    AppendMils(moat, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 0}, {0, 1}});
    // Each Done() call counts one step; with eight points the closing repeat that would end the
    // walk is never seen, so only the step limit ends it.
    for (int step = 1; step <= Moat::kStepLimit; ++step) {
        ASSERT_FALSE(moat.Done()) << "step " << step;
    }
    EXPECT_TRUE(moat.Done());
}

// ---- Large moats ----

struct Bounds {
    // Smallest and largest contour coordinates in dots.
    int32_t left, bottom, right, top;
};

Bounds BoundsOf(const Moat& moat) {
    // Starting at the opposite extremes lets the first point set all four bounds.
    Bounds bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const AnchoredVector& point : moat.Contour()) {
        bounds.left = std::min(bounds.left, point.X());
        bounds.bottom = std::min(bounds.bottom, point.Y());
        bounds.right = std::max(bounds.right, point.X());
        bounds.top = std::max(bounds.top, point.Y());
    }
    return bounds;
}

bool HasPoint(const Moat& moat, const Peg& point) {
    return std::any_of(
        moat.Contour().begin(), moat.Contour().end(), [&point](const AnchoredVector& vertex) {
            // A one-dot tolerance on each axis absorbs rounding of the walk's points.
            return std::abs(vertex.X() - point.X()) <= 1 && std::abs(vertex.Y() - point.Y()) <= 1;
        });
}

// The leg text of a path through points (mils), 10 mil wide at 8 mil spacing.
std::string PathText(const std::vector<std::pair<double, double>>& points) {
    // For {{0,0},{1000,0}} the text is "{ 0 0 W 10 S 8 1000 0 }": width and spacing follow the
    // first point only.
    std::string text = "{";
    for (std::size_t index = 0; index < points.size(); ++index) {
        text += " " + std::to_string(std::lround(points[index].first)) + " " +
                std::to_string(std::lround(points[index].second));
        if (index == 0) {
            text += " W 10 S 8";
        }
    }
    return text + " }";
}

// The distance from a point to the path through `points` (all in dots).
double DistanceToPath(const Peg& point, const std::vector<Peg>& points) {
    // With fewer than two points there is no leg, and this huge value comes back unchanged.
    double best = 1e300;
    for (std::size_t index = 0; index + 1 < points.size(); ++index) {
        const FloatVector a(points[index]);
        FloatVector along(points[index + 1]);
        along -= a;
        FloatVector to(point);
        to -= a;
        const double length2 = along.DotProduct(along);
        // The foot of the perpendicular is clamped to the leg, so past an end the distance is
        // measured to that end point.
        const double f = std::clamp(to.DotProduct(along) / length2, 0.0, 1.0);
        FloatVector foot = along;
        foot *= f;
        foot += a;
        best = std::min(best, foot.DistanceTo(FloatVector(point)));
    }
    return best;
}

// The contour's points in dots, moved by `offset`.
std::vector<Peg> Moved(const Moat& moat, const Peg& offset) {
    std::vector<Peg> points;
    for (const AnchoredVector& point : moat.Contour()) {
        // Both placements are moved into one frame so their contours can be compared point by
        // point.
        points.push_back(Peg(point.Position(), offset));
    }
    return points;
}

TEST_F(MoatTest, TheWalkRoundAPathKeepsItsOffsetAndClosesCounterClockwise) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points; // mils, relative to the placement
        // Index into points of the point that the second placement puts on the origin.
        std::size_t corner; // the point put on the origin in the second placement
        bool hugLine;
    };
    const std::vector<std::pair<double, double>> straight = {{0, 0}, {1000, 0}};
    const std::vector<std::pair<double, double>> bent = {{0, 0}, {1000, 0}, {1000, 1000}};
    const Case cases[] = {
        {"a straight path", straight, 0, false},
        {"an L", bent, 1, false},
        {"a straight path, hugged", straight, 0, true},
        {"an L, hugged", bent, 1, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A 10 mil trace at 8 mil spacing keeps 18 mil; hugged by a 6 mil tool, 8 mil.
        const double offset = testCase.hugLine ? 8 : 18;
        std::vector<std::vector<Peg>> contours;
        const std::pair<double, double> corner = testCase.points[testCase.corner];
        for (const std::pair<double, double>& placement :
             {std::pair<double, double>{1000, 1000}, {-corner.first, -corner.second}}) {
            SCOPED_TRACE(placement.first == 1000 ? "away from the origin" : "corner on the origin");
            std::vector<std::pair<double, double>> placed;
            std::vector<Peg> pathDots;
            for (const auto& [x, y] : testCase.points) {
                placed.emplace_back(x + placement.first, y + placement.second);
                pathDots.push_back(Mils(x + placement.first, y + placement.second));
            }
            CopperBoard board;
            PegWeb* web = board.Web(PathText(placed).c_str());
            // Hugging uses a 6 mil tool and no spacing; otherwise a 10 mil width at 8 mil spacing.
            Moat moat(*web->FirstPeg(), (testCase.hugLine ? 6 : 10) * kMil,
                      (testCase.hugLine ? 0 : 8) * kMil);
            if (testCase.hugLine) {
                moat.HugLine();
            }
            moat.MakeLargeMoat();
            moat.FilterStraightSegments();
            ASSERT_GE(moat.Contour().size(), 9u);
            // A walk that reaches its step limit instead of closing would leave Steps() at least
            // 100.
            EXPECT_LT(moat.Steps(), 100) << "the walk closed";
            EXPECT_EQ(moat.Contour().front().Point(), moat.Contour().back().Point());
            EXPECT_NEAR(moat.IncludedAngle(), 2 * std::numbers::pi, 1e-6);

            // Every point at the offset from the copper, the octagon corners up to 1.0824 times
            // it; the bounds grown by exactly the offset.
            for (const AnchoredVector& point : moat.Contour()) {
                const double distance = DistanceToPath(point.Position(), pathDots);
                // Straight sides lie exactly at the offset; an octagon corner lies up to
                // 1/cos(22.5°) ≈ 1.0824 times it, and one dot is allowed for rounding.
                EXPECT_GE(distance, offset * kMil - 1.0);
                EXPECT_LE(distance, offset * kMil * 1.0824 + 1.0);
            }
            const Bounds bounds = BoundsOf(moat);
            const Peg& first = pathDots.front();
            const Peg& last = pathDots.back();
            // In both shapes the first point is bottom-left and the last is top-right, so these
            // give the bounds.
            EXPECT_NEAR(bounds.left, first.X() - offset * kMil, 1);
            EXPECT_NEAR(bounds.bottom, first.Y() - offset * kMil, 1);
            EXPECT_NEAR(bounds.right, last.X() + offset * kMil, 1);
            EXPECT_NEAR(bounds.top, last.Y() + offset * kMil, 1);
            // The offset lines meet in the bend: the loop there is cut off.
            if (pathDots.size() == 3) {
                // The bend's inner corner lies up and left of it, where the two inner offset lines
                // meet: x minus the offset, y plus the offset.
                EXPECT_TRUE(
                    HasPoint(moat, Mils(placed[1].first - offset, placed[1].second + offset)));
            }
            for (const Peg& copper : pathDots) {
                EXPECT_TRUE(moat.ContainsPoint(copper));
            }
            // Subtracting the placement and another 1000 mil puts both contours in the path's own
            // frame shifted by (-1000,-1000).
            contours.push_back(
                Moved(moat, Mils(-placement.first - 1000, -placement.second - 1000)));
        }
        // The same contour in both places, wherever the walk began it.
        ASSERT_EQ(contours.size(), 2u);
        // Equal counts and every point within a dot of some point of the other placement, whatever
        // point the walk started at.
        ASSERT_EQ(contours[0].size(), contours[1].size());
        for (const Peg& point : contours[1]) {
            EXPECT_TRUE(std::any_of(contours[0].begin(), contours[0].end(),
                                    [&point](const Peg& p) {
                                        return std::abs(p.X() - point.X()) <= 1 &&
                                               std::abs(p.Y() - point.Y()) <= 1;
                                    }))
                << point.X() << "," << point.Y();
        }
    }
}

// A zigzag whose legs lie closer together than the tool: the side lines of neighbouring legs
// cross far from the bends, where the walk's own cuts do not look. The milling contour is the
// outer outline round all the legs: closed, counter-clockwise, no point nearer the copper than
// the distance, every peg inside. A clearance walk given too few steps to come round does not
// close.
TEST_F(MoatTest, AZigzagOfLegsCloserThanTheToolGetsItsOuterOutline) {
    // Nine points, x alternating 1000 and 1300 mil, y rising 15 mil a leg, so the last lies at y
    // 1120.
    std::vector<std::pair<double, double>> zigzag;
    for (int leg = 0; leg <= 8; ++leg) {
        // Neighbouring legs lie 15 mil apart while each is kept 15 mil clear on both sides, so
        // their clearance strips overlap.
        zigzag.emplace_back(leg % 2 == 0 ? 1000 : 1300, 1000 + 15 * leg);
    }
    std::vector<Peg> pathDots;
    for (const auto& [x, y] : zigzag) {
        pathDots.push_back(Mils(x, y));
    }
    CopperBoard board;
    PegWeb* web = board.Web(PathText(zigzag).c_str());
    // A 10 mil trace hugged by a 20 mil tool: 15 mil.
    const double offset = 15;
    Moat moat(*web->FirstPeg(), 20 * kMil, 0);
    moat.HugLine();
    moat.MakeLargeMoat();
    EXPECT_TRUE(moat.WalkClosed());
    ASSERT_GE(moat.Contour().size(), 9u);
    EXPECT_EQ(moat.Contour().front().Point(), moat.Contour().back().Point());
    EXPECT_NEAR(moat.IncludedAngle(), 2 * std::numbers::pi, 1e-6);
    for (const AnchoredVector& point : moat.Contour()) {
        EXPECT_GE(DistanceToPath(point.Position(), pathDots), offset * kMil - 1.0)
            << point.X() << "," << point.Y();
    }
    for (const Peg& copper : pathDots) {
        EXPECT_TRUE(moat.ContainsPoint(copper));
    }
    const Bounds bounds = BoundsOf(moat);
    EXPECT_NEAR(bounds.left, Mils(1000 - offset, 0).X(), 1);
    EXPECT_NEAR(bounds.right, Mils(1300 + offset, 0).X(), 1);
    EXPECT_NEAR(bounds.bottom, Mils(0, 1000 - offset).Y(), 1);
    // The top is the last point's 1120 mil plus the offset.
    EXPECT_NEAR(bounds.top, Mils(0, 1120 + offset).Y(), 1);

    Moat starved(*web->FirstPeg(), 10 * kMil, 8 * kMil);
    // Twenty steps are too few to go round all the legs, so the walk stops at its limit and
    // reports it did not close.
    starved.SetStepLimit(20);
    starved.MakeLargeMoat();
    EXPECT_FALSE(starved.WalkClosed());
}

// The milling contour of webs of many shapes goes round all of their grown copper and keeps off
// the copper: legs in one line (straight, diagonal, at an odd angle, changing width), bends,
// hairpins of legs shorter than the tool, a junction. Every corner of every peg's octagon and
// every corner of every leg's grown strip, 2 dots inwards, lies inside the contour; no
// contour point lies nearer a leg than the distance.
TEST_F(MoatTest, AMillingContourHoldsEveryOctagonAndLegOfItsWeb) {
    struct Case {
        const char* name;
        const char* web;
    };
    const Case cases[] = {
        {"legs in one line", "{ 1000 1000 W 10 1200 1000 1400 1000 1600 1000 }"},
        {"diagonal legs in one line", "{ 1000 1000 W 10 1100 1100 1200 1200 1300 1300 }"},
        {"legs in one line at an odd angle", "{ 1000 1000 W 10 1300 1100 1600 1200 1900 1300 }"},
        {"a line that changes width", "{ 1000 1000 W 10 1200 1000 W 20 1400 1000 1600 1000 }"},
        {"shallow bends", "{ 1000 1000 W 10 1300 1030 1600 1000 1900 1050 }"},
        {"a right-angled bend", "{ 1000 1000 W 10 1300 1000 1300 1300 }"},
        {"bends of 18, 31 and 60 degrees",
         "{ 1000 1000 W 10 1300 1100 1600 1100 1850 1250 1900 1350 }"},
        {"bends of 10 and 25 degrees", "{ 1000 1000 W 10 1300 1053 1500 1200 }"},
        {"a hairpin of short legs", "{ 1000 1000 W 10 1300 1000 1300 1010 1000 1020 }"},
        {"a zigzag of legs shorter than the tool",
         "{ 1000 1000 W 10 1015 1005 1000 1010 1015 1015 1000 1020 }"},
        {"a junction", "{ 1000 1000 W 10 1200 1000 { 1200 1200 } 1400 1000 }"},
    };
    // The tool and the half-widths it keeps from the legs (dots).
    const double tool = 20 * kMil;
    // Collects every peg ForAllPegs visits and each non-null trace it arrived by, giving the pegs
    // and legs to check.
    class OpCopper : public PegOperation {
    public:
        void Op(LayerPeg& peg, Trace* arriving) override {
            pegs.push_back(&peg);
            if (arriving != nullptr) {
                legs.push_back(arriving);
            }
        }
        std::vector<LayerPeg*> pegs;
        std::vector<Trace*> legs;
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CopperBoard board;
        PegWeb* web = board.Web(testCase.web);
        OpCopper copper;
        web->ForAllPegs(copper);
        Moat moat(*web->FirstPeg(), tool, 0);
        moat.HugLine();
        moat.MakeLargeMoat();
        moat.FilterStraightSegments();
        ASSERT_TRUE(moat.WalkClosed());
        ASSERT_GE(moat.Contour().size(), 9u);
        EXPECT_EQ(moat.Contour().front().Point(), moat.Contour().back().Point());
        EXPECT_NEAR(moat.IncludedAngle(), 2 * std::numbers::pi, 1e-6);

        // A point 2 dots from `corner` towards `centre`.
        auto insideBy2 = [&moat](const FloatVector& corner, const FloatVector& centre) {
            FloatVector inwards = centre;
            inwards -= corner;
            inwards.Normalize();
            inwards *= 2.0;
            inwards += corner;
            return moat.ContainsPoint(NearestPeg(inwards));
        };
        for (const LayerPeg* peg : copper.pegs) {
            // A 10 mil trace and the 20 mil tool reach 15 mil from the peg.
            const double reach = (peg->MaxTraceWidth() + tool) / 2.0;
            for (int corner = 0; corner < 8; ++corner) {
                const FloatVector at(peg->BareLinePegAt(corner, reach));
                EXPECT_TRUE(insideBy2(at, FloatVector(peg->Pos())))
                    << "octagon corner " << corner << " of the peg at " << peg->X() << ","
                    << peg->Y();
            }
        }
        for (const Trace* leg : copper.legs) {
            const double half = (leg->GetWidth() + tool) / 2.0;
            const FloatVector a(leg->Peg1()->Pos());
            const FloatVector b(leg->Peg2()->Pos());
            FloatVector along = b;
            along -= a;
            along.Normalize();
            along *= 2.0;
            for (const bool right : {true, false}) {
                // The strip's corners, 2 dots in from its side and from its end.
                Segment side(right ? a : b, right ? b : a);
                side.Sidestep(half - 2.0);
                FloatVector atA = right ? side.Start() : side.End();
                FloatVector atB = right ? side.End() : side.Start();
                // Each corner is pulled 2 dots along the leg towards the other end, so both land
                // inside the strip's ends.
                atA += along;
                atB -= along;
                for (const FloatVector& corner : {atA, atB}) {
                    EXPECT_TRUE(moat.ContainsPoint(NearestPeg(corner)))
                        << "a side of the leg from " << leg->Peg1()->X() << "," << leg->Peg1()->Y();
                }
            }
        }
        for (const AnchoredVector& point : moat.Contour()) {
            for (const Trace* leg : copper.legs) {
                const double half = (leg->GetWidth() + tool) / 2.0;
                // The leg's half-strip less one dot for rounding; this is checked against each
                // leg, not only the nearest.
                EXPECT_GE(
                    DistanceToPath(point.Position(), {leg->Peg1()->Pos(), leg->Peg2()->Pos()}),
                    half - 1.0)
                    << point.X() << "," << point.Y();
            }
        }
    }
}

// ---- Containment ----

TEST_F(MoatTest, ContainsPointCountsFromOutsideTheContour) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> contour;
        std::pair<double, double> point;
        bool inside;
    };
    const std::vector<std::pair<double, double>> away = {
        {100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}};
    const std::vector<std::pair<double, double>> roundOrigin = {
        {-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}};
    const std::vector<std::pair<double, double>> cornerOnOrigin = {
        {0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    const Case cases[] = {
        {"inside", away, {150, 150}, true},
        {"outside", away, {250, 150}, false},
        {"the origin, outside", away, {0, 0}, false},
        {"on an edge", away, {150, 100}, false},
        {"on an upright edge", away, {200, 150}, false},
        {"on a corner", away, {200, 200}, false},
        {"round the origin: the origin", roundOrigin, {0, 0}, true},
        {"round the origin: inside", roundOrigin, {50, 50}, true},
        {"round the origin: inside, below", roundOrigin, {-50, -60}, true},
        {"round the origin: outside", roundOrigin, {150, 50}, false},
        {"round the origin: on an edge", roundOrigin, {0, -100}, false},
        {"corner on the origin: inside", cornerOnOrigin, {50, 50}, true},
        {"corner on the origin: the corner", cornerOnOrigin, {0, 0}, false},
        {"corner on the origin: outside", cornerOnOrigin, {-50, -50}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LayerPeg peg;
        // Zero width and spacing: only the appended contour matters.
        Moat moat(peg, 0, 0);
        AppendMils(moat, testCase.contour);
        EXPECT_EQ(moat.ContainsPoint(Mils(testCase.point.first, testCase.point.second)),
                  testCase.inside);
    }
}

// ---- sCAM lines ----

TEST_F(MoatTest, ScamLinesAreInMicrometresAndSkipLinesOfNoLength) {
    struct Case {
        const char* name;
        bool mirror;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"plain", false, {"-1,1,1,1,1,5", "1,1,1,-2,1,5"}},
        {"mirrored about 1000", true, {"11,1,8,1,1,5", "8,1,8,-2,1,5"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LayerPeg peg;
        Moat moat(peg, 500, 0);
        // In dots: -150 and 150 truncate to -1 and 1; 150 to 199 is no line at all.
        for (const Peg& point : {Peg(-150, 150), Peg(150, 150), Peg(199, 150), Peg(199, -250)}) {
            moat.Append(AnchoredVector(FloatVector(point)));
        }
        calltest::RecordingDXF_File out;
        // Mirrored, x becomes 1000 − x before truncation: -150 gives 1150, written as 11, and 150
        // gives 850, written as 8; the last field, 5, is the 500-dot width.
        moat.WriteSCAM(out, testCase.mirror, 500, 1000);
        EXPECT_EQ(LinesOf(out), testCase.lines);
    }
    LayerPeg peg;
    Moat single(peg, 500, 0);
    single.Append(AnchoredVector(FloatVector(100, 100)));
    calltest::RecordingDXF_File out;
    // A single point makes no line, so nothing is written.
    single.WriteSCAM(out, false, 500, 0);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(MoatTest, AWebOnANetWritesItsMillingContourAndFreeCopperNone) {
    CopperBoard board;
    // Not given a signal web, so this web writes nothing.
    PegWeb* free = board.Web("{ 0 0 W 10 100 0 }");
    PegWeb* onNet = board.Web("{ 0 500 W 10 100 500 }");
    PegWeb* padOnNet = board.Web("{ 0 1000 }");
    // Both the path and the lone pad are put on this net through their first pegs.
    SuperWeb net(nullptr);
    onNet->FirstPeg()->SetSignalWeb(&net);
    padOnNet->FirstPeg()->SetSignalWeb(&net);

    calltest::RecordingDXF_File out;
    free->WriteSCAM(out, 6 * kMil, false, 0);
    EXPECT_TRUE(out.calls.empty());

    for (PegWeb* web : {onNet, padOnNet}) {
        out.calls.clear();
        web->WriteSCAM(out, 6 * kMil, false, 0);
        const std::vector<std::string> lines = LinesOf(out);
        ASSERT_GE(lines.size(), 8u);
        // Closed: each line starts where the last ended, the last ends where the first began.
        auto fields = [](const std::string& line) {
            std::vector<std::string> parts;
            std::size_t start = 0;
            for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;
                 start = comma + 1) {
                parts.push_back(line.substr(start, comma - start));
            }
            parts.push_back(line.substr(start));
            return parts;
        };
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const auto here = fields(lines[index]);
            // The modulo wraps the last line round to the first, which checks that the contour is
            // closed.
            const auto next = fields(lines[(index + 1) % lines.size()]);
            ASSERT_EQ(here.size(), 6u);
            EXPECT_EQ(here[4], "1");
            // 6 mil is 15240 dots, 152.4 micrometres, truncated to 152.
            EXPECT_EQ(here[5], "152"); // 6 mil in micrometres, truncated
            EXPECT_EQ(here[2] + "," + here[3], next[0] + "," + next[1]) << lines[index];
        }
    }
    // The net is destroyed before the board, so the pegs are cleared first and do not keep
    // pointing at it.
    onNet->FirstPeg()->SetSignalWeb(nullptr);
    padOnNet->FirstPeg()->SetSignalWeb(nullptr);
}

// ---- Contours within an outline ----

TEST_F(MoatTest, MakeMoatWithinContoursTheWebsInsideTheOutline) {
    CopperBoard board;
    // A 1000 mil square outline; the path and the single peg lie inside it and the last web lies
    // outside it.
    PegWeb* outline = board.Web("{ 0 0 1000 0 1000 1000 0 1000 0 0 }");
    PegWeb* path = board.Web("{ 200 200 W 10 S 8 400 200 }");
    PegWeb* single = board.Web("{ 600 600 }", 1);
    PegWeb* outside = board.Web("{ 2000 500 }");

    // Neither the outline itself nor a web outside it gets a contour.
    EXPECT_EQ(outline->MakeMoatWebWithin(*outline, 10 * kMil, 8 * kMil), nullptr);
    EXPECT_EQ(outside->MakeMoatWebWithin(*outline, 10 * kMil, 8 * kMil), nullptr);

    struct Case {
        const char* name;
        PegWeb* web;
        // 0 leaves the count unchecked; a single peg gives its octagon's 8 corners plus the
        // closing repeat.
        std::size_t pegs;
    };
    const Case cases[] = {
        {"a path", path, 0},
        {"a single peg", single, 9},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PegWeb* contour = testCase.web->MakeMoatWebWithin(*outline, 10 * kMil, 8 * kMil);
        ASSERT_NE(contour, nullptr);
        EXPECT_TRUE(contour->MyLayerReference().Matches(testCase.web->MyLayerReference()));
        EXPECT_FALSE(contour->Installed());
        // A chain whose two ends lie on one point, every trace of the moat's width, nothing
        // planted.
        std::vector<LayerPeg*> pegs;
        LayerPeg* peg = contour->FirstPeg();
        Trace* arriving = nullptr;
        while (peg != nullptr) {
            pegs.push_back(peg);
            EXPECT_FALSE(peg->IsPlanted());
            EXPECT_EQ(peg->GetLayerWeb(), contour);
            // Takes the trace other than the one just arrived by, so the walk runs along the chain
            // and stops at its far end.
            Trace* next = peg->OtherThan(arriving);
            if (next == nullptr) {
                break;
            }
            EXPECT_EQ(next->GetWidth(), 10 * kMil);
            EXPECT_FALSE(next->Planted());
            arriving = next;
            peg = next->OtherSide(peg);
        }
        ASSERT_GE(pegs.size(), 9u);
        if (testCase.pegs != 0) {
            EXPECT_EQ(pegs.size(), testCase.pegs);
        }
        EXPECT_EQ(pegs.front()->Pos(), pegs.back()->Pos());
        // The ends share a position but are separate pegs: the chain is closed by position, not by
        // sharing a peg.
        EXPECT_NE(pegs.front(), pegs.back());
        // The contour is not installed, so the test deletes its web and then the object itself.
        contour->DeleteWeb();
        delete contour;
    }

    // The part side: a contour made becomes a web of the part, one not made adds nothing.
    auto* part = new Part;
    // A contour that is made is handed to the part, so the count rises by one.
    single->MakeMoatWithin(*outline, 10 * kMil, 8 * kMil, *part);
    EXPECT_EQ(part->WebCount(), 1);
    // No contour is made outside the outline, so the count stays at 1.
    outside->MakeMoatWithin(*outline, 10 * kMil, 8 * kMil, *part);
    EXPECT_EQ(part->WebCount(), 1);
    part->Destroy();
}

} // namespace
