// The move-peg and attach tools.
#pragma once

#include "tools/ToolTable.h"

// Moves single pegs.
class MovePegTool : public TableTool {
public:
    explicit MovePegTool(CToolBox& palette) : TableTool(palette, tooltable::kMovePeg) {}
};

// Attaches.
class AttachTool : public TableTool {
public:
    explicit AttachTool(CToolBox& palette) : TableTool(palette, tooltable::kAttach) {}
};
