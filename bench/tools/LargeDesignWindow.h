// The design window's layout (board view and palette, headless) over the large design, for the
// benchmarks of the tools.
#pragma once

#include "../design/LargeDesign.h"

#include "design/Design.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

namespace largedesign {

// A headless session with the design window (board view 1002, palette 1003) over a large design
// built with the counts, shown and in front. The design, its shared state and the window go with
// it.
class LargeDesignWindow {
public:
    explicit LargeDesignWindow(const Counts& counts) {
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        CToolBox::RegisterClasses();
        window_ = LWindow::CreateWindow(128, &app_);
        view_ = dynamic_cast<CTavrinView*>(window_->FindPaneByID(1002));
        palette_ = dynamic_cast<CToolBox*>(window_->FindPaneByID(1003));
        view_->SetDesign(design_);
        view_->SetToolBox(palette_);
        palette_->SetView(view_);
        built_ = Build(design_, *view_, counts);
        window_->Show();
        window_->Select();
    }
    ~LargeDesignWindow() {
        delete window_;
        design_.DumpDesign();
        ReleaseShared();
    }
    LargeDesignWindow(const LargeDesignWindow&) = delete;
    LargeDesignWindow& operator=(const LargeDesignWindow&) = delete;

    LDocApplication& App() { return app_; }
    HeadlessBackend& Backend() { return session_.Backend(); }
    Design& TheDesign() { return design_; }
    CTavrinView& View() { return *view_; }
    CToolBox& Palette() { return *palette_; }
    const Built& WhatWasBuilt() const { return built_; }

private:
    HeadlessSession session_;
    LDocApplication app_{"Bench"};
    Design design_;
    LWindow* window_ = nullptr;
    CTavrinView* view_ = nullptr;
    CToolBox* palette_ = nullptr;
    Built built_;
};

} // namespace largedesign
