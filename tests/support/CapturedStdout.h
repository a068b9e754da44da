// Captures the process's standard output from construction until Text() (or destruction, when a
// failed assertion left early), so that a failing test does not leave the capture running.
#pragma once

#include <gtest/gtest.h>

#include <string>

class CapturedStdout {
public:
    CapturedStdout() { testing::internal::CaptureStdout(); }
    ~CapturedStdout() {
        if (capturing_) {
            testing::internal::GetCapturedStdout();
        }
    }
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

    // Ends the capture and returns what was written; empty when called again.
    std::string Text() {
        if (!capturing_) {
            return {};
        }
        capturing_ = false;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool capturing_ = true;
};
