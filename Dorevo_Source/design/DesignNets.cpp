// The design's nets: the list it owns, the index by name, free names and stepping through them.
#include "design/Design.h"

#include "parts/Part.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"

#include <algorithm>
#include <memory>
#include <string>

void Design::AddSignal(Signal* signal) {
    if (signal == nullptr || signal->HeldByDesign()) {
        return;
    }
    signal->SetHeldByDesign(true);
    signals_.emplace_back(signal);
    signalIndex_.Insert(*signal);
}

std::unique_ptr<Signal> Design::TakeOutSignal(Signal& signal) {
    if (!signal.HeldByDesign()) {
        return nullptr;
    }
    const auto at = std::find_if(signals_.begin(), signals_.end(),
                                 [&signal](const auto& held) { return held.get() == &signal; });
    if (at == signals_.end()) {
        return nullptr;
    }
    std::unique_ptr<Signal> taken = std::move(*at);
    signals_.erase(at);
    signal.SetHeldByDesign(false);
    signalIndex_.Erase(signal);
    if (currentSignal_ == &signal) {
        currentSignal_ = nullptr;
    }
    return taken;
}

Signal* Design::GetNamedSignal(const std::string& name) const {
    return signalIndex_.Find(name);
}

void Design::MakeUniqueSignalName(Signal& signal) {
    for (int number = 1;; ++number) {
        const std::string candidate = "**Signal " + std::to_string(number) + "**";
        if (GetNamedSignal(candidate) == nullptr) {
            RenameSignal(signal, candidate);
            return;
        }
    }
}

void Design::RenameSignal(Signal& signal, const std::string& name) {
    const bool listed = signalIndex_.Erase(signal);
    signal.Rename(name.c_str());
    if (listed) {
        signalIndex_.Insert(signal);
    }
}

// ---- Stepping through the nets ----

Signal* Design::GetNextSignal() {
    auto at = signals_.begin();
    if (currentSignal_ != nullptr) {
        at = std::find_if(
            signals_.begin(), signals_.end(),
            [this](const std::unique_ptr<Signal>& held) { return held.get() == currentSignal_; });
        if (at == signals_.end()) {
            return nullptr;
        }
        ++at;
    }
    for (; at != signals_.end(); ++at) {
        if (!(*at)->AllConnected()) {
            return at->get();
        }
    }
    return nullptr;
}

Signal* Design::GetPreviousSignal() {
    auto at = signals_.end();
    if (currentSignal_ != nullptr) {
        at = std::find_if(
            signals_.begin(), signals_.end(),
            [this](const std::unique_ptr<Signal>& held) { return held.get() == currentSignal_; });
        if (at == signals_.end()) {
            return nullptr;
        }
    }
    while (at != signals_.begin()) {
        --at;
        if (!(*at)->AllConnected()) {
            return at->get();
        }
    }
    return nullptr;
}

void Design::ConstructRatsNest() {
    const PinPlaces places = PinPlaceOrder();
    for (const std::unique_ptr<Signal>& signal : signals_) {
        signal->ConstructRatsNest(places);
    }
}

PinPlaces Design::PinPlaceOrder() const {
    std::list<Pin*> pins;
    VisitPartLists([&pins](const auto& parts) {
        for (const PartPtr& held : parts) {
            if (const Part* part = held.Ptr()) {
                part->GatherPins(pins);
            }
        }
    });
    return PinPlaces(pins);
}
