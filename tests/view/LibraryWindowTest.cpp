// The library window: filling its list, its keys, the name proposal, renaming, and its life
// beside the board views.
#include "support/DesignWindow.h"

#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "view/LibraryWindow.h"
#include "view/PartEditWindow.h"
#include "view/PartListTable.h"
#include "view/PartPreview.h"

#include "platform/framework/LEditField.h"
#include "platform/framework/URegistrar.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using windowtest::DesignWindowTest;

// Four types listed in byte order as Alpha, Quad, beta, zeta; Quad is used twice, zeta once.
const std::string kLibrary = "Setup {\nLayers 2 TraceWidth 10 Spacing 10\n}\n"
                             "Type zeta { Pad A { Circle 20 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Type Quad { Pad A { Circle 30 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Type beta { Pad A { Circle 40 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Type Alpha { Pad A { Circle 50 } Pin 1 { A 0 0 0 0 0 U } }\n"
                             "Part Quad { Name R Loc { 500 500 } }\n"
                             "Part Quad { Name U5 Loc { 1000 500 } }\n"
                             "Part zeta { Name C3 Loc { 1500 500 } }\n"
                             "End\n";

EventRecord KeyEvent(uint8_t charCode, uint16_t modifiers = 0) {
    EventRecord event;
    event.what = keyDown;
    event.message = charCode;
    event.modifiers = modifiers;
    return event;
}

class LibraryWindowTest : public DesignWindowTest {
protected:
    void SetUp() override {
        DesignWindowTest::SetUp();
        Open(kLibrary, Area(0, 0, 3000, 2000));
    }
    void TearDown() override {
        // Its rows let go of their types while the design's pads still exist.
        delete LibraryWindow::Existing();
        DesignWindowTest::TearDown();
    }

    Part& Type(const char* name) { return *design->GetLibraryPart(name); }
    // Fills and shows the window with the view's library.
    LibraryWindow& Shown() {
        LibraryWindow::ShowLibraryParts(view);
        LibraryWindow* library = LibraryWindow::Existing();
        EXPECT_NE(library, nullptr);
        return *library;
    }
    std::vector<std::string> Rows(const LibraryWindow& library) const {
        std::vector<std::string> rows;
        const DeferredListTable& list = *library.List();
        for (uint32_t row = 1; row <= list.CountRows(); ++row) {
            const Part* part = list.PartAt(row);
            rows.push_back(part != nullptr ? PartListTable::RowText(*part) : "(gone)");
        }
        return rows;
    }
    std::string Selected(const LibraryWindow& library) const {
        const Part* part = library.SelectedType();
        return part != nullptr ? std::string(part->Name()) : "(none)";
    }
};

TEST_F(LibraryWindowTest, TheListShowsTheLibraryInByteOrderWithUseCountsAndNoHiddenTypes) {
    Part* hidden = Type("Alpha").CopyTemplate();
    hidden->Rename("'kept");
    design->AddPartType(hidden);
    EXPECT_FALSE(LibraryWindow::IsActive());
    LibraryWindow& library = Shown();
    EXPECT_TRUE(library.IsVisible());
    EXPECT_EQ(LCommander::GetTarget(), &library);
    EXPECT_EQ(Rows(library), (std::vector<std::string>{"Alpha", "Quad  [2]", "beta", "zeta  [1]"}));
    EXPECT_EQ(library.List()->MyView(), view);
    EXPECT_EQ(library.FindPaneByID(LibraryWindow::kPopupID)->GetDescriptor(),
              view->GetWindow()->GetDescriptor());
    EXPECT_EQ(library.FindPaneByID(LibraryWindow::kCaptureID)->GetValue(), 1);
    EXPECT_EQ(library.FindPaneByID(LibraryWindow::kContinuousID)->GetValue(), 0);

    // The keyboard goes back to the view, not to the library window under it: when the design
    // window takes it back, and at a click on the board.
    LCommander::SwitchTarget(&library);
    LCommander::SwitchTarget(&app);
    window->RestoreTarget();
    EXPECT_EQ(LCommander::GetTarget(), view);
    LCommander::SwitchTarget(&library);
    backend.Click(Global(windowtest::Mils(2500, 1500)));
    backend.RunPending();
    EXPECT_EQ(LCommander::GetTarget(), view);
}

TEST_F(LibraryWindowTest, ThePlacedPartTakesTheFirstFreeNameFromTheProposal) {
    struct Case {
        const char* proposal;
        const char* name;
        const char* next;
    };
    const Case cases[] = {
        {"", "U1", "U2"},    {"  ", "U1", "U2"}, {"R", "R1", "R2"},
        {"C9", "C9", "C10"}, {"U5", "U6", "U7"}, {"C3", "C4", "C5"},
    };
    // Without a window, naming makes one, hidden.
    ASSERT_FALSE(LibraryWindow::IsActive());
    {
        UnplacedPart part(Type("beta").Instantiate(*design));
        LibraryWindow::MakeUniqueName(part.Get(), design.get());
        EXPECT_EQ(part->Name(), "U1");
    }
    ASSERT_TRUE(LibraryWindow::IsActive());
    LibraryWindow& library = *LibraryWindow::Existing();
    EXPECT_FALSE(library.IsVisible());
    EXPECT_EQ(library.NameField()->GetDescriptor(), "U2");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("proposal \"") + c.proposal + "\"");
        library.NameField()->SetDescriptor(c.proposal);
        UnplacedPart part(Type("beta").Instantiate(*design));
        LibraryWindow::MakeUniqueName(part.Get(), design.get());
        EXPECT_EQ(part->Name(), c.name);
        EXPECT_EQ(library.NameField()->GetDescriptor(), c.next);
    }
    // Nothing without a part or a design.
    library.NameField()->SetDescriptor("Q1");
    LibraryWindow::MakeUniqueName(nullptr, design.get());
    EXPECT_EQ(library.NameField()->GetDescriptor(), "Q1");
}

TEST_F(LibraryWindowTest, KeysChooseAndRemoveTypesWhileTheWindowCapturesTyping) {
    LibraryWindow& library = Shown();
    struct Step {
        uint8_t key;
        const char* selected;
    };
    // Type-ahead compares bytes in list order: Quad (q) is the first row not before "b".
    const Step steps[] = {
        {'b', "Quad"},  {'z', "zeta"},           {char_DownArrow, "zeta"}, {char_UpArrow, "beta"},
        {'a', "Alpha"}, {char_UpArrow, "Alpha"}, {char_DownArrow, "Quad"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_TRUE(library.HandleKeyPress(KeyEvent(step.key)));
        EXPECT_EQ(Selected(library), step.selected);
        EXPECT_EQ(library.Preview()->SelectedPart(), library.SelectedType());
    }

    // A used type stays, with the design's alert; an unused one goes.
    session.Alerts().QueueAnswer(platform::kAlertOk);
    EXPECT_TRUE(library.HandleKeyPress(KeyEvent(char_Backspace)));
    EXPECT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_NE(design->GetLibraryPart("Quad"), nullptr);
    library.HandleKeyPress(KeyEvent('a'));
    EXPECT_TRUE(library.HandleKeyPress(KeyEvent(char_ForwardDelete)));
    EXPECT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(Rows(library), (std::vector<std::string>{"Quad  [2]", "beta", "zeta  [1]"}));
    EXPECT_EQ(library.Preview()->SelectedPart(), nullptr);

    // Tab moves the keyboard between the name field and the window.
    library.HandleKeyPress(KeyEvent(char_Tab));
    EXPECT_EQ(LCommander::GetTarget(), library.NameField());
    library.HandleKeyPress(KeyEvent(char_Tab));
    EXPECT_EQ(LCommander::GetTarget(), &library);

    // With 'Capt' off, or the command key down, letters are not the list's.
    library.HandleKeyPress(KeyEvent('b'));
    ASSERT_EQ(Selected(library), "Quad");
    library.HandleKeyPress(KeyEvent('z', cmdKey));
    EXPECT_EQ(Selected(library), "Quad");
    library.FindPaneByID(LibraryWindow::kCaptureID)->SetValue(0);
    library.HandleKeyPress(KeyEvent('z'));
    EXPECT_EQ(Selected(library), "Quad");
}

TEST_F(LibraryWindowTest, RenamingKeepsTheLabelSettingsAndRefusesATakenName) {
    LibraryWindow& library = Shown();
    library.HandleKeyPress(KeyEvent('b'));
    library.HandleKeyPress(KeyEvent(char_DownArrow));
    ASSERT_EQ(Selected(library), "beta");
    Part& beta = Type("beta");
    const int height = beta.MyNameData().Size();
    const int justification = beta.MyNameData().Justification();
    auto rename = [&](const char* typed, MessageT button) {
        backend.AnswerDialog(LibraryWindow::kRenameLayoutID)
            .SetText(FourCCId("Name"), typed)
            .Press(button);
        library.ListenToMessage(LibraryWindow::kRenameID, nullptr);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    };

    // Blank is Cancel, and so is Cancel.
    rename("  ", msg_OK);
    rename("gamma", msg_Cancel);
    EXPECT_EQ(beta.Name(), "beta");
    EXPECT_TRUE(session.Alerts().Shown().empty());

    // Another type's name is refused: two types of one name would bind parts to the wrong one.
    session.Alerts().QueueAnswer(platform::kAlertOk);
    rename("zeta", msg_OK);
    EXPECT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_EQ(beta.Name(), "beta");
    EXPECT_EQ(design->GetLibraryPart("zeta"), &Type("zeta"));

    rename("gamma", msg_OK);
    EXPECT_EQ(beta.Name(), "gamma");
    EXPECT_EQ(design->GetLibraryPart("gamma"), &beta);
    EXPECT_EQ(beta.MyNameData().Size(), height);
    EXPECT_EQ(beta.MyNameData().Justification(), justification);
    EXPECT_EQ(Rows(library),
              (std::vector<std::string>{"Alpha", "Quad  [2]", "gamma", "zeta  [1]"}));
}

TEST_F(LibraryWindowTest, EditOpensAPartEditorThatHandsTheTypeBack) {
    URegistrar::RegisterClass<PartEditWindow>();
    LibraryWindow& library = Shown();
    library.HandleKeyPress(KeyEvent('b'));
    ASSERT_EQ(Selected(library), "Quad");
    const std::string before = Written();
    library.ListenToMessage(LibraryWindow::kEditID, nullptr);
    ASSERT_EQ(PartEditWindow::Editors().size(), 1U);
    PartEditWindow& editor = *PartEditWindow::Editors().front();
    EXPECT_EQ(editor.GetDescriptor(), "Quad");
    EXPECT_TRUE(editor.ReturnsPartType());
    EXPECT_EQ(editor.ParentView(), view);
    EXPECT_EQ(editor.MyView()->BaseView(), view);
    // The window still lists the design's library, not the editor's.
    EXPECT_EQ(library.List()->MyView(), view);
    EXPECT_EQ(Rows(library), (std::vector<std::string>{"Alpha", "Quad  [2]", "beta", "zeta  [1]"}));
    editor.ListenToMessage(PartEditWindow::msg_EditCancel, nullptr);
    EXPECT_TRUE(PartEditWindow::Editors().empty());
    EXPECT_TRUE(library.IsVisible());
    EXPECT_EQ(design->GetLibraryPart("Quad"), &Type("Quad"));
    EXPECT_EQ(Written(), before);
}

TEST_F(LibraryWindowTest, TheWindowGoesWithTheViewItListsAndComesBackWhereItWas) {
    LibraryWindow& library = Shown();
    const Rect moved{300, 200, 300 + library.GetGlobalBounds().Width(),
                     200 + library.GetGlobalBounds().Height()};
    library.DoSetBounds(moved);
    // A type the window lists goes from the library: the row reads as none.
    Part* old = Type("Alpha").CopyTemplate();
    old->Rename("old");
    design->AddPartType(old);
    LibraryWindow::UpdateLibraryParts(view);
    ASSERT_EQ(Rows(library).size(), 5U);
    EXPECT_EQ(Rows(library)[3], "old");
    design->RemoveFromLibrary(design->GetLibraryPart("old"));
    EXPECT_EQ(Rows(library)[3], "(gone)");
    library.Refresh();
    library.UpdatePort();

    delete window;
    window = nullptr;
    EXPECT_FALSE(LibraryWindow::IsActive());
    EXPECT_EQ(LibraryWindow::Existing(), nullptr);
    LibraryWindow* next = LibraryWindow::TheWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetGlobalBounds(), moved);
    EXPECT_FALSE(next->IsVisible());
}

TEST_F(LibraryWindowTest, ATypeThatAddingANewVersionPrunesIsNeitherListedNorPreviewed) {
    // Alpha's name taken by ten new versions in turn: Alpha~1~ to Alpha~10~ are the old ones.
    for (int version = 1; version <= 10; ++version) {
        Part* next = Type(version % 2 == 1 ? "beta" : "zeta").CopyTemplate();
        next->Rename("Alpha");
        design->AddPartType(next);
    }
    ASSERT_NE(design->GetLibraryPart("Alpha~10~"), nullptr);
    LibraryWindow& library = Shown();
    const DeferredListTable& list = *library.List();
    uint32_t alphaRow = 0;
    for (uint32_t row = 1; row <= list.CountRows(); ++row) {
        if (list.PartAt(row) == design->GetLibraryPart("Alpha")) {
            alphaRow = row;
        }
    }
    ASSERT_NE(alphaRow, 0U);
    library.HandleKeyPress(KeyEvent('A'));
    ASSERT_EQ(library.SelectedType(), design->GetLibraryPart("Alpha"));
    ASSERT_EQ(library.Preview()->SelectedPart(), design->GetLibraryPart("Alpha"));
    const int32_t parts = Part::Count();
    const int32_t pins = Pin::Count();

    // One more: the Alpha shown becomes an eleventh old version, one too many, and is destroyed.
    Part* newest = Type("beta").CopyTemplate();
    newest->Rename("Alpha");
    ASSERT_EQ(design->AddPartType(newest), newest);
    EXPECT_EQ(design->GetLibraryPart("Alpha~11~"), nullptr);
    EXPECT_EQ(Pin::Count(), pins) << "the pruned type's pins are freed, the window open";
    EXPECT_EQ(Rows(library)[alphaRow - 1], "(gone)");
    EXPECT_EQ(library.SelectedType(), nullptr);
    EXPECT_EQ(library.Preview()->SelectedPart(), nullptr);
    // Drawing the list and the preview reads no freed type.
    library.Refresh();
    library.UpdatePort();
    LibraryWindow::UpdateLibraryParts(view);
    EXPECT_EQ(Rows(library).size(), 14U);
    EXPECT_EQ(list.PartAt(alphaRow), newest);
    // The refilled list lets go of the handle of the pruned type: nothing of it is left.
    EXPECT_EQ(Part::Count(), parts);
}

TEST_F(LibraryWindowTest, AWindowListingAnotherViewOutlivesTheViewItWasUnder) {
    LibraryWindow& library = Shown();
    // The window now lists nothing (as after another design's list) but stays under the view.
    library.AccumulateParts(nullptr);
    ASSERT_EQ(library.GetSuperCommander(), view);
    delete window;
    window = nullptr;
    ASSERT_TRUE(LibraryWindow::IsActive());
    EXPECT_EQ(library.GetSuperCommander(), &app);
    EXPECT_TRUE(Rows(library).empty());
}

TEST_F(LibraryWindowTest, ClosingHidesAndInitializeEmptiesTheWindow) {
    LibraryWindow& library = Shown();
    library.HandleKeyPress(KeyEvent('q'));
    ASSERT_NE(library.Preview()->SelectedPart(), nullptr);
    library.AttemptClose();
    EXPECT_TRUE(LibraryWindow::IsActive());
    EXPECT_FALSE(library.IsVisible());
    LibraryWindow::Initialize();
    EXPECT_TRUE(Rows(library).empty());
    EXPECT_EQ(library.Preview()->SelectedPart(), nullptr);
    // A hidden window is refilled without being shown.
    LibraryWindow::UpdateLibraryParts(view);
    EXPECT_EQ(Rows(library).size(), 4U);
    EXPECT_FALSE(library.IsVisible());
}

} // namespace
