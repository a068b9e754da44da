// A GoogleTest fixture for the framework on a real display through the GTK backend (run under
// Xvfb): the backend opened, the controls' classes registered, an application with its menu bar,
// the test's own X connection for input and the screen's pixels, and the framework's event loop
// run until a condition holds.
#pragma once

#include "support/XTestClient.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/framework/URegistrar.h"
#include "platform/gtk/GtkBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace xclient {

class GtkDisplayTest : public ::testing::Test {
protected:
    GtkDisplayTest() {
        int argc = 1;
        static char name[] = "tavrin_display_tests";
        static char* arguments[] = {name, nullptr};
        char** argv = arguments;
        std::string error;
        backend = GtkBackend::Open(argc, argv, error);
        UControlRegistry::RegisterClasses();
        app = std::make_unique<LDocApplication>("Test");
        app->MakeMenuBar();
    }
    ~GtkDisplayTest() override {
        app.reset();
        URegistrar::DisposeClassTable();
        backend.reset();
    }

    void SetUp() override {
        ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";
        ASSERT_TRUE(screen.Ready()) << screen.Problem();
    }

    // Runs the framework's event loop until the condition holds; false after the time is up.
    bool RunUntil(const std::function<bool()>& condition,
                  std::chrono::seconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            UEventDispatcher::ProcessNextEvent(EventWait::NoWait);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Runs the event loop for the time.
    void RunFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        RunUntil([&] { return std::chrono::steady_clock::now() > end; });
    }

    // The test's own connection, opened before the backend's.
    XScreen screen{XScreen::OnFailure::Report};
    std::unique_ptr<GtkBackend> backend;
    std::unique_ptr<LDocApplication> app;
};

} // namespace xclient
