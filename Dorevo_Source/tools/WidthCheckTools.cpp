// The width and check tools.
#include "tools/WidthCheckTools.h"

#include "design/Design.h"
#include "geometry/Dimension.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"

WidthTool::WidthTool(CToolBox& palette)
    : TableTool(palette, tooltable::kWidth), width_(static_cast<int>(10 * Design::DotsPerMil())),
      spacing_(static_cast<int>(10 * Design::DotsPerMil())) {}

void WidthTool::Write(SaveStream& out) {
    out << "WidthTool" << Delimiter{"{\n"};
    out << "Width" << Dimension(width_) << "\n";
    out << "Spacing" << Dimension(spacing_) << "\n";
    if (singleSegment_) {
        out << "SingleSegment"
            << "\n";
    }
    out << Delimiter{"}\n"};
}

void WidthTool::Read(Token& token, LCommander*) {
    token.Expect("{");
    // The word stands only when set: a block without it is a tool drawing whole paths.
    singleSegment_ = false;
    for (++token; token.current(); ++token) {
        if (token == "Width") {
            width_ = token.NextNonNegativeDotCount();
        } else if (token == "Spacing") {
            spacing_ = token.NextNonNegativeDotCount();
        } else if (token == "SingleSegment") {
            singleSegment_ = true;
        } else if (token == "{") {
            token.FlushBlock();
        }
    }
    if (token != "}") {
        token.FailCut();
    }
}
