// The new-part tool.
#include "tools/NewPartTool.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/EditingOps.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "tools/CToolBox.h"
#include "tools/ToolDrags.h"
#include "view/CTavrinView.h"
#include "view/LibraryWindow.h"

#include "platform/framework/LEditField.h"

#include <string>

namespace {

// The proposal field's text, put back unless the click placed a part.
class KeptProposal {
public:
    explicit KeptProposal(LEditField* field)
        : field_(field), text_(field != nullptr ? field->GetDescriptor() : std::string()) {}
    ~KeptProposal() {
        if (field_ != nullptr && !placed_) {
            field_->SetDescriptor(text_);
        }
    }
    KeptProposal(const KeptProposal&) = delete;
    KeptProposal& operator=(const KeptProposal&) = delete;
    void Placed() { placed_ = true; }

private:
    LEditField* field_;
    std::string text_;
    bool placed_ = false;
};

} // namespace

void NewPartTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    // Only a window that exists is asked: a click never makes one.
    LibraryWindow* window = LibraryWindow::Existing();
    Part* type = window != nullptr ? window->SelectedType() : nullptr;
    if (design == nullptr || type == nullptr) {
        return;
    }
    clickPoint_ = tooldrag::ClickPoint(view, event.whereLocal);
    offset_ = Peg(0, 0);
    if (!design->InLibraryList(type)) {
        // Another design's type: a copy joins this library (an equal type there is kept, a
        // different one of the name renamed) and the type kept is the one placed.
        type = design->AddPartType(type->CopyTemplate());
        if (type == nullptr) {
            return;
        }
    }
    // The part is the tool's alone until its record takes it: a cancel or an error before then
    // destroys it.
    UnplacedPart made(type->Instantiate(*design));
    if (made.Get() == nullptr) {
        return;
    }
    made->PositionAt(clickPoint_);
    KeptProposal proposal(window->NameField());
    LibraryWindow::MakeUniqueName(made.Get(), design);
    struct Feedback {
        NewPartTool& tool;
        ~Feedback() {
            tool.dragPads_.clear();
            tool.dragWebs_.clear();
            tool.offset_ = Peg(0, 0);
        }
    } const feedback{*this};
    made->AddToPegList(dragPads_);
    made->AddToWebList(dragWebs_);
    Peg at = clickPoint_;
    const bool released = view.DorevoTrackTool(*this, at, false, true, 0, 0);
    dragPads_.clear();
    dragWebs_.clear();
    offset_ = Peg(0, 0);
    if (!released) {
        return;
    }
    made->PositionAt(at);
    Part* part = made.Release();
    proposal.Placed();
    OpRestorePart::Do(part, *design);
    // The earlier selection is let go without a record: undo takes the part away and selects
    // nothing.
    design->DeselectAllParts(view);
    OpSelectPart::Do(design, part, true);
    part->SelfConnect(view);
    PegWeb::ForgetChangedWebs();
}

void NewPartTool::Move(CTavrinView& view, const Peg& point) {
    view.Focus();
    offset_ = tooldrag::Difference(point, clickPoint_);
    Update(view);
}

void NewPartTool::Update(CTavrinView& view) {
    if (dragPads_.empty() && dragWebs_.empty()) {
        return;
    }
    view.Focus();
    StSaveContext saved(view);
    view.Offset(offset_);
    for (PinPeg* pad : dragPads_) {
        pad->Draw(view);
        if (const Pin* pin = pad->MyPin()) {
            view.DrawHole(pad->Pos(), pin->HoleSize(), pin->IsPlated());
        }
    }
    view.FinishLine();
    for (PegWeb* web : dragWebs_) {
        if (const RGBColor* color = web->MyLayerReference().GetTraceColor()) {
            view.SetGhostStrokeColor(*color, tooldrag::kGhostAlpha);
        }
        OpDorevoDraw draw(view);
        web->ForAllPegs(draw);
        view.FinishLine();
    }
    // The visible area follows the shift back; the context's state goes back with `saved`.
    view.Offset(tooldrag::Difference(Peg(0, 0), offset_));
}

void NewPartTool::Select() {
    if (CTavrinView* view = Palette().MyView()) {
        LibraryWindow::ShowLibraryParts(view);
    }
    TableTool::Select();
}

void NewPartTool::SetupOptions(LCommander*) {
    if (CTavrinView* view = Palette().MyView()) {
        LibraryWindow::ShowLibraryParts(view);
    }
}
