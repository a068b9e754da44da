// Nets: their pins and the super webs of their copper.
#include "parts/Signal.h"

#include "geometry/ConnectivityOps.h"
#include "geometry/SuperWeb.h"
#include "parts/Pin.h"

#include <algorithm>

Signal::Signal(const std::string& name) : name_(name) {
    ++count_;
}

Signal::~Signal() {
    for (SuperWeb* web : webs_) {
        web->Forget();
        delete web;
    }
    --count_;
}

void Signal::AppendPin(Pin& pin) {
    pins_.push_back(&pin);
}

void Signal::JustAppendPin(Pin& pin) {
    pins_.push_back(&pin);
}

void Signal::JustRemovePin(Pin& pin) {
    pins_.remove(&pin);
}

void Signal::RemovePin(Pin& pin) {
    JustRemovePin(pin);
    pin.RemoveSignal();
}

void Signal::AddExplicitPin(Pin& pin) {
    explicitPins_.insert(&pin);
}

void Signal::AddWeb(SuperWeb& web) {
    webs_.push_back(&web);
}

void Signal::RemoveWeb(SuperWeb& web) {
    webs_.remove(&web);
}

void Signal::InsertWeb(SuperWeb& web) {
    webs_.push_back(&web);
    OpCollectPins collect;
    web.ForAllPegs(collect);
    for (Pin* pin : collect.ThePinSet()) {
        pins_.push_back(pin);
        pin->ResetSignal(this);
    }
    web.ResetSignal(this);
}

void Signal::ExtractWeb(SuperWeb& web) {
    webs_.remove(&web);
    OpCollectPins collect;
    web.ForAllPegs(collect);
    for (Pin* pin : collect.ThePinSet()) {
        pins_.remove(pin);
        pin->ResetSignal(nullptr);
    }
    web.ResetSignal(nullptr);
}

void Signal::DumpWebs() {
    while (!webs_.empty()) {
        ExtractWeb(*webs_.front());
    }
}
