// The text tool.
#pragma once

#include "tools/ToolTable.h"

// Places and edits board text.
class TextTool : public TableTool {
public:
    explicit TextTool(CToolBox& palette) : TableTool(palette, tooltable::kText) {}
};
