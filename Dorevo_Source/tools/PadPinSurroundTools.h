// The pad and pin tools (change pad, change pin, new pin) and the surround tool.
#pragma once

#include "tools/ToolTable.h"

// Changes pads.
class ChangePadTool : public TableTool {
public:
    explicit ChangePadTool(CToolBox& palette) : TableTool(palette, tooltable::kChangePad) {}
};

// Changes pins.
class ChangePinTool : public TableTool {
public:
    explicit ChangePinTool(CToolBox& palette) : TableTool(palette, tooltable::kChangePin) {}
};

// Adds pins.
class NewPinTool : public TableTool {
public:
    explicit NewPinTool(CToolBox& palette) : TableTool(palette, tooltable::kNewPin) {}
};

// Surrounds pins with plane clearance.
class SurroundTool : public TableTool {
public:
    explicit SurroundTool(CToolBox& palette) : TableTool(palette, tooltable::kSurround) {}
};
