// The pad and pin tools (change pad, change pin, new pin) and the surround tool.
#pragma once

#include "tools/ToolTable.h"

#include "parts/PartPtr.h"

#include <cstdint>

class AddPinDialog;
class Design;
class KeptSettingsDialog;
class PadChangeDialog;
class Part;
class Pin;
class PinChangeDialog;
class PinPeg;

// A pin pad picked by a click and kept until the options dialog's OK applies to it. The pad is
// held through its part, so that a cut, an undo or a revert that frees the part in between is
// seen: the pin and the pad are found again through the part, and are null once it is gone.
class PickedPad {
public:
    void Pick(CTavrinView& view, PinPeg& pad);
    void Forget();
    // The pin while its part is on the board of the picked view and still has a pin at the
    // picked place; else null.
    Pin* GetPin() const;
    // The picked pad, found on the pin's stack again; else null.
    PinPeg* Pad() const;
    // The view of the click; null when nothing is picked.
    CTavrinView* View() const { return view_; }

private:
    PartPtr part_;
    int pinIndex_ = -1;
    int stackIndex_ = -1;
    CTavrinView* view_ = nullptr;
};

// The kept dialog of a pad or pin tool: made on first need under the palette's view, kept (its
// Cancel and close box only hide it) and deleted with the tool. A dialog deleted first (with its
// commander) clears the keeper, so that the tool never reaches a freed dialog.
template <class Dialog> class KeptDialog {
public:
    KeptDialog() = default;
    ~KeptDialog() { Delete(); }
    KeptDialog(const KeptDialog&) = delete;
    KeptDialog& operator=(const KeptDialog&) = delete;

    Dialog* Get() const;
    // Makes the dialog from its layout under the commander when there is none; the dialog.
    Dialog& Make(LCommander* commander);
    // Deletes the dialog, once the undo log (shared by every window) holds no record that points
    // into it.
    void Delete();

private:
    // Cleared by the dialog's destructor (KeptSettingsDialog::SetKeeper).
    KeptSettingsDialog* dialog_ = nullptr;
};

// Gives the clicked pad, on the current layer only, the pad dialog's shapes: a plain click as
// set, a command-click with width and height exchanged; shift takes the pad's shapes into the
// dialog, option takes them and opens the dialog, whose OK gives them to that pad. A click takes
// the nearest part pad within 10 pixels, or the pad that holds the click. The dialog's settings
// are the tool's block of the design file, written only once the dialog exists.
class ChangePadTool : public TableTool {
public:
    explicit ChangePadTool(CToolBox& palette);
    ~ChangePadTool() override;

    // The dropper with shift, the turn-left cursor with command, else the arrow.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Shows the kept settings in the dialog (made under the commander when missing).
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's settings and hides it; then gives them to the last clicked pad while it
    // is still there (else only the settings change).
    void HandleOptions(SDialogResponse* response) override;
    // Forgets the last clicked pad.
    void Reset() override;
    // "ChangePadTool {", the pad dialog's block, "}"; nothing while the dialog was never made.
    void Write(SaveStream& out) override;
    // Entered with "ChangePadTool" current, returning with the block's "}" current: the block into
    // the dialog (made under the palette's view when missing).
    void Read(Token& token, LCommander* commander) override;
    // The dialog settings of another change-pad tool, when it has a dialog.
    void CopySettings(const Tools& from, LCommander* commander) override;

    // Takes the pad's shapes into the dialog.
    void GetInfo(const PinPeg& pad, LCommander* commander);
    // Gives the last clicked pad the dialog's shapes (exchanged when `rotated`), its plane pad and
    // key kept; the traces held off the pad follow it.
    void Change(bool rotated, LCommander* commander);

    PadChangeDialog* Dialog() const { return dialog_.Get(); }
    PinPeg* PickedPadNow() const { return target_.Pad(); }

private:
    PadChangeDialog& MakeDialog(LCommander* commander);

    PickedPad target_;
    KeptDialog<PadChangeDialog> dialog_;
};

// Gives the clicked pin the pin dialog's front, inner and back pads, hole, plating and solder
// mask; the modifiers and the options dialog as the change-pad tool's.
class ChangePinTool : public TableTool {
public:
    explicit ChangePinTool(CToolBox& palette);
    ~ChangePinTool() override;

    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Makes the dialog when missing, chooses the category its pads fit, shows it.
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's settings and hides it; then gives them to the last clicked pin while it
    // is still there.
    void HandleOptions(SDialogResponse* response) override;
    void Reset() override;
    // "ChangePinTool {", the pin dialog's block, "}"; nothing while the dialog was never made.
    void Write(SaveStream& out) override;
    void Read(Token& token, LCommander* commander) override;
    void CopySettings(const Tools& from, LCommander* commander) override;

    // Takes the pin's pads, hole, plating and mask into the dialog. A one-layer design shows the
    // front pad as the inner and back pads too; a two-layer design shows the front pad as the
    // inner pad of a pin that has both a front and a back pad.
    void GetInfo(const Pin& pin, Design& design, LCommander* commander);
    // Gives the last clicked pin the hole, the front, inner and back pads (exchanged when
    // `rotated`) and the mask, in that order, and puts its pads into their layers again.
    void Change(bool rotated, LCommander* commander);

    PinChangeDialog* Dialog() const { return dialog_.Get(); }
    Pin* PickedPin() const { return target_.GetPin(); }

private:
    PinChangeDialog& MakeDialog(LCommander* commander);

    PickedPad target_;
    KeptDialog<PinChangeDialog> dialog_;
};

// Places single-pin parts: a click makes a part of one pin whose pads, hole, plating, mask and
// name come from the add-pin dialog, drags it into place and selects it; the dialog then numbers
// the next name on (undone with the placement). Command turns the pads by 90 degrees; shift
// takes the settings of the nearest pin; option is a plain click. A cancelled drag places
// nothing and takes the name back. The dialog's pin settings (not the name) are the tool's block
// of the design file, written only once the dialog exists.
class NewPinTool : public TableTool {
public:
    explicit NewPinTool(CToolBox& palette);
    ~NewPinTool() override;

    // The dropper with shift, the turn-left cursor with command, else the arrow.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The new pin's pad and hole, shifted by the drag.
    void Update(CTavrinView& view) override;
    void Move(CTavrinView& view, const Peg& point) override;
    // Copper layer 0 becomes current when the current layer is not a copper layer.
    void Select() override;
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's settings and hides it; nothing is placed.
    void HandleOptions(SDialogResponse* response) override;
    // "NewPinTool {", the pin dialog's block, "}"; nothing while the dialog was never made.
    void Write(SaveStream& out) override;
    void Read(Token& token, LCommander* commander) override;
    void CopySettings(const Tools& from, LCommander* commander) override;

    // Takes the pin's pads, hole and plating into the dialog (not its mask flag).
    void GetInfo(const Pin& pin, Design& design, LCommander* commander);
    // A part of one pin at the point, named as the pin, with the dialog's pads (exchanged when
    // `rotated`) on every copper layer: the front state on layer 0, the back state on the last,
    // the inner state between; a layer whose state is null gets no pad, or, with a hole, a round
    // pad of half the hole. Null when all three states are null. Not placed: the caller owns it
    // (UnplacedPart) until a record holds it.
    Part* MakeNewPinPart(const Peg& point, Design& design, bool rotated, LCommander* commander);

    AddPinDialog* Dialog() const { return dialog_.Get(); }

private:
    AddPinDialog& MakeDialog(LCommander* commander);

    KeptDialog<AddPinDialog> dialog_;
    CTavrinView* view_ = nullptr;
    // The new pin's pad while it is dragged.
    PinPeg* dragPad_ = nullptr;
    Peg clickPoint_;
    Peg offset_;
};

// Sets how a pin pad meets a plane layer: as a thermal pad tied to the plane by spokes, or as a
// void that keeps the plane away. A plain click gives the clicked pad the tool's setting (its
// plane pad: the hole and rings rounded up to a whole 5 mil), shift takes the pad's setting,
// option takes it and opens the options dialog, whose OK gives the new setting to that pad. A
// click takes the nearest part pad within 10 pixels, or the pad that holds the click. The setting
// is not saved with the design.
class SurroundTool : public TableTool {
public:
    // Thermal, spokes on faces 3 and 7 only.
    static constexpr int kDefaultKey = 0x177;

    explicit SurroundTool(CToolBox& palette);

    // The dropper with shift, else the arrow.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Opens dialog 2010 with the kind, the rings and the spokes.
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's setting and closes it; then gives it to the pad of the option-click
    // while that pad is still there. A negative ring or width is refused with a stop alert naming
    // the field: the setting stays as it was and the dialog stays open.
    void HandleOptions(SDialogResponse* response) override;
    // Forgets the last clicked pad.
    void Reset() override;

    // Takes the pad's key and rings; nothing for a pad without a plane pad.
    void GetInfo(const PinPeg& pad);
    // Gives the last clicked pad the plane pad and key of the setting.
    void Change();
    // The key makes a void: not tied to the plane.
    bool VoidPad() const { return (surroundKey_ & 0x100) == 0; }

    int SurroundKey() const { return surroundKey_; }
    int32_t AnnularRing() const { return annularRing_; }
    int32_t SurroundWidth() const { return surroundWidth_; }
    int32_t VoidRing() const { return voidRing_; }
    // The plane pad's diameter for a hole: hole and rings, rounded up to a whole 5 mil.
    int32_t PlaneDiameter(int32_t hole) const;
    PinPeg* PickedPadNow() const { return target_.Pad(); }

private:
    int surroundKey_ = kDefaultKey;
    int32_t annularRing_;
    int32_t surroundWidth_;
    int32_t voidRing_;
    PickedPad target_;
};
