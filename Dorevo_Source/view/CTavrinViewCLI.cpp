// The board view's commands in design-text tokens: moving the selection, setting the origin mark,
// adding a path and drawing freehand traces.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "tools/CToolBox.h"

void CTavrinView::HandleCLI(Token& token) {
    ++token;
    while (token.current()) {
        if (token == "command:") {
            // A label the command's writer put in; nothing to do.
        } else if (token == "move") {
            HandleCLIMove(token);
        } else if (token == "org") {
            HandleCLIOrg(token);
        } else if (token == "path") {
            HandleCLIPath(token);
        } else if (token == "draw") {
            HandleCLIDraw(token);
        } else {
            token.Fail(ReadError("huh?"));
        }
        if (!token.current()) {
            // A command that reads to the block's end ("draw") ends the block.
            break;
        }
        ++token;
    }
}

void CTavrinView::HandleCLIMove(Token& token) {
    const int32_t dx = token.NextDotCount();
    const int32_t dy = token.NextDotCount();
    design_->MoveSelected(Peg(dx, dy));
    PegWeb::CleanupWebs(*this);
}

void CTavrinView::HandleCLIOrg(Token& token) {
    const int32_t x = token.NextDotCount();
    const int32_t y = token.NextDotCount();
    Focus();
    SetNewReference(Peg(x, y));
}

void CTavrinView::HandleCLIPath(Token& token) {
    ++token;
    const int32_t width = toolBox_ != nullptr ? toolBox_->DrawWidth() : 0;
    const int32_t spacing = toolBox_ != nullptr ? toolBox_->DrawSpacing() : 0;
    if (PegWeb* web = PegWeb::ReadWebLeg(token, *design_, 0, design_->CurrentLayerReference(),
                                         width, spacing, nullptr)) {
        design_->AddPegWeb(web);
        // The path is drawn with the rest of the board at the next redraw.
        Refresh();
    }
}

void CTavrinView::HandleCLIDraw(Token& token) {
    const int32_t width = toolBox_ != nullptr ? toolBox_->DrawWidth() : 0;
    const int32_t spacing = toolBox_ != nullptr ? toolBox_->DrawSpacing() : 0;
    bool havePrevious = false;
    Peg previous;
    ++token;
    while (token.current()) {
        const int32_t x = token.DotCount();
        const int32_t y = token.NextDotCount();
        const Peg point(Peg::Clamp(int64_t{Origin().X()} + x),
                        Peg::Clamp(int64_t{Origin().Y()} + y));
        if (havePrevious) {
            design_->Freehand(previous, point, width, spacing, *this);
        }
        previous = point;
        havePrevious = true;
        ++token;
    }
}
