// Wrap ties: attaching, following the base, turning, drawing and the "Tie" record.
#include "geometry/Supporter.h"

#include "design/CopperRecords.h"
#include "design/DoOp.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/Pin.h"
#include "view/BoardCanvas.h"

#include <cassert>
#include <memory>
#include <unordered_set>

namespace {

// The path reader's messages (string list 714), and the one a tie gives for a layer it cannot
// find.
constexpr short kPathErrors = 714;
constexpr short kNoSuchLayerForTie = 6;

// Moves a corner peg to `target` with undo records and marks its web changed.
void MoveCorner(LayerPeg& peg, const Peg& target) {
    const LayerReference layer = peg.MyLayerReference();
    OpUnplantPeg::Do(&peg);
    OpMovePeg::Do(&peg, target);
    OpPlantPeg::Do(&peg, layer);
    if (PegWeb* web = peg.GetLayerWeb()) {
        web->Changed();
    }
}

} // namespace

Supporter::Supporter(LayerPeg* base, LayerPeg* peg, int corner)
    : base_(base), peg_(peg), corner_(static_cast<int16_t>(corner)) {
    ++count_;
}

Supporter::~Supporter() {
    assert(!DoOp::Refers(this) && "an undo record still points at this tie: flush the log first");
    --count_;
}

void Supporter::Attach() {
    assert(base_ != nullptr && peg_ != nullptr);
    assert(peg_->Support() == nullptr);
    next_ = base_->Supports();
    base_->SetSupports(this);
    peg_->SetSupport(this);
}

void Supporter::AttachBefore(Supporter* next) {
    assert(base_ != nullptr && peg_ != nullptr);
    assert(peg_->Support() == nullptr);
    Supporter* head = base_->Supports();
    Supporter* link = head;
    if (next != head) {
        while (link != nullptr && link->next_ != next) {
            link = link->next_;
        }
    }
    if (next == head || link == nullptr) {
        next_ = head;
        base_->SetSupports(this);
    } else {
        next_ = next;
        link->next_ = this;
    }
    peg_->SetSupport(this);
}

void Supporter::Detach() {
    if (peg_ != nullptr && peg_->Support() == this) {
        peg_->SetSupport(nullptr);
    }
    if (base_ == nullptr) {
        return;
    }
    Supporter* head = base_->Supports();
    if (head == this) {
        base_->SetSupports(next_);
    } else {
        Supporter* link = head;
        while (link != nullptr && link->next_ != this) {
            link = link->next_;
        }
        // A tie that is not in its base's list means the lists were corrupted elsewhere.
        assert(link != nullptr);
        if (link != nullptr) {
            link->next_ = next_;
        }
    }
    next_ = nullptr;
}

void Supporter::TransferSupport(LayerPeg* newBase) {
    Detach();
    base_ = newBase;
    Attach();
}

// ---- Following the base ----

Peg Supporter::Place() const {
    const double distance = base_->SpacingNeeded(peg_->MaxSpacing(), peg_->MaxTraceWidth());
    return base_->PegAt(corner_, distance);
}

void Supporter::Adjust() {
    const Peg place = Place();
    if (peg_->Pos() == place) {
        return;
    }
    MoveCorner(*peg_, place);
    peg_->AdjustSupports();
}

void Supporter::Rotate(const Peg& centre, double degrees) {
    const double distance = base_->SpacingNeeded(peg_->MaxSpacing(), peg_->MaxTraceWidth());
    Peg target = peg_->Pos();
    target.Rotate(centre, Sine(degrees), Cosine(degrees));
    if (peg_->Pos() != target) {
        MoveCorner(*peg_, target);
        peg_->RotateSupports(centre, degrees);
    }
    // The corner nearest to where the peg now stands; the first of equally near corners wins.
    double best = base_->PegAt(corner_, distance).DistanceTo(peg_->Pos());
    if (best == 0.0) {
        return;
    }
    int bestCorner = corner_;
    for (int corner = 0; corner < 8; ++corner) {
        const double near = base_->PegAt(corner, distance).DistanceTo(peg_->Pos());
        if (near < best) {
            best = near;
            bestCorner = corner;
        }
    }
    if (bestCorner != corner_) {
        OpSetCorner::Do(this, bestCorner);
    }
}

bool Supporter::Recorner() {
    if (peg_->Pos() == Place()) {
        return true;
    }
    Detach();
    return false;
}

// ---- Drawing ----

void Supporter::Draw(CTavrinView& view, const LayerReference& layer) {
    DoDraw(view, layer);
    peg_->DrawSupports(view, layer);
}

void Supporter::DoDraw(CTavrinView& view, const LayerReference& layer) {
    CanvasOf(view).Focus();
    layer.SetColor(view);
    for (int slot = 0; slot < 3; ++slot) {
        if (const Trace* trace = peg_->TraceN(slot)) {
            trace->Draw(view);
        }
    }
}

// ---- Text ----

void Supporter::Write(SaveStream& out) const {
    out << "Tie" << base_->GetLayerID() + 1 << Delimiter{"{"} << static_cast<int>(corner_)
        << static_cast<int>(base_->IDL()) << base_->Pos() << static_cast<int>(peg_->IDL())
        << peg_->Pos() << Delimiter{"}\n"};
}

void Supporter::WritePinTie(SaveStream& out) const {
    const Pin* pin = base_->MyPin();
    if (pin == nullptr) {
        return;
    }
    out << "T" << Delimiter{"{"} << static_cast<int>(corner_);
    pin->Write(out);
    out << base_->Pos() << Delimiter{"}"};
}

bool Supporter::Acceptable(const LayerPeg* base, const LayerPeg* peg, int corner) {
    if (base == nullptr || peg == nullptr || base == peg || corner < 0 || corner > 7 ||
        peg->MyPinPeg() != nullptr || peg->Support() != nullptr) {
        return false;
    }
    // Down the base's chain to its bottom: meeting the peg, or a loop already there, refuses.
    std::unordered_set<const LayerPeg*> seen;
    for (const LayerPeg* link = base; link != nullptr;
         link = link->Support() != nullptr ? link->Support()->Base() : nullptr) {
        if (link == peg || !seen.insert(link).second) {
            return false;
        }
    }
    return true;
}

Supporter* Supporter::AttachRead(LayerPeg* base, LayerPeg* peg, int corner) {
    if (!Acceptable(base, peg, corner)) {
        return nullptr;
    }
    auto tie = std::make_unique<Supporter>(base, peg, corner);
    tie->Attach();
    if (!tie->Recorner()) {
        return nullptr;
    }
    // Attached, the tie belongs to its base.
    return tie.release();
}

Supporter* Supporter::Read(Token& token, LayerGroup& copper, int subDesign) {
    const int number = token.NextInt();
    // A number from a design with more copper layers, or none at all, names no layer here.
    if (number < 1 || number > copper.size() || copper[number - 1] == nullptr) {
        token.Fail(ReadError(kPathErrors, kNoSuchLayerForTie, token()));
    }
    token.Expect("{");
    const int corner = token.NextInt();
    const int baseIndex = token.NextInt();
    const Peg basePosition(token);
    const int pegIndex = token.NextInt();
    const Peg pegPosition(token);
    token.Expect("}");
    const LayerReference layer(copper.Type(), number - 1, &copper);
    LayerPeg* base = layer.IndexedPegAt(basePosition, baseIndex, subDesign);
    LayerPeg* peg = layer.IndexedPegAt(pegPosition, pegIndex, subDesign);
    return AttachRead(base, peg, corner);
}
