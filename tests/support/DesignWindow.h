// Test support for drags on the board: a design read from design text and shown in the design
// window's layout (board view and palette, headless), with board points turned into the global
// points that injected mouse events carry, and the window's backing store to look at.
#pragma once

#include "support/CopperFixture.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/BigRect.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/TextPart.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace windowtest {

constexpr int32_t kMil = 2540;

inline Peg Mils(int32_t x, int32_t y) {
    return Peg(x * kMil, y * kMil);
}

// The design window's layout (board view 1002, palette 1003) over a design of its own, in front
// and active. No copper, part, net or undo record is left once a test is over.
class DesignWindowTest : public CopperTest {
protected:
    static constexpr ResIDT kDesignWindow = 128;
    static constexpr ResIDT kEditMenu = 130;

    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
        TextPart::reportNotInLib = false;
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        CToolBox::RegisterClasses();
        // Windows draw into pixels, so that drawing and the overlay can be looked at.
        InstallPixelBackingStores();
        app.MakeMenuBar();
        window = LWindow::CreateWindow(kDesignWindow, &app);
        view = dynamic_cast<CTavrinView*>(window->FindPaneByID(1002));
        palette = dynamic_cast<CToolBox*>(window->FindPaneByID(1003));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(palette, nullptr);
        design = std::make_unique<Design>();
        view->SetDesign(*design);
        view->SetToolBox(palette);
        palette->SetView(view);
        window->Show();
        window->Select();
        LCommander::SwitchTarget(view);
    }
    void TearDown() override {
        DoOp::FlushAll();
        delete window;
        window = nullptr;
        SetBackingStoreFactory(nullptr);
        design.reset();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    // Reads design text into the design (the undo log made final) and shows `area` (mils: left,
    // bottom, right, top) in the view.
    void Open(const std::string& text, const BigRect& areaMils) {
        CStringToken token(text.c_str());
        design->Read(token, *view);
        DoOp::FlushAll();
        BigRect area;
        area.left = areaMils.left * kMil;
        area.right = areaMils.right * kMil;
        area.top = areaMils.top * kMil;
        area.bottom = areaMils.bottom * kMil;
        view->ZoomTo(area);
        backend.RunPending();
    }
    static BigRect Area(int32_t left, int32_t bottom, int32_t right, int32_t top) {
        BigRect area;
        area.left = left;
        area.bottom = bottom;
        area.right = right;
        area.top = top;
        return area;
    }

    // The port pixel and the global point of a board point.
    Point PortPixel(const Peg& point) const {
        return {view->PixelX(point.X()), view->PixelY(point.Y())};
    }
    Point Global(const Peg& point) const {
        return HeadlessBackend::GlobalPoint(*view, PortPixel(point));
    }
    Point GlobalOfPort(Point port) const { return HeadlessBackend::GlobalPoint(*view, port); }
    // The board point under a port pixel.
    Peg BoardAt(Point port) const {
        Peg point;
        view->InvPixel(port, point);
        return point;
    }
    // Makes the palette's tool of that button current.
    void Choose(PaneIDT buttonID) { palette->HandleSelect(buttonID); }

    // The palette's message line.
    std::string MessageLine() {
        auto* field = dynamic_cast<LEditField*>(window->FindPaneByID(CToolBox::kCommandLineID));
        return field != nullptr ? field->GetDescriptor() : "?";
    }
    std::string Written() {
        StringSave out;
        design->Write(out);
        return out.Text();
    }
    std::vector<uint32_t> WindowPixels() {
        auto* store = dynamic_cast<PixelBackingStore*>(&window->GetBackingStore());
        return store != nullptr ? store->Image().Snapshot() : std::vector<uint32_t>{};
    }
    std::string UndoItemText() {
        LMenuBar::GetCurrentMenuBar()->UpdateMenus();
        LMenu* edit = LMenuBar::GetCurrentMenuBar()->FetchMenu(kEditMenu);
        return edit->GetItemText(edit->IndexFromCommand(cmd_Undo));
    }
    void ChooseUndo() { ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kEditMenu, 1)); }
    void ChooseRedo() { ASSERT_TRUE(UEventDispatcher::ChooseMenuItem(kEditMenu, 1)); }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    LWindow* window = nullptr;
    CTavrinView* view = nullptr;
    CToolBox* palette = nullptr;
    std::unique_ptr<Design> design;
};

} // namespace windowtest
