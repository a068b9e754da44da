// The design's nets: the list it owns, the index by name, free names and stepping through them.
#include "design/Design.h"

#include "parts/PinPlaces.h"
#include "parts/Signal.h"

#include <algorithm>
#include <memory>
#include <string>

void Design::AddSignal(Signal* signal) {
    if (signal == nullptr || !heldSignals_.insert(signal).second) {
        return;
    }
    signals_.emplace_back(signal);
    signalIndex_.emplace(signal->Name(), signal);
}

std::unique_ptr<Signal> Design::TakeOutSignal(Signal& signal) {
    if (heldSignals_.erase(&signal) == 0) {
        return nullptr;
    }
    std::unique_ptr<Signal> taken;
    for (auto at = signals_.begin(); at != signals_.end(); ++at) {
        if (at->get() == &signal) {
            taken = std::move(*at);
            signals_.erase(at);
            break;
        }
    }
    if (const auto indexed = signalIndex_.find(signal.Name());
        indexed != signalIndex_.end() && indexed->second == &signal) {
        signalIndex_.erase(indexed);
    }
    if (currentSignal_ == &signal) {
        currentSignal_ = nullptr;
    }
    return taken;
}

Signal* Design::GetNamedSignal(const std::string& name) const {
    const auto found = signalIndex_.find(name);
    return found != signalIndex_.end() ? found->second : nullptr;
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
    const auto indexed = signalIndex_.find(signal.Name());
    const bool listed = indexed != signalIndex_.end() && indexed->second == &signal;
    if (listed) {
        signalIndex_.erase(indexed);
    }
    signal.Rename(name.c_str());
    if (listed) {
        signalIndex_.emplace(signal.Name(), &signal);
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
    return PinPlaces({&allParts_, &library_.deferred});
}
