// The rows of the palette's 25 tools (buttons, options dialogs, undo texts) and TableTool, their
// base, whose Apply refuses with a logic error naming the tool until the tool's editing is built.
#pragma once

#include "tools/Tools.h"

#include <cstdint>

// The fixed numbers of one tool: its button id (the palette's map key), its options dialog's
// layout id (0: none) and its undo and help text index. The name is the class's, for messages.
struct ToolTableRow {
    int16_t buttonID;
    int16_t dialogID;
    int16_t redoIndex;
    const char* name;
};

// A tool whose numbers come from its row of the table and whose Apply is not built yet: a click
// with it throws std::logic_error naming the tool.
class TableTool : public Tools {
public:
    TableTool(CToolBox& palette, const ToolTableRow& row) : Tools(palette), row_(row) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    int16_t DialogID() const override { return row_.dialogID; }
    int16_t ButtonID() const override { return row_.buttonID; }
    int16_t RedoIndex() const override { return row_.redoIndex; }
    const char* Name() const { return row_.name; }

private:
    const ToolTableRow& row_;
};

namespace tooltable {
inline constexpr ToolTableRow kMag{3000, 2003, 19, "MagTool"};
inline constexpr ToolTableRow kSelect{3001, 2015, 1, "SelectTool"};
inline constexpr ToolTableRow kMove{3002, 2014, 2, "MoveTool"};
inline constexpr ToolTableRow kChoose{3003, 0, 3, "ChooseTool"};
inline constexpr ToolTableRow kCut{3004, 0, 4, "CutTool"};
inline constexpr ToolTableRow kMovePeg{3005, 0, 5, "MovePegTool"};
inline constexpr ToolTableRow kWrap{3006, 0, 6, "WrapTool"};
inline constexpr ToolTableRow kTurn{3007, 2004, 7, "TurnTool"};
inline constexpr ToolTableRow kFlip{3008, 0, 8, "FlipTool"};
inline constexpr ToolTableRow kIndex{3009, 2027, 9, "IndexTool"};
inline constexpr ToolTableRow kWidth{3010, 2005, 10, "WidthTool"};
inline constexpr ToolTableRow kInfo{3011, 2028, 11, "InfoTool"};
inline constexpr ToolTableRow kCheck{3012, 0, 12, "CheckTool"};
inline constexpr ToolTableRow kText{3013, 2008, 13, "TextTool"};
inline constexpr ToolTableRow kSurround{3014, 2010, 14, "SurroundTool"};
inline constexpr ToolTableRow kDraw{3015, 2021, 15, "DrawTool"};
inline constexpr ToolTableRow kChangePad{3016, 2011, 16, "ChangePadTool"};
inline constexpr ToolTableRow kChangePin{3017, 2012, 17, "ChangePinTool"};
inline constexpr ToolTableRow kNewPin{3018, 2016, 20, "NewPinTool"};
inline constexpr ToolTableRow kFillet{3019, 2020, 18, "FilletTool"};
inline constexpr ToolTableRow kVia{3020, 0, 21, "ViaTool"};
inline constexpr ToolTableRow kNewPart{3021, 0, 22, "NewPartTool"};
inline constexpr ToolTableRow kFastRouter{3022, 0, 23, "FastRouterTool"};
inline constexpr ToolTableRow kSwap{3023, 0, 24, "SwapTool"};
inline constexpr ToolTableRow kAttach{3024, 0, 25, "AttachTool"};
} // namespace tooltable
