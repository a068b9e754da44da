// The new-part tool.
#pragma once

#include "tools/ToolTable.h"

// Places a part chosen in the library window.
class NewPartTool : public TableTool {
public:
    explicit NewPartTool(CToolBox& palette) : TableTool(palette, tooltable::kNewPart) {}
};
