// The palette's "Tools" section of the design file: the settings blocks of its tools.
#include "tools/CToolBox.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"

#include <cstring>

namespace {

// The keywords of the tools' settings blocks and the buttons of their tools.
struct ToolBlock {
    const char* keyword;
    PaneIDT tool;
};
constexpr ToolBlock kToolBlocks[] = {
    {"WidthTool", 3010},     {"DrawTool", 3015},   {"ChangePadTool", 3016},
    {"ChangePinTool", 3017}, {"NewPinTool", 3018},
};

} // namespace

void CToolBox::Write(SaveStream& out) const {
    out << "Tools" << Delimiter{"{\n"};
    for (const auto& [id, tool] : tools_) {
        if (tool != nullptr) {
            tool->Write(out);
        }
    }
    out << Delimiter{"}\n"} << "\n";
}

void CToolBox::Read(Token& token) {
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    for (++token; token.current(); ++token) {
        if (token == "{") {
            // A block after a word this reader does not know is passed over whole, so that its
            // "}" does not end the section.
            token.FlushBlock();
            continue;
        }
        for (const ToolBlock& block : kToolBlocks) {
            if (token != block.keyword) {
                continue;
            }
            Tools* tool = ToolAt(block.tool);
            const int line = token.GetLineNumber();
            const int column = token.GetColumnNumber();
            if (tool != nullptr) {
                tool->Read(token, view_);
            }
            // A tool that does not read its settings yet leaves its keyword current: its block
            // is passed over, so that the file still opens and the blocks after it are read.
            if (token.GetLineNumber() == line && token.GetColumnNumber() == column) {
                token.Expect("{");
                token.FlushBlock();
            }
            break;
        }
        // Any other word is passed over by itself.
    }
    if (token != "}") {
        token.FailCut();
    }
}
