// LayerGroup: the ordered layers of one kind (copper, silk, solder mask, aux or rats nest), the
// walks over them, their edits, and the layer parameter blocks of the design text.
#pragma once

#include "platform/core/PixelTypes.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class BigRect;
class CTavrinView;
class Design;
class GerberOptions;
class Layer;
class Peg;
class PegOperation;
class PegWeb;
class Pin;
class SaveStream;
class Token;
class TraceOperation;

// An ordered set of layers of one kind, identified by its type letter ('L' copper, 'S' silk,
// 'M' solder mask, 'A' aux, 'R' rats nest). Index 0 is the front layer, the last index the back
// layer; in the copper group the layers between are inner layers. The group owns its layers;
// a layer's id is always its index in the group.
//
// The parameter block of a layer in the design text (groups 'L', 'S', 'M' and 'A' only):
//   Layer 2 { Plane Outer AnnularRing 20 VoidRing 20 SurroundWidth 10 PathColor r g b
//             PlaneSignal GND Visible CopperFlood PadColor r g b }
// with the keyword of the group ("Layer", "SilkLayer", "MaskLayer", "AuxLayer") and the layer
// number from 1. The reader takes the words in any order and any number of times.
class LayerGroup {
public:
    // `count` empty slots (null layers) until BuildLayers fills them.
    LayerGroup(char type, int count, bool flag);
    ~LayerGroup();
    LayerGroup(const LayerGroup&) = delete;
    LayerGroup& operator=(const LayerGroup&) = delete;

    char Type() const { return type_; }
    // The number of layers.
    int size() const { return static_cast<int>(layers_.size()); }
    // The layer at `index`; null outside 0 .. size - 1 or for an empty slot.
    Layer* operator[](int index) const;

    // Layer 0; null for an empty group.
    Layer* FrontLayer() const;
    // The last layer; null when the group has fewer than 2 layers.
    Layer* BackLayer() const;
    // Layer 1; null when the group has fewer than 3 layers.
    Layer* InnerLayer() const;
    // The path colours of the first and of the last layer; black for an empty group.
    RGBColor GetFrontColor() const;
    RGBColor GetBackColor() const;

    // ---- Building and editing the group ----

    // Destroys every layer, then makes `count` new layers of `design` numbered 0 .. count - 1;
    // layer i is outer when it is the first or the last, inner otherwise.
    void BuildLayers(int count, Design& design);
    // A new layer after layer `index` (before it when `before`) with that layer's design, outer
    // flag, default width and default spacing; every layer is re-indexed. When an outer layer is
    // copied, whichever of the two is no longer first or last becomes inner. Name, colours, plane
    // settings and webs are not copied. Nothing when `index` is not a layer. Not undoable: the
    // undo log must be empty.
    void DuplicateLayer(int index, bool before);
    // Deletes layer `index` with its copper; the layers behind it move up, are renamed
    // "Layer %d" after their new position and re-flagged (the first and last outer, the others
    // inner). Nothing when `index` is not a layer. Not undoable: the undo log must be empty.
    void DeleteLayer(int index, Design& design);
    // Turns the group over: the webs and the copper settings (plane, flood, plane rings, default
    // width and spacing, plane net, path colour) of layers i and size - 1 - i change places, every
    // web mirrored about the vertical line through `centre`. Name, id, outer flag, visibility,
    // current mark and pad colour stay with the position.
    void RealReverse(const Peg& centre);

    // ---- The same operation on every layer, in order ----

    void Resize(int32_t width, int32_t height);
    // Stamps the peg IDs of the freehand webs of every layer, one ID per web from `counter`.
    void IndexWebs(int& counter);
    void ForAllPegs(PegOperation& op);
    void DumpAllTraces();
    void SelectPegWebs(std::list<PegWeb*>& selection, const BigRect& area, CTavrinView& view);
    // The pegs of every visible layer (always-visible or current).
    void ForAllVisiblePegs(PegOperation& op) const;
    // The traces near `point` on every visible layer.
    void ForAllVisibleNeighborTraces(const Peg& point, TraceOperation& op) const;
    // Some layer lists a trace.
    bool HasTraces() const;
    // No layer has an installed web.
    bool IsEmpty() const;
    // Each layer gets the first value when it is outer, else the second (dots).
    void SetDefaultWidth(int32_t outer, int32_t inner);
    void SetDefaultSpacing(int32_t outer, int32_t inner);
    // Layers with an even index get the first path colour, the others the second.
    void SetColors(const RGBColor& even, const RGBColor& odd);
    // Inserts into `pins` the pin of every pin pad lying exactly on `point` on any layer (only
    // those of sub-design `subDesign` when it is above 0).
    void GatherPinsAt(const Peg& point, std::set<Pin*>& pins, int subDesign) const;

    // ---- Design text ----

    // The parameter blocks of every layer, then a line end. Throws WriteError for a group without
    // a block keyword (the rats nest).
    void WriteParams(SaveStream& out) const;
    // Reads one block, entered with the group keyword current and returning with the block's
    // closing "}" current. Throws ReadError (list 711, item 1) quoting the number for a layer
    // number outside 1 .. size, before anything of the block is read; SyntaxError without "{" or
    // at an unknown word (what was read before it stays); ReadError when the text ends inside the
    // block or a value is bad. A plane gives its pin pads their plane pads; in a group of fewer
    // than 3 layers the layer stays outer whatever the block says.
    void ReadParams(Token& token);
    // Skips a block entered with the group keyword current: the layer number and the block;
    // returns with the token after the block current. SyntaxError without "{", ReadError when the
    // text ends inside the block.
    static void Ignore(Token& token);
    // Per layer: stamps the IDs of its freehand webs (Layer::IndexWebs) and writes them; then a
    // line end.
    void WriteWebs(int& counter, SaveStream& out);
    // The "Tie" records of every web of every layer; then a line end.
    void WriteSupports(SaveStream& out);
    // The pad-change records of the pin pads (plane pads on a plane layer); then a line end.
    void WritePadChanges(SaveStream& out, Design& design);
    // The mask-pad-change records of the pin pads; then a line end.
    void WriteMaskPadChanges(SaveStream& out);

    // ---- Photo plots ----

    // Writes the plot of every layer the design's photoplot options choose, mirrored as they say
    // (Layer::WriteGerber with the file-name `base`): copper layers by the normal or plane flags,
    // silk and aux layers by the silk flags, mask layers by the mask flags; a layer is odd when
    // its number from 1 is odd. Throws WriteError.
    void WriteGerber(const std::string& base, const std::filesystem::path& folder, Design& design,
                     int32_t imageWidth, int32_t imageHeight, bool showNames, bool showValues);
    // Whether the photoplot options write a plot of `layer`, a layer of this group, and, when
    // they do, whether it is mirrored: the choice WriteGerber makes.
    std::optional<bool> PlotMirror(const Layer& layer, const GerberOptions& options) const;
    // The solder-paste plots of the first and of the last layer. Throws WriteError.
    void WriteSurfaceGerber(const std::filesystem::path& folder, Design& design);
    // Writes the EPS picture of every layer the photoplot options choose, mirrored as they say
    // (Layer::WritePostScript with the file-name `base`): the choice WriteGerber makes. Throws
    // WriteError.
    void WritePostScript(const std::string& base, const std::filesystem::path& folder,
                         Design& design, int32_t imageWidth, int32_t imageHeight, bool showNames,
                         bool showValues, const std::function<std::tm()>& clock);
    // Writes the milling file of every layer in order (Layer::WriteSCAM). Throws WriteError.
    void WriteSCAM(const std::filesystem::path& folder, int32_t toolWidth, int32_t imageWidth);

    // The block keyword of a group type: "Layer", "SilkLayer", "MaskLayer", "AuxLayer"; null for
    // any other type.
    static const char* BlockKeyword(char type);

private:
    // Sets the id of every layer to its index.
    void ReIndexAll();

    char type_;
    std::vector<std::unique_ptr<Layer>> layers_;
    [[maybe_unused]] bool flag_;
};
