// The via and swap tools.
#pragma once

#include "tools/ToolTable.h"

// Places vias.
class ViaTool : public TableTool {
public:
    explicit ViaTool(CToolBox& palette) : TableTool(palette, tooltable::kVia) {}
};

// Swaps the nets of two pins.
class SwapTool : public TableTool {
public:
    explicit SwapTool(CToolBox& palette) : TableTool(palette, tooltable::kSwap) {}
};
