// The nets of a net-list comparison: filling, removing vias, paring down and the report.
#include "parts/TestNetList.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "parts/Pin.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <stdexcept>

// ---- TestSignal ----

TestSignal::TestSignal(const char* name) : name_(name != nullptr ? name : "") {}

void TestSignal::AddPin(const std::string& reference) {
    pins_.insert(reference);
}

void TestSignal::AddPin(const Pin* pin) {
    if (pin != nullptr) {
        pins_.insert(pin->CompleteName());
    }
}

bool TestSignal::operator==(const TestSignal& other) const {
    return pins_ == other.pins_;
}

void TestSignal::PareDown(TestSignal& other) {
    if (&other == this) {
        pins_.clear();
        return;
    }
    for (auto mine = pins_.begin(); mine != pins_.end();) {
        const auto theirs = other.pins_.find(*mine);
        if (theirs == other.pins_.end()) {
            ++mine;
            continue;
        }
        other.pins_.erase(theirs);
        mine = pins_.erase(mine);
    }
}

void TestSignal::RemoveVias(Design& design) {
    for (auto reference = pins_.begin(); reference != pins_.end();) {
        std::list<int> subDesigns;
        Design::ExtractSubDesign(*reference, subDesigns);
        std::list<Pin*> named;
        design.GatherNamedPins(*reference, subDesigns, named);
        const bool via =
            std::any_of(named.begin(), named.end(), [](const Pin* pin) { return pin->IsVia(); });
        reference = via ? pins_.erase(reference) : std::next(reference);
    }
}

void TestSignal::Write(SaveStream& out) const {
    out << "Signal" << name_ << "\n" << Delimiter{"{"} << "...";
    for (const std::string& reference : pins_) {
        out << reference;
    }
    out << Delimiter{"}\n"};
}

// ---- TestNetList ----

TestNetList::~TestNetList() {
    for (auto& [name, signal] : signals_) {
        delete signal;
    }
}

void TestNetList::AddSignal(TestSignal* signal) {
    if (signal == nullptr) {
        throw std::invalid_argument("TestNetList::AddSignal: no net");
    }
    const auto [entry, added] = signals_.try_emplace(signal->Name(), signal);
    if (!added && entry->second != signal) {
        delete entry->second;
        entry->second = signal;
    }
}

bool TestNetList::Found(const char* name) const {
    return name != nullptr && signals_.count(name) != 0;
}

void TestNetList::RemoveVias(Design& design) {
    for (auto& [name, signal] : signals_) {
        signal->RemoveVias(design);
    }
}

void TestNetList::PareDown(TestNetList& other) {
    if (&other == this) {
        // Every net equals its namesake: nothing differs.
        for (auto& [name, signal] : signals_) {
            delete signal;
        }
        signals_.clear();
        return;
    }
    // The walk steps past a net before it may go. Two things follow from walking in name order
    // and are kept as they are: a net matched by its content may have a namesake further on in
    // this list, which then finds no namesake and is matched by content in turn; and nets that
    // via removal left without references equal every other such net, whatever their names.
    for (auto walk = signals_.begin(); walk != signals_.end();) {
        const auto here = walk++;
        TestSignal* mine = here->second;
        auto match = other.signals_.find(here->first);
        if (match != other.signals_.end() && *match->second != *mine) {
            mine->PareDown(*match->second);
            continue;
        }
        if (match == other.signals_.end()) {
            match = std::find_if(other.signals_.begin(), other.signals_.end(),
                                 [mine](const auto& entry) { return *entry.second == *mine; });
            if (match == other.signals_.end()) {
                continue;
            }
        }
        delete match->second;
        other.signals_.erase(match);
        delete mine;
        signals_.erase(here);
    }
}

void TestNetList::Write(SaveStream& out) const {
    for (const auto& [name, signal] : signals_) {
        signal->Write(out);
    }
}
