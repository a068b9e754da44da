// The part attributes window run as the user runs it, answered from the headless script: what its
// list and fields show, how edits of several parts are kept until OK, the keys, the refusals, and
// what OK and Cancel leave in the design and its undo history.
#include "view/PartAttributesWindow.h"

#include "support/DesignWindow.h"
#include "support/OpenedDesign.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "view/MetImpItem.h"

#include "platform/core/Utf8.h"
#include "platform/framework/Events.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LDocument.h"
#include "platform/framework/LPeriodical.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using windowtest::kMil;
using windowtest::Mils;

using W = PartAttributesWindow;

// Four R0805 parts: R1 with value 10k, R2 turned 90, U1 and U2. G1 has type void and holds a
// subpart, and the tests expect it to have no template. The two signals join pins of R1 with U1
// and R2 with U2.
const std::string kBoard = "Setup {\nLayers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n}\n"
                           "Type R0805 {\n"
                           "NameData { 50 0 0 0 }\n"
                           "ValueData { 40 0 0 0 }\n"
                           "Pad A { Rectangle 50 60 }\n"
                           "Pin 1 { A 0 0 -40 0 0 U }\n"
                           "Pin 2 { A 0 0 40 0 0 U }\n"
                           "}\n"
                           "Part R0805 { Name R1 Value 10k Loc { 1500 1000 } }\n"
                           "Part R0805 { Name R2 Loc { 2000 1000 90 } }\n"
                           "Part R0805 { Name U1 Loc { 3000 1000 } }\n"
                           "Part R0805 { Name U2 Loc { 4000 1000 } }\n"
                           "Part void { Name G1 Loc { 1000 1500 } SubPart R0805 { Name R9 } }\n"
                           "Signal N1 { R1-1 U1-1 }\n"
                           "Signal N2 { R2-1 U2-2 }\n";

// What the running dialog showed at its last idle moment.
struct Shown {
    // "(none)" is what the probe records when the window shows no part, so a test can tell that
    // state from a name.
    std::string part = "(none)";
    bool fieldsEnabled = false;
    bool backSideEnabled = false;
    std::string nameText;
    std::string xText;
};

// Looks at the running attributes window at every idle moment of its loop.
class WindowProbe : public LPeriodical {
public:
    // Registering on construction makes SpendTime run at idle moments of the modal loop. The
    // destructor unregisters it so no call reaches a destroyed probe.
    WindowProbe() { StartRepeating(); }
    ~WindowProbe() override { StopRepeating(); }
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;

    void SpendTime(const EventRecord&) override {
        // The probe samples only while an attributes window is the current modal dialog; at other
        // idle moments it records nothing and seen stays unchanged.
        if (auto* window = dynamic_cast<W*>(StDialogHandler::GetCurrentModalDialog())) {
            const Part* part = window->ShownPart();
            last.part = part != nullptr ? part->Name() : "(none)";
            // The name field's enabled state is taken as the state of the part fields.
            last.fieldsEnabled = window->FindPaneByID(W::kNameID)->IsEnabled();
            last.backSideEnabled = window->FindPaneByID(W::kBackSideID)->IsEnabled();
            last.nameText = window->FindPaneByID(W::kNameID)->GetDescriptor();
            last.xText = window->FindPaneByID(W::kXID)->GetDescriptor();
            ++seen;
        }
        // The probe registers again on every call so that it is called at the next idle moment
        // too.
        StartRepeating();
    }

    // last is overwritten at each sample, so after Run it holds what the dialog showed at its
    // final idle moment.
    Shown last;
    int seen = 0;
};

class PartAttributesWindowTest : public windowtest::DesignWindowTest {
protected:
    // The design is built on a document before Open loads kBoard. The dirty mark is then cleared,
    // so only what a test's dialog does can set it.
    void SetUp() override {
        DesignWindowTest::SetUp();
        // A design of a document, which keeps its modified mark.
        document = std::make_unique<LDocument>(&app);
        design = std::make_unique<Design>(document.get());
        view->SetDesign(*design);
        Open(kBoard, Area(0, 0, 5000, 2000));
        design->SetDirty(false);
    }
    void TearDown() override {
        DesignWindowTest::TearDown();
        // The document is released only after the base teardown has run.
        document.reset();
    }

    Part& PartNamed(const char* name) {
        Part* part = design->GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    // The parts of those names, in that order, as the window is handed them.
    std::list<PartPtr> Parts(const std::vector<const char*>& names) {
        std::list<PartPtr> parts;
        for (const char* name : names) {
            // Each handle is made from the part found by that name, in the order the names are
            // given.
            parts.emplace_back(PartNamed(name));
        }
        return parts;
    }
    // Returns the answer script for this window's layout. Each chained step is replayed in order
    // while the window runs headless.
    DialogAnswer& Answer() { return backend.AnswerDialog(W::kLayoutID); }
    // Runs the window over the parts of those names as the command does: inside one bracket,
    // whose action is posted when OK filed records.
    bool Run(const std::vector<const char*>& names) {
        std::list<PartPtr> parts = Parts(names);
        // Clearing the undo history first means that HasStuff and UndoAll afterwards see only what
        // this window filed.
        DoOp::FlushAll();
        const bool ok = W::Handle(*view, parts);
        // Every scripted step must have been used; a step left over means the dialog closed
        // earlier than the script expected.
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        return ok;
    }
    // The text a length field shows for a length in mils.
    static std::string MilsText(int32_t mils) {
        // Converts mils to internal units and then to the text a mils-mode field shows, so the
        // expectations match the field's own formatting.
        return LengthFieldText(mils * kMil, MetImpItem::kMils);
    }

    std::unique_ptr<LDocument> document;
};

TEST_F(PartAttributesWindowTest, ARowShowsNameTypeAndValueAndATypelessPartOnlyItsValue) {
    Part* group = design->GetNamedPart("G1");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->PartTemplate(), nullptr);
    // RowText gives the name, then the type and value in parentheses separated by a comma, leaving
    // out each one that is absent; G1 with neither part shows as the bare name.
    struct Case {
        const char* name;
        std::function<Part&()> part;
        const char* value;
        const char* row;
    };
    const Case cases[] = {
        {"type and value", [&]() -> Part& { return PartNamed("R1"); }, "10k", "R1 (R0805, 10k)"},
        {"type, no value", [&]() -> Part& { return PartNamed("R2"); }, "", "R2 (R0805)"},
        {"no type, no value", [&]() -> Part& { return *group; }, "", "G1"},
        {"no type, a value", [&]() -> Part& { return *group; }, "x7", "G1 (x7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part& part = c.part();
        part.Revalue(c.value);
        EXPECT_EQ(AttributeListTable::RowText(part), c.row);
    }
    // The typeless row is drawn (the list never reads a type it lacks), and shown in the fields.
    WindowProbe probe;
    // The list rows start at 1 in the order the parts were handed in, so cell 2 here is G1.
    Answer()
        .ClickCell(W::kListID, 2)
        .ExpectText(W::kNameID, "G1")
        .SetValue(W::kAbsoluteID, 1)
        .Press(msg_Cancel);
    EXPECT_FALSE(Run({"R1", "G1"}));
    EXPECT_EQ(probe.last.part, "G1");
}

TEST_F(PartAttributesWindowTest, TheFieldsShowTheSelectedPartInTheModeChosen) {
    // With the origin mark at (1000, 1000) mils, from-origin mode shows R1 at (1500 − 1000, 1000 −
    // 1000), which is (500, 0).
    view->Origin() = Mils(1000, 1000);
    // Locking R2 is expected to disable only the back-side box; the probe shows the other fields
    // still enabled.
    PartNamed("R2").Lock(true);
    WindowProbe probe;
    Answer()
        .ExpectText(W::kNameID, "R1")
        .ExpectText(W::kValueID, "10k")
        .ExpectText(W::kRotationID, "0 ")
        .ExpectText(W::kXID, MilsText(1500))
        .ExpectText(W::kYID, MilsText(1000))
        .ExpectText(W::kNameHeightID, MilsText(50))
        .ExpectText(W::kValueHeightID, MilsText(40))
        // From the origin mark: the position less the mark.
        .SetValue(W::kFromOriginID, 1)
        .ExpectText(W::kXID, MilsText(500))
        .ExpectText(W::kYID, MilsText(0))
        .SetValue(W::kAbsoluteID, 1)
        .ExpectText(W::kXID, MilsText(1500))
        // A locked part cannot change sides.
        .ClickCell(W::kListID, 2)
        .ExpectText(W::kNameID, "R2")
        .ExpectText(W::kRotationID, "90 ")
        .SetValue(W::kAbsoluteID, 1)
        .Press(msg_Cancel);
    EXPECT_FALSE(Run({"R1", "R2"}));
    EXPECT_EQ(probe.last.part, "R2");
    EXPECT_TRUE(probe.last.fieldsEnabled);
    EXPECT_FALSE(probe.last.backSideEnabled);
}

TEST_F(PartAttributesWindowTest, APositionTypedFromTheOriginSurvivesASwitchOfMode) {
    view->Origin() = Mils(1000, 1000);
    // 700 typed in from-origin mode reads as 1700 in absolute mode and as 700 again on switching
    // back. OK then moves R1 to (1700, 1000).
    Answer()
        .SetValue(W::kFromOriginID, 1)
        .SetText(W::kXID, "700")
        .SetValue(W::kAbsoluteID, 1)
        .ExpectText(W::kXID, MilsText(1700))
        .SetValue(W::kFromOriginID, 1)
        .ExpectText(W::kXID, MilsText(700))
        .Press(msg_OK);
    EXPECT_TRUE(Run({"R1"}));
    EXPECT_EQ(PartNamed("R1").Origin(), Mils(1700, 1000));
}

TEST_F(PartAttributesWindowTest, EditsAreKeptPerPartUntilOkAndCancelChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(DialogAnswer&)> script;
        bool ok;
        // Name, rotation and value of R1 and R2 afterwards.
        std::vector<std::string> after;
    };
    // Cancel drops every edit. An edit is stored when another row is clicked, shown again when its
    // row is chosen again, and applied on OK. An empty rotation reads as 0 and "12abc" reads as
    // 12. A blank name keeps the old name while the other edits apply.
    const Case cases[] = {
        {"Cancel after editing both",
         [](DialogAnswer& a) {
             a.SetText(W::kNameID, "R7").ClickCell(W::kListID, 2).SetText(W::kRotationID, "0");
             a.Press(msg_Cancel);
         },
         false,
         {"R1", "0", "10k", "R2", "90", ""}},
        {"the first part's edit stowed by a click on the second",
         [](DialogAnswer& a) {
             a.SetText(W::kNameID, "R7").ClickCell(W::kListID, 2).Press(msg_OK);
         },
         true,
         {"R7", "0", "10k", "R2", "90", ""}},
        {"back to the first: its edit is shown again",
         [](DialogAnswer& a) {
             a.SetText(W::kValueID, "22k").ClickCell(W::kListID, 2).ClickCell(W::kListID, 1);
             a.ExpectText(W::kValueID, "22k").Press(msg_OK);
         },
         true,
         {"R1", "0", "22k", "R2", "90", ""}},
        {"rotation 45",
         [](DialogAnswer& a) { a.SetText(W::kRotationID, "45").Press(msg_OK); },
         true,
         {"R1", "45", "10k", "R2", "90", ""}},
        {"rotation empty reads 0",
         [](DialogAnswer& a) {
             a.ClickCell(W::kListID, 2).SetText(W::kRotationID, "").Press(msg_OK);
         },
         true,
         {"R1", "0", "10k", "R2", "0", ""}},
        {"rotation 12abc reads 12",
         [](DialogAnswer& a) { a.SetText(W::kRotationID, "12abc").Press(msg_OK); },
         true,
         {"R1", "12", "10k", "R2", "90", ""}},
        {"a blank name keeps the old",
         [](DialogAnswer& a) {
             a.SetText(W::kNameID, "  ").SetText(W::kValueID, "1M").Press(msg_OK);
         },
         true,
         {"R1", "0", "1M", "R2", "90", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running TearDown and SetUp again gives each case a fresh document, design and answer
        // script.
        TearDown();
        SetUp();
        const std::string before = Written();
        Part& r1 = PartNamed("R1");
        Part& r2 = PartNamed("R2");
        c.script(Answer());
        EXPECT_EQ(Run({"R1", "R2"}), c.ok);
        // Drops trailing zeros so the rotation can be compared as text: "45.000000" becomes "45."
        // and then "45", and "0.000000" becomes "0".
        auto text = [](double rotation) {
            std::string shown = std::to_string(rotation);
            shown.erase(shown.find_last_not_of('0') + 1);
            if (shown.back() == '.') {
                shown.pop_back();
            }
            return shown;
        };
        EXPECT_EQ(
            (std::vector<std::string>{std::string(r1.Name()), text(r1.Rotation()), r1.Value(),
                                      std::string(r2.Name()), text(r2.Rotation()), r2.Value()}),
            c.after);
        // Only OK marks the design modified.
        EXPECT_EQ(design->IsDirty(), c.ok);
        // After Cancel the written design must match the text from before and no undo records may
        // exist.
        if (!c.ok) {
            EXPECT_EQ(Written(), before);
            EXPECT_FALSE(DoOp::HasStuff());
        }
        // Everything OK changed is undone exactly, the texts too.
        DoOp::UndoAll();
        EXPECT_EQ(Written(), before);
        // Clears the history so the next case starts with none.
        DoOp::FlushAll();
    }
}

TEST_F(PartAttributesWindowTest, ASideSwitchOfATurnedPartIsUndoneWithItsName) {
    const std::string before = Written();
    // R2 is switched to the back side and renamed R8 in the same OK. It keeps its 90 rotation and
    // origin, and UndoAll brings back both the front side and the name R2.
    Answer()
        .ClickCell(W::kListID, 2)
        .SetValue(W::kBackSideID, 1)
        .SetText(W::kNameID, "R8")
        .Press(msg_OK);
    EXPECT_TRUE(Run({"R1", "R2"}));
    Part& r8 = PartNamed("R8");
    EXPECT_FALSE(r8.FrontSide());
    EXPECT_NEAR(r8.Rotation(), 90.0, 1e-9);
    EXPECT_EQ(r8.Origin(), Mils(2000, 1000));
    EXPECT_TRUE(design->IsDirty());
    DoOp::UndoAll();
    EXPECT_EQ(Written(), before);
    EXPECT_NE(design->GetNamedPart("R2"), nullptr);
    DoOp::FlushAll();
}

TEST_F(PartAttributesWindowTest, OkWithNothingChangedFilesNothingAndLeavesTheDesignClean) {
    const std::string before = Written();
    // Moving between rows without editing and then pressing OK still returns true, but files
    // nothing and leaves the design clean.
    Answer().ClickCell(W::kListID, 2).ClickCell(W::kListID, 1).Press(msg_OK);
    EXPECT_TRUE(Run({"R1", "R2"}));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_FALSE(design->IsDirty());
}

TEST_F(PartAttributesWindowTest, AGoneHandleIsSkipped) {
    // An empty handle comes first. The window skips it and opens on R2 as its first row.
    std::list<PartPtr> parts{PartPtr(), PartPtr(PartNamed("R2"))};
    Answer().ExpectText(W::kNameID, "R2").Press(msg_Cancel);
    EXPECT_FALSE(W::Handle(*view, parts));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(PartAttributesWindowTest, KeysMoveTheSelectionWithinTheListAndShowIt) {
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
        const char* shown;
    };
    // The arrow keys move one row and stop at the ends of the three rows. End and Home jump to the
    // last and first rows. Page keys and left and right leave the selection on R1.
    const Case cases[] = {
        {"down", {char_DownArrow}, "R2"},
        {"down past the last row", {char_DownArrow, char_DownArrow, char_DownArrow}, "U1"},
        {"up above the first row", {char_UpArrow}, "R1"},
        {"down, up", {char_DownArrow, char_UpArrow}, "R1"},
        {"End", {char_End}, "U1"},
        {"End, Home", {char_End, char_Home}, "R1"},
        {"page keys, left and right do nothing",
         {char_PageDown, char_PageUp, char_LeftArrow, char_RightArrow},
         "R1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowProbe probe;
        // The list has the keyboard, as after a click on it.
        DialogAnswer& answer = Answer().ClickCell(W::kListID, 1);
        for (uint8_t key : c.keys) {
            answer.Key(key);
        }
        answer.ExpectText(W::kNameID, c.shown).SetValue(W::kAbsoluteID, 1).Press(msg_Cancel);
        EXPECT_FALSE(Run({"R1", "R2", "U1"}));
        EXPECT_EQ(probe.last.part, c.shown);
    }
}

TEST_F(PartAttributesWindowTest, WithNoRowSelectedTheFieldsAreEmptiedAndNoPartIsShown) {
    WindowProbe probe;
    // A click below the last row (the list's centre) selects none; what was typed for the part
    // shown is kept.
    Answer().SetText(W::kNameID, "R6").Press(W::kListID).SetValue(W::kAbsoluteID, 1).Press(msg_OK);
    // OK still applies the name typed for R1 before the selection was cleared: R6 exists at R1's
    // old position.
    EXPECT_TRUE(Run({"R1", "R2"}));
    EXPECT_EQ(probe.last.part, "(none)");
    EXPECT_FALSE(probe.last.fieldsEnabled);
    EXPECT_EQ(probe.last.nameText, "");
    EXPECT_EQ(probe.last.xText, "");
    EXPECT_NE(design->GetNamedPart("R6"), nullptr);
    EXPECT_EQ(PartNamed("R6").Origin(), Mils(1500, 1000));
}

TEST_F(PartAttributesWindowTest, ALongNameIsShownCutAtACharacterAndKeptWholeWhenNotTyped) {
    // 300 bytes, with a two-byte character across byte 255.
    const std::string longName = std::string(254, 'A') + "\xC3\xA9" + std::string(44, 'B');
    // 253 bytes and then a three-byte sequence; the value field is expected to show only the 253
    // bytes in front of it.
    const std::string longValue = std::string(253, 'v') + "\xE2\x82\xAC" + "end";
    {
        Part& r1 = PartNamed("R1");
        r1.Rename(longName);
        r1.Revalue(longValue);
    }
    // The fields show only the whole characters before the cut. Because name and value are not
    // typed over, OK keeps both whole while applying the rotation of 90.
    Answer()
        .ExpectText(W::kNameID, std::string(254, 'A'))
        .ExpectText(W::kValueID, std::string(253, 'v'))
        .SetText(W::kRotationID, "90")
        .Press(msg_OK);
    EXPECT_TRUE(Run({longName.c_str()}));
    Part* part = design->GetNamedPart(longName.c_str());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Value(), longValue);
    EXPECT_NEAR(part->Rotation(), 90.0, 1e-9);
    // Utf8Prefix stops before the two-byte character that straddles the limit, which leaves 254
    // bytes.
    EXPECT_TRUE(Utf8Prefix(longName, W::kFieldBytes).size() == 254U);
}

TEST_F(PartAttributesWindowTest, OkRefusesANameAnotherPartWouldStillHold) {
    const std::string before = Written();
    // R2 is given the name U1 while U1 still holds it. OK is refused with one alert and the dialog
    // shows R2 with its pending edits; Cancel then leaves the design and undo history untouched.
    Answer()
        .ClickCell(W::kListID, 2)
        .SetText(W::kNameID, "U1")
        .SetText(W::kRotationID, "0")
        .ClickCell(W::kListID, 1)
        .SetText(W::kRotationID, "30")
        .Press(msg_OK)
        // Refused: the dialog shows the part that would take the name.
        .ExpectText(W::kNameID, "U1")
        .ExpectText(W::kRotationID, "0 ")
        .Press(msg_Cancel);
    EXPECT_FALSE(Run({"R1", "R2"}));
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    // The alert quotes the name between curly quotation marks.
    EXPECT_NE(session.Alerts().Shown().front().message.find("\u201CU1\u201D"), std::string::npos);
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(PartAttributesWindowTest, SwappingTwoNamesIsAcceptedAndReadsBack) {
    const Peg u1At = PartNamed("U1").Origin();
    // Swapping U1 and U2 in one OK is accepted because after the edit no other part holds either
    // name, so no alert is shown.
    Answer()
        .SetText(W::kNameID, "U2")
        .ClickCell(W::kListID, 2)
        .SetText(W::kNameID, "U1")
        .Press(msg_OK);
    EXPECT_TRUE(Run({"U1", "U2"}));
    EXPECT_TRUE(session.Alerts().Shown().empty());
    // The part now named U2 stands where U1 stood.
    EXPECT_EQ(PartNamed("U2").Origin(), u1At);
    const std::string written = Written();
    // Read back, each net keeps its own pins: the design writes the same.
    designtest::OpenedDesignIn<viewtest::TestView> again(written);
    StringSave out;
    again.design.Write(out);
    EXPECT_EQ(out.Text(), written);
}

} // namespace
