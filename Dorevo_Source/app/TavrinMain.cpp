// The program's entry point: connects to the display, clears the clipboard's offer, runs the
// application (the start-up script, then the design files named on the command line or one
// untitled design) until it quits or its last window closes, and tears everything down in order.
#include "app/CPPTavrinApp.h"
#include "app/EventErrors.h"
#include "app/ShutDown.h"

#include "platform/core/Clipboard.h"
#include "platform/core/LaunchTimes.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/UDesktop.h"
#include "platform/gtk/GtkBackend.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The application of the program: without a window there is no menu bar left to work with, so
// it quits when its last window has closed.
class TavrinProgram : public CPPTavrinApp, public LPeriodical {
protected:
    void StartUp() override {
        CPPTavrinApp::StartUp();
        // A look four times a second: the program sleeps in between.
        StartRepeating(0.25);
    }

    void SpendTime(const EventRecord&) override {
        if (UDesktop::GetWindows().empty()) {
            StopRepeating();
            DoQuit();
        }
    }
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
    // The launch is timed from here.
    LaunchTimes::Program();
    std::string error;
    std::unique_ptr<GtkBackend> backend = GtkBackend::Open(argc, argv, error);
    if (backend == nullptr) {
        std::fprintf(stderr, "Tavrin PCB: %s.\n", error.c_str());
        return 1;
    }
    int status = 0;
    std::unique_ptr<TavrinProgram> application;
    try {
        // Hides another program's offer on the clipboard; it wipes nothing.
        platform::Clipboard::Current().Clear();
        // An error that ends one event is shown in an alert, and the program goes on.
        InstallEventErrorHandler();
        application = std::make_unique<TavrinProgram>();
        application->SetStartUpFiles(NamedFiles(argc, argv));
        application->Run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Tavrin PCB: %s\n", failure.what());
        status = 1;
    }
    ShutDownProgram(std::move(application));
    // The drawing caches stay: GTK shares Cairo's and still holds them at exit.
    backend.reset();
    return status;
}
