// The design's checks: the final check before output, the interference check of one or every
// copper layer, overlapping drill holes, unused pins, the rats nest, the clearance contours inside
// an outline and the part-attributes window on the selection.
#include "design/Design.h"

#include "design/StFinalChange.h"
#include "design/StUndoableAction.h"
#include "geometry/Alerts.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/PegWeb.h"
#include "geometry/TOpRoute.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"
#include "view/BoardCanvas.h"
#include "view/PartAttributesWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The undo text of the checks' fixes (string list 300).
constexpr int16_t kCheckUndoText = 1;
// The messages of the design commands (string list 710).
constexpr short kMessages = 710;

// Closes the router dialog however a check ends.
class RouterDialogCloser {
public:
    explicit RouterDialogCloser(CTavrinView& view) : canvas_(CanvasOf(view)) {}
    ~RouterDialogCloser() { canvas_.RouterDialogOff(); }
    RouterDialogCloser(const RouterDialogCloser&) = delete;
    RouterDialogCloser& operator=(const RouterDialogCloser&) = delete;

private:
    BoardCanvas& canvas_;
};

// The final check's note on a net whose copper is in pieces: the net and the first few pins its
// largest piece does not reach, "Not all paths connected: net N1 does not reach R2-1, R3-1, R4-1
// and 2 more."
std::string UnconnectedNetNote(Signal& signal) {
    constexpr std::size_t kPinsNamed = 3;
    const std::vector<const Pin*> pins = signal.UnjoinedPins();
    std::string note = "Not all paths connected: net " + signal.Name();
    if (pins.empty()) {
        return note + ".";
    }
    note += " does not reach ";
    const std::size_t named = std::min(pins.size(), kPinsNamed);
    for (std::size_t index = 0; index < named; ++index) {
        if (index > 0) {
            note += (index + 1 == named && pins.size() == named) ? " and " : ", ";
        }
        note += pins[index]->CompleteName();
    }
    if (pins.size() > named) {
        note += " and " + std::to_string(pins.size() - named) + " more";
    }
    return note + ".";
}

int64_t FloorDiv(int64_t value, int64_t step) {
    const int64_t quotient = value / step;
    return (value % step != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

void Design::FinalCheck() {
    for (const std::unique_ptr<Signal>& signal : signals_) {
        if (!signal->AllConnected()) {
            PostCautionAlert(UnconnectedNetNote(*signal).c_str());
            return;
        }
    }
    if (rats_.HasTraces()) {
        PostCautionAlert("Paths remain on rats nest layer.");
        return;
    }
    if (!library_.deferred.empty()) {
        PostCautionAlert("Parts remain in deferred list.");
    }
}

// ---- The interference check ----

void Design::CheckCurrentLayer(CTavrinView& view) {
    BoardCanvas& canvas = CanvasOf(view);
    StUndoableAction action(canvas.Commander(), kCheckUndoText);
    {
        RouterDialogCloser closer(view);
        TOpRoute route(view, false);
        currentLayer_.CheckAllTraces(route, view);
    }
    action.Commit();
    canvas.Refresh();
}

void Design::CheckAllLayers(CTavrinView& view) {
    BoardCanvas& canvas = CanvasOf(view);
    StUndoableAction action(canvas.Commander(), kCheckUndoText);
    RouterDialogCloser closer(view);
    TOpRoute route(view, false);
    const LayerReference remembered = currentLayer_;
    auto makeCurrent = [this](const LayerReference& layer) {
        currentLayer_.SetSelected(false);
        currentLayer_ = layer;
        currentLayer_.SetSelected(true);
    };
    for (int index = 0; index < copper_.size(); ++index) {
        const LayerReference layer('L', index, &copper_);
        if (layer.IsSignalPlane()) {
            continue;
        }
        if (!currentLayer_.Matches(layer)) {
            makeCurrent(layer);
            canvas.UpdateLayer();
            canvas.UpdatePort();
        }
        layer.CheckAllTraces(route, view);
        // The layer pass ends on a quit with the stop flag alone; a detour the layer's last
        // thermal check installed leaves both flags set and is no quit.
        if (route.Break() && !route.StillWorking()) {
            // The fixes made before the quit stay one undoable action, the checked layer current.
            canvas.RouterDialogOff();
            action.Commit();
            return;
        }
    }
    if (!currentLayer_.Matches(remembered)) {
        makeCurrent(remembered);
        canvas.UpdateLayer();
    }
    canvas.RouterDialogOff();
    action.Commit();
    canvas.Refresh();
}

// ---- Overlapping holes ----

bool Design::FirstOverlappingHoles(Pin*& first, Pin*& second) const {
    std::list<Pin*> gathered;
    GatherHoledPins(gathered);
    const std::vector<Pin*> pins(gathered.begin(), gathered.end());
    struct Hole {
        Peg at;
        int32_t size;
    };
    std::vector<Hole> holes;
    holes.reserve(pins.size());
    int64_t largest = 0;
    for (const Pin* pin : pins) {
        holes.push_back({pin->Position(), pin->HoleSize()});
        largest = std::max<int64_t>(largest, pin->HoleSize());
    }
    if (pins.size() < 2 || largest <= 0) {
        return false;
    }
    // Two holes overlap only nearer than the largest diameter in each axis: with square cells of
    // that side, the partner of a hole lies in its own cell or a neighbouring one. Each cell
    // lists its holes in list order.
    struct CellHash {
        std::size_t operator()(const std::pair<int64_t, int64_t>& cell) const {
            return std::hash<int64_t>()(cell.first * 0x9E3779B97F4A7C15ULL ^ cell.second);
        }
    };
    std::unordered_map<std::pair<int64_t, int64_t>, std::vector<std::size_t>, CellHash> cells;
    cells.reserve(holes.size());
    auto cellOf = [largest](const Peg& at) {
        return std::pair<int64_t, int64_t>(FloorDiv(at.X(), largest), FloorDiv(at.Y(), largest));
    };
    for (std::size_t index = 0; index < holes.size(); ++index) {
        cells[cellOf(holes[index].at)].push_back(index);
    }
    auto overlap = [&holes](std::size_t a, std::size_t b) {
        const double reach = (static_cast<double>(holes[a].size) + holes[b].size) * 0.5;
        return reach > holes[a].at.DistanceTo(holes[b].at);
    };
    // The pairs in the order of an outer pass over the list and an inner pass from the outer
    // pin on: the first outer pin with a partner after it decides, with its first such partner.
    for (std::size_t outer = 0; outer < holes.size(); ++outer) {
        const auto [cellX, cellY] = cellOf(holes[outer].at);
        std::size_t partner = holes.size();
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = cells.find({cellX + dx, cellY + dy});
                if (found == cells.end()) {
                    continue;
                }
                const std::vector<std::size_t>& listed = found->second;
                for (auto it = std::upper_bound(listed.begin(), listed.end(), outer);
                     it != listed.end() && *it < partner; ++it) {
                    if (pins[*it] != pins[outer] && overlap(outer, *it)) {
                        partner = *it;
                        break;
                    }
                }
            }
        }
        if (partner != holes.size()) {
            first = pins[outer];
            second = pins[partner];
            return true;
        }
    }
    return false;
}

void Design::FindOverlappingHoles(CTavrinView& view) {
    Pin* first = nullptr;
    Pin* second = nullptr;
    if (!FirstOverlappingHoles(first, second)) {
        PostNoteAlert(kMessages, 34);
        return;
    }
    const Peg a = first->Position();
    const Peg b = second->Position();
    const Peg middle(static_cast<int32_t>((int64_t{a.X()} + b.X()) / 2),
                     static_cast<int32_t>((int64_t{a.Y()} + b.Y()) / 2));
    BoardCanvas& canvas = CanvasOf(view);
    canvas.CenterOn(middle);
    canvas.Refresh();
}

// ---- Pins and the rats nest ----

void Design::IsolateUnusedPins(CTavrinView& view) {
    for (const std::unique_ptr<Signal>& signal : signals_) {
        signal->RemoveExtraneousPins(view);
    }
    for (const PartPtr& part : AllParts()) {
        if (part != nullptr) {
            part->IsolateUnusedPins(view);
        }
    }
}

// A rats line is made and freed outside the undo log; a record of the last action may still
// point at one (a transfer of a rats line that was undone keeps it on the redo list), so the log
// is made final first.
void Design::DestroyRatsNest() {
    const StFinalChange change;
    for (const std::unique_ptr<Signal>& signal : signals_) {
        signal->DestroyRatsNest();
    }
}

void Design::ConstructCurrentRatsNest() {
    const StFinalChange change;
    if (currentSignal_ != nullptr) {
        currentSignal_->ConstructRatsNest(PinPlaceOrder());
    }
}

void Design::DestroyCurrentRatsNest() {
    const StFinalChange change;
    if (currentSignal_ != nullptr) {
        currentSignal_->DestroyRatsNest();
    }
}

// ---- Contours inside an outline ----

void Design::MoatWithinSelectedWeb(CTavrinView& view) {
    if (selectedWebs_.empty()) {
        throw TvError(kMessages, 16);
    }
    if (selectedWebs_.size() > 1) {
        throw TvError(kMessages, 17);
    }
    PegWeb* outline = selectedWebs_.front();
    OpWebStat stat;
    outline->ForAllPegs(stat);
    if (!stat.Closed()) {
        throw TvError(kMessages, 18);
    }
    if (stat.MinWidth() != stat.MaxWidth()) {
        throw ReadError(kMessages, 19);
    }
    if (stat.MinSpacing() != stat.MaxSpacing()) {
        throw TvError(kMessages, 22);
    }
    OpWebCost cost;
    outline->ForAllPegs(cost);
    if (cost.TraceCrosses() != 0) {
        throw TvError(kMessages, 20);
    }
    if (cost.PinCrosses() != 0) {
        throw TvError(kMessages, 21);
    }
    // The new copper is made without records; none of the last action's may point near it.
    const StFinalChange change;
    auto* part = new Part;
    part->SetOrigin(Peg(stat.MinX(), stat.MinY()));
    outline->MyLayerReference().MakeMoatWithin(*outline, stat.MaxWidth(), stat.MaxSpacing(), *part);
    AddPart(part);
    CanvasOf(view).Focus();
    part->Draw(view);
}

void Design::ShowPartAttributes(CTavrinView& view) {
    std::list<PartPtr> parts = selectedParts_;
    if (PartAttributesWindow::Handle(view, parts)) {
        CanvasOf(view).Refresh();
    }
}
