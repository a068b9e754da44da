// The fast router tool.
#pragma once

#include "tools/ToolTable.h"

// The interactive router.
class FastRouterTool : public TableTool {
public:
    explicit FastRouterTool(CToolBox& palette) : TableTool(palette, tooltable::kFastRouter) {}
};
