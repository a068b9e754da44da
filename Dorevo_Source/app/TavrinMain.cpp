// The program's entry point: connects to the display, starts the application through the
// framework, and runs it until its last window closes.
#include "app/CScrollWheelHandler.h"
#include "app/CWindowMenu.h"
#include "app/EventErrors.h"
#include "design/Design.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"

#include "platform/core/Clipboard.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/URegistrar.h"
#include "platform/gtk/GtkBackend.h"

#include <cstdio>
#include <exception>
#include <list>
#include <memory>
#include <string>

namespace {

// One design window with an empty design of its own, wired as a document wires its window: the
// palette and the design go to the view, and the view gets the keyboard when the window comes
// to the front. The keeper is the window's super commander and owns the design, which outlives
// the window; the application owns the keeper as its sub-commander.
class DesignWindowKeeper : public LCommander {
public:
    explicit DesignWindowKeeper(LCommander* super) : LCommander(super) {
        window_ = dynamic_cast<CTavrinWindow*>(LWindow::CreateWindow(128, this));
        CTavrinView* view = window_ != nullptr ? window_->MyView() : nullptr;
        if (view == nullptr) {
            return;
        }
        view->SetToolBox(window_->MyToolBox());
        view->SetDesign(design_);
        window_->SetLatentSub(view);
        window_->Show();
        window_->Select();
        // The window came up active as it was built, before the view was its latent sub.
        LCommander::SwitchTarget(view);
        window_->UpdateLayerIndicator();
        if (gWindowMenu != nullptr) {
            gWindowMenu->InsertWindow(window_);
        }
    }

    // The window leaves the Window menu, and goes before the design it shows.
    ~DesignWindowKeeper() override {
        Unlist();
        while (!GetSubCommanders().empty()) {
            delete GetSubCommanders().back();
        }
    }
    DesignWindowKeeper(const DesignWindowKeeper&) = delete;
    DesignWindowKeeper& operator=(const DesignWindowKeeper&) = delete;

    // True once the window has closed.
    bool Closed() const { return GetSubCommanders().empty(); }

    // The window closing leaves the Window menu first.
    bool AllowSubRemoval(LCommander* sub) override {
        if (sub == window_) {
            Unlist();
        }
        return LCommander::AllowSubRemoval(sub);
    }

private:
    void Unlist() {
        if (gWindowMenu != nullptr && window_ != nullptr) {
            gWindowMenu->RemoveWindow(window_);
        }
    }

    Design design_;
    CTavrinWindow* window_ = nullptr;
};

// The application as far as it is built: it opens one design window at start-up and quits when
// the last window has closed. The application class of the start-up code takes its place.
class TavrinApplication : public LDocApplication, public LPeriodical {
public:
    TavrinApplication() : LDocApplication("Tavrin PCB") {
        UControlRegistry::RegisterClasses();
        CTavrinWindow::RegisterClasses();
    }
    // The design windows go while the menu bar that holds the Window menu is still there.
    ~TavrinApplication() override {
        for (DesignWindowKeeper* keeper : designs_) {
            delete keeper;
        }
        designs_.clear();
        gWindowMenu = nullptr;
    }
    TavrinApplication(const TavrinApplication&) = delete;
    TavrinApplication& operator=(const TavrinApplication&) = delete;

protected:
    void MakeMenuBar() override {
        LDocApplication::MakeMenuBar();
        InstallWindowMenu(*this);
    }

    void StartUp() override {
        designs_.push_back(new DesignWindowKeeper(this));
        StartRepeating();
    }

    void SpendTime(const EventRecord&) override {
        designs_.remove_if([](DesignWindowKeeper* keeper) {
            if (!keeper->Closed()) {
                return false;
            }
            delete keeper;
            return true;
        });
        if (UDesktop::GetWindows().empty()) {
            StopRepeating();
            DoQuit();
        }
    }

private:
    // Not owned: the keepers are sub-commanders of the application.
    std::list<DesignWindowKeeper*> designs_;
    // The wheel scrolls the view under the pointer in the front window, one scroll unit a step.
    CScrollWheelHandler wheel_{false, 1};
};

} // namespace

int main(int argc, char** argv) {
    std::string error;
    std::unique_ptr<GtkBackend> backend = GtkBackend::Open(argc, argv, error);
    if (backend == nullptr) {
        std::fprintf(stderr, "Tavrin PCB: %s.\n", error.c_str());
        return 1;
    }
    int status = 0;
    try {
        platform::Clipboard::Current().Clear();
        // An error that ends one event is shown in an alert, and the program goes on.
        InstallEventErrorHandler();
        TavrinApplication application;
        application.Run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Tavrin PCB: %s\n", failure.what());
        status = 1;
    }
    LPeriodical::DeleteIdlerAndRepeaterQueues();
    URegistrar::DisposeClassTable();
    // The drawing caches stay: GTK shares Cairo's and still holds them at exit.
    backend.reset();
    return status;
}
