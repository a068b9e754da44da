// Test support for the tool palette: the design window's layout built with the real palette and
// board view over a copper board, and a tool that records what the palette asks of it.
#pragma once

#include "support/RecordFixture.h"

#include "tools/CToolBox.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace palettetest {

// A tool that records the palette's calls ("Select", "Apply", "SetupOptions" ...) and runs the
// edit it is given on a click and on an options answer.
class RecordingTool : public Tools {
public:
    RecordingTool(CToolBox& palette, int16_t buttonID, int16_t dialogID, int16_t redoIndex)
        : Tools(palette), buttonID_(buttonID), dialogID_(dialogID), redoIndex_(redoIndex) {
        ++alive;
    }
    ~RecordingTool() override { --alive; }

    void Apply(CTavrinView& view, const SMouseDownEvent&) override {
        calls.push_back("Apply");
        appliedView = &view;
        if (edit) {
            edit();
        }
        if (cancelDrag) {
            ReportCancel();
        }
    }
    void Select() override {
        calls.push_back("Select");
        Tools::Select();
    }
    void Unselect() override {
        calls.push_back("Unselect");
        Tools::Unselect();
    }
    void Reset() override { calls.push_back("Reset"); }
    void SetupOptions(LCommander* commander) override {
        calls.push_back("SetupOptions");
        optionsCommander = commander;
        if (makeDialog) {
            KeepOptionsDialog(makeDialog(commander));
        }
    }
    void HandleOptions(SDialogResponse*) override {
        calls.push_back("HandleOptions");
        if (edit) {
            edit();
        }
    }
    void AdjustMouseSelf(Point, const EventRecord&, RgnHandle) override {
        calls.push_back("AdjustMouseSelf");
    }
    int16_t DialogID() const override { return dialogID_; }
    int16_t ButtonID() const override { return buttonID_; }
    int16_t RedoIndex() const override { return redoIndex_; }

    int Count(const std::string& call) const {
        int count = 0;
        for (const std::string& made : calls) {
            count += made == call ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> calls;
    std::function<void()> edit;
    // The click's drag ends cancelled by the user, after the edit.
    bool cancelDrag = false;
    std::function<LWindow*(LCommander*)> makeDialog;
    LCommander* optionsCommander = nullptr;
    CTavrinView* appliedView = nullptr;
    static inline int alive = 0;

private:
    int16_t buttonID_;
    int16_t dialogID_;
    int16_t redoIndex_;
};

// The design window's layout with the palette and a board view over the fixture's copper
// board, linked as the design window links them; the window is in front and active.
class PaletteTest : public recordtest::RecordTest {
protected:
    static constexpr ResIDT kDesignWindow = 128;
    static constexpr ResIDT kEditMenu = 130;

    void SetUp() override {
        RecordTest::SetUp();
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        CToolBox::RegisterClasses();
        app.MakeMenuBar();
        window = LWindow::CreateWindow(kDesignWindow, &app);
        view = dynamic_cast<CTavrinView*>(window->FindPaneByID(1002));
        palette = dynamic_cast<CToolBox*>(window->FindPaneByID(1003));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(palette, nullptr);
        view->SetDesign(TheDesign());
        view->SetToolBox(palette);
        palette->SetView(view);
        window->Show();
        window->Select();
        LCommander::SwitchTarget(view);
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        RecordTest::TearDown();
    }

    // Gives the palette a recording tool in place of the tool of `buttonID`.
    RecordingTool& Record(int16_t buttonID, int16_t dialogID = 0, int16_t redoIndex = 2) {
        auto tool = std::make_unique<RecordingTool>(*palette, buttonID, dialogID, redoIndex);
        RecordingTool& recording = *tool;
        palette->ReplaceTool(buttonID, std::move(tool));
        return recording;
    }
    LPane& Pane(PaneIDT id) { return *window->FindPaneByID(id); }
    std::string Message() { return Pane(CToolBox::kCommandLineID).GetDescriptor(); }
    // The global point at the middle of a pane's frame, shown or not.
    Point Middle(PaneIDT id) {
        Rect frame;
        Pane(id).CalcPortFrameRect(frame);
        return HeadlessBackend::GlobalPoint(
            Pane(id), {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
    }
    // An idle pass with the pointer at a global point.
    EventRecord IdleAt(Point global) {
        EventRecord event;
        event.where = global;
        return event;
    }
    std::string UndoItemText() {
        LMenuBar::GetCurrentMenuBar()->UpdateMenus();
        LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(kEditMenu);
        return edit->GetItemText(edit->IndexFromCommand(cmd_Undo));
    }
    void ChooseUndo() { ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kEditMenu, 1)); }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    LWindow* window = nullptr;
    CTavrinView* view = nullptr;
    CToolBox* palette = nullptr;
};

} // namespace palettetest
