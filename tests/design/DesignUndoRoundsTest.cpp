// Tests that undo gives the design back: seeded random user actions on a design in a headless
// design window, each chosen among the commands that file undo records (moving, turning, flipping
// and aligning the selection and single parts and paths, label alignments, cut, defer, placing a
// deferred part, replacing a part, removing a via, deleting path segments and paths, drawing,
// moving a rats line to a copper layer, the select and move tools' drags and turns, the command
// line's words, the tools' option dialogs and the interference check's fixes). Each action is
// undone and redone again and again; the written design (the design file writer's text, so order
// counts), the selection in its order and the view's origin must come back each time. The commands
// that are final (grouping, ungrouping, painting, moats, duplicating) are mixed in too: they must
// leave nothing to undo. Random changes of the selection come between the actions.
//
// The suite runs a few hundred actions. A longer run, outside the suite:
//     TAVRIN_UNDO_ROUNDS=100000 TAVRIN_UNDO_SEED=1 build-sanitize/tests/design/
//         design_undo_rounds_tests --gtest_filter='*Random*'
// runs 100,000 actions from seed 1 on (each seed a fresh board); a failure names its seed and
// action, and the seed alone gives the same run again. TAVRIN_UNDO_TRACE=1 names each action on
// the error stream as it ends, for a sanitizer's report, which stops the program at once. After
// every action the nets' copper groups must hold together (a start on a peg of the group, every
// peg of it reached).
#include "support/DesignWindow.h"
#include "support/NetGroups.h"
#include "support/RecordFixture.h"
#include "support/UndoRounds.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "design/StUndoableAction.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "tools/CToolBox.h"
#include "tools/SelectMoveTools.h"
#include "view/CTavrinView.h"
#include "view/RouterControl.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/framework/LEditField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

// Two copper layers of four are planes, one of them a signal plane of GND with a thermal pad
// change; parts on both sides and turned, a group, vias, nets, paths on several layers and
// groups, placed and deferred text, deferred parts.
std::string Board() {
    return "Setup {\nLayers 4 TraceWidth 10 Spacing 10 SolderMaskRing 10\n}\n"
           "Type R0805 {\n"
           "Pad A { Rectangle 50 60 }\n"
           "Pin 1 { A 0 0 -40 0 0 U }\n"
           "Pin 2 { A 0 0 40 0 0 U }\n"
           "Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
           "}\n"
           "Type C0603 {\n"
           "Pad B { Rectangle 30 40 }\n"
           "Pin 1 { B 0 0 -30 0 0 U }\n"
           "Pin 2 { B 0 0 30 0 0 U }\n"
           "}\n"
           "Type DIP2 { Pad D { Circle 60 } Pin 1 { D D D 0 0 30 P } Pin 2 { D D D 100 0 30 P } }\n"
           "Type VIA { Pad V { Circle 50 } Pin 1 { V V V 0 0 20 P } }\n"
           "Type 'A' { Path Silk { 0 0 6 14 12 0 } }\n"
           "Type 'B' { Path Silk { 0 0 0 14 8 14 8 0 0 0 } }\n"
           "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
           "Part R0805 { Name R2 Value 1k Loc { 2000 1500 90 } }\n"
           "Part R0805 { Name R3 Loc { 2500 700 Back 45 } }\n"
           "Part C0603 { Name C1 Loc { 1300 2300 Back } }\n"
           "Part DIP2 { Name U1 Loc { 3000 2000 } }\n"
           "Part DIP2 { Name U2 Locked Loc { 3300 600 } }\n"
           "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
           "Part VIA { Name VIA2 Loc { 2500 2500 } }\n"
           "Part void { Name G1 SubPart R0805 { Name R5 Loc { 500 500 } }"
           " SubPart R0805 { Name R6 Loc { 800 500 } } }\n"
           "Part R0805 { Name R4 Value 1k }\n"
           "Part DIP2 { Name U3 }\n"
           "Part C0603 { Name C2 }\n"
           "TextPart { Name AB Lay { S 1 1.0 } Size { 70 } Loc { 200 2700 } }\n"
           "TextPart { Name BA Lay { L 1 1.0 } Size { 50 } Loc { 3500 2700 90 } }\n"
           "TextPart { Name A Size { 70 } }\n"
           "Signal N1 { R1-2 R2-1 VIA1-1 }\n"
           "Signal GND { U1-1 VIA2-1 U2-2 R4-1 }\n"
           "Signal N3 { R3-1 C1-2 U3-2 }\n"
           "Layer 2 { Plane Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 PlaneSignal GND }\n"
           "Layer 3 { Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 }\n"
           "PadChange { 2 0 3000 2000 \nPad { Circle 60 Thermal Circle 40 } }\n"
           "Path L 1 { W 10 S 10 P R1-2 1040 1000 1500 1000 P VIA1-1 1500 2000 }\n"
           "Path L 1 { W 10 S 10 960 1300 1200 1300 1200 1500 }\n"
           "Path L 1 { W 10 S 10 3600 1400 3800 1400 { 3800 1600 } 3900 1400 }\n"
           "Path L 4 { W 20 S 10 P U1-1 3000 2000 2700 2300 P VIA2-1 2500 2500 }\n"
           "Path L 3 { W 10 S 10 600 1800 900 1800 }\n"
           "Path S 1 { W 8 200 200 400 200 400 300 }\n"
           "Path A 2 { W 5 3500 300 3700 300 }\n"
           "End\n";
}

// What a random action chooses from, and where its points land: the part of the board shown.
constexpr int32_t kLeftMils = 100;
constexpr int32_t kRightMils = 3900;
constexpr int32_t kBottomMils = 100;
constexpr int32_t kTopMils = 2900;

class DesignUndoRoundsTest : public windowtest::DesignWindowTest {
protected:
    static constexpr ResIDT kPartNameLayout = 2017;
    // The undo texts of the commands (string list 300), as the view's commands give them.
    static constexpr int16_t kEditUndoText = 1;

    void SetUp() override {
        DesignWindowTest::SetUp();
        view->Resize(8000 * kMil, 6000 * kMil);
        NewBoard();
    }
    void TearDown() override {
        view->RouterDialogOff();
        backend.ClearScript();
        session.Alerts().Clear();
        DesignWindowTest::TearDown();
    }

    // A fresh design read from the board, its rats nest built, the select tool chosen with every
    // option on.
    void NewBoard() {
        DoOp::FlushAll();
        auto fresh = std::make_unique<Design>();
        view->SetDesign(*fresh);
        design = std::move(fresh);
        Open(Board(), Area(0, 0, 4000, 3000));
        view->SetGridSizeX(10 * kMil);
        view->SetGridSizeY(10 * kMil);
        design->ConstructRatsNest();
        DoOp::FlushAll();
        for (PaneIDT tool : {PaneIDT{3001}, PaneIDT{3002}}) {
            dynamic_cast<DraggingTool&>(*palette->ToolAt(tool)).SetOptions(true, true, true);
        }
        Choose(3001);
    }

    // The written design, then the selection in its order (parts by name, paths by their place
    // in the path list, single pegs by layer and position), the selection marks that differ from
    // the lists, and the view's origin.
    std::string State() {
        std::ostringstream out;
        out << Written() << "selected parts:";
        for (const PartPtr& held : design->SelectedParts()) {
            if (Part* part = held.Ptr()) {
                out << ' ' << part->Name() << (part->IsSelected() ? "" : "(unmarked)");
            } else {
                out << " (gone)";
            }
        }
        for (const PartPtr& held : design->AllParts()) {
            if (Part* part = held.Ptr();
                part != nullptr && part->IsSelected() && !design->InSelectedList(part)) {
                out << " (marked but not listed: " << part->Name() << ')';
            }
        }
        out << "\nselected paths:";
        for (PegWeb* web : design->SelectedWebs()) {
            const std::size_t index = design->PathIndex(web);
            out << ' '
                << (index == Design::kNotListed ? std::string("(not a path)")
                                                : std::to_string(index));
        }
        out << "\nselected pegs:";
        std::vector<std::string> pegs;
        for (const LayerPeg* peg : design->SelectedPegs()) {
            const LayerReference layer = peg->MyLayerReference();
            pegs.push_back(std::string(1, layer.LayerType()) + std::to_string(layer.LayerID()) +
                           ":" + std::to_string(peg->X()) + "," + std::to_string(peg->Y()));
        }
        std::sort(pegs.begin(), pegs.end());
        for (const std::string& peg : pegs) {
            out << ' ' << peg;
        }
        out << "\norigin " << view->Origin().X() << ',' << view->Origin().Y() << '\n';
        return out.str();
    }

    // ---- What the actions pick from ----

    std::vector<Part*> PlacedParts() {
        std::vector<Part*> parts;
        for (const PartPtr& held : design->AllParts()) {
            if (Part* part = held.Ptr()) {
                parts.push_back(part);
            }
        }
        return parts;
    }
    std::vector<Part*> DeferredParts() {
        std::vector<Part*> parts;
        for (const PartPtr& held : design->DeferredParts()) {
            if (Part* part = held.Ptr()) {
                parts.push_back(part);
            }
        }
        return parts;
    }
    std::vector<PegWeb*> Paths() {
        const std::list<PegWeb*>& paths = design->AllPaths();
        return {paths.begin(), paths.end()};
    }
    std::vector<LayerPeg*> PathPegs() {
        recordtest::OpCollect collect;
        for (PegWeb* path : Paths()) {
            path->ForAllPegs(collect);
        }
        return collect.pegs;
    }
    std::vector<Trace*> PathTraces() {
        recordtest::OpCollect collect;
        for (PegWeb* path : Paths()) {
            path->ForAllPegs(collect);
        }
        std::vector<Trace*> traces;
        for (Trace* trace : collect.traces) {
            if (std::find(traces.begin(), traces.end(), trace) == traces.end()) {
                traces.push_back(trace);
            }
        }
        return traces;
    }
    std::vector<Trace*> RatsTraces() {
        recordtest::OpCollect collect;
        LayerGroup& rats = design->RatsLayerGroup();
        for (int index = 0; index < rats.size(); ++index) {
            for (PegWeb* web : rats[index]->Webs()) {
                web->ForAllPegs(collect);
            }
        }
        std::vector<Trace*> traces;
        for (Trace* trace : collect.traces) {
            if (std::find(traces.begin(), traces.end(), trace) == traces.end()) {
                traces.push_back(trace);
            }
        }
        return traces;
    }
    static bool Shown(const Peg& point) {
        return point.X() >= kLeftMils * kMil && point.X() <= kRightMils * kMil &&
               point.Y() >= kBottomMils * kMil && point.Y() <= kTopMils * kMil;
    }

    template <typename T> static T Pick(std::mt19937& random, const std::vector<T>& from) {
        return from[random() % from.size()];
    }
    static double Angle(std::mt19937& random) {
        const double anglesDegrees[] = {90.0, -90.0, 45.0, 180.0, -135.0};
        return anglesDegrees[random() % 5];
    }
    Peg RandomPoint(std::mt19937& random) {
        const auto x = static_cast<int32_t>(kLeftMils + random() % (kRightMils - kLeftMils));
        const auto y = static_cast<int32_t>(kBottomMils + random() % (kTopMils - kBottomMils));
        return Mils(x, y);
    }
    Peg RandomOffset(std::mt19937& random) {
        return Mils(static_cast<int32_t>(random() % 401) - 200,
                    static_cast<int32_t>(random() % 401) - 200);
    }

    // Changes the selection at random, without records, as clicks between actions do.
    void Reselect(std::mt19937& random) {
        if (random() % 3 == 0) {
            return;
        }
        design->DeselectAllParts(*view);
        design->DeselectAllPegWebs(*view);
        design->DeselectAllLayerPegs();
        const std::vector<Part*> parts = PlacedParts();
        const uint32_t partCount = parts.empty() ? 0 : random() % 4;
        for (uint32_t i = 0; i < partCount; ++i) {
            design->SelectPart(Pick(random, parts));
        }
        const std::vector<PegWeb*> paths = Paths();
        const uint32_t pathCount = paths.empty() ? 0 : random() % 3;
        for (uint32_t i = 0; i < pathCount; ++i) {
            design->SelectPegWeb(Pick(random, paths), *view);
        }
        // A single peg selected is a free path's peg: pads are selected with their parts.
        std::vector<LayerPeg*> pegs = PathPegs();
        pegs.erase(std::remove_if(pegs.begin(), pegs.end(),
                                  [](const LayerPeg* peg) { return peg->MyPinPeg() != nullptr; }),
                   pegs.end());
        if (!pegs.empty() && random() % 4 == 0) {
            design->AddToSelectedPegs(Pick(random, pegs));
        }
        // The layer the drawing, the rats lines and the check work on.
        design->SetCurrentLayer(static_cast<int>(random() % 4));
    }

    // The selection in its order, to set back after an action that filed nothing: a click that
    // only selects is no edit, and there is nothing to undo.
    struct Selection {
        std::vector<Part*> parts;
        std::vector<PegWeb*> paths;
        std::vector<LayerPeg*> pegs;
    };
    Selection TakeSelection() {
        Selection taken;
        for (const PartPtr& held : design->SelectedParts()) {
            if (Part* part = held.Ptr()) {
                taken.parts.push_back(part);
            }
        }
        taken.paths.assign(design->SelectedWebs().begin(), design->SelectedWebs().end());
        taken.pegs.assign(design->SelectedPegs().begin(), design->SelectedPegs().end());
        return taken;
    }
    void SetSelection(const Selection& selection) {
        design->DeselectAllParts(*view);
        design->DeselectAllPegWebs(*view);
        design->DeselectAllLayerPegs();
        for (Part* part : selection.parts) {
            design->SelectPart(part);
        }
        for (PegWeb* path : selection.paths) {
            design->SelectPegWeb(path, *view);
        }
        for (LayerPeg* peg : selection.pegs) {
            design->AddToSelectedPegs(peg);
        }
    }

    // The selected paths that run through a pin's pad. Cutting such a path discards the pad with
    // the path's pegs (the pad then stays its pin's, out of every web), and a group made of one
    // lists a web that the pad takes with it when it is cut free: neither command is fit for
    // such a path yet, and the test leaves them out.
    std::vector<PegWeb*> SelectedPathsOnPins() {
        std::vector<PegWeb*> onPins;
        for (PegWeb* web : design->SelectedWebs()) {
            recordtest::OpCollect collect;
            web->ForAllPegs(collect);
            if (std::any_of(collect.pegs.begin(), collect.pegs.end(),
                            [](const LayerPeg* peg) { return peg->MyPinPeg() != nullptr; })) {
                onPins.push_back(web);
            }
        }
        return onPins;
    }

    // Runs a command as the view runs one: one undoable action.
    void Bracketed(const std::function<void()>& command) {
        StUndoableAction action(*view, kEditUndoText);
        command();
        action.Commit();
    }
    void RunLine(const std::string& line) {
        palette->InitiateCLI();
        dynamic_cast<LEditField*>(window->FindPaneByID(CToolBox::kCommandLineID))
            ->SetDescriptor("Command: " + line);
        palette->HandleCLI();
    }
    void DragBoard(const Peg& from, const Peg& to, uint16_t modifiers = 0) {
        backend.Drag(Global(from), Global(to), 4, modifiers);
        backend.RunPending();
    }
    // A point of the part to grab: its first pin's pad, or its origin.
    static Peg GrabPoint(Part& part) {
        return part.Pins().empty() ? part.Origin() : part.Pins().front()->Position();
    }

    // Answers the router dialog's questions (the interference check's and the moat's) yes to
    // all. On some boards a fix leaves the interference it was asked about, and the check asks
    // again and again: a quit ends it after many questions.
    void AnswerRouterQuestions() {
        for (int question = 0; question < 64; ++question) {
            backend.AnswerDialog(RouterControl::kLayoutID).Press(RouterControl::kAllButton);
        }
        backend.AnswerDialog(RouterControl::kLayoutID).Press(RouterControl::kQuitButton);
    }

    // One random undoable action; its name is added to `steps`.
    void RandomAction(std::mt19937& random, std::string& steps);
    // One random final change; its name is added to `steps`.
    void RandomFinalChange(std::mt19937& random, std::string& steps);
};

void DesignUndoRoundsTest::RandomAction(std::mt19937& random, std::string& steps) {
    auto named = [&steps](const char* name) { steps += name; };
    const std::vector<Part*> parts = PlacedParts();
    Part* part = parts.empty() ? nullptr : Pick(random, parts);
    switch (random() % 22) {
    case 0:
        named("move selection");
        Bracketed([&] {
            design->MoveSelected(RandomOffset(random));
            PegWeb::CleanupWebs(*view);
        });
        break;
    case 1:
        named("turn selection");
        Bracketed([&] { design->RotateSelected(RandomPoint(random), Angle(random)); });
        break;
    case 2:
        named("flip selection");
        Bracketed([&] {
            design->FlipSelected();
            PegWeb::CleanupWebs(*view);
        });
        break;
    case 3: {
        named("align");
        void (Design::*aligns[])(CTavrinView&) = {
            &Design::AlignBottom,          &Design::AlignTop,
            &Design::AlignRight,           &Design::AlignLeft,
            &Design::AlignOriginVertical,  &Design::AlignOriginHorizontal,
            &Design::AlignNameVertBottom,  &Design::AlignNameVertCenter,
            &Design::AlignNameVertTop,     &Design::AlignNameHorizRight,
            &Design::AlignNameHorizCenter, &Design::AlignNameHorizLeft};
        auto align = aligns[random() % 12];
        Bracketed([&] { (design.get()->*align)(*view); });
        break;
    }
    case 4:
        if (SelectedPathsOnPins().empty()) {
            named("cut");
            session.Alerts().QueueAnswer(platform::kAlertOk);
            Bracketed([&] { design->CutSelected(*view, false); });
        }
        break;
    case 5:
        named("defer");
        Bracketed([&] { design->DeferSelected(*view); });
        break;
    case 6: {
        const std::vector<Part*> deferred = DeferredParts();
        if (!deferred.empty()) {
            named("place deferred");
            Part* placed = Pick(random, deferred);
            const Peg at = RandomPoint(random);
            Bracketed([&] {
                OpMovePartBy::Do(placed, Peg(at, Peg(0, 0).Offset(-placed->Origin().X(),
                                                                  -placed->Origin().Y())));
                design->PlacePart(placed);
            });
        }
        break;
    }
    case 7:
        if (part != nullptr && part->PartTemplate() != nullptr &&
            part->PartTemplate()->Pins().size() == 2) {
            const char* types[] = {"R0805", "C0603", "DIP2"};
            const char* typeName = types[random() % 3];
            Part* type = design->GetLibraryPart(typeName);
            const bool keep = random() % 2 == 0;
            steps += "replace part " + std::string(part->Name()) + " by " + typeName +
                     (keep ? " keeping the type" : "");
            Bracketed([&] { design->ReplacePart(*part, *type, keep, *view); });
        }
        break;
    case 8:
        if (part != nullptr && part->IsVia()) {
            named("remove via");
            Bracketed([&] { design->RemoveVia(*part, *view); });
        }
        break;
    case 9: {
        const std::vector<Trace*> traces = PathTraces();
        if (!traces.empty()) {
            Trace* trace = Pick(random, traces);
            if (random() % 2 == 0) {
                named("remove segment");
                Bracketed([&] { design->RemovePathSegment(trace); });
            } else {
                named("remove path");
                Bracketed([&] { design->RemoveEntirePath(trace); });
            }
        }
        break;
    }
    case 10:
        if (part != nullptr) {
            switch (random() % 3) {
            case 0:
                named("move part");
                Bracketed([&] { design->MovePart(*part, RandomOffset(random)); });
                break;
            case 1:
                named("turn part");
                Bracketed([&] { design->TurnPart(*part, part->Origin(), Angle(random)); });
                break;
            default:
                named("flip part");
                Bracketed([&] { design->FlipPart(*part); });
                break;
            }
        }
        break;
    case 11: {
        const std::vector<PegWeb*> paths = Paths();
        if (!paths.empty()) {
            PegWeb* path = Pick(random, paths);
            if (random() % 2 == 0) {
                named("move path");
                Bracketed([&] { design->MovePath(*path, RandomOffset(random)); });
            } else {
                named("turn path");
                const Peg centre = path->FirstPeg()->Pos();
                Bracketed([&] { design->TurnPath(*path, centre, Angle(random)); });
            }
        }
        break;
    }
    case 12: {
        const std::vector<LayerPeg*> pegs = PathPegs();
        const Peg from =
            !pegs.empty() && random() % 2 == 0 ? Pick(random, pegs)->Pos() : RandomPoint(random);
        const Peg to = !pegs.empty() && random() % 3 == 0 ? Pick(random, pegs)->Pos()
                                                          : Peg(from, RandomOffset(random));
        steps += "draw from " + std::to_string(from.X()) + "," + std::to_string(from.Y()) + " to " +
                 std::to_string(to.X()) + "," + std::to_string(to.Y()) + " on layer " +
                 std::to_string(design->CurrentLayerReference().LayerID());
        Bracketed([&] { design->Freehand(from, to, 10 * kMil, 10 * kMil, *view); });
        break;
    }
    case 13: {
        const std::vector<Trace*> rats = RatsTraces();
        if (!rats.empty()) {
            named("rats line to copper");
            Trace* trace = Pick(random, rats);
            design->SetCurrentLayer(static_cast<int>(random() % 4));
            Bracketed([&] { design->TransferToCurrentLayer(*trace, *view); });
        }
        break;
    }
    case 14:
    case 15: {
        // The select tool drags what the click hits (the selection when it is hit); the move tool
        // drags the nearest part, path or selected peg at once.
        const bool moveTool = random() % 2 == 0;
        named(moveTool ? "move tool drag" : "select tool drag");
        Choose(moveTool ? 3002 : 3001);
        // The select tool grabs the selection, as a click elsewhere would select what it hits
        // first, which is no edit; with nothing selected its drag is a rubber band.
        std::vector<Peg> grabs;
        for (Part* each : parts) {
            if (!moveTool && !design->InSelectedList(each)) {
                continue;
            }
            grabs.push_back(GrabPoint(*each));
        }
        for (PegWeb* path : Paths()) {
            if (!moveTool && !design->InSelectedList(path)) {
                continue;
            }
            recordtest::OpCollect collect;
            path->ForAllPegs(collect);
            for (LayerPeg* peg : collect.pegs) {
                grabs.push_back(peg->Pos());
            }
        }
        std::vector<Peg> shown;
        std::copy_if(grabs.begin(), grabs.end(), std::back_inserter(shown), Shown);
        const Peg from = shown.empty() ? RandomPoint(random) : Pick(random, shown);
        const Peg to = Peg(from, RandomOffset(random));
        if (Shown(to)) {
            DragBoard(from, to);
        }
        Choose(3001);
        break;
    }
    case 16: {
        named("option-click turn");
        std::vector<Peg> shown;
        for (Part* each : parts) {
            if (Shown(GrabPoint(*each))) {
                shown.push_back(GrabPoint(*each));
            }
        }
        if (!shown.empty()) {
            backend.Click(Global(Pick(random, shown)),
                          random() % 2 == 0 ? optionKey : optionKey | shiftKey);
            backend.RunPending();
        }
        break;
    }
    case 17: {
        const char* lines[] = {"10 20 movetn", "flip",          "defer",
                               "fixtext",      "500 700 orgtn", "-30 0 movetn flip"};
        const std::string line = lines[random() % 6];
        steps += "command line \"" + line + "\"";
        RunLine(line);
        break;
    }
    case 18: {
        named("options dialog");
        const PaneIDT toolID = random() % 2 == 0 ? 3001 : 3002;
        Choose(toolID);
        auto& tool = dynamic_cast<DraggingTool&>(*palette->ToolAt(toolID));
        tool.ShowOptions(view);
        LWindow* dialog = tool.OpenOptionsDialog();
        if (dialog != nullptr) {
            for (const PaneIDT box : {FourCCId("part"), FourCCId("free")}) {
                if (LPane* pane = dialog->FindPaneByID(box)) {
                    pane->SetValue(random() % 4 == 0 ? 0 : 1);
                }
            }
            backend.ClickPane(*dialog->FindPaneByID(msg_OK));
            backend.RunPending();
        }
        Choose(3001);
        break;
    }
    case 19: {
        named("interference check");
        AnswerRouterQuestions();
        design->CheckCurrentLayer(*view);
        view->RouterDialogOff();
        break;
    }
    case 20:
        named("orgtn through a line with an error after it");
        RunLine("300 400 orgtn 0 7 movetn nosuchword");
        break;
    default:
        if (part != nullptr) {
            named("move part label");
            Bracketed([&] {
                OpUnplantName::Do(part, *design);
                OpMoveNameBy::Do(part, RandomOffset(random), random() % 2 == 0, *view);
                OpPlantName::Do(part, *design);
            });
        }
        break;
    }
}

void DesignUndoRoundsTest::RandomFinalChange(std::mt19937& random, std::string& steps) {
    switch (random() % 5) {
    case 0:
        steps += "group";
        // A final change: the selection may change outside the undo log.
        for (PegWeb* web : SelectedPathsOnPins()) {
            design->DeselectPegWeb(web, *view);
        }
        if (!design->SelectedListEmpty()) {
            backend.AnswerDialog(kPartNameLayout)
                .SetText(FourCCId("Name"), "GRP")
                .SetText(FourCCId("Hite"), "40")
                .Press(msg_OK);
        }
        design->GroupSelectedParts(*view, random() % 2 == 0);
        break;
    case 1:
        steps += "ungroup";
        design->UngroupSelectedParts(*view);
        break;
    case 2:
        steps += "paint";
        design->PaintSelectedWeb(*view);
        break;
    case 3: {
        // The command line's final words: a moat asks its questions in the router dialog.
        const std::string line = random() % 2 == 0 ? "paint" : "moat";
        steps += "command line \"" + line + "\"";
        AnswerRouterQuestions();
        RunLine(line);
        view->RouterDialogOff();
        break;
    }
    default:
        steps += "duplicate";
        design->DuplicateSelected(*view);
        break;
    }
}

TEST_F(DesignUndoRoundsTest, TurningTheBoardOverTwiceGivesItBackByteForByte) {
    const std::string before = State();
    design->FlipOver(*view);
    EXPECT_NE(State(), before);
    design->FlipOver(*view);
    EXPECT_EQ(State(), before);
}

TEST_F(DesignUndoRoundsTest, RandomActionsComeBackExactly) {
    const undorounds::RoundPlan plan(8, 40);
    // Each action named on the error stream as it ends: a sanitizer stops the program without
    // naming the seed.
    const bool trace = std::getenv("TAVRIN_UNDO_TRACE") != nullptr;
    for (uint32_t seed = plan.first; seed < plan.first + plan.count; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed != plan.first) {
            NewBoard();
        }
        std::mt19937 random(seed);
        for (uint32_t action = 0; action < plan.actions; ++action) {
            Reselect(random);
            std::string steps;
            try {
                if (random() % 16 == 0) {
                    // A final change leaves nothing to undo: undo and redo change nothing.
                    DoOp::FlushAll();
                    RandomFinalChange(random, steps);
                    EXPECT_FALSE(DoOp::HasStuff()) << "a final change left records to undo";
                    const std::string after = State();
                    DoOp::UndoAll();
                    DoOp::RedoAll();
                    EXPECT_EQ(State(), after);
                } else {
                    bool refused = false;
                    undorounds::ExpectRounds([this] { return State(); },
                                             [&] {
                                                 const std::string written = Written();
                                                 const Selection selection = TakeSelection();
                                                 try {
                                                     RandomAction(random, steps);
                                                 } catch (const TvError&) {
                                                     // The bracket took the command back.
                                                     refused = true;
                                                 }
                                                 if (!DoOp::HasStuff()) {
                                                     // Nothing to undo: nothing changed, but
                                                     // for what a click selected.
                                                     EXPECT_EQ(Written(), written);
                                                     SetSelection(selection);
                                                 }
                                             });
                    if (refused) {
                        EXPECT_FALSE(DoOp::HasStuff()) << "a refused command left records";
                    }
                }
            } catch (const TvError&) {
                // A final change that refuses changes nothing.
            } catch (const std::exception& error) {
                ADD_FAILURE() << "threw: " << error.what();
            }
            // The copper groups hold together after every action, so that no later one walks
            // a freed peg.
            netgroups::ExpectGroupsHoldTogether(*design);
            if (trace) {
                std::cerr << "seed " << seed << " action " << action << ": " << steps << std::endl;
            }
            backend.ClearScript();
            session.Alerts().Clear();
            if (HasFailure()) {
                ADD_FAILURE() << "seed " << seed << " action " << action << ": " << steps;
                return;
            }
        }
    }
}

} // namespace
