// The choose and draw tools.
#pragma once

#include "tools/ToolTable.h"

// Chooses nets; connects by a drag.
class ChooseTool : public TableTool {
public:
    explicit ChooseTool(CToolBox& palette) : TableTool(palette, tooltable::kChoose) {}
};

// Draws lines, rectangles and ovals of traces; the pen of the command line.
class DrawTool : public TableTool {
public:
    explicit DrawTool(CToolBox& palette);
    // The trace width and spacing it draws with, in dots (10 mil each at first).
    int IntWidth() const { return width_; }
    int IntSpacing() const { return spacing_; }

private:
    int width_;
    int spacing_;
};
