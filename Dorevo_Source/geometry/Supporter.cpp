// Wrap ties: construction, attaching and detaching.
#include "geometry/Supporter.h"

#include "geometry/LayerPeg.h"

#include <cassert>
#include <stdexcept>

Supporter::Supporter(LayerPeg* base, LayerPeg* peg, int corner)
    : base_(base), peg_(peg), corner_(static_cast<int16_t>(corner)) {
    ++count_;
}

Supporter::~Supporter() {
    --count_;
}

void Supporter::Attach() {
    assert(base_ != nullptr && peg_ != nullptr);
    assert(peg_->support_ == nullptr);
    next_ = base_->supports_;
    base_->supports_ = this;
    peg_->support_ = this;
}

void Supporter::Detach() {
    if (peg_ != nullptr && peg_->support_ == this) {
        peg_->support_ = nullptr;
    }
    if (base_ == nullptr) {
        return;
    }
    Supporter** link = &base_->supports_;
    while (*link != nullptr && *link != this) {
        link = &(*link)->next_;
    }
    // A tie that is not in its base's list means the lists were corrupted elsewhere.
    assert(*link == this);
    if (*link == this) {
        *link = next_;
    }
    next_ = nullptr;
}

void Supporter::WritePinTie(SaveStream&) const {
    throw std::logic_error("Supporter::WritePinTie: the wrap ties are not built yet (issue 13)");
}
