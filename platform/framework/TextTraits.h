// Text traits: named text styles (size, weight, colour) that a control's title is shown in.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <vector>

// One text style. A size of 0 keeps the desktop's size for controls.
struct TextTraitsResource {
    ResIDT id = 0;
    int16_t size = 0;
    bool bold = false;
    RGBColor color{};
};

// The text styles built into the program (resources/styles/).
const std::vector<TextTraitsResource>& BuiltInTextTraits();
// A style by id; null when there is none (the control then shows the desktop's style).
const TextTraitsResource* FindTextTraits(ResIDT id);
