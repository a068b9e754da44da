// The program's entry point: connects to the display, starts the application, opens the design
// files named on the command line (or one untitled design), and runs until its last window closes.
#include "app/CPPTavrinApp.h"
#include "app/CScrollWheelHandler.h"
#include "app/CWindowMenu.h"
#include "app/EventErrors.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/core/Clipboard.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/URegistrar.h"
#include "platform/gtk/GtkBackend.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The application of the program, with its Window menu: without a window there is no menu bar
// left to work with, so it quits when its last window has closed.
class TavrinProgram : public CPPTavrinApp, public LPeriodical {
public:
    TavrinProgram() {
        UControlRegistry::RegisterClasses();
        CTavrinWindow::RegisterClasses();
        RegisterOptionDialogClasses();
    }
    // The documents go while the menu bar that holds the Window menu is still there.
    ~TavrinProgram() override {
        while (!GetSubCommanders().empty()) {
            delete GetSubCommanders().back();
        }
        gWindowMenu = nullptr;
    }
    TavrinProgram(const TavrinProgram&) = delete;
    TavrinProgram& operator=(const TavrinProgram&) = delete;

protected:
    void MakeMenuBar() override {
        CPPTavrinApp::MakeMenuBar();
        InstallWindowMenu(*this);
    }

    void StartUp() override {
        CPPTavrinApp::StartUp();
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

// The files named on the command line (what GTK left of it), as absolute paths.
std::vector<std::filesystem::path> NamedFiles(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int index = 1; index < argc; ++index) {
        std::error_code error;
        std::filesystem::path file = std::filesystem::absolute(argv[index], error);
        files.push_back(error ? std::filesystem::path(argv[index]) : file);
    }
    return files;
}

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
        TavrinProgram application;
        application.SetStartUpFiles(NamedFiles(argc, argv));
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
