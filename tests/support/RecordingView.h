// Test support for what the model draws on the board view: a view whose primitives record their
// calls, in order with what its recording context saw between them.
#pragma once

#include "support/CallLine.h"
#include "support/ViewTestSupport.h"

#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <algorithm>
#include <initializer_list>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace viewtest {

// The port a recording view draws on, made before the view and gone after it.
struct RecordingPort {
    PixelImage image{400, 300};
    PixelPort port{image};
};

// A board view (100 dots a pixel) with a recording context open for its whole life, whose virtual
// primitives record each call as a line (calltest::Call: the name, then the arguments in order,
// points as two numbers, an outline as its eight corners) instead of drawing. Log() gives those
// lines merged in order with the context's records made between the calls (saved states, colours,
// everything the non-virtual set-up calls draw), so a test sees what surrounds each primitive. A
// test that ends the context sees no context records after that.
class RecordingView : private RecordingPort, public TestView {
public:
    RecordingView() {
        SetZoom(100);
        SetPort(&port);
        SetDorevoFactory(RecordingFactory());
        EnterDorevo(1.0);
        seen_ = Recording(*this).Records().size();
    }

    // Every call and context record since the view was made (or since ClearLog).
    const std::vector<std::string>& Log() {
        TakeContextRecords();
        return log_;
    }
    void ClearLog() {
        TakeContextRecords();
        log_.clear();
    }
    // The lines of the named primitives alone, in order, for tests that look at what is drawn and
    // not at the set-up around it.
    std::vector<std::string> Calls(std::initializer_list<std::string_view> ops) {
        std::vector<std::string> calls;
        for (const std::string& line : Log()) {
            const std::string_view name = std::string_view(line).substr(0, line.find(' '));
            if (std::find(ops.begin(), ops.end(), name) != ops.end()) {
                calls.push_back(line);
            }
        }
        return calls;
    }

    // The part preview's forms of the overridden names stay as the view has them.
    using TestView::DrawCenterRectangle;
    using TestView::DrawCircle;
    using TestView::DrawOutline;
    using TestView::DrawOval;

    void DrawFlood() override { Note(calltest::Call("DrawFlood")); }
    void DrawCircle(const Peg& centre, int diameter, int flags, float alpha) override {
        Note(calltest::Call("DrawCircle", centre, diameter, flags, alpha));
    }
    void DrawOval(const Peg& centre, int width, int height, double angle, int flags,
                  float alpha) override {
        Note(calltest::Call("DrawOval", centre, width, height, angle, flags, alpha));
    }
    void DrawCenterRectangle(const Peg& centre, int width, int height, double angle, int flags,
                             float alpha) override {
        Note(calltest::Call("DrawCenterRectangle", centre, width, height, angle, flags, alpha));
    }
    void DrawFatLine(const Peg& a, const Peg& b, int width) override {
        Note(calltest::Call("DrawFatLine", a, b, width));
    }
    void DrawFatterLine(const Peg& a, const Peg& b, int width) override {
        Note(calltest::Call("DrawFatterLine", a, b, width));
    }
    void DrawFatOutline(const Peg& a, const Peg& b, int width) override {
        Note(calltest::Call("DrawFatOutline", a, b, width));
    }
    void DrawHole(const Peg& centre, int diameter, bool plated) override {
        Note(calltest::Call("DrawHole", centre, diameter, plated));
    }
    void DrawPartialFlood(const std::list<Peg>& outline) override {
        Note(calltest::Call("DrawPartialFlood", outline));
    }
    void DrawLine(const Peg& a, const Peg& b) override { Note(calltest::Call("DrawLine", a, b)); }
    void DrawOutline(const Peg& centre, const Peg* corners, int flags) override {
        Note(calltest::Call("DrawOutline", centre, corners, flags));
    }
    void DrawCircleGhost(const Peg& centre, int diameter) override {
        Note(calltest::Call("DrawCircleGhost", centre, diameter));
    }
    void DrawOvalGhost(const Peg& centre, int width, int height) override {
        Note(calltest::Call("DrawOvalGhost", centre, width, height));
    }
    void DrawCenterRectangleGhost(const Peg& centre, int width, int height) override {
        Note(calltest::Call("DrawCenterRectangleGhost", centre, width, height));
    }
    void DrawOutlineGhost(const Peg& centre, const Peg* corners) override {
        Note(calltest::Call("DrawOutlineGhost", centre, corners));
    }

private:
    void TakeContextRecords() {
        if (GetDorevoContext() == nullptr) {
            return;
        }
        const std::vector<DrawRecord>& records = Recording(*this).Records();
        for (; seen_ < records.size(); ++seen_) {
            log_.push_back(records[seen_].ToString());
        }
    }
    void Note(std::string line) {
        TakeContextRecords();
        log_.push_back(std::move(line));
    }

    std::vector<std::string> log_;
    size_t seen_ = 0;
};

} // namespace viewtest
