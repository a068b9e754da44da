// RouterControl: the small dialog in which the interference check asks about each repair, and
// the drawing of the repair it proposes over the board.
#pragma once

#include "platform/framework/LDialogBox.h"

class CTavrinView;
class LayerPeg;
class MoatPassage;
class Trace;

// The router dialog (layout 132): a caption for the question and four buttons, yes, no, all and
// quit, whose messages the view's RouterDialogResponse hands back to the check. It also remembers
// the repair being asked about (the crossing traces, the peg too near, the proposed detour),
// which Update draws in the view's overlay. It points at that copper without owning it; the check
// clears what it set before the copper may change.
class RouterControl : public StDialogHandler {
public:
    static constexpr ResIDT kLayoutID = 132;
    // The buttons' pane ids; each broadcasts minus its id.
    static constexpr PaneIDT kYesButton = 500;
    static constexpr PaneIDT kNoButton = 501;
    static constexpr PaneIDT kAllButton = 502;
    static constexpr PaneIDT kQuitButton = 503;
    // The question's caption.
    static constexpr PaneIDT kCaption = FourCCId("MSG1");

    // Builds the dialog from its layout under the commander (not shown yet); nothing proposed.
    explicit RouterControl(LCommander* superCommander);

    // Forgets the whole proposal.
    void Reset();
    // Each stores one item of the proposal (null clears it); nothing is drawn.
    void SetCross1(Trace* trace) { cross1_ = trace; }
    void SetCross2(Trace* trace) { cross2_ = trace; }
    void SetInterPeg(LayerPeg* peg) { interPeg_ = peg; }
    void SetPassage(MoatPassage* passage) { passage_ = passage; }
    Trace* Cross1() const { return cross1_; }
    Trace* Cross2() const { return cross2_; }
    LayerPeg* InterPeg() const { return interPeg_; }
    MoatPassage* Passage() const { return passage_; }

    // Draws the proposal in the view's overlay (cleared first): the crossing traces in the
    // selection colour, then the detour at the current layer's default width and the peg too
    // near with its traces, in the current layer's colour, paler. Needs the view's design.
    void Update(CTavrinView& view);

    // y, n, a or !, q or Escape (either case) press yes, no, all and quit as a click would; any
    // other key goes on to the dialog handler.
    bool HandleKeyPress(const EventRecord& event) override;

private:
    Trace* cross1_ = nullptr;
    Trace* cross2_ = nullptr;
    LayerPeg* interPeg_ = nullptr;
    MoatPassage* passage_ = nullptr;
};
