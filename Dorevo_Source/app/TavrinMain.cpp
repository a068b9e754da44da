// The program's entry point: connects to the display, starts the application through the
// framework, and runs it until its last window closes.
#include "app/CScrollWheelHandler.h"
#include "app/EventErrors.h"
#include "tools/CToolBox.h"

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
#include <memory>
#include <string>

namespace {

// The board view's place in the design window: empty (white) until the board view's class is
// registered in its place.
class EmptyBoard : public LPane {
public:
    explicit EmptyBoard(LStream* stream) : LPane(stream) {}

protected:
    void DrawSelf() override {
        if (PixelPort* port = FocusedPixelPort()) {
            port->RGBBackColor({0xFFFF, 0xFFFF, 0xFFFF});
            Rect frame;
            CalcPortFrameRect(frame);
            port->EraseRect(frame);
        }
    }
};

// The application as far as it is built: it opens one design window at start-up and quits when
// the last window has closed. The application class of the start-up code takes its place.
class TavrinApplication : public LDocApplication, public LPeriodical {
public:
    TavrinApplication() : LDocApplication("Tavrin PCB") {
        UControlRegistry::RegisterClasses();
        CToolBox::RegisterClasses();
        // The design window's panes whose own classes are not built yet stand in as the
        // framework's plain panes and controls.
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<EmptyBoard>(FourCC("VTav"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
    }

protected:
    void StartUp() override {
        LWindow::CreateWindow(128, this);
        StartRepeating();
    }

    void SpendTime(const EventRecord&) override {
        if (UDesktop::GetWindows().empty()) {
            StopRepeating();
            DoQuit();
        }
    }

private:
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
