// The choose and draw tools.
#pragma once

#include "tools/ToolTable.h"

// Chooses nets; connects by a drag.
class ChooseTool : public TableTool {
public:
    explicit ChooseTool(CToolBox& palette) : TableTool(palette, tooltable::kChoose) {}
};

// Draws lines, rectangles and ovals of traces; the pen of the command line. Its settings (the
// width and spacing it draws with and the shape it draws) are its block of the design file.
class DrawTool : public TableTool {
public:
    // The shapes it draws.
    enum Mode { kLine = 0, kRectangle = 1, kOval = 2, kCenteredOval = 3 };

    explicit DrawTool(CToolBox& palette);

    // "DrawTool {", "Width" and "Spacing" as lengths, the shape's word, "}".
    void Write(SaveStream& out) override;
    // Entered with "DrawTool" current, returning with the block's "}" current: "{" (else
    // SyntaxError), then "Width" and "Spacing" take a length (a negative one is ReadError 708, 4)
    // and "Line", "Rectangle", "Oval" and "CenteredOval" choose the shape; other words, and a
    // block after one, are passed over.
    void Read(Token& token, LCommander* commander) override;

    // The trace width and spacing it draws with, in dots (10 mil each at first).
    int IntWidth() const { return width_; }
    int IntSpacing() const { return spacing_; }
    Mode Shape() const { return mode_; }

private:
    Mode mode_ = kLine;
    int width_;
    int spacing_;
};
