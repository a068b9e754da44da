// The magnifier and the turn, flip, index and cut tools.
#pragma once

#include "tools/ToolTable.h"

// The magnifier: zooms in by a rectangle or its factor, out, and scrolls by hand.
class MagTool : public TableTool {
public:
    explicit MagTool(CToolBox& palette) : TableTool(palette, tooltable::kMag) {}
    // The zoom step of the view's zoom-in and zoom-out commands.
    double ZoomFactor() const { return zoomFactor_; }

private:
    double zoomFactor_ = 1.5;
};

// Turns a part, path or label by a set angle.
class TurnTool : public TableTool {
public:
    explicit TurnTool(CToolBox& palette) : TableTool(palette, tooltable::kTurn) {}
};

// Moves a part to the other side of the board.
class FlipTool : public TableTool {
public:
    explicit FlipTool(CToolBox& palette) : TableTool(palette, tooltable::kFlip) {}
};

// Moves the design's origin mark.
class IndexTool : public TableTool {
public:
    explicit IndexTool(CToolBox& palette) : TableTool(palette, tooltable::kIndex) {}
};

// Cuts traces and paths, splits nets.
class CutTool : public TableTool {
public:
    explicit CutTool(CToolBox& palette) : TableTool(palette, tooltable::kCut) {}
};
