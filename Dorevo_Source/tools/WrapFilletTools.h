// The wrap and fillet tools.
#pragma once

#include "tools/ToolTable.h"

// Wraps a trace round a pad or peg with clearance.
class WrapTool : public TableTool {
public:
    explicit WrapTool(CToolBox& palette) : TableTool(palette, tooltable::kWrap) {}
};

// Makes fillets.
class FilletTool : public TableTool {
public:
    explicit FilletTool(CToolBox& palette) : TableTool(palette, tooltable::kFillet) {}
};
