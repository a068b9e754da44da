// LayerReference: the handle that names one layer of a layer group.
#pragma once

#include "geometry/StripPlace.h"
#include "platform/core/PixelTypes.h"

#include <cstdint>
#include <list>
#include <string>
#include <type_traits>

class BigRect;
class CTavrinView;
class DXF_File;
class Layer;
class LayerGroup;
class LayerPeg;
class Part;
class Peg;
class PegOperation;
class PegWeb;
class Pin;
class Signal;
class SuperWeb;
class TOpRoute;
class Trace;
class TraceOperation;

// Names one layer: its group (not owned, may be null), its index in the group and the group's
// type letter ('L' copper, 'S' silk, 'M' solder mask, 'A' aux, 'R' rats nest). Copied by value
// and checked on every use, so that layers can be inserted, deleted and reordered without
// bookkeeping in the holders. A reference names a layer when its group has a layer at its index
// (ValidLayer); for any other reference every forwarding member does nothing and answers 0, false,
// null or an empty name.
//
// Inside a part type (a template not yet placed) the index is a 3-bit role mask instead: 1 front,
// 2 inner layers, 4 back.
class LayerReference {
public:
    // An index outside the 16-bit range is held at its nearest end, which no group reaches, rather
    // than wrapped onto some other layer.
    explicit LayerReference(char type = 'L', int index = 0, LayerGroup* group = nullptr)
        : group_(group), index_(Narrow(index)), type_(type) {}

    LayerGroup* GetLayerGroup() const { return group_; }
    int GetLayerID() const { return index_; }
    int LayerID() const { return index_; }
    char LayerType() const { return type_; }
    void SetLayerGroup(LayerGroup* group) { group_ = group; }
    void SetLayerID(int index) { index_ = Narrow(index); }
    void SetLayerType(char type) { type_ = type; }

    // ---- Own logic ----

    // Equal index and type letter; the group is not compared.
    bool Matches(const LayerReference& other) const {
        return index_ == other.index_ && type_ == other.type_;
    }
    bool Front() const { return index_ == 0; }
    bool Back() const { return index_ == GroupSize() - 1; }
    // Layers in the group; 0 without a group.
    int GroupSize() const;
    // The same layer seen from the other side of the board (index size - 1 - index); nothing
    // without a group.
    void Reverse();
    // The layer named, or null: no group, or an index outside 0 .. size - 1.
    Layer* ValidLayer() const;

    // Part-type role masks.
    bool MapFront() const { return (index_ & 1) != 0; }
    bool MapInner() const { return (index_ & 2) != 0; }
    bool MapBack() const { return (index_ & 4) != 0; }
    // Swaps the front and back bits of the mask; inner stays.
    void TemplateReverse();

    // ---- Settings read (dots) ----

    int32_t AnnularRing() const;
    int32_t VoidRing() const;
    int32_t SurroundWidth() const;
    int32_t DefaultWidth() const;
    int32_t DefaultSpacing() const;
    bool AlwaysVisible() const;
    bool Visible() const;
    bool CopperFlood() const;
    bool IsSignalPlane() const;
    bool Outer() const;
    // Not outer; false too for a reference naming no layer.
    bool Inner() const;
    // The plane's net name; empty for a reference naming no layer.
    const std::string& PlaneSignal() const;
    // The layer's display name; null for a reference naming no layer.
    const std::string* Name() const;
    // All three 0 for a reference naming no layer.
    void GetPlaneParameters(int32_t& annularRing, int32_t& voidRing, int32_t& surroundWidth) const;
    // The path colour; a shared black for a reference naming no layer.
    const RGBColor* GetTraceColor() const;

    // ---- Settings written ----

    void SetName(const std::string& name) const;
    void SetSelected(bool selected) const;
    void SetVisible(bool visible) const;
    void SetCopperFlood(bool flood) const;
    void SetPadColor(const RGBColor& color) const;
    void SetTraceColor(const RGBColor& color) const;
    void SetPlaneSignal(const std::string& name) const;
    void SetSignalPlane(bool plane) const;
    void MakeSignalPlane(Signal* net, int32_t annularRing, int32_t voidRing,
                         int32_t surroundWidth) const;
    void MakeNoSignalPlane() const;

    // ---- The strip index ----

    void PlantPeg(LayerPeg& peg, const PegPlace& place = {}) const;
    PegPlace UnplantPeg(LayerPeg& peg) const;
    PegPlace PlaceOf(const LayerPeg& peg) const;
    void PlantTrace(Trace& trace) const;
    void UnplantTrace(Trace& trace) const;
    bool IsPlanted(const LayerPeg& peg) const;
    bool IsPlanted(const Trace& trace) const;
    void ForAllNeighborPegs(const Peg& point, PegOperation& op) const;
    void ForAllNeighborTraces(const Peg& point, TraceOperation& op) const;
    LayerPeg* FirstInterPeg(const Trace& trace, const PegWeb* web) const;
    Trace* FirstInterTrace(const LayerPeg& peg, const PegWeb* web) const;
    Trace* FirstCrossingTrace(const Trace& trace, const PegWeb* web) const;
    LayerPeg* IndexedPegAt(const Peg& point, int index, int subDesign) const;

    // ---- Content ----

    // Points the web's own reference at this group and index (it keeps its type letter), then
    // lists the web on the layer. Nothing for a reference naming no layer.
    void InstallWeb(PegWeb& web) const;
    // Points the web's reference at this group, then takes the web off the layer's list.
    void UnInstallWeb(PegWeb& web) const;
    void ForAllPegs(PegOperation& op) const;
    void ForAllPegsAsWritten(PegOperation& op) const;
    void InstallPart(Part& part) const;
    void UnInstallPart(Part& part) const;
    void SelectPegWebs(std::list<PegWeb*>& selection, const BigRect& area, CTavrinView& view) const;
    void FindLoops(std::list<PegWeb*>& loops) const;
    void MakeMoatWithin(PegWeb& outline, int32_t width, int32_t spacing, Part& part) const;
    void CheckAllTraces(TOpRoute& route, CTavrinView& view) const;

    // ---- Output ----

    void Draw(CTavrinView& view) const;
    void DrawHoles(CTavrinView& view) const;
    void DrawPinNames(CTavrinView& view) const;
    // Makes the layer's colour the view's drawing colour.
    void SetColor(CTavrinView& view) const;
    void ReportPegs() const;
    void ReportTraces() const;
    void Write_DXF_Text(DXF_File& file) const;

    // The "CheckPlants" diagnostic: reports on the diagnostic stream every peg of the layer's webs
    // that is not listed where it stands, and every strip entry (pegs by X and by Y, then traces
    // by X and by Y) that the layer's webs hold never or more than once.
    void CheckPlants() const;

private:
    static int16_t Narrow(int index);

    // Calls `member` of the layer named with `args` and answers its answer. For a reference naming
    // no layer nothing is called and the answer is value-initialised (0, false, null), or a shared
    // value-initialised object where the member answers a reference. `Signature` picks one of
    // overloaded members: OnLayer<bool(const Trace&) const>(&Layer::IsPlanted, trace).
    template <typename Signature, typename... Args>
    auto OnLayer(Signature Layer::*member, Args&&... args) const
        -> std::invoke_result_t<Signature Layer::*, Layer&, Args...>;

    LayerGroup* group_;
    int16_t index_;
    char type_;
};
