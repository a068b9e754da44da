// The design's nets: the list it owns and the index by name.
#include "design/Design.h"

#include "parts/Signal.h"

#include <algorithm>

void Design::AddSignal(Signal* signal) {
    if (signal == nullptr || std::any_of(signals_.begin(), signals_.end(),
                                         [signal](const std::unique_ptr<Signal>& held) {
                                             return held.get() == signal;
                                         })) {
        return;
    }
    signals_.emplace_back(signal);
    signalIndex_.emplace(signal->Name(), signal);
}

Signal* Design::GetNamedSignal(const std::string& name) const {
    const auto found = signalIndex_.find(name);
    return found != signalIndex_.end() ? found->second : nullptr;
}

void Design::MakeUniqueSignalName(Signal& signal) {
    for (int number = 1;; ++number) {
        const std::string candidate = "**Signal " + std::to_string(number) + "**";
        if (GetNamedSignal(candidate) == nullptr) {
            signal.Rename(candidate.c_str());
            return;
        }
    }
}
