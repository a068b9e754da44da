// The palette's icon strip: the 25 tool icons, drawn by the program itself.
#pragma once

#include "platform/framework/Controls.h"

#include <cstdint>

class PixelPort;

// One strip of the 25 tool icons side by side, in button order (3000 first), each in a cell of
// kCellPixels square (pane class 'Ticn'). The tool buttons lie over their cells; the strip is
// drawn first and the buttons' highlight over it.
class ToolIconStrip : public LIconPane {
public:
    static constexpr ClassIDT class_ID = FourCC("Ticn");
    static constexpr int32_t kCellPixels = 28;
    static constexpr int kIconCount = 25;

    explicit ToolIconStrip(LStream* stream) : LIconPane(stream) {}

    // Draws icon `index` (0 for button 3000) with its cell's top-left at (left, top).
    static void DrawIcon(PixelPort& port, int index, int32_t left, int32_t top);

protected:
    void DrawSelf() override;
};

// One of the palette's two shift arrows (pane class 'Tarr'): a push button drawn as a small
// triangle pointing the way its message ('Left' or 'Rite') moves the view of the tools, darker
// while pressed. Drawn by the program, so that it keeps its narrow place beside the strip.
class ToolShiftArrow : public LBevelButton {
public:
    static constexpr ClassIDT class_ID = FourCC("Tarr");

    explicit ToolShiftArrow(LStream* stream) : LBevelButton(stream) {}

protected:
    void DrawSelf() override;
};
