// The pad and pin tools (change pad, change pin, new pin) and the surround tool.
#include "tools/PadPinSurroundTools.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/Alerts.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "tools/CToolBox.h"
#include "tools/ToolTargets.h"
#include "view/BoardCanvas.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"
#include "view/PadPinDialogs.h"

#include "platform/framework/LWindow.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Turns a press's view-local pixel into a board point through the view's inverse pixel mapping.
Peg ClickPoint(const CTavrinView& view, Point local) {
    Peg point;
    view.InvPixel(local, point);
    return point;
}

// The pin pad a click of the pad, pin and surround tools takes; null when there is none.
PinPeg* PinPadAt(CTavrinView& view, Design& design, const Peg& point) {
    // Only a part peg that yields a pin peg counts; a bare part peg or an empty spot gives null.
    LayerPeg* peg = tooltargets::PartPegAt(view, design, point);
    return peg != nullptr ? peg->MyPinPeg() : nullptr;
}

// The dropper with shift, the turn-left cursor with command, else the arrow.
void PadToolCursor(const EventRecord& event) {
    // Shift is tested first, so shift with command still shows the dropper.
    if ((event.modifiers & shiftKey) != 0) {
        UCursor::Set(Tools::dropperCursor);
    } else if ((event.modifiers & cmdKey) != 0) {
        UCursor::Set(Tools::turnLeftCursor);
    } else {
        UCursor::SetArrow();
    }
}

// A view without a design is still refreshed; only the dirty mark needs the design.
void Changed(CTavrinView& view) {
    if (Design* design = view.ThisDesign()) {
        design->SetDirty(true);
    }
    view.Refresh();
}

} // namespace

// ---- The picked pad ----

void PickedPad::Pick(CTavrinView& view, PinPeg& pad) {
    // Forgetting first means a pad without pin or part, or a pin not among its part's pins, leaves
    // nothing picked rather than the previous pick.
    Forget();
    Pin* pin = pad.MyPin();
    Part* part = pad.MyPart();
    if (pin == nullptr || part == nullptr) {
        return;
    }
    // The pin is kept as its position in the part's pin list, together with the pad's layer id, so
    // later reads find it again through the part instead of through a pointer into the part.
    int index = 0;
    for (const Pin* each : part->Pins()) {
        if (each == pin) {
            part_ = part;
            pinIndex_ = index;
            stackIndex_ = pad.GetLayerID();
            view_ = &view;
            return;
        }
        ++index;
    }
}

void PickedPad::Forget() {
    part_ = nullptr;
    pinIndex_ = -1;
    stackIndex_ = -1;
    view_ = nullptr;
}

// Looks the pin up again on each call, from the kept part, index and view. For example, pinIndex_
// 2 on a part of three pins gives the third pin; if the part then has only two, the result is
// null.
Pin* PickedPad::GetPin() const {
    Part* part = part_.Ptr();
    // A part cut away or taken off the board by an undo lives on in its record: only a part on
    // the board of the view is the picked one.
    Design* design = view_ != nullptr ? view_->ThisDesign() : nullptr;
    if (part == nullptr || design == nullptr || !design->InPartList(part->TopPart()) ||
        pinIndex_ < 0 || pinIndex_ >= static_cast<int>(part->Pins().size())) {
        return nullptr;
    }
    // The pin list is walked from its start to the kept index; the range was checked just above.
    return *std::next(part->Pins().begin(), pinIndex_);
}

// The pad is the found pin's peg on the kept layer number, so the pick follows the same layer of
// the same pin.
PinPeg* PickedPad::Pad() const {
    const Pin* pin = GetPin();
    return pin != nullptr ? pin->PegOnLayerNumber(stackIndex_) : nullptr;
}

// ---- The kept dialogs ----

template <class Dialog> Dialog* KeptDialog<Dialog>::Get() const {
    // dialog_ is held as the base settings-dialog pointer; Make only stores a pointer that passed
    // the dynamic_cast to Dialog.
    return static_cast<Dialog*>(dialog_);
}

// Makes the dialog on first use, owned by `commander`, and later calls return the same one.
template <class Dialog> Dialog& KeptDialog<Dialog>::Make(LCommander* commander) {
    if (dialog_ == nullptr) {
        LWindow* window = LWindow::CreateWindow(Dialog::kLayoutID, commander);
        auto* dialog = dynamic_cast<Dialog*>(window);
        // The layout must build this exact dialog class; otherwise the window is deleted and the
        // error is thrown before anything is kept.
        if (dialog == nullptr) {
            delete window;
            throw std::logic_error("layout " + std::to_string(Dialog::kLayoutID) +
                                   " is not the dialog its tool keeps");
        }
        dialog_ = dialog;
        // Gives the dialog the address of the pointer that keeps it.
        dialog->SetKeeper(&dialog_);
    }
    return *Get();
}

template <class Dialog> void KeptDialog<Dialog>::Delete() {
    if (dialog_ == nullptr) {
        return;
    }
    // The new-pin dialog's name changes are records that point into the dialog.
    DoOp::FlushAll();
    // The keeper's pointer is cleared and the dialog's link to it cut before the delete, so the
    // destruction finds it no longer kept.
    KeptSettingsDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->SetKeeper(nullptr);
    delete dialog;
}

// The template's members are defined in this file, so only these three dialog types can be used
// from other files.
template class KeptDialog<PadChangeDialog>;
template class KeptDialog<PinChangeDialog>;
template class KeptDialog<AddPinDialog>;

// ---- The change-pad tool ----

ChangePadTool::ChangePadTool(CToolBox& palette) : TableTool(palette, tooltable::kChangePad) {}

ChangePadTool::~ChangePadTool() = default;

void ChangePadTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    PadToolCursor(event);
}

// With no commander given, the dialog belongs to the palette's view.
PadChangeDialog& ChangePadTool::MakeDialog(LCommander* commander) {
    return dialog_.Make(commander != nullptr ? commander : Palette().MyView());
}

// Every branch first picks the pad under the press. Option loads the pad into the dialog and opens
// it, shift only loads it (the dropper), and a plain click applies the dialog; command applies it
// rotated.
void ChangePadTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    // The view is focused before the hit test and any drawing the change causes.
    view.Focus();
    PinPeg* pad = PinPadAt(view, *design, ClickPoint(view, event.whereLocal));
    if (pad == nullptr) {
        return;
    }
    target_.Pick(view, *pad);
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & optionKey) != 0) {
        GetInfo(*pad, &view);
        SetupOptions(&view);
    } else if ((modifiers & shiftKey) != 0) {
        GetInfo(*pad, &view);
    } else {
        Change((modifiers & cmdKey) != 0, &view);
    }
}

void ChangePadTool::GetInfo(const PinPeg& pad, LCommander* commander) {
    MakeDialog(commander).Set(&pad);
}

// The dialog is made even when nothing is picked. The pad is read again through the pick, so a
// part since removed or undone away changes nothing.
void ChangePadTool::Change(bool rotated, LCommander* commander) {
    PadChangeDialog& dialog = MakeDialog(commander);
    PinPeg* pad = target_.Pad();
    CTavrinView* view = target_.View();
    if (pad == nullptr || view == nullptr) {
        return;
    }
    const PadState& state = dialog.Pad();
    // Only the isolated and connected pad types come from the dialog; the plane pad type and
    // surround key are passed back as the pad already has them.
    OpChangePinPeg::Do(pad, state.IsoPadType(rotated), state.ConPadType(rotated),
                       pad->PlanePadType(), pad->SurroundKey(), true);
    pad->AdjustSupports();
    Changed(*view);
}

void ChangePadTool::SetupOptions(LCommander* commander) {
    PadChangeDialog& dialog = MakeDialog(commander);
    dialog.Set();
    dialog.Show();
    dialog.Select();
}

// Answers only to its own dialog. OK stores the dialog's values and hides it, then applies them
// unrotated to the last picked pad, if there is one.
void ChangePadTool::HandleOptions(SDialogResponse* response) {
    PadChangeDialog* dialog = dialog_.Get();
    if (response == nullptr || dialog == nullptr || response->dialogBox != dialog) {
        return;
    }
    dialog->ClickOK();
    dialog->Hide();
    if (CTavrinView* view = target_.View()) {
        Change(false, view);
    }
}

void ChangePadTool::Reset() {
    target_.Forget();
}

// A tool whose dialog was never made writes nothing. Otherwise the dialog's settings are wrapped
// in a block named for the tool.
void ChangePadTool::Write(SaveStream& out) {
    if (const PadChangeDialog* dialog = dialog_.Get()) {
        out << "ChangePadTool" << Delimiter{"{\n"};
        dialog->Write(out);
        out << Delimiter{"}\n"};
    }
}

// Reading makes the dialog when needed, so saved settings load before the tool is first used.
void ChangePadTool::Read(Token& token, LCommander* commander) {
    MakeDialog(commander).Read(token);
}

// Copies only from another change-pad tool that has made its dialog; any other source is ignored.
void ChangePadTool::CopySettings(const Tools& from, LCommander* commander) {
    const auto* other = dynamic_cast<const ChangePadTool*>(&from);
    if (other == nullptr || other->Dialog() == nullptr) {
        return;
    }
    MakeDialog(commander).Set(other->Dialog()->Pad());
}

// ---- The change-pin tool ----

ChangePinTool::ChangePinTool(CToolBox& palette) : TableTool(palette, tooltable::kChangePin) {}

ChangePinTool::~ChangePinTool() = default;

void ChangePinTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    PadToolCursor(event);
}

PinChangeDialog& ChangePinTool::MakeDialog(LCommander* commander) {
    return dialog_.Make(commander != nullptr ? commander : Palette().MyView());
}

void ChangePinTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    view.Focus();
    PinPeg* pad = PinPadAt(view, *design, ClickPoint(view, event.whereLocal));
    // Unlike the change-pad tool, a pad must belong to a pin here, since every branch works on the
    // pin.
    if (pad == nullptr || pad->MyPin() == nullptr) {
        return;
    }
    target_.Pick(view, *pad);
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & optionKey) != 0) {
        GetInfo(*pad->MyPin(), *design, &view);
        SetupOptions(&view);
    } else if ((modifiers & shiftKey) != 0) {
        GetInfo(*pad->MyPin(), *design, &view);
    } else {
        Change((modifiers & cmdKey) != 0, &view);
    }
}

// Loads the pin's three pads, hole and mask into the dialog. With one copper layer the front pad
// stands for all three. With two layers and both outer pads present, the inner is shown as the
// front pad.
void ChangePinTool::GetInfo(const Pin& pin, Design& design, LCommander* commander) {
    PinChangeDialog& dialog = MakeDialog(commander);
    dialog.SetFront(pin.FrontPeg());
    dialog.SetInner(pin.InnerPeg());
    dialog.SetBack(pin.BackPeg());
    const int layers = design.NormalLayerGroup().size();
    if (layers == 1) {
        dialog.SetInner(pin.FrontPeg());
        dialog.SetBack(pin.FrontPeg());
    } else if (layers == 2 && pin.FrontPeg() != nullptr && pin.BackPeg() != nullptr) {
        dialog.SetInner(pin.FrontPeg());
    }
    dialog.SetHole(pin.HoleSize(), pin.IsPlated());
    dialog.SetSolderMask(pin.SolderMask());
    dialog.Update();
}

// The hole change and the mask change go through records, and the three pads are set between them.
// Install runs last, after every setting is in place.
void ChangePinTool::Change(bool rotated, LCommander* commander) {
    PinChangeDialog& dialog = MakeDialog(commander);
    Pin* pin = target_.GetPin();
    CTavrinView* view = target_.View();
    Design* design = view != nullptr ? view->ThisDesign() : nullptr;
    if (pin == nullptr || design == nullptr) {
        return;
    }
    OpChangeHole::Do(pin, dialog.HoleSize(), dialog.Plated(), true);
    const PadState& front = dialog.FrontPad();
    pin->SetFrontPeg(front.IsoPadType(rotated), front.ConPadType(rotated));
    const PadState& inner = dialog.InnerPad();
    pin->SetInnerPeg(inner.IsoPadType(rotated), inner.ConPadType(rotated));
    const PadState& back = dialog.BackPad();
    pin->SetBackPeg(back.IsoPadType(rotated), back.ConPadType(rotated));
    OpChangeSolderMask::Do(pin, dialog.SolderMask(), *design);
    // Install runs after the pads, hole and mask are all set.
    pin->Install();
    Changed(*view);
}

void ChangePinTool::SetupOptions(LCommander* commander) {
    PinChangeDialog& dialog = MakeDialog(commander);
    dialog.CheckCategory();
    dialog.Show();
    dialog.Select();
}

void ChangePinTool::HandleOptions(SDialogResponse* response) {
    PinChangeDialog* dialog = dialog_.Get();
    if (response == nullptr || dialog == nullptr || response->dialogBox != dialog) {
        return;
    }
    dialog->ClickOK();
    dialog->Hide();
    if (CTavrinView* view = target_.View()) {
        Change(false, view);
    }
}

void ChangePinTool::Reset() {
    target_.Forget();
}

void ChangePinTool::Write(SaveStream& out) {
    if (const PinChangeDialog* dialog = dialog_.Get()) {
        out << "ChangePinTool" << Delimiter{"{\n"};
        dialog->Write(out);
        out << Delimiter{"}\n"};
    }
}

void ChangePinTool::Read(Token& token, LCommander* commander) {
    MakeDialog(commander).Read(token);
}

void ChangePinTool::CopySettings(const Tools& from, LCommander* commander) {
    const auto* other = dynamic_cast<const ChangePinTool*>(&from);
    if (other == nullptr || other->Dialog() == nullptr) {
        return;
    }
    MakeDialog(commander).CopySettings(*other->Dialog());
}

// ---- The new-pin tool ----

NewPinTool::NewPinTool(CToolBox& palette) : TableTool(palette, tooltable::kNewPin) {}

NewPinTool::~NewPinTool() = default;

void NewPinTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    PadToolCursor(event);
}

AddPinDialog& NewPinTool::MakeDialog(LCommander* commander) {
    return dialog_.Make(commander != nullptr ? commander : Palette().MyView());
}

// Brings the palette's design to its normal layer before the tool starts idling.
void NewPinTool::Select() {
    if (CTavrinView* view = Palette().MyView()) {
        if (Design* design = view->ThisDesign()) {
            design->GoToNormalLayer(*view);
        }
    }
    TableTool::Select();
}

void NewPinTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    // The view is kept for use after the click returns.
    view_ = &view;
    clickPoint_ = ClickPoint(view, event.whereLocal);
    const uint16_t modifiers = event.macEvent.modifiers;
    // Shift only reads the nearest part peg's pin into the dialog; no part is made.
    if ((modifiers & shiftKey) != 0) {
        LayerPeg* peg = design->NearestPartPeg(clickPoint_);
        if (peg != nullptr && peg->MyPin() != nullptr) {
            GetInfo(*peg->MyPin(), *design, &view);
        }
        return;
    }
    // Command builds the pads rotated. A null result means every layer's pad state is empty.
    UnplacedPart part(MakeNewPinPart(clickPoint_, *design, (modifiers & cmdKey) != 0, &view));
    if (part.Get() == nullptr) {
        return;
    }
    // The dialog moves on to its next name, and the name just used is shown in the palette.
    Dialog()->NextName();
    Palette().PrintMessage(std::string(part->Name()));
    // The ghost follows one peg of the new pin; Update draws it shifted by offset_.
    dragPad_ = part->GetFirstPin()->AnyPeg();
    Peg at = clickPoint_;
    const bool placed = view.DorevoTrackTool(*this, at, false, true, 0, 0);
    // The drag state is cleared on both outcomes, so a later Update draws nothing.
    offset_ = Peg(0, 0);
    dragPad_ = nullptr;
    if (!placed) {
        // The part goes with `part`; the palette's bracket takes the name back.
        ReportCancel();
        return;
    }
    part->PositionAt(at);
    OpRestorePart::Do(part.Get(), *design);
    // The placement's record holds the part from here.
    Part* made = part.Release();
    // The earlier selection is dropped, then the new part is selected through a record.
    design->DeselectAllParts(view);
    OpSelectPart::Do(design, made, true);
}

// Builds a one-pin part at `point` from the dialog's settings. It is not yet in the design: the
// caller records the placement.
Part* NewPinTool::MakeNewPinPart(const Peg& point, Design& design, bool rotated,
                                 LCommander* commander) {
    AddPinDialog& dialog = MakeDialog(commander);
    const PadState& front = dialog.FrontPad();
    const PadState& inner = dialog.InnerPad();
    const PadState& back = dialog.BackPad();
    // All three pad states empty: no part is made.
    if (front.IsNull() && inner.IsNull() && back.IsNull()) {
        return nullptr;
    }
    // Held until whole, so that a failure part-way leaves nothing of the new part behind.
    UnplacedPart part(new Part);
    part->Rename(dialog.Name());
    part->PositionAt(point);
    // The part owns the pin from the start, so that a failure below frees both.
    auto* pin = new Pin;
    part->appendPin(*pin);
    pin->SetName(dialog.Name());
    const int32_t hole = dialog.HoleSize();
    const PadType* halfHole = nullptr;
    LayerGroup& copper = design.NormalLayerGroup();
    const int layers = copper.size();
    for (int index = 0; index < layers; ++index) {
        // Layer 0 takes the front pad, the last layer the back (only when there is more than one
        // layer), and every layer between takes the inner. Four layers give front, inner, inner,
        // back; one layer gives front only.
        const PadState& state = index == 0                          ? front
                                : layers > 1 && index == layers - 1 ? back
                                                                    : inner;
        const PadType* isolated = state.IsoPadType(rotated);
        const PadType* connected = state.ConPadType(rotated);
        // A layer whose state lacks either pad type gets an empty slot when there is no hole. This
        // keeps each later pad at its layer's index.
        if (isolated == nullptr || connected == nullptr) {
            if (hole == 0) {
                pin->appendPeg(nullptr);
                continue;
            }
            // With a hole, the missing type is made from a circular pad built once, with half the
            // hole for its sizes, and shared by every such layer. A 40-dot hole gives sizes of 20.
            if (halfHole == nullptr) {
                halfHole = PadType::BuildPad('C', hole / 2, hole / 2, hole / 2, 0.0);
            }
            isolated = isolated != nullptr ? isolated : halfHole;
            connected = connected != nullptr ? connected : halfHole;
        }
        auto* pad = new PinPeg;
        // Only the position part of the new pad is assigned.
        static_cast<Peg&>(*pad) = point;
        pad->SetIsolatedPadType(isolated);
        pad->SetConnectedPadType(connected);
        // The pad's one-peg web, as a placed pin's pads have.
        new PegWeb(*pad, LayerReference('L', index, &copper));
        pin->appendPeg(pad);
    }
    // The hole is set after all pads exist.
    pin->ChangeHole(hole, dialog.Plated());
    // The dialog's mask box decides, as it does for the change-pin tool.
    pin->SetSolderMask(dialog.SolderMask());
    // The mask choice is stored before masks and the rats peg are built from the finished pin.
    pin->MakeSolderMasks(design);
    pin->MakeRatsPeg(design);
    return part.Release();
}

// Like the change-pin tool's GetInfo, without the solder mask.
void NewPinTool::GetInfo(const Pin& pin, Design& design, LCommander* commander) {
    AddPinDialog& dialog = MakeDialog(commander);
    dialog.SetFront(pin.FrontPeg());
    dialog.SetInner(pin.InnerPeg());
    dialog.SetBack(pin.BackPeg());
    const int layers = design.NormalLayerGroup().size();
    if (layers == 1) {
        dialog.SetInner(pin.FrontPeg());
        dialog.SetBack(pin.FrontPeg());
    } else if (layers == 2 && pin.FrontPeg() != nullptr && pin.BackPeg() != nullptr) {
        dialog.SetInner(pin.FrontPeg());
    }
    dialog.SetHole(pin.HoleSize(), pin.IsPlated());
    dialog.Update();
}

// The difference is taken in 64 bits, so far-apart coordinates cannot overflow 32-bit arithmetic.
// A click at (100, 200) and a point at (130, 150) give an offset of (30, -50).
void NewPinTool::Move(CTavrinView& view, const Peg& point) {
    offset_ = Peg(0, 0).Offset(int64_t{point.X()} - clickPoint_.X(),
                               int64_t{point.Y()} - clickPoint_.Y());
    Update(view);
}

void NewPinTool::Update(CTavrinView& view) {
    // The view is focused even when no drag is under way.
    view.Focus();
    if (dragPad_ == nullptr) {
        return;
    }
    StSaveContext saved(view);
    view.Offset(offset_);
    dragPad_->DrawGhost(view);
    if (const Pin* pin = dragPad_->MyPin()) {
        view.DrawHole(dragPad_->Pos(), pin->HoleSize(), pin->IsPlated());
    }
    view.FinishLine();
    // The shift is undone with the negated offset; the drawing state goes back with `saved`.
    view.Offset(Peg(0, 0).Offset(-int64_t{offset_.X()}, -int64_t{offset_.Y()}));
}

void NewPinTool::SetupOptions(LCommander* commander) {
    AddPinDialog& dialog = MakeDialog(commander);
    dialog.CheckCategory();
    dialog.Show();
    dialog.Select();
}

// OK only stores the settings for the next pin and hides the dialog; nothing on the board changes.
void NewPinTool::HandleOptions(SDialogResponse* response) {
    AddPinDialog* dialog = dialog_.Get();
    if (response == nullptr || dialog == nullptr || response->dialogBox != dialog) {
        return;
    }
    dialog->ClickOK();
    dialog->Hide();
}

void NewPinTool::Write(SaveStream& out) {
    if (const AddPinDialog* dialog = dialog_.Get()) {
        out << "NewPinTool" << Delimiter{"{\n"};
        // The qualified call uses PinChangeDialog's Write, passing over any override in
        // AddPinDialog.
        dialog->PinChangeDialog::Write(out);
        out << Delimiter{"}\n"};
    }
}

void NewPinTool::Read(Token& token, LCommander* commander) {
    MakeDialog(commander).Read(token);
}

void NewPinTool::CopySettings(const Tools& from, LCommander* commander) {
    const auto* other = dynamic_cast<const NewPinTool*>(&from);
    if (other == nullptr || other->Dialog() == nullptr) {
        return;
    }
    MakeDialog(commander).CopySettings(*other->Dialog());
}

// ---- The surround tool ----

namespace {

// Ids of the dialog's void and thermal radio buttons.
constexpr PaneIDT kVoidButton = FourCCId("Void");
constexpr PaneIDT kThermalButton = FourCCId("Thrm");

// Faces 0 to 7 map to eight consecutive pane ids, starting at that of "sur0".
PaneIDT SpokeBox(int face) {
    return FourCCId("sur0") + static_cast<PaneIDT>(face);
}

// Converts mils to board dots, truncating any fraction.
int32_t Mils(int mils) {
    return static_cast<int32_t>(mils * Design::DotsPerMil());
}

} // namespace

// The starting values are an annular ring of 20 mils, a surround width of 10 and a void ring of
// 20.
SurroundTool::SurroundTool(CToolBox& palette)
    : TableTool(palette, tooltable::kSurround), annularRing_(Mils(20)), surroundWidth_(Mils(10)),
      voidRing_(Mils(20)) {}

void SurroundTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    if ((event.modifiers & shiftKey) != 0) {
        UCursor::Set(dropperCursor);
    } else {
        UCursor::SetArrow();
    }
}

// The same modifier choices as the pad tools, without a rotated change.
void SurroundTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    PinPeg* pad = PinPadAt(view, *design, ClickPoint(view, event.whereLocal));
    if (pad == nullptr) {
        return;
    }
    target_.Pick(view, *pad);
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & optionKey) != 0) {
        GetInfo(*pad);
        SetupOptions(&view);
    } else if ((modifiers & shiftKey) != 0) {
        GetInfo(*pad);
    } else {
        Change();
    }
}

// Does nothing for a pad with no plane pad type or no pin. surroundKey_ is copied from the pad
// before VoidPad() is asked.
void SurroundTool::GetInfo(const PinPeg& pad) {
    const PadType* plane = pad.PlanePadType();
    const Pin* pin = pad.MyPin();
    if (plane == nullptr || pin == nullptr) {
        return;
    }
    surroundKey_ = pad.SurroundKey();
    const LayerReference layer = pad.MyLayerReference();
    const int32_t hole = pin->HoleSize();
    if (VoidPad()) {
        surroundWidth_ = layer.SurroundWidth();
        annularRing_ = layer.AnnularRing();
        // A void pad's ring is half of what the plane width leaves around the hole: width 80 and
        // hole 40 give 20.
        voidRing_ = (plane->Width() - hole) / 2;
    } else {
        voidRing_ = layer.VoidRing();
        surroundWidth_ = plane->Spacing();
        // For a thermal, the annular ring is half of what remains once the surround and the hole
        // are taken from the width: width 100, spacing 10 and hole 40 give 25.
        annularRing_ = (plane->Width() - surroundWidth_ - hole) / 2;
    }
}

// Rounds the needed diameter up to a whole multiple of 5 mils. With a step of 50 dots, 120 becomes
// 150, and 150 stays 150.
int32_t SurroundTool::PlaneDiameter(int32_t hole) const {
    const int32_t diameter =
        VoidPad() ? hole + 2 * voidRing_ : hole + 2 * annularRing_ + surroundWidth_;
    const int32_t step = Mils(5);
    const int32_t up = diameter + step - 1;
    return up - up % step;
}

void SurroundTool::Change() {
    PinPeg* pad = target_.Pad();
    CTavrinView* view = target_.View();
    if (pad == nullptr || view == nullptr || pad->MyPin() == nullptr) {
        return;
    }
    const int32_t diameter = PlaneDiameter(pad->MyPin()->HoleSize());
    // The plane pad is circular, with the rounded diameter for both sizes and the surround width.
    const PadType* plane = PadType::BuildPad('C', diameter, diameter, surroundWidth_, 0.0);
    OpChangePinPeg::Do(pad, nullptr, nullptr, plane, surroundKey_, true);
    Changed(*view);
}

void SurroundTool::SetupOptions(LCommander* commander) {
    // An option-click while the dialog is open shows the new values in it.
    if (LWindow* open = OpenOptionsDialog()) {
        KeepOptionsDialog(nullptr);
        delete open;
    }
    LWindow* window = LWindow::CreateWindow(DialogID(), commander);
    auto* dialog = dynamic_cast<SurroundOptionsDialog*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error(std::string(Name()) + ": layout " + std::to_string(DialogID()) +
                               " is not the surround options dialog");
    }
    // The radio button for the current kind is turned on.
    if (LPane* button = dialog->FindPaneByID(VoidPad() ? kVoidButton : kThermalButton)) {
        button->SetValue(1);
    }
    dialog->SetValues(annularRing_, surroundWidth_, voidRing_);
    for (int face = 0; face < 8; ++face) {
        if (LPane* box = dialog->FindPaneByID(SpokeBox(face))) {
            // A box is checked for each face whose bit is clear: key 0x105 leaves faces 0 and 2
            // unchecked and the other six checked.
            box->SetValue((surroundKey_ & (1 << face)) == 0 ? 1 : 0);
        }
    }
    dialog->Show();
    dialog->Select();
    KeepOptionsDialog(dialog);
}

void SurroundTool::HandleOptions(SDialogResponse* response) {
    // Any dialog's response is handled. One that is not the surround dialog is closed and Change
    // runs with the values already held.
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    LDialogBox* box = response->dialogBox;
    if (auto* dialog = dynamic_cast<SurroundOptionsDialog*>(box)) {
        int32_t annular = 0;
        int32_t width = 0;
        int32_t voidRing = 0;
        dialog->GetValues(annular, width, voidRing);
        // A negative ring would make a void smaller than the hole and short the pin to the plane:
        // the dialog stays open, to be put right or cancelled.
        const std::pair<int32_t, const char*> lengths[] = {
            {annular, "The annular ring may not be less than 0."},
            {width, "The surround width may not be less than 0."},
            {voidRing, "The void ring may not be less than 0."},
        };
        for (const auto& [length, refusal] : lengths) {
            if (length < 0) {
                // Returning before the delete leaves the dialog open and every held value
                // unchanged.
                PostStopAlert(refusal);
                return;
            }
        }
        const LPane* thermal = dialog->FindPaneByID(kThermalButton);
        // Void gives a key of 0. Thermal sets 0x100 plus one bit for each unchecked or missing
        // spoke box: faces 1 and 4 unchecked give 0x112.
        int key = thermal != nullptr && thermal->GetValue() != 0 ? 0x100 : 0;
        if (key != 0) {
            for (int face = 0; face < 8; ++face) {
                const LPane* spoke = dialog->FindPaneByID(SpokeBox(face));
                if (spoke == nullptr || spoke->GetValue() == 0) {
                    key |= 1 << face;
                }
            }
        }
        surroundKey_ = key;
        annularRing_ = annular;
        surroundWidth_ = width;
        voidRing_ = voidRing;
    }
    // The response is cleared after the delete, so it no longer points at the closed dialog.
    KeepOptionsDialog(nullptr);
    delete box;
    response->dialogBox = nullptr;
    // The values are applied to the last picked pad; a pick since removed gives nothing.
    Change();
}

// Only the pick is forgotten; the surround settings stay for the next click.
void SurroundTool::Reset() {
    target_.Forget();
}
