// The palette's "Tools" section of the design file: the settings blocks of its tools.
#include "tools/CToolBox.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"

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
    unreadText_.Write(out);
    out << Delimiter{"}\n"} << "\n";
}

void CToolBox::Read(Token& token) {
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    // What an earlier section left kept is not this one's: a file read anew (a revert) writes
    // back its own blocks only.
    unreadText_.Clear();
    for (const auto& [id, tool] : tools_) {
        if (tool != nullptr) {
            tool->ForgetKeptBlock();
        }
    }
    for (++token; token.current(); ++token) {
        Tools* tool = nullptr;
        for (const ToolBlock& block : kToolBlocks) {
            if (token == block.keyword) {
                tool = ToolAt(block.tool);
                break;
            }
        }
        if (tool != nullptr) {
            // The tool keeps what it does not read yet itself (Tools::Read).
            tool->Read(token, view_);
        } else if (token == "{") {
            // A block after a word no tool reads is kept whole, so that its "}" does not end the
            // section.
            unreadText_.AddBlock(token);
        } else {
            unreadText_.AddWord(token);
        }
    }
    if (token != "}") {
        token.FailCut();
    }
}
