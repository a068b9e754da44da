// TableTool: the refusal of a tool whose editing is not built yet.
#include "tools/ToolTable.h"

#include <stdexcept>
#include <string>

void TableTool::Apply(CTavrinView&, const SMouseDownEvent&) {
    throw std::logic_error(std::string(row_.name) + ": clicking on the board with this tool is " +
                           "not possible yet; its editing is not built");
}
