// The 25 tools of the palette: their buttons, options dialogs and undo texts. Each tool's editing
// comes with its own work; until then its Apply refuses with a logic error naming the tool.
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

// The magnifier: zooms in by a rectangle or its factor, out, and scrolls by hand.
class MagTool : public TableTool {
public:
    explicit MagTool(CToolBox& palette) : TableTool(palette, tooltable::kMag) {}
    // The zoom step of the view's zoom-in and zoom-out commands.
    double ZoomFactor() const { return zoomFactor_; }

private:
    double zoomFactor_ = 1.5;
};

// Selects, drags and turns the selection.
class SelectTool : public TableTool {
public:
    explicit SelectTool(CToolBox& palette) : TableTool(palette, tooltable::kSelect) {}
};

// Drags the nearest part, path or selected peg.
class MoveTool : public TableTool {
public:
    explicit MoveTool(CToolBox& palette) : TableTool(palette, tooltable::kMove) {}
};

// Chooses nets; connects by a drag.
class ChooseTool : public TableTool {
public:
    explicit ChooseTool(CToolBox& palette) : TableTool(palette, tooltable::kChoose) {}
};

// Cuts traces and paths, splits nets.
class CutTool : public TableTool {
public:
    explicit CutTool(CToolBox& palette) : TableTool(palette, tooltable::kCut) {}
};

// Moves single pegs.
class MovePegTool : public TableTool {
public:
    explicit MovePegTool(CToolBox& palette) : TableTool(palette, tooltable::kMovePeg) {}
};

// Wraps a trace round a pad or peg with clearance.
class WrapTool : public TableTool {
public:
    explicit WrapTool(CToolBox& palette) : TableTool(palette, tooltable::kWrap) {}
};

// Turns a part, path or label by a set angle.
class TurnTool : public TableTool {
public:
    explicit TurnTool(CToolBox& palette) : TableTool(palette, tooltable::kTurn) {}
};

// Moves a part to the other side of the board.
class FlipTool : public TableTool {
public:
    explicit FlipTool(CToolBox& palette) : TableTool(palette, tooltable::kFlip) {}
};

// Moves the design's origin mark.
class IndexTool : public TableTool {
public:
    explicit IndexTool(CToolBox& palette) : TableTool(palette, tooltable::kIndex) {}
};

// Sets the width and spacing of traces.
class WidthTool : public TableTool {
public:
    explicit WidthTool(CToolBox& palette) : TableTool(palette, tooltable::kWidth) {}
};

// Shows what is under the pointer in the information window.
class InfoTool : public TableTool {
public:
    explicit InfoTool(CToolBox& palette) : TableTool(palette, tooltable::kInfo) {}
};

// Checks a path.
class CheckTool : public TableTool {
public:
    explicit CheckTool(CToolBox& palette) : TableTool(palette, tooltable::kCheck) {}
};

// Places and edits board text.
class TextTool : public TableTool {
public:
    explicit TextTool(CToolBox& palette) : TableTool(palette, tooltable::kText) {}
};

// Surrounds pins with plane clearance.
class SurroundTool : public TableTool {
public:
    explicit SurroundTool(CToolBox& palette) : TableTool(palette, tooltable::kSurround) {}
};

// Draws lines, rectangles and ovals of traces; the pen of the command line.
class DrawTool : public TableTool {
public:
    explicit DrawTool(CToolBox& palette);
    // The trace width and spacing it draws with, in dots (10 mil each at first).
    int IntWidth() const { return width_; }
    int IntSpacing() const { return spacing_; }

private:
    int width_;
    int spacing_;
};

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

// Makes fillets.
class FilletTool : public TableTool {
public:
    explicit FilletTool(CToolBox& palette) : TableTool(palette, tooltable::kFillet) {}
};

// Places vias.
class ViaTool : public TableTool {
public:
    explicit ViaTool(CToolBox& palette) : TableTool(palette, tooltable::kVia) {}
};

// Places a part chosen in the library window.
class NewPartTool : public TableTool {
public:
    explicit NewPartTool(CToolBox& palette) : TableTool(palette, tooltable::kNewPart) {}
};

// The interactive router.
class FastRouterTool : public TableTool {
public:
    explicit FastRouterTool(CToolBox& palette) : TableTool(palette, tooltable::kFastRouter) {}
};

// Swaps the nets of two pins.
class SwapTool : public TableTool {
public:
    explicit SwapTool(CToolBox& palette) : TableTool(palette, tooltable::kSwap) {}
};

// Attaches.
class AttachTool : public TableTool {
public:
    explicit AttachTool(CToolBox& palette) : TableTool(palette, tooltable::kAttach) {}
};
