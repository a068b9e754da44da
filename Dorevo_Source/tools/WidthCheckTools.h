// The width and check tools.
#pragma once

#include "tools/ToolTable.h"

// Sets the width and spacing of traces.
class WidthTool : public TableTool {
public:
    explicit WidthTool(CToolBox& palette) : TableTool(palette, tooltable::kWidth) {}
};

// Checks a path.
class CheckTool : public TableTool {
public:
    explicit CheckTool(CToolBox& palette) : TableTool(palette, tooltable::kCheck) {}
};
