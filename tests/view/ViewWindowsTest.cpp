// The board view's list windows, headless in a design window of a document: the layers dialog
// and its table, the add-part and command dialogs, and the deferred-parts window with parts
// dragged from it onto the board.
#include "support/CapturedDiagnostics.h"
#include "support/DocumentFixture.h"

#include "design/Design.h"
#include "geometry/LayerOp.h"
#include "geometry/LayerReference.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/LayersVisibleTable.h"
#include "view/PartListTable.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/UDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two copper layers with a trace on each, three resistors, and a type the add-part list hides.
const char* const kBoard = "Setup {\n"
                           "Layers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n"
                           "}\n"
                           "Type R0805 {\n"
                           "Pad A { Rectangle 50 60 }\n"
                           "Pin 1 { A 0 0 -40 0 0 U }\n"
                           "Pin 2 { A 0 0 40 0 0 U }\n"
                           "}\n"
                           "Type 'HIDDEN {\n"
                           "Pad A { Rectangle 50 60 }\n"
                           "Pin 1 { A 0 0 0 0 0 U }\n"
                           "}\n"
                           "Part R0805 { Name R1 Loc { 2000 1000 } }\n"
                           "Part R0805 { Name R2 Loc { 3000 1000 } }\n"
                           "Part R0805 { Name R3 Loc { 4000 1000 } }\n"
                           "Path L 1 { W 10 500 2000 1500 2000 }\n"
                           "Path L 2 { W 10 500 2500 1500 2500 }\n"
                           "End\n";

// Resource and pane IDs the tests look up in the dialogs; kMil is the factor Mils() multiplies
// board coordinates by.
constexpr ResIDT kLayersDialog = 2013;
constexpr PaneIDT kLayersTable = 2213;
constexpr PaneIDT kAddPartList = 2219;
constexpr PaneIDT kNameField = FourCCId("Name");
constexpr PaneIDT kCommandField = FourCCId("CMD1");
constexpr int32_t kMil = 2540;

// Every layer's name and always-visible setting, in the design's order of layers.
class LayerRows : public LayerOp {
public:
    // Called once per layer by ForAllLayers; a layer without a name is stored as an empty string
    // so that names and visible stay the same length and index for index.
    void Op(LayerReference& layer) override {
        names.push_back(layer.Name() != nullptr ? *layer.Name() : "");
        visible.push_back(layer.AlwaysVisible());
    }
    std::vector<std::string> names;
    std::vector<bool> visible;
};

// Each test gets a freshly opened copy of kBoard, so parts deferred or layers changed in one test
// never carry into another.
class ViewWindowsTest : public DocumentFixture {
protected:
    void SetUp() override {
        document = Open(folder.Write("board.tav", kBoard));
        ASSERT_NE(document, nullptr);
        window = dynamic_cast<CTavrinWindow*>(document->GetWindow());
        view = document->MyView();
        design = &document->GetDesign();
        // Every test starts with the view as target and the document unmodified, so a later
        // IsModified check reflects only what that test did.
        LCommander::SwitchTarget(view);
        ASSERT_FALSE(document->IsModified());
    }
    void TearDown() override {
        // Tests that close the document themselves set it to null, which keeps TearDown from
        // closing it a second time.
        if (document != nullptr) {
            document->Close();
            document = nullptr;
        }
        // Undoes InstallPixelBackingStores, which one test calls, so later tests draw with the
        // default backing store again.
        SetBackingStoreFactory(nullptr);
    }

    bool Obey(CommandT command) { return view->ObeyCommand(command, nullptr); }
    // ProcessCommandStatus fills four out-values; only the enabled flag is kept, and the mark and
    // name are discarded.
    bool Enabled(CommandT command) {
        bool enabled = false;
        bool usesMark = false;
        uint16_t mark = 0;
        std::string name;
        view->ProcessCommandStatus(command, enabled, usesMark, mark, name);
        return enabled;
    }
    // Reads the design, not the dialog's table, so a comparison shows whether a change has
    // actually reached the layers.
    LayerRows Layers() {
        LayerRows rows;
        design->ForAllLayers(rows);
        return rows;
    }
    // The view's modeless dialog of that layout among the windows shown; null when none.
    static LDialogBox* ShownDialog(const std::string& title) {
        for (LWindow* shown : UDesktop::GetWindows()) {
            auto* dialog = dynamic_cast<LDialogBox*>(shown);
            if (dialog != nullptr && dialog->GetDescriptor() == title) {
                return dialog;
            }
        }
        return nullptr;
    }
    // Rows are numbered from 1; a row whose part no longer resolves shows as "(gone)", so a stale
    // row still shows up as a mismatch in the expected vector.
    static std::vector<std::string> Names(const PartListTable& list) {
        std::vector<std::string> names;
        for (uint32_t row = 1; row <= list.CountRows(); ++row) {
            const Part* part = list.PartAt(row);
            names.push_back(part != nullptr ? std::string(part->Name()) : "(gone)");
        }
        return names;
    }
    Part& Named(const char* name) { return *design->GetNamedPart(name); }
    // Leaves exactly the named part selected and queues one OK answer for any alert command 1082
    // shows, so the headless run does not stop on it.
    void Defer(const char* name) {
        design->DeselectAllParts(*view);
        design->SelectPart(&Named(name));
        session.Alerts().QueueAnswer(platform::kAlertOk);
        ASSERT_TRUE(Obey(1082));
    }
    // Goes from board coordinates to the view's pixels with PixelX and PixelY, then to a global
    // point that the backend's drag can aim at.
    Point Global(const Peg& point) const {
        return HeadlessBackend::GlobalPoint(*view,
                                            {view->PixelX(point.X()), view->PixelY(point.Y())});
    }
    static Peg Mils(int32_t x, int32_t y) { return Peg(x * kMil, y * kMil); }

    CTavrinDocument* document = nullptr;
    CTavrinWindow* window = nullptr;
    CTavrinView* view = nullptr;
    Design* design = nullptr;
};

// ---- The layers dialog ----

TEST_F(ViewWindowsTest, TheLayerTableHasARowPerLayerAndAClickFlipsOnlyItsRow) {
    // The dialog is built with the view as its super-commander but is never run modally; the test
    // fills, clicks and deletes it itself.
    LWindow* dialog = LWindow::CreateWindow(kLayersDialog, view);
    auto* table = dynamic_cast<LayersVisibleTable*>(dialog->FindPaneByID(kLayersTable));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColWidth(1), LayersVisibleTable::kColumnWidth);
    // The table starts empty; this visitor adds one row per layer in ForAllLayers order, which is
    // why row n matches index n - 1 of Layers().
    ListLayersToTable fill(*table);
    design->ForAllLayers(fill);
    const LayerRows before = Layers();
    ASSERT_EQ(table->CountRows(), before.names.size());
    for (uint32_t row = 1; row <= table->CountRows(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table->ItemAt(row)->name, before.names[row - 1]);
        EXPECT_EQ(table->ItemAt(row)->visible, before.visible[row - 1]);
    }
    dialog->Show();
    // Cell {2, 1} is row 2, column 1; only the second layer's flag should flip, and row 1 is
    // checked to stay as it was.
    backend.Click(HeadlessBackend::CellCenter(*table, {2, 1}));
    backend.RunPending();
    EXPECT_EQ(table->ItemAt(2)->visible, !before.visible[1]);
    EXPECT_EQ(table->ItemAt(1)->visible, before.visible[0]);
    STableCell selected;
    EXPECT_FALSE(table->GetSelectedCell(selected)) << "a clicked row is not left selected";
    EXPECT_EQ(Layers().visible, before.visible) << "the layers change only on OK";
    // Only this call writes the table's flags into the design, so the design is checked both
    // before it, unchanged, and after it, with row 2 flipped.
    table->ChangeLayers();
    std::vector<bool> expected = before.visible;
    expected[1] = !expected[1];
    EXPECT_EQ(Layers().visible, expected);
    delete dialog;
}

TEST_F(ViewWindowsTest, ALongLayerNameIsCutAt33BytesBetweenCharacters) {
    LayerReference layer = design->CurrentLayerReference();
    struct Case {
        const char* name;
        std::string layerName;
        std::string shown;
    };
    // 31 bytes of 'n' plus this three-byte character make 34 bytes; the character would straddle
    // byte 33, so the whole character is dropped and the shown name stops at 31 bytes.
    const std::string euro = "\xE2\x82\xAC";
    const Case cases[] = {
        {"40 bytes", std::string(40, 'n'), std::string(33, 'n')},
        {"a character across byte 33", std::string(31, 'n') + euro, std::string(31, 'n')},
        {"short", "Top", "Top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.SetName(c.layerName);
        EXPECT_EQ(LayersVisibleItem(layer).name, c.shown);
    }
}

TEST_F(ViewWindowsTest, TheBulletAndTheNameAreDrawnInTheLayersPathColour) {
    // Drawing then lands in a PixelBackingStore whose image the test can read pixel by pixel.
    InstallPixelBackingStores();
    LWindow* dialog = LWindow::CreateWindow(kLayersDialog, view);
    auto* table = dynamic_cast<LayersVisibleTable*>(dialog->FindPaneByID(kLayersTable));
    ASSERT_NE(table, nullptr);
    LayerReference first = design->CurrentLayerReference();
    // RGBColor channels are 16-bit, so 0xFFFF red is expected to appear as the 8-bit pixel
    // OpaquePixel(0xFF, 0, 0) checked below.
    const RGBColor red{0xFFFF, 0, 0};
    first.SetTraceColor(red);
    first.SetVisible(true);
    // The same layer is added twice, once always visible and once not, so two rows differ only in
    // that flag.
    table->AddToList(first);
    first.SetVisible(false);
    table->AddToList(first);
    dialog->Show();
    dialog->UpdatePort();
    auto* store = dynamic_cast<PixelBackingStore*>(&dialog->GetBackingStore());
    ASSERT_NE(store, nullptr);
    // Pixels of exactly the path colour in a band of a row, from `left` to `right` pixels.
    const auto redPixels = [&](uint32_t row, int32_t left, int32_t right) {
        Rect cell;
        table->GetLocalCellRect({row, 1}, cell);
        int count = 0;
        for (int32_t v = cell.top; v < cell.bottom; ++v) {
            for (int32_t h = cell.left + left; h < cell.left + right; ++h) {
                count += store->Image().GetPixel(h, v) == OpaquePixel(0xFF, 0, 0) ? 1 : 0;
            }
        }
        return count;
    };
    // Columns 0 to 24 of a row hold the bullet and 25 to 100 the name: only the always-visible row
    // has red bullet pixels, while both names are drawn in red.
    EXPECT_GT(redPixels(1, 0, 24), 0) << "the bullet of an always-visible layer";
    EXPECT_EQ(redPixels(2, 0, 24), 0) << "no bullet";
    EXPECT_GT(redPixels(1, 25, 100), 0) << "the name";
    EXPECT_GT(redPixels(2, 25, 100), 0);
    delete dialog;
}

TEST_F(ViewWindowsTest, TheLayersCommandChangesTheLayersOnlyOnOk) {
    EXPECT_TRUE(Enabled(1005));
    const LayerRows before = Layers();
    window->UpdatePort();
    // Clicks rows 1 and 2 and then cancels; the design's layers stay as they were and the window
    // is not marked for redraw.
    backend.AnswerDialog(kLayersDialog)
        .ClickCell(kLayersTable, 1)
        .ClickCell(kLayersTable, 2)
        .Press(msg_Cancel);
    EXPECT_TRUE(Obey(1005));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_EQ(Layers().visible, before.visible);
    EXPECT_FALSE(window->NeedsUpdate());

    // Row 1 is clicked twice and so ends as it began, leaving only row 2 flipped, which is why
    // expected toggles just index 1.
    backend.AnswerDialog(kLayersDialog)
        .ClickCell(kLayersTable, 1)
        .ClickCell(kLayersTable, 2)
        .ClickCell(kLayersTable, 1)
        .Press(msg_OK);
    EXPECT_TRUE(Obey(1005));
    std::vector<bool> expected = before.visible;
    expected[1] = !expected[1];
    EXPECT_EQ(Layers().visible, expected);
    EXPECT_TRUE(window->NeedsUpdate());
    // The change shows in NeedsUpdate but not in IsModified, so OK redraws the window without
    // dirtying the document.
    EXPECT_FALSE(document->IsModified()) << "visibility is the view's setting";
}

// ---- The add-part and command dialogs ----

TEST_F(ViewWindowsTest, AddPartPutsANewPartOfTheChosenTypeAtTheViewsCentre) {
    // The 'HIDDEN type exists in the library, so its absence from the list at the check below
    // comes from the dialog's filtering of apostrophe names.
    ASSERT_NE(design->LibraryType("'HIDDEN"), nullptr);
    EXPECT_TRUE(Enabled(1010));
    struct Case {
        const char* name;
        const char* typed;
        bool choose;
        bool pruneFirst;
        const char* madeName; // null: nothing made
    };
    // The blank name "  " is expected to give PART1, the first free PARTn in kBoard; in the last
    // case the selected type has gone before OK is pressed, and nothing is made.
    const Case cases[] = {
        {"a name typed", "Q9", true, false, "Q9"},
        {"a blank name gets the next free PARTn", "  ", true, false, "PART1"},
        {"no type chosen: nothing", "Q10", false, false, nullptr},
        {"the type left the library meanwhile: nothing", "Q11", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Obey(1010));
        LDialogBox* dialog = ShownDialog("Add Part");
        ASSERT_NE(dialog, nullptr);
        auto* list = dynamic_cast<PartListTable*>(dialog->FindPaneByID(kAddPartList));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Names(*list), std::vector<std::string>{"R0805"}) << "no apostrophe types";
        dialog->FindPaneByID(kNameField)->SetDescriptor(c.typed);
        if (c.choose) {
            list->SelectCell({1, 1});
        }
        // A fake template is listed as row 2 and selected, then all fake templates are dumped, so
        // OK finds its selected part gone.
        if (c.pruneFirst) {
            Part* doomed = Part::FakeTemplate("DOOMED");
            list->AddToList(*doomed);
            list->SelectCell({2, 1});
            Part::DumpFakeTemplates();
        }
        const size_t partsBefore = design->AllParts().size();
        window->UpdatePort();
        // Clearing the record just before OK means DrawnArea afterwards holds only what pressing
        // OK caused to be drawn.
        backend.NativeFor(*window)->ClearDrawn();
        backend.ClickPane(*dialog->FindPaneByID(msg_OK));
        backend.RunPending();
        EXPECT_EQ(ShownDialog("Add Part"), nullptr) << "the dialog goes";
        if (c.madeName == nullptr) {
            EXPECT_EQ(design->AllParts().size(), partsBefore);
            continue;
        }
        Part* made = design->GetNamedPart(c.madeName);
        ASSERT_NE(made, nullptr);
        Rect frame;
        view->CalcPortFrameRect(frame);
        const Rect revealed = view->CalcRevealedRect();
        // The expected centre is the revealed rectangle's top-left plus half the port frame's
        // width and height, turned back into board coordinates with InvPixelX and InvPixelY.
        const Peg centre(view->InvPixelX(revealed.left + frame.Width() / 2),
                         view->InvPixelY(revealed.top + frame.Height() / 2));
        EXPECT_EQ(made->Origin(), centre);
        const Rect drawn = backend.NativeFor(*window)->DrawnArea();
        // The intersection equals the revealed rectangle only when the drawn area covers all of
        // it.
        EXPECT_EQ(drawn.Intersect(revealed), revealed) << "the view is redrawn with the part";
    }
}

TEST_F(ViewWindowsTest, TheCommandDialogRunsALayerReportWhateverTheCase) {
    view->SetupCommandDialog();
    LDialogBox* dialog = ShownDialog("Command");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->FindPaneByID(kCommandField)->GetDescriptor(), "Command");
    // Lower-case text is typed on purpose: the command still runs, and the report it produces
    // leaves diagnostics text.
    dialog->FindPaneByID(kCommandField)->SetDescriptor("reportpegs");
    CapturedDiagnostics diagnostics;
    backend.ClickPane(*dialog->FindPaneByID(msg_OK));
    backend.RunPending();
    EXPECT_EQ(ShownDialog("Command"), nullptr);
    EXPECT_FALSE(diagnostics.Text().empty());

    view->SetupCommandDialog();
    dialog = ShownDialog("Command");
    ASSERT_NE(dialog, nullptr);
    // Plain "report" with nothing after it is expected to write no diagnostics at all, in contrast
    // to the first run.
    dialog->FindPaneByID(kCommandField)->SetDescriptor("report");
    CapturedDiagnostics nothing;
    backend.ClickPane(*dialog->FindPaneByID(msg_OK));
    backend.RunPending();
    EXPECT_TRUE(nothing.Text().empty());
}

// ---- The deferred-parts window ----

TEST_F(ViewWindowsTest, TheDeferredWindowFollowsDefersAndWaitsWhileHidden) {
    // Deferring before the window exists creates nothing; the list is only made by command 1017.
    Defer("R2");
    EXPECT_EQ(view->DeferredList(), nullptr);
    ASSERT_TRUE(Obey(1017));
    DeferredListTable* list = view->DeferredList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->MyView(), view);
    EXPECT_EQ(Names(*list), std::vector<std::string>{"R2"});
    Defer("R1");
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"R2", "R1"})) << "a defer refreshes it";

    // Closing only hides it; hidden, it is not refilled.
    LWindow* deferredWindow = list->GetWindow();
    // AttemptClose keeps the table alive and owned by the view, so the view's pointer stays the
    // same and only visibility changes.
    deferredWindow->AttemptClose();
    ASSERT_EQ(view->DeferredList(), list);
    EXPECT_FALSE(deferredWindow->IsVisible());
    // R3 is deferred while the window is hidden, and the list keeps its two rows until command
    // 1017 shows the window again and refills it in deferral order.
    Defer("R3");
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"R2", "R1"}));
    ASSERT_TRUE(Obey(1017));
    EXPECT_EQ(view->DeferredList(), list) << "the same window again";
    EXPECT_TRUE(deferredWindow->IsVisible());
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"R2", "R1", "R3"}));
}

TEST_F(ViewWindowsTest, ARowDraggedOntoTheBoardPlacesItsPartAndUndoListsItAgain) {
    Defer("R2");
    Defer("R1");
    ASSERT_TRUE(Obey(1017));
    DeferredListTable* list = view->DeferredList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Names(*list), (std::vector<std::string>{"R2", "R1"}));

    // Row 1 holds R2; dropping it on the board takes R2 out of the design's deferred list and
    // removes its row.
    backend.Drag(HeadlessBackend::CellCenter(*list, {1, 1}), Global(Mils(1000, 1500)));
    backend.RunPending();
    Part& r2 = Named("R2");
    EXPECT_FALSE(design->InDeferredList(&r2));
    EXPECT_EQ(Names(*list), std::vector<std::string>{"R1"}) << "its row goes";

    // Undo puts R2 back into the deferred list, and the refreshed table shows it in its former
    // first place.
    Obey(cmd_Undo);
    EXPECT_TRUE(design->InDeferredList(&r2));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"R2", "R1"})) << "listed again";

    // A row whose part was placed meanwhile drags nothing.
    design->PlacePart(&r2);
    const Peg at = r2.Origin();
    const std::size_t placed = design->AllParts().size();
    backend.Drag(HeadlessBackend::CellCenter(*list, {1, 1}), Global(Mils(2000, 1500)));
    backend.RunPending();
    EXPECT_EQ(r2.Origin(), at);
    EXPECT_EQ(design->AllParts().size(), placed);
}

TEST_F(ViewWindowsTest, ClosingTheDesignDeletesTheDeferredWindow) {
    ASSERT_TRUE(Obey(1017));
    LWindow* deferredWindow = view->DeferredList()->GetWindow();
    // A reference to the desktop's own window list, so the check after Close reads the list as it
    // is then, not a copy made before.
    const auto& windows = UDesktop::GetWindows();
    ASSERT_NE(std::find(windows.begin(), windows.end(), deferredWindow), windows.end());
    document->Close();
    document = nullptr;
    // Close deletes the deferred window along with the design's window, even though closing the
    // deferred window by itself only hides it.
    EXPECT_EQ(std::find(windows.begin(), windows.end(), deferredWindow), windows.end());
}

} // namespace
