// Test support for what the model plots: the output writers and the part preview as subclasses
// that record each call as a line (calltest::Call) instead of writing or drawing.
#pragma once

#include "output/DXF_File.h"
#include "output/GerberFile.h"
#include "output/PostscriptFile.h"
#include "view/PartPreview.h"

#include "support/CallLine.h"

#include <list>
#include <string>
#include <vector>

namespace calltest {

// The calls, in order, as lines.
struct CallLog {
    // Each entry is the line calltest::Call builds from a name and its arguments, appended in call
    // order; nothing in these classes clears it, so a test sees every recorded call since the
    // object was made.
    std::vector<std::string> calls;
};

// The overrides below do not call GerberFile's own versions, so for these calls nothing reaches
// the file; a test compares the calls member, which comes from CallLog.
class RecordingGerberFile : public GerberFile, public CallLog {
public:
    // Text handed in for an item is recorded per call, so the pieces that would make up one item
    // line show up as separate AddToItem lines before their WriteItemLine.
    void AddToItem(const char* text) override { calls.push_back(Call("AddToItem", text)); }
    void WriteItemLine() override { calls.push_back(Call("WriteItemLine")); }
    void DrillAt(int x, int y) override { calls.push_back(Call("DrillAt", x, y)); }
    void GLineTo(const Peg& point) override { calls.push_back(Call("GLineTo", point)); }
    void GMoveTo(const Peg& point) override { calls.push_back(Call("GMoveTo", point)); }
    void PlotPartialFlood(const std::list<Peg>& outline) override {
        calls.push_back(Call("PlotPartialFlood", outline));
    }
    // The tool's shape character, both sizes and the rotation are all kept in the line, so a
    // change to any one of them shows up as a different SelectTool line.
    void SelectTool(char shape, int width, int height, double rotationDegrees) override {
        calls.push_back(Call("SelectTool", shape, width, height, rotationDegrees));
    }
};

// Positions and sizes are recorded in inches, as the writer is handed them.
class RecordingPostscriptFile : public PostscriptFile, public CallLog {
public:
    // Only the name is recorded; what a test can check is where this call falls among the plot
    // calls around it.
    void FinishLines() override { calls.push_back(Call("FinishLines")); }
    void PlotCircle(const FloatVector& centre, double radius) override {
        calls.push_back(Call("PlotCircle", centre, radius));
    }
    void PlotLine(const FloatVector& from, const FloatVector& to, double width) override {
        calls.push_back(Call("PlotLine", from, to, width));
    }
    void PlotOval(const FloatVector& centre, double width, double height,
                  double rotationDegrees) override {
        calls.push_back(Call("PlotOval", centre, width, height, rotationDegrees));
    }
    // The outline is recorded whole through Call's list form, so its points appear in the order
    // the list gives them.
    void PlotPartialFlood(const std::list<FloatVector>& outline) override {
        calls.push_back(Call("PlotPartialFlood", outline));
    }
    void PlotRectangle(const FloatVector& centre, double width, double height) override {
        calls.push_back(Call("PlotRectangle", centre, width, height));
    }
    void PlotSquareLine(const FloatVector& from, const FloatVector& to, double width) override {
        calls.push_back(Call("PlotSquareLine", from, to, width));
    }
    // Gray level changes are recorded in the same log as the shapes, so a test sees which level
    // was in force for each plotted shape.
    void SetGray(double level) override { calls.push_back(Call("SetGray", level)); }
};

// Unlike the PostScript writer, this writer's PlotRectangle also takes a rotation, and its
// PlotLine takes no width.
class RecordingDXF_File : public DXF_File, public CallLog {
public:
    void PlotCircle(const FloatVector& centre, double radius) override {
        calls.push_back(Call("PlotCircle", centre, radius));
    }
    void PlotCross(const FloatVector& point) override { calls.push_back(Call("PlotCross", point)); }
    void PlotMark(const FloatVector& point, char mark) override {
        calls.push_back(Call("PlotMark", point, mark));
    }
    void PlotOval(const FloatVector& centre, double width, double height,
                  double rotationDegrees) override {
        calls.push_back(Call("PlotOval", centre, width, height, rotationDegrees));
    }
    void PlotRectangle(const FloatVector& centre, double width, double height,
                       double rotationDegrees) override {
        calls.push_back(Call("PlotRectangle", centre, width, height, rotationDegrees));
    }
    // The mirrored flag and the text itself are both part of the line, so placement and content
    // are checked together.
    void PlotText(const FloatVector& start, double height, double rotationDegrees, bool mirrored,
                  const char* text) override {
        calls.push_back(Call("PlotText", start, height, rotationDegrees, mirrored, text));
    }
    // Raw lines are logged in the same list as the plot calls, keeping their order relative to the
    // shapes.
    void WriteLine(const char* text) override { calls.push_back(Call("WriteLine", text)); }
    void PlotLine(const FloatVector& from, const FloatVector& to) override {
        calls.push_back(Call("PlotLine", from, to));
    }
    void PlotArc(const FloatVector& centre, double radius, double startDegrees,
                 double endDegrees) override {
        calls.push_back(Call("PlotArc", centre, radius, startDegrees, endDegrees));
    }
};

// The part preview's primitives, positions and sizes in dots.
class RecordingPartPreview : public PartPreview, public CallLog {
public:
    // The board view's forms of the overridden names stay as the preview has them.
    using PartPreview::DrawCenterRectangle;
    using PartPreview::DrawCircle;
    using PartPreview::DrawOutline;
    using PartPreview::DrawOval;
    using PartPreview::FocusDraw;

    // Only the no-argument FocusDraw is replaced; the using declaration above keeps the preview's
    // other FocusDraw forms callable.
    void FocusDraw() override { calls.push_back(Call("FocusDraw")); }
    // The colour's three channels are recorded as separate numbers, since the line is built from
    // plain arguments rather than the struct.
    void SetForeColor(const RGBColor& color) override {
        calls.push_back(Call("SetForeColor", color.red, color.green, color.blue));
    }
    void DrawLine(const Peg& a, const Peg& b) override { calls.push_back(Call("DrawLine", a, b)); }
    void DrawCircle(const Peg& centre, int diameter) override {
        calls.push_back(Call("DrawCircle", centre, diameter));
    }
    void DrawOval(const Peg& centre, int width, int height) override {
        calls.push_back(Call("DrawOval", centre, width, height));
    }
    void DrawCenterRectangle(const Peg& centre, int width, int height) override {
        calls.push_back(Call("DrawCenterRectangle", centre, width, height));
    }
    // The corners pointer goes to Call as given, and Call decides how they are written into the
    // line.
    void DrawOutline(const Peg& centre, const Peg* corners) override {
        calls.push_back(Call("DrawOutline", centre, corners));
    }
};

} // namespace calltest
