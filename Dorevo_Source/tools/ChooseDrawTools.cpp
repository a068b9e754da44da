// The choose and draw tools.
#include "tools/ChooseDrawTools.h"

#include "design/Design.h"

DrawTool::DrawTool(CToolBox& palette)
    : TableTool(palette, tooltable::kDraw), width_(static_cast<int>(10 * Design::DotsPerMil())),
      spacing_(static_cast<int>(10 * Design::DotsPerMil())) {}
