// The information tool.
#pragma once

#include "tools/ToolTable.h"

// Shows what is under the pointer in the information window.
class InfoTool : public TableTool {
public:
    explicit InfoTool(CToolBox& palette) : TableTool(palette, tooltable::kInfo) {}
};
