// Tests of replacing placed and deferred parts by parts of other types, of bringing parts up to the
// current versions of their types, and of making a part type from a placed part.
#include "design/Design.h"

#include "support/DesignTexts.h"
#include "support/NetGroups.h"
#include "support/OpenedDesign.h"
#include "support/PartTextSupport.h"
#include "support/ReplacementScript.h"
#include "support/ViewTestSupport.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/LayerPeg.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace parttext;

// Pins at x = 0, 100, 200 ... mils on every copper layer; the label size tells types of one name
// apart.
std::string TypeText(const std::string& name, int pins, int labelSize = 40) {
    std::string text = "Type " + name + " { NameData { " + std::to_string(labelSize) +
                       " 0 0 0 } Pad A { Circle 50 }";
    for (int pin = 1; pin <= pins; ++pin) {
        text += " Pin " + std::to_string(pin) + " { A A A " + std::to_string((pin - 1) * 100) +
                " 0 20 P }";
    }
    return text + " }";
}

// A "Type" record read and entered in a design's library; the type the library holds.
Part* AddTypeTo(Design& design, const std::string& text) {
    CStringToken token(text.c_str());
    ++token;
    return design.AddPartType(Part::NewPartTemplate(token, design));
}

// A design with its library, parts and nets, shown in a view; the design frees them all.
struct ReplaceBoard {
    ReplaceBoard() { view.SetDesign(design); }

    Part* AddType(const std::string& text) { return AddTypeTo(design, text); }
    // A part of the type at a point (mils), placed or deferred.
    Part* Make(Part& type, const std::string& name, int32_t xMils, int32_t yMils) {
        Part* part = type.Instantiate(design);
        part->Rename(name);
        part->Revalue("v" + name);
        part->PositionAt(Peg(xMils * kMil, yMils * kMil));
        return part;
    }
    Part* Place(Part& type, const std::string& name, int32_t xMils, int32_t yMils,
                double rotation = 0.0) {
        Part* part = Make(type, name, xMils, yMils);
        part->Rotate(part->Origin(), rotation);
        design.AddPart(part);
        return part;
    }
    Part* Defer(Part& type, const std::string& name) {
        Part* part = Make(type, name, 0, 0);
        design.AppendDeferredPart(*part);
        return part;
    }
    Signal* Net(const std::string& name) {
        auto* net = new Signal(name);
        design.AddSignal(net);
        return net;
    }
    static Pin* PinOf(Part& part, const std::string& name) {
        std::list<Pin*> pins;
        part.GatherNamedPins(name, pins);
        return pins.empty() ? nullptr : pins.front();
    }
    // Joins a pin's front pad to another's and puts both on the net.
    void Connect(Part& a, const std::string& pinA, Part& b, const std::string& pinB, Signal* net) {
        Pin* first = PinOf(a, pinA);
        Pin* second = PinOf(b, pinB);
        ASSERT_NE(first->PegOnLayerNumber(0)->JoinPeg(second->PegOnLayerNumber(0)), nullptr);
        first->SetSignal(net, view);
    }

    Design design;
    viewtest::TestView view;
};

// One line a part: where it stands, its type, value, label size and for each pin its net and how
// many traces its front pad has; then the library in order of arrival and the selection.
std::string Board(Design& design) {
    std::ostringstream out;
    const auto describe = [&out](const char* where, Part& part) {
        const Part* type = part.PartTemplate();
        out << where << ' ' << part.Name() << ' ' << (type != nullptr ? type->Name() : "-") << ' '
            << part.Value() << " at " << part.Origin().X() << ',' << part.Origin().Y() << " turn "
            << part.Rotation() << " label " << part.MyNameData().Size();
        std::list<Pin*> pins;
        part.GatherPins(pins);
        for (const Pin* pin : pins) {
            const PinPeg* pad = pin->PegOnLayerNumber(0);
            out << ' ' << pin->Name() << ':'
                << (pin->GetSignal() != nullptr ? pin->GetSignal()->Name() : "-") << '/'
                << (pad != nullptr ? pad->TraceCount() : -1);
        }
        out << '\n';
    };
    for (const PartPtr& held : design.AllParts()) {
        describe("placed", *held);
    }
    for (const PartPtr& held : design.DeferredParts()) {
        describe("deferred", *held);
    }
    out << "library";
    for (const PartPtr& held : design.LibraryParts()) {
        out << ' ' << (held.Ptr() != nullptr ? held->Name() : "(gone)");
    }
    out << "\nselected";
    for (const PartPtr& held : design.SelectedParts()) {
        out << ' ' << held->Name();
    }
    for (const auto& net : design.Signals()) {
        out << "\nnet " << net->Name() << ' ' << net->Pins().size();
    }
    return out.str();
}

// The log is empty, and undoing it changes nothing.
void ExpectNothingToUndo(Design& design) {
    EXPECT_TRUE(DoOp::UndoList().empty());
    EXPECT_FALSE(DoOp::HasStuff());
    const std::string before = Board(design);
    DoOp::UndoAll();
    EXPECT_EQ(Board(design), before);
}

class DesignReplaceTest : public PartTextTest {};

TEST_F(DesignReplaceTest, ReplacingAPartIsUndoneToTheOldPartWithItsNets) {
    for (const bool keepTemplate : {true, false}) {
        SCOPED_TRACE(keepTemplate ? "keeping the type" : "as a void part");
        ReplaceBoard board;
        Part* res = board.AddType(TypeText("RES", 2));
        Part* wide = board.AddType(TypeText("WIDE", 2, 60));
        Part* tp = board.AddType(TypeText("TP", 1));
        Part* r1 = board.Place(*res, "R1", 1000, 1000, 90.0);
        Part* tp1 = board.Place(*tp, "TP1", 1000, 1500);
        board.Connect(*r1, "1", *tp1, "1", board.Net("N1"));
        ReplaceBoard::PinOf(*r1, "2")->SetSignal(board.Net("N2"), board.view);
        DoOp::FlushAll();
        const std::string before = Board(board.design);

        board.design.ReplacePart(*r1, *wide, keepTemplate, board.view);
        const std::string after = Board(board.design);
        EXPECT_EQ(after, "placed TP1 TP vTP1 at 2540000,3810000 turn 0 label 101600 1:N1/1\n"
                         "placed R1 " +
                             std::string(keepTemplate ? "WIDE" : "-") +
                             " vR1 at 2540000,2540000 turn 90 label 101600 1:N1/1 2:N2/0\n"
                             "library RES WIDE TP\nselected\nnet N1 2\nnet N2 1");
        EXPECT_FALSE(board.design.InPartList(r1));
        EXPECT_EQ(board.design.GetNamedPart("R1")->PartTemplate(), keepTemplate ? wide : nullptr);

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            DoOp::UndoAll();
            EXPECT_EQ(Board(board.design), before);
            EXPECT_EQ(board.design.GetNamedPart("R1"), r1);
            DoOp::RedoAll();
            EXPECT_EQ(Board(board.design), after);
        }
        // Made final, the old part goes.
        const PartPtr old(r1);
        DoOp::FlushAll();
        EXPECT_EQ(old.Ptr(), nullptr);
    }
}

TEST_F(DesignReplaceTest, CopperTheNewPartHasNoPadForIsCutOffBeforeItsPinTakesTheGroup) {
    // A via with copper on both sides replaced by a surface part: the back copper, which the new
    // part has no pad for, is cut off the via before the via's group goes to the new part's pin.
    // Each group of the nets must start on a peg of it and reach every peg it holds, before and
    // after undo and redo; made final, the old via goes and no group keeps it.
    designtest::OpenedDesign board(
        "Setup {\nLayers 2 TraceWidth 10 Spacing 10\n}\n" + designtext::kResistorAndViaTypes +
        "Part R0805 { Name R1 Loc { 1000 2000 } }\n"
        "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
        "Signal N { R1-2 VIA1-1 }\n"
        "Path L 1 { W 10 S 10 P R1-2 1040 2000 P VIA1-1 1500 2000 }\n"
        "Path L 2 { W 10 S 10 P VIA1-1 1500 2000 2000 2000 2000 2500 }\n");
    const std::string before = board.Written();
    board.design.ReplacePart(board.PartNamed("VIA1"), *board.design.GetLibraryPart("R0805"), true,
                             board.view);
    const std::string after = board.Written();
    netgroups::ExpectGroupsHoldTogether(board.design);
    DoOp::UndoAll();
    EXPECT_EQ(board.Written(), before);
    netgroups::ExpectGroupsHoldTogether(board.design);
    DoOp::RedoAll();
    EXPECT_EQ(board.Written(), after);
    netgroups::ExpectGroupsHoldTogether(board.design);
    DoOp::FlushAll();
    netgroups::ExpectGroupsHoldTogether(board.design);
}

TEST_F(DesignReplaceTest, ReplacingByNameTakesOnlyAnotherOrAChangedTypeOfTheLibrary) {
    struct Case {
        const char* name;
        const char* typeName;
        bool changed;
        bool replaced;
    };
    const Case cases[] = {
        {"another type", "WIDE", false, true},
        {"no such type", "NONE", false, false},
        {"its own type", "RES", false, false},
        {"its own type, the part changed", "RES", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceBoard board;
        Part* res = board.AddType(TypeText("RES", 2));
        board.AddType(TypeText("WIDE", 2, 60));
        Part* r1 = board.Place(*res, "R1", 1000, 1000, 180.0);
        ReplaceBoard::PinOf(*r1, "1")->SetChanged(c.changed);
        DoOp::FlushAll();
        const std::string before = Board(board.design);

        board.design.ReplacePart(*r1, c.typeName, board.view);
        Part* now = board.design.GetNamedPart("R1");
        EXPECT_EQ(now != r1, c.replaced);
        EXPECT_EQ(DoOp::HasStuff(), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(now->PartTemplate(), board.design.GetLibraryPart(c.typeName));
            EXPECT_EQ(now->Origin(), r1->Origin());
            EXPECT_EQ(now->Rotation(), 180.0);
            DoOp::UndoAll();
        }
        EXPECT_EQ(Board(board.design), before);
    }
}

// The replacement window, run headless: its script is answered by clicks on its rows.
class DesignReplaceWindowTest : public PartTextTest {
protected:
    DesignReplaceWindowTest() { ReplacementWindow::RegisterClasses(); }

    DialogAnswer& Answer() { return backend.AnswerDialog(ReplacementWindow::kLayoutID); }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    replacescript::Peek peek;
};

TEST_F(DesignReplaceWindowTest, ReplacingSelectedPartsTakesThePairsTheWindowGives) {
    ReplaceBoard board;
    Part* res = board.AddType(TypeText("RES", 2));
    Part* wide = board.AddType(TypeText("WIDE", 2, 60));
    Part* cap = board.AddType(TypeText("CAP", 2, 70));
    Part* r1 = board.Place(*res, "R1", 1000, 1000);
    Part* r2 = board.Place(*res, "R2", 2000, 1000);
    Part* r3 = board.Place(*res, "R3", 3000, 1000);
    board.Connect(*r1, "2", *r2, "1", board.Net("N1"));
    board.design.SelectPart(r1);
    board.design.SelectPart(r2);
    board.design.SelectPart(r3);
    DoOp::FlushAll();
    const std::string before = Board(board.design);

    // Cancel after giving a type changes nothing.
    DialogAnswer& cancelled = Answer();
    replacescript::Assign(cancelled, {1}, replacescript::TypeRow(board.design, *wide));
    replacescript::Pause(cancelled).Press(msg_Cancel);
    board.design.NewReplaceSelectedParts(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(Board(board.design), before);
    EXPECT_FALSE(DoOp::HasStuff());
    ASSERT_FALSE(peek.Seen().empty());
    EXPECT_EQ(peek.Seen().back(), (std::vector<std::string>{"R1", "R2", "R3"}));

    DialogAnswer& answer = Answer();
    replacescript::Assign(answer, {1}, replacescript::TypeRow(board.design, *wide));
    replacescript::Assign(answer, {2}, replacescript::TypeRow(board.design, *cap));
    answer.Press(msg_OK);
    board.design.NewReplaceSelectedParts(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    // The library's own types are taken as they are.
    EXPECT_EQ(board.design.GetNamedPart("R1")->PartTemplate(), wide);
    EXPECT_EQ(board.design.GetNamedPart("R2")->PartTemplate(), cap);
    EXPECT_EQ(board.design.GetNamedPart("R3"), r3);
    EXPECT_FALSE(r3->IsSelected());
    const std::string after = Board(board.design);
    EXPECT_EQ(after, "placed R3 RES vR3 at 7620000,2540000 turn 0 label 101600 1:-/0 2:-/0\n"
                     "placed R1 WIDE vR1 at 2540000,2540000 turn 0 label 101600 1:-/0 2:N1/1\n"
                     "placed R2 CAP vR2 at 5080000,2540000 turn 0 label 101600 1:N1/1 2:-/0\n"
                     "library RES WIDE CAP\nselected\nnet N1 2");

    // Undone, the old parts come back with their connections, selected again in their order
    // (the library stays as it is).
    DoOp::UndoAll();
    std::vector<Part*> selected;
    for (const PartPtr& held : board.design.SelectedParts()) {
        selected.push_back(held.Ptr());
    }
    EXPECT_EQ(selected, (std::vector<Part*>{r1, r2, r3}));
    for (Part* part : {r1, r2, r3}) {
        EXPECT_TRUE(part->IsSelected());
    }
    EXPECT_EQ(board.design.GetNamedPart("R1"), r1);
    EXPECT_EQ(board.design.GetNamedPart("R2"), r2);
    EXPECT_EQ(ReplaceBoard::PinOf(*r1, "2")->GetSignal()->Name(), "N1");
    EXPECT_EQ(ReplaceBoard::PinOf(*r2, "1")->PegOnLayerNumber(0)->TraceCount(), 1);
    DoOp::RedoAll();
    EXPECT_EQ(Board(board.design), after);
}

TEST_F(DesignReplaceWindowTest, ReplacingDeferredPartsIsFinalAndKeepsNamesValuesAndNets) {
    ReplaceBoard board;
    Part* big = board.AddType(TypeText("BIG", 3));
    Part* small = board.AddType(TypeText("SMALL", 2, 60));
    Part* d1 = board.Defer(*big, "D1");
    board.Defer(*big, "D2");
    ReplaceBoard::PinOf(*d1, "1")->SetSignal(board.Net("N1"), board.view);
    // The third pin has no partner in the new part: it leaves its net through a record on the
    // old part, which is then destroyed.
    ReplaceBoard::PinOf(*d1, "3")->SetSignal(board.Net("N3"), board.view);
    DoOp::FlushAll();
    const std::string before = Board(board.design);

    replacescript::Pause(Answer()).Press(msg_Cancel);
    board.design.ReplaceDeferredParts(board.view);
    EXPECT_EQ(Board(board.design), before);
    ASSERT_FALSE(peek.Seen().empty());
    EXPECT_EQ(peek.Seen().back(), (std::vector<std::string>{"D1", "D2"}));

    const PartPtr old(d1);
    replacescript::Assign(Answer(), {1}, replacescript::TypeRow(board.design, *small))
        .Press(msg_OK);
    board.design.ReplaceDeferredParts(board.view);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(old.Ptr(), nullptr);
    EXPECT_EQ(Board(board.design),
              "deferred D2 BIG vD2 at 0,0 turn 0 label 101600 1:-/0 2:-/0 3:-/0\n"
              "deferred D1 SMALL vD1 at 0,0 turn 0 label 152400 1:N1/0 2:-/0\n"
              "library BIG SMALL\nselected\nnet N1 1\nnet N3 0");
    EXPECT_EQ(board.design.GetNamedPart("D1"), board.design.DeferredParts().back().Ptr());
    ExpectNothingToUndo(board.design);
}

// A deferred part that came in through merged designs is still named by them once replaced: its
// nets and references write it with its sub-designs.
TEST_F(DesignReplaceWindowTest, AReplacedDeferredPartKeepsItsSubDesigns) {
    ReplaceBoard board;
    Part* big = board.AddType(TypeText("BIG", 3));
    Part* small = board.AddType(TypeText("SMALL", 2, 60));
    Part* d1 = board.Defer(*big, "D1");
    d1->PushSubDesignIndex(2);
    d1->PushSubDesignIndex(5);
    ReplaceBoard::PinOf(*d1, "1")->SetSignal(board.Net("N1"), board.view);
    DoOp::FlushAll();

    replacescript::Assign(Answer(), {1}, replacescript::TypeRow(board.design, *small))
        .Press(msg_OK);
    board.design.ReplaceDeferredParts(board.view);
    ASSERT_EQ(board.design.DeferredParts().size(), 1u);
    Part* made = board.design.DeferredParts().front().Ptr();
    EXPECT_EQ(made->PartTemplate()->Name(), "SMALL");
    EXPECT_EQ(made->SubDesignIndices(), (std::list<int>{2, 5}));
    EXPECT_EQ(ReplaceBoard::PinOf(*made, "1")->CompleteName(), "[2 5]D1-1");
    ExpectNothingToUndo(board.design);

    // Written and read back, the part keeps them, and its pin its net: the text reads back as
    // written.
    StringSave out;
    board.design.Write(out);
    designtest::OpenedDesign opened(out.Text());
    ASSERT_EQ(opened.design.DeferredParts().size(), 1u);
    Part* read = opened.design.DeferredParts().front().Ptr();
    EXPECT_EQ(read->SubDesignIndices(), (std::list<int>{2, 5}));
    const Pin* pin = ReplaceBoard::PinOf(*read, "1");
    ASSERT_NE(pin->GetSignal(), nullptr);
    EXPECT_EQ(pin->GetSignal()->Name(), "N1");
    EXPECT_EQ(opened.Written(), out.Text());
}

// Parts whose type is an old version or a placeholder go to the current type of the base name;
// the old parts are destroyed, so nothing of the command may be left to undo.
TEST_F(DesignReplaceTest, UpdatingPlacedPartsBringsThemToTheCurrentTypes) {
    Design other;
    Part* otherXyz = AddTypeTo(other, TypeText("XYZ", 1, 80));

    ReplaceBoard board;
    Part* capOld = board.AddType(TypeText("CAP", 3));
    Part* cap = board.AddType(TypeText("CAP", 2, 60));
    ASSERT_EQ(capOld->Name(), "CAP~1~");
    Part* lost = board.AddType(TypeText("OLD~2~", 1));
    Part* tp = board.AddType(TypeText("TP", 1));
    Part* c1 = board.Place(*capOld, "C1", 1000, 1000, 90.0);
    Part* c2 = board.Place(*cap, "C2", 2000, 1000);
    Part* x1 = board.Place(*Part::FakeTemplate("XYZ"), "X1", 3000, 1000);
    Part* u1 = board.Place(*lost, "U1", 4000, 1000);
    Part* tp1 = board.Place(*tp, "TP1", 1000, 2000);
    board.Connect(*c1, "1", *tp1, "1", board.Net("N1"));
    ReplaceBoard::PinOf(*c1, "3")->SetSignal(board.Net("N3"), board.view);
    board.design.SelectPart(c2);
    DoOp::FlushAll();

    const PartPtr oldC1(c1);
    const PartPtr oldX1(x1);
    board.design.UpdateInplaceParts(board.view);

    EXPECT_EQ(oldC1.Ptr(), nullptr);
    EXPECT_EQ(oldX1.Ptr(), nullptr);
    EXPECT_EQ(board.design.GetNamedPart("C2"), c2);
    EXPECT_EQ(board.design.GetNamedPart("U1"), u1);
    Part* xyz = board.design.GetLibraryPart("XYZ");
    ASSERT_NE(xyz, nullptr);
    EXPECT_NE(xyz, otherXyz);
    EXPECT_EQ(board.design.GetNamedPart("X1")->PartTemplate(), xyz);
    EXPECT_EQ(Board(board.design),
              "placed C2 CAP vC2 at 5080000,2540000 turn 0 label 152400 1:-/0 2:-/0\n"
              "placed U1 OLD~2~ vU1 at 10160000,2540000 turn 0 label 101600 1:-/0\n"
              "placed TP1 TP vTP1 at 2540000,5080000 turn 0 label 101600 1:N1/1\n"
              "placed C1 CAP vC1 at 2540000,2540000 turn 90 label 101600 1:N1/1 2:-/0\n"
              "placed X1 XYZ vX1 at 7620000,2540000 turn 0 label 254000 1:-/0\n"
              "library CAP~1~ CAP OLD~2~ TP XYZ\nselected\nnet N1 2\nnet N3 0");
    ExpectNothingToUndo(board.design);
}

TEST_F(DesignReplaceTest, UpdatingDeferredPartsBringsThemToTheCurrentTypes) {
    ReplaceBoard board;
    Part* capOld = board.AddType(TypeText("CAP", 3));
    board.AddType(TypeText("CAP", 2, 60));
    Part* d1 = board.Defer(*capOld, "D1");
    board.Defer(*board.AddType(TypeText("NEW", 1)), "D2");
    ReplaceBoard::PinOf(*d1, "1")->SetSignal(board.Net("N1"), board.view);
    ReplaceBoard::PinOf(*d1, "3")->SetSignal(board.Net("N3"), board.view);
    DoOp::FlushAll();

    board.design.UpdateDeferredParts(board.view);

    EXPECT_EQ(Board(board.design), "deferred D2 NEW vD2 at 0,0 turn 0 label 101600 1:-/0\n"
                                   "deferred D1 CAP vD1 at 0,0 turn 0 label 101600 1:N1/0 2:-/0\n"
                                   "library CAP~1~ CAP NEW\nselected\nnet N1 1\nnet N3 0");
    EXPECT_TRUE(board.design.DeferredParts().back()->IsDeferred());
    ExpectNothingToUndo(board.design);
}

// The copy is written, then read back through the clipboard reader.
TEST_F(DesignReplaceTest, DuplicatingTheSelectionPastesItOneGridStepAway) {
    ReplaceBoard board;
    board.view.SetGridSizeX(50 * kMil);
    board.view.SetGridSizeY(25 * kMil);
    board.design.SelectPart(board.Place(*board.AddType(TypeText("RES", 2)), "R1", 1000, 1000));
    board.design.DuplicateSelected(board.view);
    EXPECT_EQ(board.design.DuplicateOffset(), Peg(50 * kMil, -25 * kMil));
    ASSERT_EQ(board.design.AllParts().size(), 2u);
    EXPECT_EQ(board.design.AllParts().back()->Origin(), Peg(1050 * kMil, 975 * kMil));
}

class DesignTemplatizeTest : public PartTextTest {
protected:
    static constexpr ResIDT kTypeNameDialog = 2018;
    static constexpr PaneIDT kNameField = FourCCId("Name");

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(DesignTemplatizeTest, TheSelectedPartBecomesATypeOfTheNameGiven) {
    ReplaceBoard board;
    Part* res = board.AddType(TypeText("RES", 2));
    Part* r1 = board.Place(*res, "R1", 1000, 1000, 90.0);
    board.design.SelectPart(r1);
    // A record filed before cannot be replayed over the changed library.
    OpMovePartBy::Do(r1, Peg(kMil, 0));

    backend.AnswerDialog(kTypeNameDialog).SetText(kNameField, "TURNED").Press(msg_OK);
    board.design.Templatize(board.view);

    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    Part* turned = board.design.GetLibraryPart("TURNED");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(r1->PartTemplate(), turned);
    EXPECT_TRUE(DoOp::UndoList().empty());
    // Made relative to the part's origin and turn: the type it came from under another name.
    std::string made = parttext::TypeText(*turned);
    made.replace(made.find("TURNED"), 6, "RES");
    EXPECT_EQ(made, parttext::TypeText(*res));
}

TEST_F(DesignTemplatizeTest, TheProposedNameAndCancel) {
    struct Case {
        const char* name;
        bool typed;
        MessageT button;
        const char* library;
        const char* type;
    };
    // Unchanged, the name proposed is the part's type, and the type made equals it; a part
    // without a type proposes "Part_Type".
    const Case cases[] = {
        {"cancelled", true, msg_Cancel, "RES", "RES"},
        {"its type's name", false, msg_OK, "RES", "RES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceBoard board;
        Part* res = board.AddType(TypeText("RES", 2));
        Part* r1 = board.Place(*res, "R1", 1000, 1000, 90.0);
        board.design.SelectPart(r1);
        DoOp::FlushAll();
        OpMovePartBy::Do(r1, Peg(kMil, 0));
        DialogAnswer& answer = backend.AnswerDialog(kTypeNameDialog);
        if (c.typed) {
            answer.SetText(kNameField, "OTHER");
        }
        answer.Press(c.button);
        board.design.Templatize(board.view);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(r1->PartTemplate(), res);
        EXPECT_EQ(board.design.LibraryParts().size(), 1U);
        EXPECT_EQ(DoOp::HasStuff(), c.button == msg_Cancel);
    }

    ReplaceBoard board;
    Part* r1 = board.Place(*board.AddType(TypeText("RES", 2)), "R1", 1000, 1000);
    r1->SetTemplate(nullptr);
    board.design.SelectPart(r1);
    backend.AnswerDialog(kTypeNameDialog).Press(msg_OK);
    board.design.Templatize(board.view);
    ASSERT_NE(r1->PartTemplate(), nullptr);
    EXPECT_EQ(r1->PartTemplate()->Name(), "Part_Type");
    EXPECT_EQ(board.design.GetLibraryPart("Part_Type"), r1->PartTemplate());
}

TEST_F(DesignTemplatizeTest, NothingUnlessExactlyOnePartIsSelected) {
    ReplaceBoard board;
    Part* res = board.AddType(TypeText("RES", 2));
    board.Place(*res, "R1", 1000, 1000);
    board.design.Templatize(board.view);
    board.design.SelectPart(board.Place(*res, "R2", 2000, 1000));
    board.design.SelectPart(board.Place(*res, "R3", 3000, 1000));
    board.design.Templatize(board.view);
    EXPECT_EQ(board.design.LibraryParts().size(), 1U);
}

} // namespace
