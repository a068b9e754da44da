// The connectivity and statistics visitors.
#include "geometry/ConnectivityOps.h"

#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <algorithm>

void OpWebLink::Op(LayerPeg& peg, Trace*) {
    peg.SetLayerWeb(web_);
}

void OpSuperWebLink::Op(LayerPeg& peg, Trace*) {
    peg.SetSignalWeb(superWeb_);
}

void OpGather::Op(LayerPeg& peg, Trace* arriving) {
    if (seen_.insert(&peg).second) {
        pegs_.push_back(&peg);
    }
    if (arriving != nullptr && seen_.insert(arriving).second) {
        traces_.push_back(arriving);
    }
}

void OpGatherPath::Op(LayerPeg& peg, Trace*) {
    pegs_.push_back(peg.Pos());
}

void OpCollectPins::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPinPeg() == nullptr) {
        return;
    }
    if (Pin* pin = peg.MyPin(); pin != nullptr && seen_.insert(pin).second) {
        pins_.push_back(pin);
    }
}

void OpWebCost::Op(LayerPeg& peg, Trace* arriving) {
    if (arriving == nullptr) {
        return;
    }
    length_ += arriving->Length();
    const LayerReference layer = peg.MyLayerReference();
    if (layer.FirstCrossingTrace(*arriving, nullptr) != nullptr) {
        ++traceCrosses_;
    }
    if (const LayerPeg* near = layer.FirstInterPeg(*arriving, nullptr)) {
        ++interPegs_;
        if (near->MyPinPeg() != nullptr) {
            ++pinCrosses_;
        }
    }
}

void OpMarkPlaneConnections::Op(LayerPeg& peg, Trace*) {
    const PinPeg* pad = peg.MyPinPeg();
    SuperWeb* web = peg.GetSignalWeb();
    if (pad == nullptr || web == nullptr || !pad->ConnectedToPlane()) {
        return;
    }
    const int layer = peg.GetLayerID();
    const bool known = planes_.contains(layer);
    if (!web->GetMark() && known) {
        web->SetMark(true);
    } else if (web->GetMark() && !known) {
        planes_.insert(layer);
        newPlane_ = true;
    }
}

OpGatherConnectedPins::OpGatherConnectedPins(std::set<Pin*>& pins, SuperWeb* start) : pins_(&pins) {
    if (start != nullptr) {
        webs_.insert(start);
    }
}

void OpGatherConnectedPins::Op(LayerPeg& peg, Trace*) {
    const PinPeg* pad = peg.MyPinPeg();
    SuperWeb* web = peg.GetSignalWeb();
    if (pad == nullptr || pad->MyPin() == nullptr || web == nullptr) {
        return;
    }
    const int layer = peg.GetLayerID();
    const bool tied = pad->ConnectedToPlane();
    if (webs_.contains(web)) {
        pins_->insert(pad->MyPin());
        if (tied && !planes_.contains(layer)) {
            planes_.insert(layer);
            newPlane_ = true;
        }
    }
    if (tied && planes_.contains(layer) && !webs_.contains(web)) {
        webs_.insert(web);
        newWeb_ = true;
    }
}

void OpCheckPartSelfConnect::Op(LayerPeg& peg, Trace* arriving) {
    if (arriving != nullptr && arriving->GetWidth() == 0) {
        selfConnected_ = false;
    }
    LayerReference layer = peg.MyLayerReference();
    const PinPeg* pad = part_->PinPegAtLocation(peg.Pos(), layer);
    if (pad == nullptr) {
        if (peg.TraceCount() == 1) {
            selfConnected_ = false;
        }
        return;
    }
    if (peg.TraceCount() + pad->TraceCount() > 3) {
        available_ = false;
    }
    if (const SuperWeb* web = pad->GetSignalWeb()) {
        if (!signalWebs_.insert(web).second) {
            available_ = false;
        }
    }
    const Pin* pin = pad->MyPin();
    const std::string name = pin != nullptr ? pin->Name() : std::string();
    if (!pinName_.empty() && name != pinName_) {
        selfConnected_ = false;
    }
    pinName_ = name;
    if (const PegWeb* web = pad->GetLayerWeb()) {
        if (!layerWebs_.insert(web).second) {
            available_ = false;
        }
    }
    if (const Signal* net = pad->GetSignal()) {
        if (signal_ != nullptr && net != signal_) {
            available_ = false;
        }
        signal_ = net;
    }
}

void OpFindCrosses::Op(LayerPeg&, Trace* arriving) {
    double along = 0.0;
    if (arriving != nullptr && arriving->Crosses(origin_, direction_, along)) {
        crossings_->push_back(along);
    }
}

void OpWebStat::Op(LayerPeg& peg, Trace* arriving) {
    if (peg.TraceCount() == 3) {
        noBranch_ = false;
    }
    if (peg.MyPinPeg() != nullptr) {
        hasPin_ = true;
    }
    if (pegCount_ == 0) {
        minX_ = maxX_ = peg.X();
        minY_ = maxY_ = peg.Y();
    }
    ++pegCount_;
    minX_ = std::min(minX_, peg.X());
    maxX_ = std::max(maxX_, peg.X());
    minY_ = std::min(minY_, peg.Y());
    maxY_ = std::max(maxY_, peg.Y());
    if (arriving != nullptr) {
        if (traceCount_ == 0) {
            minWidth_ = maxWidth_ = arriving->GetWidth();
            minSpacing_ = maxSpacing_ = arriving->GetSpacing();
        }
        ++traceCount_;
        minWidth_ = std::min(minWidth_, arriving->GetWidth());
        maxWidth_ = std::max(maxWidth_, arriving->GetWidth());
        minSpacing_ = std::min(minSpacing_, arriving->GetSpacing());
        maxSpacing_ = std::max(maxSpacing_, arriving->GetSpacing());
    }
    if (peg.TraceCount() == 1) {
        if (end1_ == nullptr) {
            end1_ = &peg;
        } else if (end2_ == nullptr) {
            end2_ = &peg;
        }
    }
}

bool OpWebStat::Closed() const {
    return noBranch_ && end1_ != nullptr && end2_ != nullptr && end1_->Pos() == end2_->Pos();
}

namespace {

// Takes a peg out of whatever its layer lists of it; copper no layer lists only loses its mark.
void Unlist(LayerPeg& peg) {
    const LayerReference layer = peg.MyLayerReference();
    if (layer.IsPlanted(peg)) {
        peg.SetPlanted(true);
        layer.UnplantPeg(peg);
    }
    peg.SetPlanted(false);
}

void Unlist(Trace& trace) {
    const LayerReference layer = trace.MyLayerReference();
    if (layer.IsPlanted(trace)) {
        trace.SetPlanted(true);
        layer.UnplantTrace(trace);
    }
    trace.SetPlanted(false);
}

} // namespace

OpDump::~OpDump() {
    Dump();
}

void OpDump::Op(LayerPeg& peg, Trace* arriving) {
    ++visits_;
    const PegWeb* web = peg.GetLayerWeb();
    if (web != currentWeb_) {
        Dump();
        currentWeb_ = web;
        // Asked once a web, not once a peg: the answer reaches the part.
        currentWebPart_ = web != nullptr ? web->MyPart() : nullptr;
    }
    const bool pad = peg.MyPinPeg() != nullptr;
    if (pad && peg.MyPin() != nullptr) {
        pinPads_.push_back(&peg);
    } else if ((pad ? peg.MyPart() : currentWebPart_) == part_) {
        if (mayBePlanted_) {
            Unlist(peg);
        } else {
            peg.SetPlanted(false);
        }
        pegs_.push_back(&peg);
    }
    if (arriving != nullptr && currentWebPart_ == part_) {
        if (mayBePlanted_) {
            Unlist(*arriving);
        } else {
            arriving->SetPlanted(false);
        }
        traces_.push_back(arriving);
    }
}

void OpDump::Dump() {
    // Slots first, while every end is alive: a surviving end must not keep a freed trace. An end
    // of the current web that is no pin pad is one of the pegs deleted below (the traces taken
    // are those of a web of the dumped part, whose other pegs are that part's), so its slots are
    // left as they are.
    for (Trace* trace : traces_) {
        for (LayerPeg* end : {trace->Peg1(), trace->Peg2()}) {
            if (end != nullptr &&
                (end->MyPinPeg() != nullptr || end->GetLayerWeb() != currentWeb_)) {
                end->RemoveTrace(trace);
            }
        }
    }
    for (Trace* trace : traces_) {
        delete trace;
    }
    for (LayerPeg* peg : pegs_) {
        delete peg;
    }
    traces_.clear();
    pegs_.clear();
}
