// The tools of the table whose editing is not built yet.
#include "tools/ToolTable.h"

#include "design/Design.h"

#include <stdexcept>
#include <string>

void TableTool::Apply(CTavrinView&, const SMouseDownEvent&) {
    throw std::logic_error(std::string(row_.name) + ": clicking on the board with this tool is " +
                           "not possible yet; its editing is not built");
}

DrawTool::DrawTool(CToolBox& palette)
    : TableTool(palette, tooltable::kDraw), width_(static_cast<int>(10 * Design::DotsPerMil())),
      spacing_(static_cast<int>(10 * Design::DotsPerMil())) {}
