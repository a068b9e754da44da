// The router dialog: its keys and its drawing of the proposed repair.
#include "view/RouterControl.h"

#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/MoatPassage.h"
#include "geometry/Trace.h"
#include "view/CTavrinView.h"

#include "platform/framework/Events.h"
#include "platform/framework/LControl.h"

#include <cctype>

namespace {

// The pale copper of the proposal.
constexpr float kProposalAlpha = 0.7F;

} // namespace

RouterControl::RouterControl(LCommander* superCommander)
    : StDialogHandler(kLayoutID, superCommander) {}

void RouterControl::Reset() {
    cross1_ = nullptr;
    cross2_ = nullptr;
    interPeg_ = nullptr;
    passage_ = nullptr;
}

void RouterControl::Update(CTavrinView& view) {
    // The overlay is made and entered first so the ghosts are drawn over the board. FinishLine,
    // ExitOverlayDorevo and Focus run even without a design, closing what was opened here.
    view.MakeOverlayWindow();
    view.EnterOverlayDorevo();
    Design* design = view.ThisDesign();
    if (design != nullptr) {
        const LayerReference& layer = design->CurrentLayerReference();
        const int32_t width = layer.DefaultWidth();
        // The crossing traces are drawn before the stroke colour changes, so they keep the
        // selection colour.
        view.SetSelectionColor();
        if (cross1_ != nullptr) {
            cross1_->DrawGhost(view);
        }
        if (cross2_ != nullptr) {
            cross2_->DrawGhost(view);
        }
        // When the layer has no trace colour, the detour and the peg are drawn in the selection
        // colour too.
        if (const RGBColor* color = layer.GetTraceColor()) {
            view.SetGhostStrokeColor(*color, kProposalAlpha);
        }
        if (passage_ != nullptr) {
            passage_->Draw(view, width);
        }
        if (interPeg_ != nullptr) {
            interPeg_->DrawWithTrace(view);
        }
    }
    view.FinishLine();
    view.ExitOverlayDorevo();
    view.Focus();
}

bool RouterControl::HandleKeyPress(const EventRecord& event) {
    const uint8_t charCode = event.CharCode();
    PaneIDT button = 0;
    // Escape is tested before tolower, so it always means quit.
    if (charCode == char_Escape) {
        button = kQuitButton;
    } else {
        // tolower makes Y and y the same key; '!' is unaffected by it.
        switch (std::tolower(charCode)) {
        case 'q':
            button = kQuitButton;
            break;
        case '!':
        case 'a':
            button = kAllButton;
            break;
        case 'n':
            button = kNoButton;
            break;
        case 'y':
            button = kYesButton;
            break;
        default:
            break;
        }
    }
    if (button == 0) {
        return StDialogHandler::HandleKeyPress(event);
    }
    // A layout without the button leaves the key without effect.
    if (auto* control = dynamic_cast<LControl*>(GetDialog()->FindPaneByID(button))) {
        // The simulated click makes the button broadcast its message just as a real click would;
        // the key counts as handled even when the button is absent.
        control->SimulateHotSpotClick(1);
    }
    return true;
}
