// The part editor: opening it on a placed part, a library type or a new type, handing the edit
// back on OK, Save As, Cancel, and refusing an OK that would store nothing.
#include "view/PartEditWindow.h"

#include "support/CopperFixture.h"
#include "support/OpenedDesign.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/StFinalChange.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/NameData.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/UDesktop.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Internal units per mil. Mils() and the expected distances multiply by it, so a 100-mil pin step
// is Peg(254000, 0).
constexpr int32_t kMil = 2540;
// Resource ID of the design window that SetUp creates and every test edits from.
constexpr ResIDT kDesignWindow = 128;
// The type-name dialog that Save As opens; the headless backend answers it in place of a user.
constexpr ResIDT kPartTypeNameDialog = 2018;
// The part-name dialog, answered with Cancel in the last way an OK is spoiled.
constexpr ResIDT kPartNameDialog = 2017;
// The name field of the type-name dialog, addressed by its four-character pane ID.
constexpr PaneIDT kNameField = FourCCId("Name");

// DIP4: four plated pins, 1 and 2 on the bottom row 100 mils apart, 4 and 3 300 mils above them.
// U1 lies on the front unturned, U2 on the front turned 90 degrees, U3 on the back; pin 1 of each
// is on the net GND, and a trace joins U1's pin 2 to U2's pin 2.
const std::string kBoard = "Setup {\nLayers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n}\n"
                           "Type DIP4 {\n"
                           "NameData { 0 0 0 0 }\n"
                           "ValueData { 0 0 0 0 }\n"
                           "Pad D { Circle 60 }\n"
                           "Pin 1 { D D D 0 0 30 P }\n"
                           "Pin 2 { D D D 100 0 30 P }\n"
                           "Pin 3 { D D D 100 300 30 P }\n"
                           "Pin 4 { D D D 0 300 30 P }\n"
                           "}\n"
                           "Part DIP4 { Name U1 Value 555 Loc { 2000 1500 } }\n"
                           "Part DIP4 { Name U2 Loc { 3000 1500 90 } }\n"
                           "Part DIP4 { Name U3 Loc { 4000 1500 Back } }\n"
                           "Signal GND { U1-1 U2-1 U3-1 }\n"
                           "Path L 1 { P U1-2 2100 1500 W 10 2500 1500 P U2-2 3000 1600 }\n"
                           "End\n";

// Converts a point given in mils to internal units. For example, Mils(-50, 0) is Peg(-127000, 0).
Peg Mils(int32_t x, int32_t y) {
    return Peg(x * kMil, y * kMil);
}

// The step from one point to another.
Peg Step(const Peg& from, const Peg& to) {
    // Difference taken component by component as to minus from, so the order of the arguments
    // fixes the sign, as in the expected Peg(0, -50 * kMil).
    return Peg(to.X() - from.X(), to.Y() - from.Y());
}

// Searches the part's pins by name. A missing pin records a non-fatal failure and returns a
// default Peg, so the case goes on and its later checks fail too.
Peg PinAt(Part& part, const char* name) {
    for (Pin* pin : part.Pins()) {
        if (pin->Name() == name) {
            return pin->Position();
        }
    }
    ADD_FAILURE() << "no pin " << name << " on " << part.Name();
    return Peg();
}

// The cases' steps reach the fixture through a reference to it: its members are public.
class PartEditWindowTest : public CopperTest {
public:
    // Order matters here. Pending ops and the static part, text and bounds state are reset first,
    // so no earlier test leaks in. Window classes and backing stores must exist before
    // CreateWindow. The design is attached to the view before the board text is read into it
    // through that view.
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
        TextPart::reportNotInLib = false;
        PartEditWindow::ForgetSavedBounds();
        CTavrinWindow::RegisterClasses();
        InstallPixelBackingStores();
        app.MakeMenuBar();
        // The cast yields null if the resource builds some other window class, and the assertion
        // stops the test there.
        window = dynamic_cast<CTavrinWindow*>(LWindow::CreateWindow(kDesignWindow, &app));
        ASSERT_NE(window, nullptr);
        view = window->MyView();
        ASSERT_NE(view, nullptr);
        design = std::make_unique<Design>();
        view->SetDesign(*design);
        view->SetToolBox(window->MyToolBox());
        window->Show();
        window->Select();
        // Makes the design view the target; the tests later expect it back as the target once an
        // editor closes.
        LCommander::SwitchTarget(view);
        CStringToken token(kBoard.c_str());
        design->Read(token, *view);
        // Flushes whatever the read queued, so each test starts with no pending ops.
        DoOp::FlushAll();
    }
    // Runs roughly in reverse of SetUp. A test that already deleted the window leaves it null, and
    // deleting null does nothing.
    void TearDown() override {
        DoOp::FlushAll();
        // The editors are the view's sub-commanders: they go with the design window.
        delete window;
        window = nullptr;
        // An editor still registered once its design window is gone fails whichever test left it.
        EXPECT_TRUE(PartEditWindow::Editors().empty());
        SetBackingStoreFactory(nullptr);
        design.reset();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    // Looks up a part on the board by name; a missing name is recorded as a failure.
    Part& Placed(const char* name) {
        Part* part = design->GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    // Serialises the whole design to text. Tests compare two of these strings to show that the
    // board did not change.
    std::string Written() {
        StringSave out;
        design->Write(out);
        return out.Text();
    }
    // The editor on a placed part, opened as Part > Edit Part opens it.
    PartEditWindow& EditPlaced(const char* name) {
        // Selecting the part is what lets EditSelectedParts open an editor on it. Deselecting
        // afterwards keeps the selection from carrying into later steps, and HasPart then finds
        // the editor through the placed part.
        design->SelectPart(&Placed(name));
        view->EditSelectedParts();
        design->DeselectAllParts(*view);
        PartEditWindow* editor = PartEditWindow::HasPart(&Placed(name));
        EXPECT_NE(editor, nullptr);
        return *editor;
    }
    // The loose part of that name in an editor's private design: a pin's one-pin part, or the
    // label-only part.
    static Part& Loose(PartEditWindow& editor, const char* name) {
        Part* part = editor.PrivateDesign().GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    static void MoveLoose(PartEditWindow& editor, const char* name, const Peg& by) {
        // The move is made inside a StFinalChange scope and only in the editor's private design.
        // The board changes only when the editor hands the edit back.
        const StFinalChange change;
        editor.PrivateDesign().MovePart(Loose(editor, name), by);
    }
    // Counts the alerts the headless session has shown. Cases that count clear the list first.
    size_t AlertCount() { return session.Alerts().Shown().size(); }

    // Declared first, so it is built before the members that use it and destroyed after them.
    HeadlessSession session;
    // Bound from session during construction, which is why it must follow session in declaration
    // order.
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    CTavrinWindow* window = nullptr;
    CTavrinView* view = nullptr;
    // Owned by the fixture, not by the view. SetUp and one case build it anew and point the view
    // at the new design.
    std::unique_ptr<Design> design;
};

TEST_F(PartEditWindowTest, APlacedPartLiesApartCentredWithItsLabelsOnAPartOfTheirOwn) {
    // Captured before opening, so the last check proves that merely opening an editor leaves the
    // board as written.
    const std::string before = Written();
    PartEditWindow& editor = EditPlaced("U1");
    CTavrinView& editView = *editor.MyView();
    EXPECT_EQ(editor.GetDescriptor(), "U1");
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_EQ(UDesktop::FetchTopRegular(), &editor);
    EXPECT_EQ(editor.EditedPart(), &Placed("U1"));
    // An editor on a placed part hands back a part, not a part type.
    EXPECT_FALSE(editor.ReturnsPartType());
    EXPECT_TRUE(editView.IsPartEditView());
    EXPECT_EQ(editView.BaseView(), view);
    EXPECT_EQ(editView.ThisDesign(), &editor.PrivateDesign());
    EXPECT_TRUE(editor.MyToolBox()->EditingMode());
    // The edit board takes the design view's width, and the centring below is measured on it.
    EXPECT_EQ(editView.Width(), view->Width());

    // Four one-pin parts named after their pins and the label-only part "U1".
    Design& edited = editor.PrivateDesign();
    // Four pin parts plus the labels part.
    ASSERT_EQ(edited.AllParts().size(), 5U);
    Part& labels = Loose(editor, "U1");
    EXPECT_TRUE(labels.IsNameOnly());
    // The stat gathers the extremes of the pegs that each pin part visits. The labels part is left
    // out, so the centre is that of the pins alone.
    OpWebStat stat;
    for (const char* pin : {"1", "2", "3", "4"}) {
        Part& loose = Loose(editor, pin);
        EXPECT_EQ(loose.PinCount(), 1) << pin;
        loose.ForAllDeepPegs(stat);
    }
    // The footprint's middle at the board's middle, its origin the reference mark.
    EXPECT_EQ((int64_t{stat.MinX()} + stat.MaxX()) / 2, editView.Width() / 2);
    EXPECT_EQ((int64_t{stat.MinY()} + stat.MaxY()) / 2, editView.Height() / 2);
    EXPECT_EQ(editView.Origin(), labels.Origin());
    // Pin 2 sits 100 mils from pin 1 along x, as in the DIP4 type, so U1 is shown unturned.
    EXPECT_EQ(Step(PinAt(Loose(editor, "1"), "1"), PinAt(Loose(editor, "2"), "2")), Mils(100, 0));
    // Pin 1, at 0 0 in the type, lands on the labels part's origin, which is also the view's
    // reference mark.
    EXPECT_EQ(PinAt(Loose(editor, "1"), "1"), labels.Origin());
    EXPECT_EQ(Written(), before);

    // A second Edit Part brings the same editor to the front.
    window->Select();
    EditPlaced("U1");
    // Still a single editor: a part already being edited gets no second one.
    EXPECT_EQ(PartEditWindow::Editors().size(), 1U);
    EXPECT_EQ(UDesktop::FetchTopRegular(), &editor);
}

TEST_F(PartEditWindowTest, OKReplacesThePartWhereItLiesKeepingItsNets) {
    // U2, turned 90 degrees, and U3, on the back, check that the edit is mapped through the part's
    // placement onto the board.
    struct Case {
        const char* name;
        Peg origin;
        double rotation;
        bool front;
    };
    const Case cases[] = {
        {"U1", Mils(2000, 1500), 0.0, true},
        {"U2", Mils(3000, 1500), 90.0, true},
        {"U3", Mils(4000, 1500), 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Board positions before the edit. Pins 2 and 3 are not moved, so they must stay exactly
        // where they were.
        const Peg pin2 = PinAt(Placed(c.name), "2");
        const Peg pin3 = PinAt(Placed(c.name), "3");
        PartEditWindow& editor = EditPlaced(c.name);
        // Pin 1 goes 50 mils further from pin 2, in the part's own frame.
        MoveLoose(editor, "1", Mils(-50, 0));
        // OK is sent as the editor's button message, as a click would send it. It replaces the
        // part and closes the editor.
        editor.ListenToMessage(PartEditWindow::msg_EditOK, nullptr);
        EXPECT_TRUE(PartEditWindow::Editors().empty());
        EXPECT_EQ(AlertCount(), 0U);

        Part& part = Placed(c.name);
        EXPECT_EQ(part.Origin(), c.origin);
        EXPECT_EQ(part.Rotation(), c.rotation);
        EXPECT_EQ(part.FrontSide(), c.front);
        EXPECT_EQ(PinAt(part, "2"), pin2);
        EXPECT_EQ(PinAt(part, "3"), pin3);
        const Peg pin1 = PinAt(part, "1");
        // Pin 1 to pin 2 was 100 mils and becomes 100 + 50 = 150 mils on any rotation or side. So
        // the test checks the distance, not the coordinates, and allows one unit for double
        // rounding.
        const double apart = std::hypot(static_cast<double>(pin1.X()) - pin2.X(),
                                        static_cast<double>(pin1.Y()) - pin2.Y());
        EXPECT_NEAR(apart, 150.0 * kMil, 1.0);
        // The replaced part keeps its net: its first pin is still on GND.
        Signal* net = part.Pins().front()->GetSignal();
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->Name(), "GND");
        // Closing the editor hands the target back to the design view.
        EXPECT_EQ(LCommander::GetTarget(), view);
    }
    // The written design holds the moved pins, and reads back to them.
    designtest::OpenedDesign readBack(Written());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* pin : {"1", "2", "3", "4"}) {
            EXPECT_EQ(PinAt(readBack.PartNamed(c.name), pin), PinAt(Placed(c.name), pin)) << pin;
        }
    }
}

TEST_F(PartEditWindowTest, CancelAndCloseLeaveTheParentAsItWas) {
    // One snapshot serves all cases, since none of them may change the board.
    const std::string before = Written();
    struct Case {
        const char* name;
        // A captureless lambda converts to this plain function pointer.
        void (*close)(PartEditWindow&);
    };
    const Case cases[] = {
        {"the Cancel button",
         [](PartEditWindow& editor) {
             editor.ListenToMessage(PartEditWindow::msg_EditCancel, nullptr);
         }},
        {"the Close command", [](PartEditWindow& editor) { editor.ProcessCommand(cmd_Close); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartEditWindow& editor = EditPlaced("U1");
        MoveLoose(editor, "1", Mils(-50, 0));
        c.close(editor);
        EXPECT_TRUE(PartEditWindow::Editors().empty());
        EXPECT_EQ(Written(), before);
    }
    // The design window's editors go with it, as cancelled.
    PartEditWindow& editor = EditPlaced("U1");
    MoveLoose(editor, "1", Mils(-50, 0));
    delete window;
    // Nulled so that TearDown's delete does nothing.
    window = nullptr;
    EXPECT_TRUE(PartEditWindow::Editors().empty());
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(AlertCount(), 0U);
}

TEST_F(PartEditWindowTest, ANewTypeStartsFromItsLabelsAndGetsAValueOnlyWithAHeight) {
    struct Case {
        const char* name;
        int32_t valueHeight;
        const char* value;
    };
    const Case cases[] = {
        {"no value height", 0, ""},
        {"a value height", 40 * kMil, "VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitialPartTypeInfo info{"SO8", 50 * kMil, 1, c.valueHeight, 1};
        // Acquire yields a bare editor. The next three calls attach it to the design view, make it
        // return a part type, and fill it with the new type.
        PartEditWindow* editor = PartEditWindow::Acquire(view);
        editor->SetParentView(view);
        editor->ReturnPartType();
        editor->NewPartType(info);
        EXPECT_EQ(editor->GetDescriptor(), "SO8");
        // A new type starts with its labels part alone and no pins.
        ASSERT_EQ(editor->PrivateDesign().AllParts().size(), 1U);
        Part& labels = *editor->PrivateDesign().AllParts().front();
        EXPECT_EQ(labels.Name(), "SO8");
        EXPECT_EQ(labels.Value(), c.value);
        // In both cases the value label lies 50 mils lower in y than the name label.
        EXPECT_EQ(Step(labels.MyNameData().Position(), labels.MyValueData().Position()),
                  Peg(0, -50 * kMil));
        EXPECT_EQ(editor->MyView()->Origin(), labels.Origin());
        // Cancelled so that no editor is left open when the next case begins or when TearDown
        // checks.
        editor->ListenToMessage(PartEditWindow::msg_EditCancel, nullptr);
    }
}

TEST_F(PartEditWindowTest, SaveAsStoresATypeAndKeepsTheEditorOpenOnIt) {
    const std::string placedBefore = Written();
    PartEditWindow& editor = EditPlaced("U1");
    MoveLoose(editor, "1", Mils(-50, 0));
    // The answer is queued before the dialog opens. The backend checks the proposed name, types
    // DIP4W and presses OK.
    backend.AnswerDialog(kPartTypeNameDialog)
        .ExpectText(kNameField, PartEditWindow::kSaveAsProposal)
        .SetText(kNameField, "DIP4W")
        .Press(msg_OK);
    editor.ListenToMessage(PartEditWindow::msg_EditSaveAs, nullptr);
    // Every queued answer was used, so the dialog was answered just once.
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(AlertCount(), 0U);

    // The type is in the library; the placed part is as it was; the editor edits the type now.
    Part* saved = design->GetLibraryPart("DIP4W");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->PinCount(), 4);
    // U1 still uses DIP4: Save As stores a new type without touching the placed part.
    EXPECT_EQ(Placed("U1").PartTemplate(), design->GetLibraryPart("DIP4"));
    ASSERT_EQ(PartEditWindow::Editors().size(), 1U);
    EXPECT_EQ(editor.GetDescriptor(), "DIP4W");
    EXPECT_TRUE(editor.ReturnsPartType());
    // The editor no longer holds a placed part, so its next OK stores a type into the library.
    EXPECT_EQ(editor.EditedPart(), nullptr);
    EXPECT_EQ(editor.PrivateDesign().AllParts().size(), 5U);
    // The editor keeps the 50-mil move: 100 + 50 = 150 mils.
    EXPECT_EQ(Step(PinAt(Loose(editor, "1"), "1"), PinAt(Loose(editor, "2"), "2")), Mils(150, 0));

    // OK stores it again under the part's name: changed, it takes the name and the saved one
    // stays as an old version.
    MoveLoose(editor, "3", Mils(0, 50));
    editor.ListenToMessage(PartEditWindow::msg_EditOK, nullptr);
    EXPECT_TRUE(PartEditWindow::Editors().empty());
    Part* stored = design->GetLibraryPart("DIP4W");
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, saved);
    // The earlier DIP4W stays in the library under the name with ~1~ appended.
    EXPECT_EQ(design->GetLibraryPart("DIP4W~1~"), saved);
    // Comparing from the first placed part onward skips the types, which now include the new ones,
    // and shows that the placed parts are unchanged.
    EXPECT_EQ(Written().substr(Written().find("Part DIP4")),
              placedBefore.substr(placedBefore.find("Part DIP4")));
}

TEST_F(PartEditWindowTest, SaveAsOfATypeTheLibraryHoldsReloadsWithTheKeptOne) {
    Part* dip = design->GetLibraryPart("DIP4");
    PartEditWindow& editor = EditPlaced("U1");
    // Saves the unchanged part under the name of the type it already has.
    backend.AnswerDialog(kPartTypeNameDialog).SetText(kNameField, "DIP4").Press(msg_OK);
    editor.ListenToMessage(PartEditWindow::msg_EditSaveAs, nullptr);
    // The identical type was dropped for the one the library had; the editor holds a copy of it.
    EXPECT_EQ(design->GetLibraryPart("DIP4"), dip);
    EXPECT_EQ(design->GetLibraryPart("DIP4~1~"), nullptr);
    EXPECT_EQ(editor.GetDescriptor(), "DIP4");
    EXPECT_EQ(editor.PrivateDesign().AllParts().size(), 5U);
    editor.ListenToMessage(PartEditWindow::msg_EditCancel, nullptr);
}

TEST_F(PartEditWindowTest, SaveAsRefusesABlankNameAndAGlyphsNameAndAsksAgain) {
    PartEditWindow& editor = EditPlaced("U1");
    // Three answers queued in order: a blank name, a quoted name, then a good one. Each refusal
    // shows a Stop alert and reopens the dialog, and the third answer is taken.
    for (const char* name : {"  ", "'A'", "DIPOK"}) {
        backend.AnswerDialog(kPartTypeNameDialog).SetText(kNameField, name).Press(msg_OK);
    }
    editor.ListenToMessage(PartEditWindow::msg_EditSaveAs, nullptr);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    // One alert for each of the two refused names.
    ASSERT_EQ(AlertCount(), 2U);
    for (const platform::Alert& alert : session.Alerts().Shown()) {
        EXPECT_EQ(alert.kind, platform::AlertKind::Stop);
    }
    EXPECT_NE(design->GetLibraryPart("DIPOK"), nullptr);
    EXPECT_EQ(design->GetLibraryPart("'A'"), nullptr);
    const std::string written = Written();
    // The written text holds a type under neither refused name.
    EXPECT_EQ(written.find("Type  {"), std::string::npos);
    EXPECT_EQ(written.find("Type 'A'"), std::string::npos);
    editor.ListenToMessage(PartEditWindow::msg_EditCancel, nullptr);
}

TEST_F(PartEditWindowTest, AnOKThatWouldStoreNothingLeavesTheEditorOpenAndTheParentAsItWas) {
    struct Case {
        const char* name;
        // Spoils the edit; the editor is on U1.
        void (*spoil)(PartEditWindowTest&, PartEditWindow&);
        // Whether the refused OK shows a Stop alert. A cancelled name dialog shows none.
        bool alerted;
    };
    const Case cases[] = {
        {"the placed part deleted meanwhile",
         [](PartEditWindowTest& test, PartEditWindow&) {
             // CutSelected shows an alert first. The queued OK answers it, and Clear drops it so
             // that only the alert from OK is counted.
             test.design->SelectPart(&test.Placed("U1"));
             test.session.Alerts().QueueAnswer(platform::kAlertOk);
             test.design->CutSelected(*test.view, false);
             // No undo can bring it back: the part is gone, its handle empty.
             DoOp::FlushAll();
             test.session.Alerts().Clear();
         },
         true},
        {"the placed part cut meanwhile",
         [](PartEditWindowTest& test, PartEditWindow&) {
             // The same cut without a flush: U1 is off the board while the cut still waits on the
             // op queue.
             test.design->SelectPart(&test.Placed("U1"));
             test.session.Alerts().QueueAnswer(platform::kAlertOk);
             test.design->CutSelected(*test.view, false);
             test.session.Alerts().Clear();
             ASSERT_EQ(test.design->GetNamedPart("U1"), nullptr);
         },
         true},
        {"no pin or path",
         [](PartEditWindowTest&, PartEditWindow& editor) {
             // Removes all four pin parts, leaving only the labels, so there is nothing to make a
             // part from.
             const StFinalChange change;
             for (const char* pin : {"1", "2", "3", "4"}) {
                 Part& loose = Loose(editor, pin);
                 editor.PrivateDesign().RemovePart(&loose);
                 loose.Destroy();
             }
         },
         true},
        {"a blank name",
         [](PartEditWindowTest&, PartEditWindow& editor) { Loose(editor, "U1").Rename(" "); },
         true},
        {"the group's name dialog cancelled",
         [](PartEditWindowTest& test, PartEditWindow& editor) {
             // Without the labels part, OK asks for a name through the part-name dialog.
             // Cancelling it ends the OK quietly, with no alert.
             const StFinalChange change;
             Part& labels = Loose(editor, "U1");
             editor.PrivateDesign().RemovePart(&labels);
             labels.Destroy();
             test.backend.AnswerDialog(kPartNameDialog).Press(msg_Cancel);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        PartEditWindow& editor = EditPlaced("U1");
        c.spoil(*this, editor);
        // Snapshot taken after spoiling, so it compares only what OK does.
        const std::string before = Written();
        const size_t loose = editor.PrivateDesign().AllParts().size();
        editor.ListenToMessage(PartEditWindow::msg_EditOK, nullptr);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        ASSERT_EQ(AlertCount(), c.alerted ? 1U : 0U);
        if (c.alerted) {
            EXPECT_EQ(session.Alerts().Shown().front().kind, platform::AlertKind::Stop);
        }
        // The editor stays open, and it is still the one this case opened.
        ASSERT_EQ(PartEditWindow::Editors().size(), 1U);
        EXPECT_EQ(PartEditWindow::Editors().front(), &editor);
        EXPECT_EQ(editor.PrivateDesign().AllParts().size(), loose);
        EXPECT_EQ(Written(), before);
        editor.ListenToMessage(PartEditWindow::msg_EditCancel, nullptr);
        // The next case starts from the board as read.
        DoOp::FlushAll();
        design = std::make_unique<Design>();
        view->SetDesign(*design);
        CStringToken token(kBoard.c_str());
        design->Read(token, *view);
        DoOp::FlushAll();
    }
}

TEST_F(PartEditWindowTest, EveryEditorKnowsTheDesignViewItEditsFor) {
    // A placed part, a library type, a type edited from inside an editor, a new type.
    PartEditWindow& placed = EditPlaced("U1");
    // EditLibraryPart returns the view of the editor it opens and makes that view the target.
    CTavrinView* typeView = view->EditLibraryPart(design->GetLibraryPart("DIP4"));
    ASSERT_NE(typeView, nullptr);
    EXPECT_EQ(LCommander::GetTarget(), typeView);
    // Opened from inside the placed-part editor, yet its parent must still be the board's view and
    // not the editor's.
    CTavrinView* nestedView = placed.MyView()->EditLibraryPart(design->GetLibraryPart("DIP4"));
    ASSERT_NE(nestedView, nullptr);
    // An OK is queued for the dialog that MakeNewPartType brings up.
    backend.AnswerDialog(2031).Press(msg_OK);
    view->MakeNewPartType();
    ASSERT_EQ(PartEditWindow::Editors().size(), 4U);
    for (PartEditWindow* editor : PartEditWindow::Editors()) {
        SCOPED_TRACE(editor->GetDescriptor());
        EXPECT_EQ(editor->ParentView(), view);
        EXPECT_EQ(editor->MyView()->BaseView(), view);
        EXPECT_EQ(editor->GetSuperCommander(), view);
    }
    // The indices follow opening order: only the first editor, on a placed part, hands back a
    // part, and the other three hand back types.
    EXPECT_FALSE(PartEditWindow::Editors()[0]->ReturnsPartType());
    for (size_t index = 1; index < 4; ++index) {
        EXPECT_TRUE(PartEditWindow::Editors()[index]->ReturnsPartType());
    }
}

TEST_F(PartEditWindowTest, TheNextEditorOpensWhereTheLastOneClosed) {
    PartEditWindow& first = EditPlaced("U1");
    // Left, top, right, bottom, as the sums show: a 700 by 500 window at 200, 150.
    const Rect moved{200, 150, 200 + 700, 150 + 500};
    first.DoSetBounds(moved);
    // Closing stores the bounds in static state that outlives the editor; SetUp forgets them
    // before each test.
    first.ListenToMessage(PartEditWindow::msg_EditCancel, nullptr);
    ASSERT_TRUE(PartEditWindow::BoundsSaved());
    EXPECT_EQ(PartEditWindow::SavedBounds(), moved);
    PartEditWindow& second = EditPlaced("U2");
    // The next editor opens at the stored bounds, even though it edits a different part.
    EXPECT_EQ(second.GetGlobalBounds(), moved);
}

} // namespace
