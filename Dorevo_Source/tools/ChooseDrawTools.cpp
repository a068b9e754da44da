// The choose and draw tools.
#include "tools/ChooseDrawTools.h"

#include "design/Design.h"
#include "geometry/Dimension.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"

namespace {

// The words of the draw tool's shapes, by mode.
constexpr const char* kModeWords[] = {"Line", "Rectangle", "Oval", "CenteredOval"};

} // namespace

DrawTool::DrawTool(CToolBox& palette)
    : TableTool(palette, tooltable::kDraw), width_(static_cast<int>(10 * Design::DotsPerMil())),
      spacing_(static_cast<int>(10 * Design::DotsPerMil())) {}

void DrawTool::Write(SaveStream& out) {
    out << "DrawTool" << Delimiter{"{\n"};
    out << "Width" << Dimension(width_) << "\n";
    out << "Spacing" << Dimension(spacing_) << "\n";
    out << kModeWords[mode_] << "\n";
    out << Delimiter{"}\n"};
}

void DrawTool::Read(Token& token, LCommander*) {
    token.Expect("{");
    for (++token; token.current(); ++token) {
        if (token == "Width") {
            width_ = token.NextNonNegativeDotCount();
        } else if (token == "Spacing") {
            spacing_ = token.NextNonNegativeDotCount();
        } else if (token == "{") {
            token.FlushBlock();
        } else {
            for (const Mode mode : {kLine, kRectangle, kOval, kCenteredOval}) {
                if (token == kModeWords[mode]) {
                    mode_ = mode;
                }
            }
        }
    }
    if (token != "}") {
        token.FailCut();
    }
}
