// Tests of the fast router tool: its bend styles and its floating window.
#include "tools/FastRouterTool.h"

#include "support/DesignWindow.h"

#include "design/CopperRecords.h"
#include "design/StFinalChange.h"
#include "design/StUndoableAction.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "view/FastRouterWindow.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/core/StringLists.h"
#include "platform/framework/UDesktop.h"

#include "support/DesignTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace windowtest;

TEST(FastRouterBendTest, TheBendPointFollowsTheStyleInEveryQuadrant) {
    const Peg from(1000, 2000);
    struct Case {
        int style;
        int32_t dx, dy;
        int32_t bendX, bendY; // relative to `from`
    };
    const Case cases[] = {
        // Square, then 45 degrees: along the longer axis first, the diagonal into the pointer.
        {2, 30, 100, 0, 70},
        {2, -30, 100, 0, 70},
        {2, 30, -100, 0, -70},
        {2, -30, -100, 0, -70},
        {2, 100, 30, 70, 0},
        {2, -100, 30, -70, 0},
        {2, 100, -30, 70, 0},
        {2, -100, -30, -70, 0},
        // A pure diagonal bends on the previous point.
        {2, 50, 50, 0, 0},
        {2, -50, 50, 0, 0},
        // 45 degrees, then square.
        {3, 100, 30, 30, 30},
        {3, -100, 30, -30, 30},
        {3, 100, -30, 30, -30},
        {3, -100, -30, -30, -30},
        {3, 30, 100, 30, 30},
        {3, -30, 100, -30, 30},
        {3, 30, -100, 30, -30},
        {3, -30, -100, -30, -30},
        // A pure diagonal bends on the pointer itself: no bend point.
        {3, 50, -50, 50, -50},
        {3, -50, -50, -50, -50},
        // Across then down, down then across.
        {4, 100, 30, 100, 0},
        {4, -100, -30, -100, 0},
        {4, 30, -100, 30, 0},
        {5, 100, 30, 0, 30},
        {5, -100, -30, 0, -30},
        {5, -30, 100, 0, 100},
        // Straight and the pattern: the pointer.
        {1, 100, 30, 100, 30},
        {1, -30, -100, -30, -100},
        {6, 100, -30, 100, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << " to (" << c.dx << ", " << c.dy << ")");
        const Peg to(from.X() + c.dx, from.Y() + c.dy);
        EXPECT_EQ(FastRouterTool::MiddlePeg(from, to, c.style),
                  Peg(from.X() + c.bendX, from.Y() + c.bendY));
    }
}

class FastRouterWindowTest : public DesignWindowTest {};

TEST_F(FastRouterWindowTest, OneWindowIsShownWhileTheToolIsSelected) {
    EXPECT_EQ(FastRouterWindow::Existing(), nullptr);
    Choose(tooltable::kFastRouter.buttonID);
    FastRouterWindow* router = FastRouterWindow::Existing();
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(router->IsVisible());
    EXPECT_EQ(router->WhichButton(), 1) << "straight at first";
    EXPECT_EQ(LCommander::GetTarget(), view) << "the window never takes the keyboard";
    EXPECT_FALSE(router->TakesKeyboard()) << "nor does the desktop give it the focus";

    // Off the screen while the application is inactive, back when it returns.
    UDesktop::SetApplicationActive(false);
    EXPECT_FALSE(router->IsShownOnScreen());
    UDesktop::SetApplicationActive(true);
    EXPECT_TRUE(router->IsShownOnScreen());

    Choose(tooltable::kSelect.buttonID);
    EXPECT_FALSE(router->IsVisible());
    Choose(tooltable::kFastRouter.buttonID);
    EXPECT_EQ(FastRouterWindow::Existing(), router) << "made once";
    EXPECT_TRUE(router->IsVisible());
}

TEST_F(FastRouterWindowTest, OptionDialogsFloatingLikeTheRouterWindowStillTakeTheKeyboard) {
    // The select tool's options: a floating window of check boxes, which the keyboard may reach.
    LWindow* options = LWindow::CreateWindow(2015, &app);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetLayer(), WindowLayer::Floating);
    EXPECT_TRUE(options->TakesKeyboard());
    delete options;
}

TEST_F(FastRouterWindowTest, TheStyleIsTheFirstButtonOnAndStraightWithNoneOn) {
    FastRouterWindow* router = FastRouterWindow::TheWindow();
    auto* group = dynamic_cast<LRadioGroupView*>(router->FindPaneByID(FourCCId("Arog")));
    ASSERT_NE(group, nullptr);
    constexpr PaneIDT kButtons[] = {FourCCId("Aro1"), FourCCId("Aro2"), FourCCId("Aro3"),
                                    FourCCId("Aro4"), FourCCId("Aro5"), FourCCId("Aro6")};
    for (int style = 1; style <= 6; ++style) {
        const PaneIDT id = kButtons[style - 1];
        ASSERT_NE(dynamic_cast<LBevelButton*>(router->FindPaneByID(id)), nullptr) << style;
        group->SetCurrentRadioID(id);
        EXPECT_EQ(router->WhichButton(), style);
    }
    router->FindPaneByID(kButtons[5])->SetValue(0);
    EXPECT_EQ(group->GetCurrentRadioID(), 0);
    EXPECT_EQ(router->WhichButton(), 1);
}

// Two two-pin nets of through-hole pads on a two-layer board, each a rats line 700 mils long
// (N1 from R1-2 at (1150, 1000) to R2-1 at (1850, 1000), N2 the same 1000 mils higher), a net N3
// of surface pads on the first layer alone the same 600 mils higher still, a stub of N2 from R4-1
// down to (1850, 1600), and a free trace below them.
const std::string kTwoNets = designtext::Setup(2) + "Type BIG {\n"
                                                    "NameData { 0 0 0 0 }\n"
                                                    "ValueData { 0 0 0 0 }\n"
                                                    "Pad A { Rectangle 100 100 }\n"
                                                    "Pin 1 { A A A -150 0 40 P }\n"
                                                    "Pin 2 { A A A 150 0 40 P }\n"
                                                    "}\n"
                                                    "Type SMD {\n"
                                                    "NameData { 0 0 0 0 }\n"
                                                    "ValueData { 0 0 0 0 }\n"
                                                    "Pad A { Rectangle 100 100 }\n"
                                                    "Pin 1 { A 0 0 -150 0 0 U }\n"
                                                    "Pin 2 { A 0 0 150 0 0 U }\n"
                                                    "}\n"
                                                    "Part BIG { Name R1 Loc { 1000 1000 } }\n"
                                                    "Part BIG { Name R2 Loc { 2000 1000 } }\n"
                                                    "Part BIG { Name R3 Loc { 1000 2000 } }\n"
                                                    "Part BIG { Name R4 Loc { 2000 2000 } }\n"
                                                    "Signal N1 { R1-2 R2-1 }\n"
                                                    "Part SMD { Name R5 Loc { 1000 2600 } }\n"
                                                    "Part SMD { Name R6 Loc { 2000 2600 } }\n"
                                                    "Signal N2 { R3-2 R4-1 }\n"
                                                    "Signal N3 { R5-2 R6-1 }\n"
                                                    "Path L 1 { 1000 400 W 10 2000 400 }\n"
                                                    "Path L 1 { P R4-1 1850 2000 W 10 1850 1600 }\n"
                                                    "End\n";

class FastRouterToolTest : public DesignWindowTest {
protected:
    void SetUp() override {
        DesignWindowTest::SetUp();
        Open(kTwoNets, Area(0, 0, 3000, 3000));
        design->ConstructRatsNest();
        view->SetGridSizeX(10 * kMil);
        view->SetGridSizeY(10 * kMil);
        Choose(tooltable::kFastRouter.buttonID);
        before = Written();
    }

    FastRouterTool& Router() {
        return dynamic_cast<FastRouterTool&>(*palette->ToolAt(tooltable::kFastRouter.buttonID));
    }
    Signal& Net(const char* name) {
        Signal* net = design->GetNamedSignal(name);
        EXPECT_NE(net, nullptr) << name;
        return *net;
    }
    void Click(const Peg& at, uint16_t modifiers = 0) {
        backend.Click(Global(at), modifiers);
        backend.RunPending();
    }
    // Turns on bend style `style` in the router window.
    void ChooseStyle(int style) {
        constexpr PaneIDT kButtons[] = {FourCCId("Aro1"), FourCCId("Aro2"), FourCCId("Aro3"),
                                        FourCCId("Aro4"), FourCCId("Aro5"), FourCCId("Aro6")};
        auto* group = dynamic_cast<LRadioGroupView*>(
            FastRouterWindow::TheWindow()->FindPaneByID(FourCCId("Arog")));
        ASSERT_NE(group, nullptr);
        group->SetCurrentRadioID(kButtons[style - 1]);
    }
    // N1 routed from R1-2 by two corners to R2-1, with the straight style.
    void RouteFirstNet() {
        Click(Mils(1300, 1000));
        Click(Mils(1300, 1200));
        Click(Mils(1700, 1200));
        Click(Mils(1850, 1000));
        ASSERT_FALSE(Router().Routing());
        ASSERT_FALSE(Net("N1").HasRatsConnection());
    }
    // The pointer resting at a point for a few ticks of idle time.
    void Hover(const Peg& at) {
        backend.MouseMove(Global(at));
        backend.RunFor(3);
    }
    void Escape() {
        backend.KeyDown(SpecialKey::Escape);
        backend.RunPending();
    }
    // The text of the board's paths (the lines of the written design that begin "Path").
    std::string Paths() {
        const std::string text = Written();
        std::string paths;
        std::size_t at = 0;
        while ((at = text.find("Path", at)) != std::string::npos) {
            const std::size_t end = text.find('\n', at);
            paths += text.substr(at, end - at) + "\n";
            at = end;
        }
        return paths;
    }
    // One path of the board holds every piece of text given.
    bool OnePathHolds(std::initializer_list<const char*> pieces) {
        const std::string paths = Paths();
        std::size_t at = 0;
        while (at < paths.size()) {
            const std::size_t end = paths.find('\n', at);
            const std::string line = paths.substr(at, end - at);
            bool all = true;
            for (const char* piece : pieces) {
                all = all && line.find(piece) != std::string::npos;
            }
            if (all) {
                return true;
            }
            at = end + 1;
        }
        return false;
    }
    // The route is over: no special mode, nothing to undo.
    void ExpectIdle() {
        EXPECT_FALSE(Router().Routing());
        EXPECT_FALSE(DoOp::IsSpecial());
        EXPECT_EQ(DoOp::SpecialOwner(), nullptr);
        EXPECT_TRUE(DoOp::SpecialList().empty());
        EXPECT_EQ(UndoItemText(), "Can't Undo");
    }

    std::string before;
};

TEST_F(FastRouterToolTest, AFirstClickOnNothingDoesNothing) {
    // Far from every trace and rats line (a first click reaches as far as the layers' index
    // looks round the point).
    Click(Mils(100, 1700));
    ExpectIdle();
    EXPECT_EQ(Written(), before);
}

TEST_F(FastRouterToolTest, AFirstClickOnARatsLineStartsItsRouteFromTheNearerEnd) {
    ASSERT_TRUE(Net("N1").HasRatsConnection());
    Click(Mils(1300, 1000));
    ASSERT_TRUE(Router().Routing());
    EXPECT_EQ(Router().FromPeg()->Pos(), Mils(1150, 1000));
    EXPECT_EQ(Router().ToPeg()->Pos(), Mils(1850, 1000));
    EXPECT_TRUE(DoOp::IsSpecial());
    EXPECT_EQ(design->GetCurrentSignal(), &Net("N1"));
    EXPECT_FALSE(Net("N1").HasRatsConnection()) << "the net's rats nest is taken down";
    EXPECT_TRUE(Net("N2").HasRatsConnection());
    EXPECT_EQ(UndoItemText(), "Can't Undo") << "an open route posts no action";
}

TEST_F(FastRouterToolTest, AClickOnThePadOfTheStartPinAbandonsTheRoute) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    ASSERT_TRUE(Router().Routing());
    // The start pad, even where the far end's test would also hold, abandons.
    Click(Mils(1160, 1010));
    ExpectIdle();
    EXPECT_TRUE(Router().Route().empty());
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Net("N1").HasRatsConnection()) << "the rats nest is built again";
}

TEST_F(FastRouterToolTest, EachClickAddsOneOrTwoPointsByStyle) {
    struct Case {
        int style;
        std::size_t points;
    };
    // From (1150, 1000) to (1400, 1100): a bend for the bend styles, none when straight.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto* group = dynamic_cast<LRadioGroupView*>(
            FastRouterWindow::TheWindow()->FindPaneByID(FourCCId("Arog")));
        ASSERT_NE(group, nullptr);
        constexpr PaneIDT kButtons[] = {FourCCId("Aro1"), FourCCId("Aro2"), FourCCId("Aro3"),
                                        FourCCId("Aro4"), FourCCId("Aro5")};
        group->SetCurrentRadioID(kButtons[c.style - 1]);
        Click(Mils(1300, 1000));
        ASSERT_TRUE(Router().Routing());
        Click(Mils(1400, 1100));
        EXPECT_EQ(Router().Route().size(), c.points);
        EXPECT_EQ(Router().Route().back().pos, Mils(1400, 1100));
        Click(Mils(1150, 1000));
        ExpectIdle();
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(FastRouterToolTest, AClickOnTheFarPadLaysTheRouteForGood) {
    const int beeps = backend.BeepCount();
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    Click(Mils(1850, 1000));
    ExpectIdle();
    EXPECT_EQ(backend.BeepCount(), beeps + 1);
    EXPECT_TRUE(OnePathHolds({"P R1-2 1150 1000", "1500 1200", "P R2-1 1850 1000"})) << Paths();
    EXPECT_FALSE(Net("N1").HasRatsConnection()) << "the net is joined";
    EXPECT_TRUE(Net("N2").HasRatsConnection());
}

TEST_F(FastRouterToolTest, EscapeLaysTheRouteStraightToItsEnd) {
    const int beeps = backend.BeepCount();
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    Escape();
    ExpectIdle();
    EXPECT_EQ(backend.BeepCount(), beeps) << "no sound";
    EXPECT_TRUE(OnePathHolds({"P R1-2 1150 1000", "1500 1200", "P R2-1 1850 1000"})) << Paths();
    EXPECT_FALSE(palette->CommandLineOpen());
}

TEST_F(FastRouterToolTest, EscapeWithoutARouteOpensTheCommandLine) {
    Escape();
    EXPECT_TRUE(palette->CommandLineOpen());
}

TEST_F(FastRouterToolTest, DeselectingTheToolAbandonsTheRoute) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    Choose(tooltable::kSelect.buttonID);
    ExpectIdle();
    EXPECT_EQ(Written(), before);
}

TEST_F(FastRouterToolTest, ALayerChangeBetweenClicksSetsAViaWhereTheLayerChanges) {
    ASSERT_EQ(design->GetLibraryPart("VIA"), nullptr);
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    design->SetCurrentLayer(1);
    Click(Mils(1850, 1000));
    ExpectIdle();
    const std::string written = Written();
    EXPECT_NE(written.find("Type VIA {"), std::string::npos) << "made on first need";
    EXPECT_NE(written.find("Name VIA1"), std::string::npos) << written;
    EXPECT_TRUE(OnePathHolds({"Path L 1", "P R1-2 1150 1000", "P VIA1-1 1500 1200"})) << Paths();
    EXPECT_TRUE(OnePathHolds({"Path L 2", "P VIA1-1 1500 1200", "P R2-1 1850 1000"})) << Paths();
    EXPECT_FALSE(Net("N1").HasRatsConnection());
}

TEST_F(FastRouterToolTest, AnEditElsewhereWhileRoutingAbandonsTheRouteFirst) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    ASSERT_TRUE(Router().Routing());
    // An undoable edit of another commander (a menu command, a dialog's answer, the command
    // line): its own records are its own action.
    {
        StUndoableAction action(app, 1);
        ExpectIdle();
        EXPECT_EQ(Written(), before) << "the route is taken back before the edit";
        design->SetCurrentLayer(1);
        action.Commit();
    }
    EXPECT_FALSE(DoOp::IsSpecial());
    EXPECT_TRUE(Net("N1").HasRatsConnection());

    // A click in the route's own view goes on with a new route, not the old one.
    Click(Mils(1300, 2000));
    ASSERT_TRUE(Router().Routing());
    EXPECT_EQ(Router().FromPeg()->Pos(), Mils(1150, 2000));
    const StFinalChange change;
    ExpectIdle();
}

TEST_F(FastRouterToolTest, ARouteWhoseEndPinHasNoPadOnItsLayerIsTakenBackWhole) {
    platform::ScopedHeadlessAlerts alerts;
    Click(Mils(1300, 2600));
    ASSERT_TRUE(Router().Routing());
    // The surface pad has no pad on the second layer, where the route goes on.
    design->SetCurrentLayer(1);
    Click(Mils(1500, 2800));
    Escape();
    ExpectIdle();
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown().front().message, GetIndString(702, 2));
    design->SetCurrentLayer(0);
    EXPECT_EQ(Written(), before) << "no via, no copper, the rats line back";
}

TEST_F(FastRouterToolTest, AClickOnALayerThatIsNotCopperIsRefused) {
    platform::ScopedHeadlessAlerts alerts;
    design->CurrentLayerReference() = LayerReference('S', 0, &design->SilkLayerGroup());
    Click(Mils(1300, 1000));
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown().front().message, GetIndString(702, 1));
    design->CurrentLayerReference() = LayerReference('L', 0, &design->NormalLayerGroup());
    ExpectIdle();
    EXPECT_EQ(Written(), before);
}

TEST_F(FastRouterToolTest, AClickOnATraceOfTheNetFoundWhileIdlingEndsTheRouteWhereItIsAimedAt) {
    Click(Mils(1300, 2000));
    ASSERT_TRUE(Router().Routing());
    // Straight from R3-2 at (1150, 2000) towards the stub, which runs down from (1850, 2000).
    Hover(Mils(1800, 1800));
    Hover(Mils(1840, 1790));
    ASSERT_NE(Router().BetterEndTrace(), nullptr);
    const Peg end = Router().EndPoint();
    EXPECT_EQ(end.X(), Mils(1850, 0).X()) << "the crossing lies on the stub";
    EXPECT_GT(end.Y(), Mils(0, 1600).Y());
    EXPECT_LT(end.Y(), Mils(0, 2000).Y());
    Click(Mils(1850, 1790));
    ExpectIdle();
    EXPECT_FALSE(Net("N2").HasRatsConnection()) << "the route joined the stub";
    EXPECT_EQ(Router().Route().size(), 0u);
}

TEST_F(FastRouterToolTest, AClickBesideTheTraceFoundWhileIdlingAddsACorner) {
    Click(Mils(1300, 2000));
    Hover(Mils(1800, 1800));
    Hover(Mils(1840, 1790));
    ASSERT_NE(Router().BetterEndTrace(), nullptr);
    // Well away from the stub: a corner like any other.
    Click(Mils(1600, 1500));
    ASSERT_TRUE(Router().Routing());
    EXPECT_EQ(Router().Route().size(), 1u);
    Click(Mils(1150, 2000));
    ExpectIdle();
    EXPECT_EQ(Written(), before);
}

TEST_F(FastRouterToolTest, IdlingMovesTheEndToTheNetsNearestPegOutsideTheStart) {
    Click(Mils(1300, 2000));
    ASSERT_EQ(Router().ToPeg()->Pos(), Mils(1850, 2000));
    // Nearest the pointer, of N2's copper on the first layer outside R3's, is the stub's end.
    Hover(Mils(1700, 1500));
    EXPECT_EQ(Router().ToPeg()->Pos(), Mils(1850, 1600));
    EXPECT_EQ(Router().EndPoint(), Mils(1850, 1600));
    Escape();
    ExpectIdle();
    EXPECT_FALSE(Net("N2").HasRatsConnection());
    EXPECT_TRUE(OnePathHolds({"P R3-2 1150 2000", "1850 1600"})) << Paths();
}

TEST_F(FastRouterToolTest, APatternCapturedFromARouteIsCopiedOntoAConnectionAsOneAction) {
    RouteFirstNet();
    ChooseStyle(6);
    Click(Mils(1500, 1200), shiftKey);
    EXPECT_EQ(Router().Pattern(), (std::vector<Peg>{Mils(1150, 1000), Mils(1300, 1200),
                                                    Mils(1700, 1200), Mils(1850, 1000)}));
    const std::string routed = Written();

    // N2's rats line, clicked near its far end so that the copy runs the other way.
    Click(Mils(1700, 2000));
    EXPECT_FALSE(Router().Routing());
    EXPECT_FALSE(DoOp::IsSpecial());
    EXPECT_FALSE(Net("N2").HasRatsConnection());
    EXPECT_TRUE(OnePathHolds({"P R3-2 1150 2000", "1300 2200", "1700 2200", "P R4-1 1850 2000"}))
        << Paths();
    const std::string copied = Written();
    EXPECT_EQ(UndoItemText(), "Undo " + std::string(GetIndString(300, 23)));

    ChooseUndo();
    EXPECT_EQ(Written(), routed) << "the copy goes, the first route stays";
    EXPECT_TRUE(Net("N2").HasRatsConnection());
    ChooseRedo();
    EXPECT_EQ(Written(), copied);
}

// The rats lines of a net, each as the positions of its ends (mils, the lower end first), sorted.
std::vector<std::pair<Peg, Peg>> RatsLines(const Signal& net) {
    std::vector<const Trace*> seen;
    std::vector<std::pair<Peg, Peg>> lines;
    const auto lower = [](const Peg& a, const Peg& b) {
        return a.X() != b.X() ? a.X() < b.X() : a.Y() < b.Y();
    };
    for (const Pin* pin : net.Pins()) {
        const PinPeg* rats = pin->RatsPeg();
        for (int slot = 0; rats != nullptr && slot < 3; ++slot) {
            const Trace* line = rats->TraceN(slot);
            if (line == nullptr || std::find(seen.begin(), seen.end(), line) != seen.end()) {
                continue;
            }
            seen.push_back(line);
            Peg a(line->Peg1()->X() / kMil, line->Peg1()->Y() / kMil);
            Peg b(line->Peg2()->X() / kMil, line->Peg2()->Y() / kMil);
            if (lower(b, a)) {
                std::swap(a, b);
            }
            lines.emplace_back(a, b);
        }
    }
    std::sort(lines.begin(), lines.end(), [&lower](const auto& x, const auto& y) {
        return x.first != y.first ? lower(x.first, y.first) : lower(x.second, y.second);
    });
    return lines;
}

class FastRouterThreePinTest : public FastRouterToolTest {
protected:
    // N2 with a third pin, R1-1 at (850, 1000): its rats lines run from R3-2 to R4-1 and to R1-1.
    void SetUp() override {
        FastRouterToolTest::SetUp();
        std::string text = kTwoNets;
        const std::string twoPins = "Signal N2 { R3-2 R4-1 }";
        text.replace(text.find(twoPins), twoPins.size(), "Signal N2 { R3-2 R4-1 R1-1 }");
        {
            const StFinalChange change;
            design->DumpDesign();
        }
        Open(text, Area(0, 0, 3000, 3000));
        design->ConstructRatsNest();
        nest = RatsLines(Net("N2"));
        ASSERT_EQ(nest, (std::vector<std::pair<Peg, Peg>>{{Peg(850, 1000), Peg(1150, 2000)},
                                                          {Peg(1150, 2000), Peg(1850, 2000)}}));
        before = Written();
    }

    std::vector<std::pair<Peg, Peg>> nest;
};

TEST_F(FastRouterThreePinTest, ARouteOnOneOfSeveralRatsLinesIsTakenBackWithTheNest) {
    // From R4-1 along its line to R3-2, the other line of the net at R3-2; abandoned on R4-1,
    // then routed again and laid.
    Click(Mils(1700, 2000));
    ASSERT_TRUE(Router().Routing());
    EXPECT_TRUE(RatsLines(Net("N2")).empty()) << "the net's rats nest is down while routing";
    Click(Mils(1600, 2300));
    Click(Mils(1850, 2000));
    ExpectIdle();
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(RatsLines(Net("N2")), nest);

    Click(Mils(1700, 2000));
    Click(Mils(1600, 2300));
    Click(Mils(1150, 2000));
    ExpectIdle();
    EXPECT_EQ(RatsLines(Net("N2")),
              (std::vector<std::pair<Peg, Peg>>{{Peg(850, 1000), Peg(1150, 2000)}}))
        << "built again: one line joins the routed pins to R1-1";
}

TEST_F(FastRouterThreePinTest, UndoingAPatternGivesTheNetsRatsNestBack) {
    RouteFirstNet();
    ChooseStyle(6);
    Click(Mils(1500, 1200), shiftKey);
    const std::string routed = Written();

    Click(Mils(1700, 2000));
    const std::string copied = Written();
    ASSERT_NE(copied, routed) << "the copy is laid";
    EXPECT_EQ(RatsLines(Net("N2")),
              (std::vector<std::pair<Peg, Peg>>{{Peg(850, 1000), Peg(1150, 2000)}}))
        << "the copper joins R3-2 and R4-1; one line joins them to R1-1";

    ChooseUndo();
    EXPECT_EQ(Written(), routed);
    EXPECT_EQ(RatsLines(Net("N2")), nest) << "the line the copy replaced is back, once";
    ChooseRedo();
    EXPECT_EQ(Written(), copied);
    EXPECT_EQ(RatsLines(Net("N2")),
              (std::vector<std::pair<Peg, Peg>>{{Peg(850, 1000), Peg(1150, 2000)}}));
    ChooseUndo();
    EXPECT_EQ(RatsLines(Net("N2")), nest);
}

TEST_F(FastRouterToolTest, APatternDoesNothingOnAConnectionOfAnotherShape) {
    RouteFirstNet();
    ChooseStyle(6);
    Click(Mils(1500, 1200), shiftKey);
    const std::string routed = Written();
    // The free trace is 1000 mils long, the pattern's ends 700 apart.
    Click(Mils(1500, 400));
    EXPECT_EQ(Written(), routed);
    EXPECT_EQ(UndoItemText(), "Can't Undo");
}

TEST_F(FastRouterToolTest, AShiftClickBesideEveryTraceEmptiesThePattern) {
    RouteFirstNet();
    ChooseStyle(6);
    Click(Mils(1500, 1200), shiftKey);
    ASSERT_FALSE(Router().Pattern().empty());
    Click(Mils(100, 1700), shiftKey);
    EXPECT_TRUE(Router().Pattern().empty());
    const std::string routed = Written();
    Click(Mils(1700, 2000));
    EXPECT_EQ(Written(), routed);
}

TEST_F(FastRouterToolTest, ACommandLineRunWhileRoutingAbandonsTheRouteFirst) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    ASSERT_TRUE(Router().Routing());
    backend.KeyDown('/');
    backend.TypeText("1 drop");
    backend.KeyDown(char_Return);
    backend.RunPending();
    ExpectIdle();
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Net("N1").HasRatsConnection());
}

TEST_F(FastRouterToolTest, AClickInAnotherWindowWhileRoutingAbandonsTheRouteFirst) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    ASSERT_TRUE(Router().Routing());

    // A second design window, in front, with the select tool.
    LWindow* second = LWindow::CreateWindow(kDesignWindow, &app);
    auto* secondView = dynamic_cast<CTavrinView*>(second->FindPaneByID(1002));
    auto* secondPalette = dynamic_cast<CToolBox*>(second->FindPaneByID(1003));
    ASSERT_NE(secondView, nullptr);
    ASSERT_NE(secondPalette, nullptr);
    auto secondDesign = std::make_unique<Design>();
    secondView->SetDesign(*secondDesign);
    secondView->SetToolBox(secondPalette);
    secondPalette->SetView(secondView);
    secondPalette->HandleSelect(tooltable::kSelect.buttonID);
    second->Show();
    second->Select();
    LCommander::SwitchTarget(secondView);
    backend.ClickPane(*secondView);
    backend.RunPending();

    ExpectIdle();
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Net("N1").HasRatsConnection());
    delete second;
    secondDesign.reset();
}

TEST_F(FastRouterToolTest, AClickAsFarFromBothEndsStartsAtTheSecondPeg) {
    // The free trace's ends moved to lie exactly as far from the board point the click maps to.
    const Peg click = BoardAt(PortPixel(Mils(1500, 400)));
    Trace* trace = design->NearestTrace(click);
    ASSERT_NE(trace, nullptr);
    const int32_t half = 500 * kMil;
    for (LayerPeg* end : {trace->Peg1(), trace->Peg2()}) {
        const int32_t x = end == trace->Peg1() ? click.X() - half : click.X() + half;
        OpUnplantPeg::Do(end);
        OpMovePeg::Do(end, Peg(x, click.Y() + 100 * kMil));
        OpPlantPeg::Do(end, LayerReference('L', 0, &design->NormalLayerGroup()));
    }
    DoOp::FlushAll();
    ASSERT_EQ(click.DistanceTo(trace->Peg1()->Pos()), click.DistanceTo(trace->Peg2()->Pos()));
    LayerPeg* second = trace->Peg2();

    Click(Mils(1500, 400));
    ASSERT_TRUE(Router().Routing());
    EXPECT_EQ(Router().FromPeg(), second);
}

TEST_F(FastRouterToolTest, APatternOntoPinsWithoutAPadOnTheLayerChangesNothing) {
    platform::ScopedHeadlessAlerts alerts;
    RouteFirstNet();
    ChooseStyle(6);
    Click(Mils(1500, 1200), shiftKey);
    const std::string routed = Written();
    // N3's surface pads lie on the first layer alone.
    design->SetCurrentLayer(1);
    Click(Mils(1300, 2600));
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown().front().message, GetIndString(702, 2));
    design->SetCurrentLayer(0);
    EXPECT_EQ(Written(), routed);
    EXPECT_TRUE(Net("N3").HasRatsConnection());
    EXPECT_EQ(UndoItemText(), "Can't Undo");
}

TEST_F(FastRouterToolTest, AnErrorWhileLayingTakesTheRouteBackAndEndsIt) {
    // A library VIA type without a pin: no via can be placed, and laying fails part way.
    CStringToken token("Type VIA { Pad A { Circle 50 } }");
    ++token;
    design->AddPartType(Part::NewPartTemplate(token, *design));
    DoOp::FlushAll();
    before = Written();
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "a click on the end");
        Click(Mils(1300, 1000));
        Click(Mils(1500, 1200));
        design->SetCurrentLayer(1);
        if (byEscape) {
            backend.KeyDown(SpecialKey::Escape);
        } else {
            backend.Click(Global(Mils(1850, 1000)));
        }
        EXPECT_THROW(backend.RunPending(), TvError);
        design->SetCurrentLayer(0);
        ExpectIdle();
        EXPECT_EQ(Written(), before);
        // Later edits are ordinary ones again.
        EXPECT_FALSE(DoOp::IsSpecial());
    }
}

TEST_F(FastRouterToolTest, RevertingWhileRoutingAbandonsTheRouteBeforeTheDesignIsEmptied) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    ASSERT_TRUE(DoOp::IsSpecial());
    // What a revert does: a final change round emptying the design and reading its file again.
    {
        const StFinalChange change;
        ExpectIdle();
        EXPECT_EQ(Written(), before) << "the route is taken back before the design is emptied";
        design->DumpDesign();
        CStringToken token(kTwoNets.c_str());
        design->Read(token, *view);
    }
    design->ConstructRatsNest();
    ExpectIdle();
    EXPECT_EQ(Written(), before);
    // The router holds nothing of the copper that went: the pointer moving and a click on the
    // design read again start a new route.
    Hover(Mils(1600, 1100));
    Click(Mils(1300, 1000));
    ASSERT_TRUE(Router().Routing());
    EXPECT_EQ(Router().FromPeg()->Pos(), Mils(1150, 1000));
    const StFinalChange change;
    ExpectIdle();
}

TEST_F(FastRouterToolTest, DumpingTheDesignWhileRoutingAbandonsTheRouteFirst) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    ASSERT_TRUE(DoOp::IsSpecial());
    design->DumpDesign();
    ExpectIdle();
    // The view is still there and the tool idles over the empty design.
    Hover(Mils(1600, 1100));
    Click(Mils(1300, 1000));
    EXPECT_FALSE(Router().Routing()) << "nothing left to route";
    EXPECT_FALSE(DoOp::IsSpecial());
}

TEST_F(FastRouterToolTest, ClosingTheWindowWhileRoutingTakesTheRouteBack) {
    Click(Mils(1300, 1000));
    Click(Mils(1500, 1200));
    ASSERT_TRUE(DoOp::IsSpecial());
    delete window;
    window = nullptr;
    EXPECT_FALSE(DoOp::IsSpecial());
    EXPECT_EQ(DoOp::SpecialOwner(), nullptr);
    EXPECT_TRUE(DoOp::SpecialList().empty());
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Net("N1").HasRatsConnection());
}

} // namespace
